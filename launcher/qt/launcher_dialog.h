// Korvala's one window in Qt: a view of the dialog's logic. It builds the
// controls, shows the model after every change, and reports what the user
// (or code through a widget) does to a control. Controls carry the names the
// simulator's documentation uses, as object names.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/display_modes.h"
#include "core/language_texts.h"
#include "core/settings_table.h"
#include "logic/launcher_logic.h"

class QTimer;

namespace korvala {

class QtSystem;
class VersionCheck;

struct LauncherOptions {
    QString folder;        // the simulator's folder, the launcher's working directory
    QString updateServer;  // "http://host[:port]" of the product's file server; empty: no check
                           // (the program takes configuredUpdateServer())
    std::function<std::vector<DisplayMode>()> displayModes;  // default: the system's
    std::function<void(const QString&)> showError;           // default: a message box
};

class LauncherDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = LauncherLogic::kClientWidth;
    static constexpr int kClientHeight = LauncherLogic::kClientHeight;

    explicit LauncherDialog(LauncherOptions options, QWidget* parent = nullptr);
    ~LauncherDialog() override;

    const SettingsTable& settings() const { return logic_->settings(); }
    const LanguageTexts& texts() const { return logic_->texts(); }

signals:
    // The version check has ended; the new-version button shows when true.
    void versionCheckFinished(bool newVersion);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Binding {
        DialogModel::Entry entry;
        QWidget* widget;
    };

    // Construction.
    void buildControls();
    void buildMainPage(QWidget* page);
    void buildAdditionalPage(QWidget* page);
    void buildGraphicsPage(QWidget* page);
    void buildLowerPart();
    void bindControls();
    void connectControl(const Binding& binding);

    // Runs a change on the logic, then shows the model.
    void change(const std::function<void()>& action);
    // Shows the model: every widget takes its control's state.
    void showModel();
    void showControl(const Binding& binding);

    LauncherOptions options_;
    VersionCheck* versionCheck_ = nullptr;
    std::unique_ptr<QtSystem> system_;
    std::unique_ptr<LauncherLogic> logic_;
    std::vector<Binding> bindings_;
    bool showing_ = false;  // the widgets change because the model did
    std::string shownPicture_;
    QTimer* Timer1 = nullptr;
};

}  // namespace korvala

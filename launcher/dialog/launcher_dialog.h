// Korvala's one window: the user prepares a simulator run, and starts the
// simulator, the tape decoder and the manuals from it. Controls carry the
// names the simulator's documentation uses, as object names too, and each
// handler keeps its documented name.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display_modes.h"
#include "core/language_texts.h"
#include "core/locomotives.h"
#include "core/settings_table.h"
#include "core/simulator_folder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace korvala {

class ClickableLabel;
class RadioGroup;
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
    static constexpr int kClientWidth = 428;
    static constexpr int kClientHeight = 575;

    explicit LauncherDialog(LauncherOptions options, QWidget* parent = nullptr);
    ~LauncherDialog() override;

    const SettingsTable& settings() const { return settings_; }
    const LanguageTexts& texts() const { return texts_; }

signals:
    // The version check has ended; the new-version button shows when true.
    void versionCheckFinished(bool newVersion);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and filling.
    void buildControls();
    void buildMainPage(QWidget* page);
    void buildAdditionalPage(QWidget* page);
    void buildGraphicsPage(QWidget* page);
    void buildLowerPart();
    void connectHandlers();
    void FormCreate();
    QString loadStartLanguage();
    std::vector<QString> languageChoices() const;
    void fillBoxesFromSettings();
    void applyLanguageTexts();

    // Handlers. Those that read files throw IoError; the connections catch it
    // and show it, which abandons the rest of the handler.
    void ComboBox1Change();
    void NumberOfWagsEditChange();
    void PassRadioButtonClick();
    void FreightRadioButtonClick();
    void ComboBox2Change();
    void RouteComboBoxChange();
    void StationsComboBoxChange();
    void ScenariesComboBoxChange();
    void SceneryOpenButtonClick();
    void MultiPlayerCheckBoxClick();
    void ProfRadioGroupClick();
    void CullFaceCheckBoxClick();
    void CompatibilityCheckBoxClick();
    void DispResComboBoxChange();
    void LangComboBoxChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void InstrButtonClick();
    void SoundButtonClick();
    void openProductAddress();
    void Timer1Timer();
    void FormDestroy();

    // Helpers of the handlers.
    void guarded(const std::function<void()>& handler);
    void trainKindClick(bool freight);
    void showPicture(const Locomotive& locomotive);
    void setLocomotiveName(const QString& name);
    void fillStations();
    void showStations(int selected);
    void selectStationForDirection();
    void selectStartStation();
    void selectSavedOrFirst(QComboBox* list, const QString& saved);
    void reportFailure(const QString& english, const QString& russian);
    void rebuildScenarioList(const QStringList& builtIn);
    void applyScenario(const ScenarioLine& line);
    void unlockScenarioBoxes();
    void storeSettings();
    QString unfilledMessage() const;
    bool backDirection() const;
    QString text(int number) const;
    QString fromSettingsText(const std::string& value) const;
    std::string toSettingsText(const QString& value) const;
    QString settingText(const char* key) const;
    int32_t settingInteger(const char* key) const;
    double settingReal(const char* key) const;
    void setSetting(const char* key, const QString& value);

    LauncherOptions options_;
    SimulatorFolder folder_;
    SettingsTable settings_;
    // The boxes hold the user's settings only once the filling at creation has
    // run to its end; until then the settings file is never written.
    bool filled_ = false;
    QString fillingError_;  // what stopped the filling
    LanguageTexts texts_;
    QString languageFile_;  // the language file loaded last
    // The type stays as wide as it was read: cut to 16 bits, a number the
    // table does not know could turn into one it does.
    int32_t currentType_ = 0;
    // Written back for a type the table does not know, which gives no defaults.
    QString typeRead_, locNumRead_;
    QString currentRoutePath_;
    std::vector<std::string> stationLines_;  // as the route's file holds them
    QString wheelLabelText_;
    std::string_view missingPicture_;  // the picture that failed last, already told
    bool firstTick_ = true;
    VersionCheck* versionCheck_ = nullptr;

    // Top of the dialog.
    ClickableLabel* Image1 = nullptr;
    QPushButton* NewVersionButton = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;

    // Main settings.
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* LocNumComboBox = nullptr;
    QRadioButton* PassRadioButton = nullptr;
    QRadioButton* FreightRadioButton = nullptr;
    QLineEdit* FreightWeightEdit = nullptr;
    QLabel* FreightWeightLabel = nullptr;
    QLineEdit* AxesEdit = nullptr;
    QLabel* AxesLabel = nullptr;
    QLineEdit* NumberOfWagsEdit = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* WagsComboBox = nullptr;
    QLineEdit* NumberOfWagsWithConditionEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* BrakePressureOn100Edit = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* RouteComboBox = nullptr;
    QLineEdit* StartKMEdit = nullptr;
    QLabel* Label19 = nullptr;
    QComboBox* StationsComboBox = nullptr;
    QLineEdit* ShuntingEdit = nullptr;
    QLabel* Label15 = nullptr;
    RadioGroup* SesonRadioGroup = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* HourEdit = nullptr;
    QLabel* Label12 = nullptr;
    QLineEdit* MinEdit = nullptr;
    QLabel* Label13 = nullptr;
    RadioGroup* ProfRadioGroup = nullptr;
    QComboBox* LangComboBox = nullptr;

    // Additional settings.
    QLineEdit* TrainPressureEdit = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* TMPressureEdit = nullptr;
    QLabel* TMPressureLabel = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* SkorostemerWearFactorEdit = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* ActualSizeOfWheelEdit = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* CompoundPercentEdit = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* AdhesionParamAEdit = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* NoAirCheckBox = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label23 = nullptr;

    // Graphics.
    QComboBox* DispResComboBox = nullptr;
    QLabel* Label17 = nullptr;
    QComboBox* ScreenDepthComboBox = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* ScrWidthEdit = nullptr;
    QLineEdit* ScrHeightEdit = nullptr;
    QLineEdit* ScrFreqEdit = nullptr;
    QLabel* Label16 = nullptr;
    QCheckBox* FullScreenCheckBox = nullptr;
    QCheckBox* VsyncCheckBox = nullptr;
    QCheckBox* MipMappingCheckBox = nullptr;
    QCheckBox* MirrorsCheckBox = nullptr;
    QCheckBox* CullFaceCheckBox = nullptr;

    // Below the pages.
    QComboBox* ScenariesComboBox = nullptr;
    QLabel* Label21 = nullptr;
    QPushButton* SceneryOpenButton = nullptr;
    QCheckBox* MultiPlayerCheckBox = nullptr;
    QCheckBox* IsWriteStripCheckBox = nullptr;
    QLabel* Label26 = nullptr;
    QLineEdit* IPEdit = nullptr;
    QLabel* Label27 = nullptr;
    QLineEdit* TrainNumEdit = nullptr;
    QCheckBox* CompatibilityCheckBox = nullptr;
    QCheckBox* TextureComprCheckBox = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* SoundButton = nullptr;
    ClickableLabel* Label25 = nullptr;
    QLabel* Label22 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* InstrButton = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace korvala

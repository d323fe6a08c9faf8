// The system as the Qt dialog offers it to the dialog's logic: programs and
// documents through the desktop, message boxes, display modes, JPEG
// pictures and the version request.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "logic/launcher_system.h"

namespace korvala {

class VersionCheck;

class QtSystem : public LauncherSystem {
public:
    QtSystem(QString folder, QString updateServer, std::function<std::vector<DisplayMode>()> displayModes,
             std::function<void(const QString&)> showError, VersionCheck& versionCheck);

    bool startProgram(const std::string& program) override;
    bool openDocument(const std::string& target) override;
    void showError(const std::string& message) override;
    std::vector<DisplayMode> displayModes() override;
    bool isPicture(const std::string& bytes) override;
    void startVersionRequest(const std::string& path) override;

private:
    QString folder_;
    QString updateServer_;
    std::function<std::vector<DisplayMode>()> displayModes_;
    std::function<void(const QString&)> showError_;
    VersionCheck& versionCheck_;
};

}  // namespace korvala

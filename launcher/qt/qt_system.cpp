/*
 * Passes the logic's requests on to the desktop, to the functions given at construction and to the
 * version check, turning its UTF-8 strings into QString on the way.
 */
#include "qt/qt_system.h"

#include <QImage>

#include "qt/shell_actions.h"
#include "qt/version_check.h"

namespace korvala {

QtSystem::QtSystem(QString folder, QString updateServer, std::function<std::vector<DisplayMode>()> displayModes,
                   std::function<void(const QString&)> showError, VersionCheck& versionCheck)
    : folder_(std::move(folder)),
      updateServer_(std::move(updateServer)),
      displayModes_(std::move(displayModes)),
      showError_(std::move(showError)),
      versionCheck_(versionCheck) {}

bool QtSystem::startProgram(const std::string& program) {
    return korvala::startProgram(folder_, QString::fromStdString(program));
}

bool QtSystem::openDocument(const std::string& target) {
    return korvala::openDocument(folder_, QString::fromStdString(target));
}

void QtSystem::showError(const std::string& message) { showError_(QString::fromStdString(message)); }

std::vector<DisplayMode> QtSystem::displayModes() { return displayModes_(); }

// Decodes the bytes as showControl() does, so a true answer means the dialog can show them; empty
// bytes give false.
bool QtSystem::isPicture(const std::string& bytes) {
    QImage picture;
    return picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "JPG");
}

// Returns at once. The outcome comes later through the version check's answered signal, which the
// dialog hands to the logic; 10000 is the timeout in milliseconds.
void QtSystem::startVersionRequest(const std::string& path) {
    versionCheck_.start(updateServer_, 10000, QString::fromStdString(path));
}

}  // namespace korvala

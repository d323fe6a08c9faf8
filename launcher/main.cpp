// Korvala: started in the simulator's folder, it prepares the next run.
#include <QApplication>
#include <QDir>
#include <QNetworkProxyFactory>

#include "qt/launcher_dialog.h"
#include "qt/version_check.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvala");
    // The version check goes through the proxy the system is set up with.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    korvala::LauncherOptions options;
    options.folder = QDir::currentPath();
    options.updateServer = korvala::configuredUpdateServer(options.folder);
    korvala::LauncherDialog dialog(options);
    dialog.show();
    return QApplication::exec();
}

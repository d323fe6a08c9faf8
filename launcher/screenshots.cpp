// Saves a picture of the dialog in each language the folder offers:
// korvala_screenshots <simulator folder> <output folder>, which writes
// korvala-<language>.png (the language file's name in lower case).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>

#include "qt/launcher_dialog.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvala_screenshots <simulator folder> <output folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool failed = false;
    korvala::LauncherOptions options;
    options.folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    options.displayModes = [] { return std::vector<korvala::DisplayMode>{}; };
    options.showError = [&failed](const QString& message) {
        std::fprintf(stderr, "korvala_screenshots: %s\n", message.toLocal8Bit().constData());
        failed = true;
    };
    korvala::LauncherDialog dialog(options);
    dialog.show();
    auto* languages = dialog.findChild<QComboBox*>("LangComboBox");
    const QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(".");
    for (int i = 0; i < languages->count() && !failed; ++i) {
        // As if the user chose the language.
        languages->setCurrentIndex(i);
        emit languages->activated(i);
        QApplication::processEvents();
        const QString name = "korvala-" + QFileInfo(languages->itemText(i)).completeBaseName().toLower() + ".png";
        if (!dialog.grab().save(out.filePath(name))) {
            std::fprintf(stderr, "korvala_screenshots: cannot write %s\n", qPrintable(out.filePath(name)));
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

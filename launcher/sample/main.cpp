// Makes a small simulator folder to try Korvala on: korvala_sample <folder>.
#include <QGuiApplication>
#include <cstdio>

#include "sample/sample_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvala_sample <folder>\n");
        return 2;
    }
    // Lettering the pictures needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    if (!korvala::sample::writeSampleFolder(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "korvala_sample: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

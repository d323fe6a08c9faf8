/*
 * Gathers the test classes of the program, runs them from one main, and gives them a temporary
 * sample folder and a dialog opened over it. Classes enter a shared registry during static
 * initialisation, and main then creates and runs them one after another in the order of their
 * names. Within a test the folder must exist before openDialog is called and is read again
 * afterwards to see what was saved. Messages from the dialog go into a list that outlives it.
 */
#include "dialog_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <map>

#include "core/codepage.h"
#include "sample/sample_folder.h"

namespace korvala::test {

namespace {

// The map is created on first use, because registrations run from static initialisers in other
// source files, whose order relative to this one is not fixed.
std::map<QString, TestFactory>& registry() {
    static std::map<QString, TestFactory> tests;
    return tests;
}

}  // namespace

// A second class with the same name would replace the first. The result exists only so that the
// registration macro can initialise a constant with it.
bool registerTestClass(const char* name, TestFactory factory) {
    registry()[QString::fromLatin1(name)] = std::move(factory);
    return true;
}

SampleFolder::SampleFolder() {
    QString error;
    if (!dir_.isValid() || !sample::writeSampleFolder(dir_.path(), &error))
        qFatal("cannot make the sample folder: %s", qPrintable(error));
}

QStringList SampleFolder::settingsLines() const {
    const QByteArray bytes = readBytes("Settings.ini");
    QString text = QString::fromStdString(cp1251ToUtf8(bytes.toStdString()));
    // The final line end is cut before splitting; otherwise "a\r\nb\r\n" would give a third, empty
    // line, and writing the list back would lengthen the file.
    if (text.endsWith("\r\n")) text.chop(2);
    return text.split("\r\n");
}

void SampleFolder::writeSettingsLines(const QStringList& lines) const { writeText("Settings.ini", lines); }

void SampleFolder::changeSettings(const std::vector<std::pair<QString, QString>>& changes) const {
    QStringList lines = settingsLines();
    for (const auto& [key, line] : changes) {
        // The expression must match a whole line, so a key that is only the tail of a longer one
        // is not found. With a doubled key, only the first line is affected.
        const int at = lines.indexOf(QRegularExpression(QRegularExpression::escape(key) + "=.*"));
        if (at < 0 && !line.isEmpty()) lines << line;
        if (at >= 0 && line.isEmpty()) lines.removeAt(at);
        if (at >= 0 && !line.isEmpty()) lines[at] = line;
    }
    writeSettingsLines(lines);
}

void SampleFolder::writeText(const QString& relative, const QStringList& lines) const {
    std::string text;
    for (const QString& line : lines) text += utf8ToCp1251(line.toStdString()) + "\r\n";
    QDir().mkpath(QFileInfo(file(relative)).path());
    QFile out(file(relative));
    // Opened without text mode, so the CR LF pairs reach the disk unchanged.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(relative));
    out.write(text.data(), static_cast<qint64>(text.size()));
}

// A file that cannot be opened gives the same empty result as an empty file, so callers that care
// must check existence separately.
QByteArray SampleFolder::readBytes(const QString& relative) const {
    QFile in(file(relative));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void SampleFolder::writeStandIn(const QString& relative, const QString& marker) const {
    QDir().mkpath(QFileInfo(file(relative)).path());
    QFile script(file(relative));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(relative));
    script.write(("#!/bin/sh\npwd > \"" + marker + "\"\n").toUtf8());
    script.close();
    // The execute permission and the script's first line let the system run it despite its .exe
    // name.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// The order is not sorted and may differ between systems, so tests should compare with this list
// and not with fixed names. A missing folder throws.
QStringList SampleFolder::listing(const QString& relative) const {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(file(relative).toStdString()))
        names << QString::fromStdString(entry.path().filename().string());
    return names;
}

DialogUnderTest openDialog(const SampleFolder& folder, std::function<void(LauncherOptions&)> adjust) {
    DialogUnderTest under;
    LauncherOptions options;
    options.folder = folder.path();
    options.displayModes = [] { return std::vector<DisplayMode>{}; };
    // The lambda holds its own share of the list, so messages from the constructor are recorded
    // and the list stays valid when the result is moved.
    options.showError = [errors = under.errors](const QString& message) { *errors << message; };
    // Applied last, so a test can override any of the defaults above.
    if (adjust) adjust(options);
    under.dialog = std::make_unique<LauncherDialog>(options);
    under.dialog->show();
    return under;
}

bool choose(QComboBox* list, const QString& entry) { return chooseIndex(list, list->findText(entry)); }

bool chooseIndex(QComboBox* list, int index) {
    if (!list->isEnabled() || index < 0 || index >= list->count()) return false;
    list->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt reserves for the user's
    // choice, so it is sent by hand.
    emit list->activated(index);
    return true;
}

QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

OpenedUrls::OpenedUrls() {
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "open");
}

OpenedUrls::~OpenedUrls() {
    // The handlers are global to the process and would otherwise still refer to this object in
    // later tests.
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace korvala::test

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. A value set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // korvala_dialog_tests [TestClass [Qt Test arguments...]]
    QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Qt Test expects the program name first. The class name in argv[1] is left out, since it is
    // meant for this function alone.
    QStringList arguments{QString::fromLocal8Bit(argv[0])};
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    int status = 0;
    for (auto& [name, make] : korvala::test::registry()) {
        if (!only.isEmpty() && only != name) continue;
        std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), arguments);
    }
    return status;
}

// The settings file as other programs and older versions leave it: lines the
// dialog does not store, language file names with spaces, a linked file, a
// byte-order mark, folder names in Windows-1251 bytes, and the one-decimal
// box. Each test opens the dialog, acts, closes it and compares the file byte
// for byte.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <vector>

#include "core/codepage.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

QByteArray cp1251Lines(const QStringList& lines) {
    std::string text;
    for (const QString& line : lines) text += utf8ToCp1251(line.toStdString()) + "\r\n";
    return QByteArray::fromStdString(text);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A folder whose name is raw bytes, as unpacking Windows data without name
// conversion leaves it (Qt's own paths would be UTF-8).
std::filesystem::path rawPath(const SampleFolder& folder, const std::string& relativeBytes) {
    return std::filesystem::path(folder.path().toStdString()) / relativeBytes;
}

struct RemovedAtEnd {
    std::vector<std::filesystem::path> paths;
    ~RemovedAtEnd() {
        std::error_code ec;
        for (const auto& path : paths) std::filesystem::remove_all(path, ec);
    }
};

// The number and the wagon the file holds are chosen by hand, so that what
// is compared does not hang on how those two lists are restored.
void chooseTheSampleTrain(const DialogUnderTest& d) {
    QVERIFY(choose(d.get<QComboBox>("LocNumComboBox"), "0123"));
    QVERIFY(choose(d.get<QComboBox>("WagsComboBox"), "KUPE"));
}

}  // namespace

class DialogSettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void linesTheDialogDoesNotStoreStayAsTheyWere();
    void aLanguageFileWithASpaceInItsNameReadsBack();
    void aLanguageFileTheSettingsFileCannotNameIsNotOffered();
    void aLanguageFileThatCannotBeLoadedGivesWayToOneThatCan_data();
    void aLanguageFileThatCannotBeLoadedGivesWayToOneThatCan();
    void aLanguageFileGoneSinceTheStartLeavesTheLanguageInEffect();
    void aLinkedSettingsFileIsWrittenThroughTheLink();
    void aByteOrderMarkHidesNoKeyAndStays();
    void windows1251FolderNamesShowAndKeepTheirBytes();
    void tightnessShowsOneDecimalAsTheUserReadsIt_data();
    void tightnessShowsOneDecimalAsTheUserReadsIt();
};

// Another program's keys, a section the engine wrote, comments and blank lines
// go back byte for byte; only the values the dialog stores change.
void DialogSettingsFileTest::linesTheDialogDoesNotStoreStayAsTheyWere() {
    SampleFolder folder;
    QStringList lines = folder.settingsLines();
    lines.insert(0, "; settings of the simulator");
    lines.insert(1, "DataPath=C:\\Program Files\\Korvala\\data");
    lines.insert(2, "RecorderOutputFolderOfTheSimulator=D:\\Ленты поездок");  // 34 characters
    lines.insert(3, "");
    lines << "Comment line without an equals sign"
          << "[Screen Mode]"
          << "ResX=1280"
          << "Fullscreen=1";
    folder.writeSettingsLines(lines);
    const QByteArray before = folder.readBytes("Settings.ini");

    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    chooseTheSampleTrain(d);
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(folder.readBytes("Settings.ini"), before);

    d = openDialog(folder);
    chooseTheSampleTrain(d);
    d.get<QLineEdit>("HourEdit")->setText("9");
    d.get<QPushButton>("Button1")->click();
    QStringList expected = lines;
    expected.replace(expected.indexOf("Hour=7"), "Hour=9");
    QCOMPARE(folder.readBytes("Settings.ini"), cp1251Lines(expected));
}

void DialogSettingsFileTest::aLanguageFileWithASpaceInItsNameReadsBack() {
    SampleFolder folder;
    QVERIFY(QFile::copy(folder.file("lang/English.lng"), folder.file("lang/Old English.lng")));
    DialogUnderTest d = openDialog(folder);
    chooseTheSampleTrain(d);
    CHOOSE(d.get<QComboBox>("LangComboBox"), "Old English.lng");
    d.dialog->close();
    QVERIFY(folder.settingsLines().contains("Lang=Old English.lng"));
    const QByteArray saved = folder.readBytes("Settings.ini");

    d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), QString("Old English.lng"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Start simulator"));
    chooseTheSampleTrain(d);
    d.dialog->close();
    QCOMPARE(folder.readBytes("Settings.ini"), saved);
}

// "Español.lng" has a letter Windows-1251 lacks: stored, it would come back as
// "Espa?ol.lng", which names no file.
void DialogSettingsFileTest::aLanguageFileTheSettingsFileCannotNameIsNotOffered() {
    SampleFolder folder;
    QVERIFY(QFile::copy(folder.file("lang/English.lng"), folder.file("lang/Español.lng")));
    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QStringList offered = entries(d.get<QComboBox>("LangComboBox"));
    offered.sort();
    QCOMPARE(offered, QStringList({"English.lng", "Russian.lng"}));

    // Nor is it the language to fall back to.
    folder.changeSettings({{"Lang", "Lang=Gone.lng"}});
    QVERIFY(QFile::remove(folder.file("lang/English.lng")));
    d = openDialog(folder);
    QCOMPARE(d.errors->size(), 1);
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), QString("Russian.lng"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Запуск тренажера"));
}

// The value an older version wrote cut at the space, an empty one, a file
// that is gone: the first language file that loads is used, the user is told
// once, and the dialog fills and saves as usual.
void DialogSettingsFileTest::aLanguageFileThatCannotBeLoadedGivesWayToOneThatCan_data() {
    QTest::addColumn<QString>("lang");
    QTest::newRow("cut at a space") << "Old";
    QTest::newRow("empty") << "";
    QTest::newRow("gone") << "Ukrainian.lng";
}

void DialogSettingsFileTest::aLanguageFileThatCannotBeLoadedGivesWayToOneThatCan() {
    QFETCH(QString, lang);
    SampleFolder folder;
    folder.changeSettings({{"Lang", "Lang=" + lang}});
    const QString fallback = folder.listing("lang").first();
    const QString startCaption = fallback == "English.lng" ? "Start simulator" : "Запуск тренажера";

    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.errors->size(), 1);
    const QString message = d.errors->first();
    QVERIFY2(message.contains("lang/" + lang + ":") && message.contains("\"" + fallback + "\" instead"),
             qPrintable(message));
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), fallback);
    QCOMPARE(d.get<QPushButton>("Button1")->text(), startCaption);
    QCOMPARE(d.get<QComboBox>("ComboBox2")->currentText(), QString("Moskva-Klin"));  // the filling went on
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->count(), 4);

    chooseTheSampleTrain(d);
    d.get<QLineEdit>("HourEdit")->setText("9");
    d.dialog->close();
    QCOMPARE(d.errors->size(), 1);
    QStringList expected = QString::fromUtf8(folder.readBytes("Settings.ini")).split("\r\n");
    QVERIFY(expected.contains("Hour=9"));
    QVERIFY(expected.contains("Lang=" + fallback));

    d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
}

// Chosen after it was deleted, the language file is told as missing; the list
// goes back to the language the dialog shows, so closing does not store a
// name the next start cannot load.
void DialogSettingsFileTest::aLanguageFileGoneSinceTheStartLeavesTheLanguageInEffect() {
    SampleFolder folder;
    QVERIFY(QFile::copy(folder.file("lang/English.lng"), folder.file("lang/Ukrainian.lng")));
    const QByteArray before = folder.readBytes("Settings.ini");
    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QVERIFY(QFile::remove(folder.file("lang/Ukrainian.lng")));
    CHOOSE(d.get<QComboBox>("LangComboBox"), "Ukrainian.lng");
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("lang/Ukrainian.lng:"), qPrintable(d.errors->first()));
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), QString("Russian.lng"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Запуск тренажера"));
    d.dialog->close();
    QCOMPARE(d.errors->size(), 1);
    QCOMPARE(folder.readBytes("Settings.ini"), before);
}

// A settings file kept elsewhere and linked into the simulator's folder stays
// linked; the file it leads to takes the new text.
void DialogSettingsFileTest::aLinkedSettingsFileIsWrittenThroughTheLink() {
    SampleFolder folder;
    const QStringList lines = folder.settingsLines();
    QVERIFY(QDir().mkpath(folder.file("profiles")));
    QVERIFY(QFile::rename(folder.file("Settings.ini"), folder.file("profiles/Ivanov.ini")));
    std::filesystem::create_symlink("profiles/Ivanov.ini", folder.file("Settings.ini").toStdString());

    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    chooseTheSampleTrain(d);
    d.get<QLineEdit>("HourEdit")->setText("9");
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));

    QVERIFY(QFileInfo(folder.file("Settings.ini")).isSymLink());
    QCOMPARE(QFileInfo(folder.file("Settings.ini")).symLinkTarget(), QFileInfo(folder.file("profiles/Ivanov.ini")).absoluteFilePath());
    QStringList expected = lines;
    expected.replace(expected.indexOf("Hour=7"), "Hour=9");
    QCOMPARE(folder.readBytes("profiles/Ivanov.ini"), cp1251Lines(expected));
    QCOMPARE(QDir(folder.file("profiles")).entryList(QDir::Files), QStringList({"Ivanov.ini"}));
}

// An editor saved the file as UTF-8 with a byte-order mark: the first key is
// read, the text is UTF-8, and the file goes back with its mark and in UTF-8.
void DialogSettingsFileTest::aByteOrderMarkHidesNoKeyAndStays() {
    SampleFolder folder;
    QStringList lines = folder.settingsLines();
    QCOMPARE(lines.first(), QString("WagonsAmount=12"));
    const QByteArray utf8 = lines.join("\r\n").toUtf8() + "\r\n";
    writeBytes(folder.file("Settings.ini"), kByteOrderMark + utf8);

    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(d.get<QLineEdit>("NumberOfWagsEdit")->text(), QString("12"));
    QCOMPARE(d.get<QLineEdit>("Edit2")->text(), QString("Иванов"));
    chooseTheSampleTrain(d);
    d.dialog->close();
    QCOMPARE(folder.readBytes("Settings.ini"), kByteOrderMark + utf8);

    d = openDialog(folder);
    chooseTheSampleTrain(d);
    d.get<QLineEdit>("NumberOfWagsEdit")->setText("14");
    d.get<QLineEdit>("Edit2")->setText("Петров");
    d.dialog->close();
    lines.replace(0, "WagonsAmount=14");
    lines.replace(lines.indexOf("student=Иванов"), "student=Петров");
    QCOMPARE(folder.readBytes("Settings.ini"), kByteOrderMark + lines.join("\r\n").toUtf8() + "\r\n");
}

// Folders unpacked from Windows data without name conversion: their names are
// Windows-1251 bytes. They show in Cyrillic, their files are found, and the
// settings file holds their bytes.
void DialogSettingsFileTest::windows1251FolderNamesShowAndKeepTheirBytes() {
    SampleFolder folder;
    const std::string route = utf8ToCp1251("Москва-Тверь");
    const std::string wagon = utf8ToCp1251("КУПЕ-СВ");
    // Qt cannot name these folders to remove them with the sample folder.
    const RemovedAtEnd removed{{rawPath(folder, "routes/" + route), rawPath(folder, "data/pass_wags/" + wagon)}};
    std::filesystem::create_directories(rawPath(folder, "routes/" + route + "/scenaries"));
    std::filesystem::create_directories(rawPath(folder, "data/pass_wags/" + wagon));
    folder.writeText("routes/tmp/start_kilometers.dat", {"Москва 0 167000 Moscow", "Тверь 167000 0 Tver"});
    folder.writeText("routes/tmp/scenaries/Утро.sc1", {"*\t9" + QString("\t*").repeated(17)});
    std::filesystem::rename(rawPath(folder, "routes/tmp/start_kilometers.dat"),
                            rawPath(folder, "routes/" + route + "/start_kilometers.dat"));
    std::filesystem::rename(rawPath(folder, "routes/tmp/scenaries/" + std::string("Утро.sc1")),
                            rawPath(folder, "routes/" + route + "/scenaries/" + utf8ToCp1251("Утро.sc1")));
    QVERIFY(QDir(folder.file("routes/tmp")).removeRecursively());
    QStringList lines = folder.settingsLines();
    lines.replace(lines.indexOf("RoutePath=Moskva-Klin"), "RoutePath=Москва-Тверь");  // written in Windows-1251
    folder.writeSettingsLines(lines);
    const QByteArray before = folder.readBytes("Settings.ini");

    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QComboBox* routes = d.get<QComboBox>("ComboBox2");
    QVERIFY2(entries(routes).contains("Москва-Тверь"), qPrintable(entries(routes).join(", ")));
    QCOMPARE(routes->currentText(), QString("Москва-Тверь"));
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")),
             QStringList({"Москва 0 167000 Moscow", "Тверь 167000 0 Tver"}));
    QVERIFY(entries(d.get<QComboBox>("ScenariesComboBox")).contains("Утро.sc1"));
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Утро.sc1");
    QCOMPARE(d.get<QLineEdit>("NumberOfWagsEdit")->text(), QString("9"));
    QVERIFY(entries(d.get<QComboBox>("WagsComboBox")).contains("КУПЕ-СВ"));

    // Away and back: the route change finds the stations too.
    CHOOSE(routes, "Moskva-Klin");
    CHOOSE(routes, "Москва-Тверь");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->count(), 2);
    CHOOSE(d.get<QComboBox>("LocNumComboBox"), "0123");
    CHOOSE(d.get<QComboBox>("WagsComboBox"), "КУПЕ-СВ");
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("0"));
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));

    QByteArray expected = before;
    expected.replace("WagsName=KUPE", QByteArray::fromStdString("WagsName=" + wagon));
    expected.replace("WagonsAmount=12", "WagonsAmount=9");  // the scenario's wagon count stays in its box
    QCOMPARE(folder.readBytes("Settings.ini"), expected);
    QVERIFY(folder.readBytes("Settings.ini").contains(QByteArray::fromStdString("RoutePath=" + route + "\r\n")));
}

void DialogSettingsFileTest::tightnessShowsOneDecimalAsTheUserReadsIt_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0.25 is exact in binary") << "0.25" << "0.3";
    QTest::newRow("0.35 is below in binary") << "0.35" << "0.4";
    QTest::newRow("0.15 is below in binary") << "0.15" << "0.2";
    QTest::newRow("below the half") << "0.249" << "0.2";
    QTest::newRow("one decimal already") << "0.2" << "0.2";
    QTest::newRow("one decimal, signed") << "+0.5" << "+0.5";
    QTest::newRow("whole number") << "1" << "1.0";
}

void DialogSettingsFileTest::tightnessShowsOneDecimalAsTheUserReadsIt() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    SampleFolder folder;
    folder.changeSettings({{"TMdensity", "TMdensity=" + stored}});
    const QStringList lines = folder.settingsLines();

    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.get<QLineEdit>("Edit1")->text(), shown);
    chooseTheSampleTrain(d);
    d.dialog->close();
    QStringList expected = lines;
    expected.replace(expected.indexOf("TMdensity=" + stored), "TMdensity=" + shown);
    QCOMPARE(folder.readBytes("Settings.ini"), cp1251Lines(expected));
}

KORVALA_REGISTER_TEST(DialogSettingsFileTest);
#include "dialog_settings_file_test.moc"

// Starting the simulator and closing the dialog: the settings file as written,
// the programs started, and what happens when writing fails.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/codepage.h"
#include "dialog_test_support.h"
#include "test_support/file_size_limit.h"

using namespace korvala;
using namespace korvala::test;

namespace {

// Builds the exact bytes Settings.ini should hold: each UTF-8 line is converted to Windows-1251
// and ended with CR LF. A comparison with the result therefore checks encoding, line ends, line
// order and repeated lines, not just the values.
QByteArray fileText(const QStringList& lines) {
    std::string text;
    for (const QString& line : lines) text += utf8ToCp1251(line.toStdString()) + "\r\n";
    return QByteArray::fromStdString(text);
}

QString readMarker(const SampleFolder& folder, const QString& name) {
    return QString::fromUtf8(folder.readBytes(name)).trimmed();
}

}  // namespace

// Each slot builds its own sample folder and dialog, so the slots share no state and can run in
// any order or alone. Qt Test calls the private slots, and the one ending in _data supplies the
// rows for the slot of the same name.
class DialogStartTest : public QObject {
    Q_OBJECT
private slots:
    void startingWritesEveryKeyFromItsControlAndRunsTheSimulator();
    void aFailedSaveKeepsTheOldFileAndStartsNothing();
    void closingSavesAndAddsNoKey();
    void aMissingTapeDecoderFailsSilently();
    void theTapeDecoderStartsInTheSimulatorsFolder();
    void settingsThatWereNotReadAreNotWritten();
    void destroyingAShownDialogClosesItFirst();
    void anUnfinishedFillingNeverWritesTheSettings_data();
    void anUnfinishedFillingNeverWritesTheSettings();
};

void DialogStartTest::startingWritesEveryKeyFromItsControlAndRunsTheSimulator() {
    SampleFolder folder;
    folder.writeStandIn("KorvalaRun.exe", "started.txt");
    QDir().mkpath(folder.file("routes/My Route"));
    QStringList lines = folder.settingsLines();
    // The number is followed by text so that the save has something to drop: the box takes the 7,
    // and the expected file below holds plain Hour=7.
    lines.replace(lines.indexOf("Hour=7"), "Hour=7 morning");
    // A section header and a blank line are not keys. Both must come back unchanged at the top of
    // the file.
    lines.insert(0, "[Sim]");
    lines.insert(1, "");
    lines << "Minute=45";  // a key twice: the second counts, both are written
    folder.writeSettingsLines(lines);

    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.get<QLineEdit>("MinEdit")->text(), QString("45"));
    // The order of the choices matters. The locomotive decides which numbers LocNumComboBox lists,
    // so it is picked before 0087, and the freight button has to be clicked before CISTERNA
    // appears among the wagons.
    CHOOSE(d.get<QComboBox>("ComboBox1"), "ED4m");
    CHOOSE(d.get<QComboBox>("LocNumComboBox"), "0087");
    d.get<QRadioButton>("FreightRadioButton")->click();
    CHOOSE(d.get<QComboBox>("WagsComboBox"), "CISTERNA");
    CHOOSE(d.get<QComboBox>("ComboBox2"), "My Route");
    d.get<QCheckBox>("MultiPlayerCheckBox")->click();
    d.get<QLineEdit>("TrainNumEdit")->setText("7");
    d.get<QLineEdit>("Edit2")->setText("Петров Иван");
    d.get<QPushButton>("Button1")->click();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));

    // Edited and untouched keys are listed together in file order. The choice of ED4m is stored as
    // its type number, LocomotiveType=3154, and both Minute lines carry the 45 that the box
    // showed.
    const QStringList expected = {
        "[Sim]",            "",                  "WagonsAmount=12",       "WagonsWithCondition=2",
        "BrakePressureOn100=60", "Adhesion=0.28", "CompoundPercent=0",    "WheelDiametr=1000",
        "SpeedometerWearFactor=4", "Hour=7",     "Minute=45",             "ScreenWidth=1024",
        "ScreenHeight=768", "ScreenFrequency=60", "ScreenDepth=32",       "StartMeter=0",
        "ChargingPressure=4.6", "TMPressure=5",  "TMdensity=0.2",         "LocomotiveType=3154",
        "Route=1",          "RoutePath=My Route", "WeakComputer=0",        "MipMapping=1",
        "FullScreen=0",     "Vsync=1",           "Mirrors=1",             "CullFace=1",
        "TextureCompr=0",   "NoAir=0",           "MultiPlayer=1",         "IsWriteStrip=1",
        "IP=192.168.1.1",   "TrainNum=7",        "Winter=0",              "Freight=1",
        "FreightWeight=3000", "Professional=1",  "scenery=0",             "SceneryName=<Нет>",
        "LocNum=0087",      "WagsName=CISTERNA", "student=Петров Иван",   "Shunting=0",
        "Lang=Russian.lng", "Minute=45",
    };
    QCOMPARE(folder.readBytes("Settings.ini"), fileText(expected));

    QTRY_VERIFY(!readMarker(folder, "started.txt").isEmpty());
    // The program must run in the simulator's folder. canonicalPath() resolves symbolic links, so
    // the check holds even where the temporary directory is reached through one.
    QCOMPARE(readMarker(folder, "started.txt"), QDir(folder.path()).canonicalPath());
    QVERIFY(d.dialog->isVisible());  // the dialog stays open
}

void DialogStartTest::aFailedSaveKeepsTheOldFileAndStartsNothing() {
    SampleFolder folder;
    folder.writeStandIn("KorvalaRun.exe", "started.txt");
    folder.writeStandIn("strips/project1.exe", "strip.txt");
    const QByteArray before = folder.readBytes("Settings.ini");
    DialogUnderTest d = openDialog(folder);
    d.get<QLineEdit>("HourEdit")->setText("9");
    {
        // The limit lives only in this block, so the save hits it but the later start of the tape
        // decoder, whose script has to write its marker, does not.
        vx::test::FileSizeLimit limit(100);  // the file is several hundred bytes
        d.get<QPushButton>("Button1")->click();
    }
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("Settings.ini: File too large"), qPrintable(d.errors->first()));
    QCOMPARE(folder.readBytes("Settings.ini"), before);
    // The pattern also matches a temporary or backup file next to the settings. Finding just the
    // one name shows that the failed save left nothing half-written behind.
    QCOMPARE(QDir(folder.path()).entryList({"Settings.ini*"}), QStringList({"Settings.ini"}));

    // The tape decoder, started after, is seen to run; the simulator never was.
    d.get<QPushButton>("Button2")->click();
    QTRY_VERIFY(!readMarker(folder, "strip.txt").isEmpty());
    QVERIFY(!QFile::exists(folder.file("started.txt")));
}

void DialogStartTest::closingSavesAndAddsNoKey() {
    SampleFolder folder;
    // An empty new line removes the key, so the file starts without Shunting although the dialog
    // has a box for it.
    folder.changeSettings({{"Shunting", ""}});
    // Counted after the removal, so an equal count at the end means that the save added no line.
    const qsizetype lineCount = folder.settingsLines().size();
    DialogUnderTest d = openDialog(folder);
    // Both boxes are edited on purpose. Hour=11 in the file proves that the save took place;
    // without it, the absence of Shunting would prove nothing.
    d.get<QLineEdit>("ShuntingEdit")->setText("5");
    d.get<QLineEdit>("HourEdit")->setText("11");
    d.dialog->close();
    QVERIFY(d.errors->isEmpty());
    const QStringList written = folder.settingsLines();
    QVERIFY(written.contains("Hour=11"));
    QCOMPARE(written.filter("Shunting").size(), 0);
    QCOMPARE(written.size(), lineCount);
}

void DialogStartTest::aMissingTapeDecoderFailsSilently() {
    SampleFolder folder;
    folder.writeStandIn("KorvalaRun.exe", "started.txt");
    DialogUnderTest d = openDialog(folder);
    d.get<QLineEdit>("HourEdit")->setText("10");
    d.get<QPushButton>("Button1")->click();
    d.get<QPushButton>("Button2")->click();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QVERIFY(folder.settingsLines().contains("Hour=10"));
}

void DialogStartTest::theTapeDecoderStartsInTheSimulatorsFolder() {
    SampleFolder folder;
    // The logic asks for strips\project1.exe in lower case. On a file system that tells case
    // apart, this name is found only if the search ignores case in the folder as well as in the
    // file name.
    folder.writeStandIn("Strips/Project1.exe", "strip.txt");  // made on Windows: any letter case
    DialogUnderTest d = openDialog(folder);
    d.get<QPushButton>("Button2")->click();
    QTRY_VERIFY(!readMarker(folder, "strip.txt").isEmpty());
    // The expected directory is the root of the sample folder, not the Strips folder that holds
    // the program.
    QCOMPARE(readMarker(folder, "strip.txt"), QDir(folder.path()).canonicalPath());
}

void DialogStartTest::settingsThatWereNotReadAreNotWritten() {
    SampleFolder folder;
    QFile::remove(folder.file("Settings.ini"));
    DialogUnderTest d = openDialog(folder);
    // Opening without a settings file has already reported an error. Clearing it makes the count
    // below stand for the click alone.
    d.errors->clear();
    d.get<QPushButton>("Button1")->click();
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("not written"), qPrintable(d.errors->first()));
    QVERIFY(!QFile::exists(folder.file("Settings.ini")));
}

// Leaving a focused box that holds a list entry's name selects that entry and
// runs its handler; while the dialog is being destroyed that would run on a
// half-destroyed object (the sanitizer build sees it). The dialog closes first,
// saving as a close does, and no handler runs after that.
void DialogStartTest::destroyingAShownDialogClosesItFirst() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // A widget gets keyboard focus only in an active window, so the test waits for activation
    // before it focuses the box.
    d.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.dialog.get()));
    d.get<QLineEdit>("HourEdit")->setText("11");
    QLineEdit* name = d.get<QComboBox>("ComboBox1")->lineEdit();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    name->selectAll();
    QTest::keyClicks(name, "ED4m");  // typed, not chosen: the list still points at M62
    // The typed name has already refilled the numbers, with the first one in listing order shown,
    // although the list's own selection has not moved.
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentText(), folder.listing("data/ed4m").first());
    QVERIFY(d.dialog->isVisible());

    // The box still has focus here, so destruction makes it lose focus, which is the moment the
    // test is about. The error list is held by its own shared pointer and can still be read
    // afterwards.
    d.dialog.reset();
    const QStringList written = folder.settingsLines();
    QVERIFY(written.contains("Hour=11"));
    // 3154 belongs to ED4m, so the save went by the typed text and not by the M62 entry the list
    // still pointed at.
    QVERIFY(written.contains("LocomotiveType=3154"));
    QVERIFY(written.contains("LocNum=" + folder.listing("data/ed4m").first()));
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
}

// Whatever stops the filling at start-up, the boxes hold design values, not the
// user's: neither closing nor Start may write them over the settings file.
void DialogStartTest::anUnfinishedFillingNeverWritesTheSettings_data() {
    QTest::addColumn<QString>("missing");      // file or folder removed before the start
    QTest::addColumn<QString>("settingsLine");  // or a settings line that stops the filling
    QTest::addColumn<QString>("reported");      // what the start-up message names
    QTest::addColumn<bool>("start");            // Start, otherwise close
    // In the third row both columns act together: Lang is emptied and the folder removed. With no
    // file name in the settings the message is expected to name the folder, where the row before
    // expects Russian.lng.
    const struct {
        const char* name;
        const char* missing;
        const char* settingsLine;
        const char* reported;
    } cases[] = {
        {"settings file", "Settings.ini", "", "Settings.ini"},
        {"no language file", "lang", "", "Russian.lng"},
        {"empty Lang, no language file", "lang", "Lang=", "lang"},
        {"locos.ini", "locos.ini", "", "locos.ini"},
    };
    // Each case becomes two rows, for example "locos.ini, Start" and "locos.ini, close", which
    // makes eight in all.
    for (const auto& c : cases)
        for (bool start : {false, true})
            QTest::addRow("%s, %s", c.name, start ? "Start" : "close")
                << c.missing << c.settingsLine << c.reported << start;
}

void DialogStartTest::anUnfinishedFillingNeverWritesTheSettings() {
    QFETCH(QString, missing);
    QFETCH(QString, settingsLine);
    QFETCH(QString, reported);
    QFETCH(bool, start);
    SampleFolder folder;
    folder.writeStandIn("KorvalaRun.exe", "started.txt");
    folder.writeStandIn("strips/project1.exe", "strip.txt");
    // The key is the part before the first '='. "Lang=" gives the key "Lang" and a new line that
    // is not empty, so the key stays in the file with an empty value instead of being removed.
    if (!settingsLine.isEmpty()) folder.changeSettings({{settingsLine.section('=', 0, 0), settingsLine}});
    // The column may name a folder, such as lang, or a file, and each needs its own call. A
    // removal that fails ends the test here, because the start-up would then not be stopped at
    // all.
    if (!missing.isEmpty())
        QVERIFY(QFileInfo(folder.file(missing)).isDir() ? QDir(folder.file(missing)).removeRecursively()
                                                        : QFile::remove(folder.file(missing)));
    // Taken after the removal and the change, so this is the state the dialog finds. In the first
    // case there is no file, and the end of the test must still find none.
    const bool hadSettings = QFile::exists(folder.file("Settings.ini"));
    const QByteArray before = folder.readBytes("Settings.ini");

    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains(reported), qPrintable(d.errors->first()));
    // Kept because the refusal of Start has to repeat the reason given at start-up.
    const QString startUpError = d.errors->first();
    d.errors->clear();
    // The edit gives both ways out something to save, so an unchanged file means that the save was
    // held back.
    d.get<QLineEdit>("HourEdit")->setText("9");

    if (start) {
        d.get<QPushButton>("Button1")->click();
        QCOMPARE(d.errors->size(), 1);
        const QString refusal = d.errors->first();
        // The message has to say in English and in Russian that the file is not written, and to
        // include the start-up error.
        QVERIFY2(refusal.contains("Settings.ini is not written") && refusal.contains("simulator is not started") &&
                     refusal.contains(startUpError) && refusal.contains("Settings.ini не записан"),
                 qPrintable(refusal));
        // The tape decoder, started after, is seen to run; the simulator never was.
        d.get<QPushButton>("Button2")->click();
        QTRY_VERIFY(!readMarker(folder, "strip.txt").isEmpty());
        QVERIFY(!QFile::exists(folder.file("started.txt")));
        d.errors->clear();
    }
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));  // closing says nothing
    // Destroying the dialog is another occasion on which it could save, so the file is compared
    // only after this.
    d.dialog.reset();
    QCOMPARE(QFile::exists(folder.file("Settings.ini")), hadSettings);
    QCOMPARE(folder.readBytes("Settings.ini"), before);
    QCOMPARE(QDir(folder.path()).entryList({"Settings.ini*"}).size(), hadSettings ? 1 : 0);
}

KORVALA_REGISTER_TEST(DialogStartTest);
#include "dialog_start_test.moc"

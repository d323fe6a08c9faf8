// What the dialog keeps: opening and closing writes back what was read, the
// start station and direction survive the language, a missing picture spoils
// nothing, Escape closes, and a start or manual that cannot open says so.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/codepage.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

using Lines = std::vector<std::pair<QString, QString>>;

// The settings file after the given lines replace those of their keys.
QByteArray withLines(const SampleFolder& folder, const QStringList& changes) {
    // A change only replaces a line that already begins with its key. A key the file lacks is
    // dropped without notice and nothing is appended, so a test can expect new values only for
    // keys the settings already have.
    QStringList lines = folder.settingsLines();
    for (const QString& change : changes) {
        // The equals sign stays in the prefix so that one key cannot match a longer one: "Route=2"
        // gives "Route=", which "RoutePath=Moskva-Klin" does not start with.
        const QString key = change.section('=', 0, 0) + "=";
        for (QString& line : lines)
            if (line.startsWith(key)) line = change;
    }
    std::string text;
    // QString gives UTF-8 here, which is then turned into Windows-1251. Each line, the last
    // included, ends in CR LF, because the result is compared byte for byte with the saved file.
    for (const QString& line : lines) text += utf8ToCp1251(line.toStdString()) + "\r\n";
    return QByteArray::fromStdString(text);
}

// Pairs each line with the text before its first equals sign, the form changeSettings takes. The
// second half is the whole line, so "LocNum=" becomes the key LocNum with a line that empties it.
Lines keyed(const QStringList& lines) {
    Lines changes;
    for (const QString& line : lines) changes.push_back({line.section('=', 0, 0), line});
    return changes;
}

// The `scenery` line of a forward scenario of the sample's first route: its
// index in the scenario list, after the four built-in entries.
QString scenarioIndex(const SampleFolder& folder, const QString& file) {
    // The file has to be in the folder before this is called. For the second .sc1 file in listing
    // order the result is 4 + 1, "scenery=5"; for an absent one indexOf gives -1 and the line
    // would read "scenery=3", a built-in entry.
    QStringList forward;
    for (const QString& name : folder.listing("routes/Moskva-Klin/scenaries"))
        if (name.endsWith(".sc1")) forward << name;
    return "scenery=" + QString::number(4 + forward.indexOf(file));
}

// A route whose stations tell the directions apart.
void addTestRoute(const SampleFolder& folder) {
    // The two numbers are the forward and the back position, and no number stands in both columns.
    // A lookup in the wrong column therefore finds no station instead of a plausible one: 400 is
    // Beta forward and nothing on the way back.
    folder.writeText("routes/Test/start_kilometers.dat", {"A 100 900 Alpha", "B 400 600 Beta", "C 800 200 Gamma"});
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row, where QFETCH reads the columns by name. Each
// run makes its own SampleFolder, so files removed or rewritten by one test do not reach the next.
class DialogKeepsSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void openingAndClosingWritesBackWhatWasRead_data();
    void openingAndClosingWritesBackWhatWasRead();
    void aSavedScenarioThatNoLongerReadsIsToldAndKept();
    void theStartStationIsTheOneAtTheStartPosition_data();
    void theStartStationIsTheOneAtTheStartPosition();
    void aLanguageSwitchKeepsTheDirection();
    void aMissingPictureLeavesTheLocomotiveChangeWhole();
    void aMissingPictureAtStartUpLeavesTheFillingWhole();
    void escapeClosesAndSaves_data();
    void escapeClosesAndSaves();
    void aSimulatorThatCannotStartIsSaid_data();
    void aSimulatorThatCannotStartIsSaid();
    void aManualThatCannotOpenIsSaid();
};

// Each row changes the sample's settings so that one saved choice is at stake;
// the folder's listing order decides which entry a list shows first, so the
// saved entries are the ones listed last.
void DialogKeepsSettingsTest::openingAndClosingWritesBackWhatWasRead_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("folders");  // made before opening; the last must not be listed first
    // Used only to look up names and scenario indexes for the rows; each test run opens a folder
    // of its own. The indexes therefore rely on both folders listing the scenarios in the same
    // order.
    const SampleFolder probe;
    const QString lastM62 = probe.listing("data/m62").last();
    const QString lastWagon = probe.listing("data/pass_wags").last();
    // The ED4m rows are about the charging pressure, not the number, so the entry listed first
    // will do here.
    const QString firstEd4m = probe.listing("data/ed4m").first();

    QTest::newRow("locomotive number") << QStringList{"LocNum=" + lastM62} << QStringList{};
    QTest::newRow("wagon type") << QStringList{"WagsName=" + lastWagon} << QStringList{};
    QTest::newRow("ED4m keeps 4.6") << QStringList{"LocomotiveType=3154", "LocNum=" + firstEd4m,
                                                   "ChargingPressure=4.6"} << QStringList{};
    // Two number folders are made so that the saved 0005 can have another entry listed before it.
    QTest::newRow("ED9m keeps 4.6") << QStringList{"LocomotiveType=3159", "LocNum=0005", "ChargingPressure=4.6"}
                                    << QStringList{"data/ed9m/0001", "data/ed9m/0005"};
    // The counterpart of the 4.6 row: a dialog that put one fixed pressure in the box for this
    // type would fail at least one of the two.
    QTest::newRow("ED4m keeps 4.8") << QStringList{"LocomotiveType=3154", "LocNum=" + firstEd4m,
                                                   "ChargingPressure=4.8"} << QStringList{};
    QTest::newRow("typed wheel diameter") << QStringList{"WheelDiametr=1150"} << QStringList{};
    QTest::newRow("tape recording") << QStringList{"IsWriteStrip=1"} << QStringList{};
    QTest::newRow("unknown type keeps its wheel") << QStringList{"LocomotiveType=999", "WheelDiametr=1150", "LocNum="}
                                                  << QStringList{};
    // The reverse of the row before: there the wheel is set and the number empty, here the number
    // is set and the wheel is 0, so each value has to survive without the other.
    QTest::newRow("unknown type keeps its number") << QStringList{"LocomotiveType=999", "WheelDiametr=0",
                                                                  "LocNum=0123"} << QStringList{};
    QTest::newRow("type beyond 16 bits") << QStringList{"LocomotiveType=99999", "LocNum=0123"} << QStringList{};
    // 66998 is 65536 + 1462. Cut to 16 bits it would read as 1462 and pass for a known locomotive,
    // and the file would no longer get back what it held.
    QTest::newRow("type that wraps to M62") << QStringList{"LocomotiveType=66998", "LocNum=0123"} << QStringList{};
    // The leading zero is the point: a type read as a number and written again would come back as
    // 999.
    QTest::newRow("type as written") << QStringList{"LocomotiveType=0999", "LocNum=0123"} << QStringList{};

    // Texts the user typed, and names of what the user chose, with spaces.
    QTest::newRow("typed texts with spaces")
        << QStringList{"student=Петров Иван", "IP=10.0.0.7 (депо)", "TrainNum=2 bis", "TMPressure=4.9 atm",
                       "FreightWeight=3 000"}
        << QStringList{};
    QTest::newRow("route folder with a space") << QStringList{"RoutePath=My Route"} << QStringList{"routes/My Route"};
    QTest::newRow("locomotive number with a space") << QStringList{"LocNum=15 47"} << QStringList{"data/m62/15 47"};
    // Choices the Part leaves unrestored, which a reopen would overwrite.
    QTest::newRow("network game") << QStringList{"MultiPlayer=1", "IsWriteStrip=1", "TrainNum=7"} << QStringList{};
    // With the row above, this covers both values of IsWriteStrip under a network game, so forcing
    // the tape on or off would show in one of them.
    QTest::newRow("network game without the tape") << QStringList{"MultiPlayer=1", "IsWriteStrip=0"}
                                                    << QStringList{};
    QTest::newRow("shunting value") << QStringList{"Shunting=2 3"} << QStringList{};
    // Index 2 lies below 4, so the entry is a built-in one and SceneryName holds its caption, not
    // a file name.
    QTest::newRow("built-in scenario") << QStringList{"scenery=2", "SceneryName=Скорый"} << QStringList{};
    // Shared by the next two rows, which differ only in the scenario they add to it.
    const QStringList electricTrain = {"LocomotiveType=3154", "WagonsAmount=10", "WagonsWithCondition=0",
                                       "BrakePressureOn100=60", "Adhesion=0.3", "CompoundPercent=0",
                                       "WheelDiametr=1000", "SpeedometerWearFactor=4", "StartMeter=0",
                                       "ChargingPressure=4.6", "TMdensity=0.2", "NoAir=0", "Hour=8", "Minute=15",
                                       "LocNum=0087", "Freight=0", "Shunting=0"};
    QTest::newRow("scenario that fixes the train")
        << electricTrain + QStringList{scenarioIndex(probe, "Elektrichka.sc1"), "SceneryName=Elektrichka.sc1"}
        << QStringList{};
    QTest::newRow("saved game") << electricTrain + QStringList{scenarioIndex(probe, "game_saved.sc1"),
                                                               "SceneryName=game_saved.sc1"}
                                << QStringList{};
    QTest::newRow("scenario that leaves the train to the user")
        << QStringList{scenarioIndex(probe, "Svobodny.sc1"), "SceneryName=Svobodny.sc1", "WheelDiametr=1150",
                       "LocNum=" + lastM62, "WagsName=" + lastWagon, "ChargingPressure=5.5", "Shunting=4"}
        << QStringList{};
    // The only back scenario, first after the built-in entries; the number
    // list stays open and the user took another number than the scenario's.
    QTest::newRow("first scenario file, another number")
        << QStringList{"Route=2", "scenery=4", "SceneryName=Gruzovoy.sc2", "LocomotiveType=880",
                       "WagonsAmount=40", "WagonsWithCondition=0", "BrakePressureOn100=33", "Adhesion=0.25",
                       "CompoundPercent=100", "WheelDiametr=1250", "SpeedometerWearFactor=4", "StartMeter=84000",
                       "ChargingPressure=5", "TMdensity=0.2", "NoAir=0", "Hour=22", "Minute=40", "LocNum=1411",
                       "WagsName=CISTERNA", "Freight=1", "FreightWeight=4800", "Shunting=0"}
        << QStringList{};
    QTest::newRow("wagon type with a space") << QStringList{"WagsName=KUPE lux"}
                                               << QStringList{"data/pass_wags/KUPE lux"};
}

// Nothing is touched between opening and closing, so any byte that differs at the end comes from
// how the dialog read a value, filled its controls or wrote them back.
void DialogKeepsSettingsTest::openingAndClosingWritesBackWhatWasRead() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, folders);
    SampleFolder folder;
    for (const QString& made : folders) QVERIFY(QDir().mkpath(folder.file(made)));
    if (!folders.isEmpty()) {
        // "data/ed9m/0005" splits into the parent "data/ed9m" and the name "0005". If the parent
        // lists that name first, a dialog that merely showed the first entry would pass as well,
        // so the row would prove nothing and is skipped.
        const QString parent = folders.last().section('/', 0, -2), name = folders.last().section('/', -1);
        if (folder.listing(parent).first() == name) QSKIP("this file system lists the saved entry first");
    }
    folder.changeSettings(keyed(lines));
    // Read after the row's changes are in, so the comparison is with what the dialog found, not
    // with the untouched sample.
    const QByteArray before = folder.readBytes("Settings.ini");
    {
        // The block ends the dialog's life before the file is compared, so a write made while it
        // is destroyed would be caught too.
        DialogUnderTest d = openDialog(folder);
        QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
        d.dialog->close();
        QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    }
    QCOMPARE(folder.readBytes("Settings.ini"), before);
}

// The saved game names a scenario file that is gone: the filling is whole,
// the choice stays, and closing leaves the file as it was.
void DialogKeepsSettingsTest::aSavedScenarioThatNoLongerReadsIsToldAndKept() {
    SampleFolder folder;
    folder.writeText("routes/Moskva-Klin/scenaries/old_saved.sc1", {"Gone.sc1", "1\t2"});
    // The index is worked out only after old_saved.sc1 has been written, since the new file takes
    // a place in the listing and can move the others.
    folder.changeSettings(keyed({scenarioIndex(folder, "old_saved.sc1"), "SceneryName=old_saved.sc1",
                                 "WheelDiametr=1150", "Shunting=4"}));
    const QByteArray before = folder.readBytes("Settings.ini");
    {
        DialogUnderTest d = openDialog(folder);
        QCOMPARE(d.errors->size(), 1);
        QVERIFY2(d.errors->first().contains("Gone.sc1"), qPrintable(d.errors->first()));
        QCOMPARE(d.get<QComboBox>("ScenariesComboBox")->currentText(), QString("old_saved.sc1"));
        // The scenario could not be read, so it must not lock the train's boxes, and the wheel
        // below must still show the saved 1150.
        QVERIFY(d.get<QLineEdit>("NumberOfWagsEdit")->isEnabled());
        QCOMPARE(d.get<QLineEdit>("ActualSizeOfWheelEdit")->text(), QString("1150"));
        d.dialog->close();
        // The list of errors was not cleared, so a count still at one means that closing added no
        // second message.
        QCOMPARE(d.errors->size(), 1);
    }
    QCOMPARE(folder.readBytes("Settings.ini"), before);
}

void DialogKeepsSettingsTest::theStartStationIsTheOneAtTheStartPosition_data() {
    QTest::addColumn<QString>("route");  // Route, 1 forward or 2 back
    QTest::addColumn<QString>("startMeter");
    QTest::addColumn<QString>("station");  // empty: none selected
    // Forward rows look for StartMeter in the first number of a station, back rows in the second.
    // Beta is thus found at 400 forward and at 600 back.
    QTest::newRow("forward, middle") << "1" << "400" << "B 400 600 Beta";
    QTest::newRow("forward, last") << "1" << "800" << "C 800 200 Gamma";
    QTest::newRow("back, middle") << "2" << "600" << "B 400 600 Beta";
    QTest::newRow("back, the forward position") << "2" << "400" << "";
    // One metre past Beta's 400 selects nothing: the position has to match exactly, and the
    // nearest station is not taken.
    QTest::newRow("between stations") << "1" << "401" << "";
}

void DialogKeepsSettingsTest::theStartStationIsTheOneAtTheStartPosition() {
    QFETCH(QString, route);
    QFETCH(QString, startMeter);
    QFETCH(QString, station);
    SampleFolder folder;
    addTestRoute(folder);
    folder.changeSettings(keyed({"RoutePath=Test", "Route=" + route, "StartMeter=" + startMeter}));
    const QByteArray before = folder.readBytes("Settings.ini");
    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QComboBox* stations = d.get<QComboBox>("StationsComboBox");
    // The list is full even in the rows that select nothing, so an empty text means no choice and
    // not a list that failed to load.
    QCOMPARE(stations->count(), 3);
    QCOMPARE(stations->currentText(), station);
    // An empty text alone could also come from a blank entry; the index tells that apart from no
    // selection, which is -1.
    QCOMPARE(stations->currentIndex() >= 0, !station.isEmpty());
    // The saved position stays in its box even where no station matches it. Otherwise closing
    // would overwrite StartMeter in those rows.
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), startMeter);
    d.dialog->close();
    QCOMPARE(folder.readBytes("Settings.ini"), before);
}

// Back on Moskva-Klin starts at the last station, Klin, whose back position
// is 0; the language switch must leave that a back run.
void DialogKeepsSettingsTest::aLanguageSwitchKeepsTheDirection() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Обратно");
    // In the entry's numbers 84000 is the forward position and 0 the back one, so a start position
    // of 0 is right only while the direction is back.
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("Клин 84000 0 Klin"));
    CHOOSE(d.get<QComboBox>("LangComboBox"), "English.lng");
    QCOMPARE(d.get<QComboBox>("RouteComboBox")->currentText(), QString("Back"));
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("Klin 84000 0"));
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    // Only changed lines are listed. The built-in scenario is stored by its caption as well as its
    // index, so the new language alters SceneryName while the scenery line stays the same.
    QCOMPARE(folder.readBytes("Settings.ini"),
             withLines(folder, {"Route=2", "StartMeter=0", "Lang=English.lng", "SceneryName=<None>"}));
}

void DialogKeepsSettingsTest::aMissingPictureLeavesTheLocomotiveChangeWhole() {
    SampleFolder folder;
    QVERIFY(QFile::remove(folder.file("logo_chs7.jpg")));
    const QByteArray before = folder.readBytes("Settings.ini");
    DialogUnderTest d = openDialog(folder);
    // Makes sure a picture was there to begin with; without this the empty picture checked after
    // the change would prove nothing.
    QVERIFY(!d.get<QLabel>("Image1")->pixmap().isNull());
    CHOOSE(d.get<QComboBox>("ComboBox1"), "CHS7");
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("logo_chs7.jpg"), qPrintable(d.errors->first()));
    QVERIFY(d.get<QLabel>("Image1")->pixmap().isNull());  // not the M62's any more
    // The wheel, its label and the number list all have to follow the new type, which shows that
    // the failed picture did not break off the rest of the change.
    QCOMPARE(d.get<QLineEdit>("ActualSizeOfWheelEdit")->text(), QString("1200"));
    QCOMPARE(d.get<QLabel>("Label7")->text(), QString("диаметр бандажа 1200"));
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/chs7"));

    // Typing runs the change at every key: the same missing picture is told once.
    QLineEdit* name = d.get<QComboBox>("ComboBox1")->lineEdit();
    // With the old text selected, the first key replaces it and the box passes through "C", "CH"
    // and "CHS" before it reads "CHS7" again.
    name->selectAll();
    QTest::keyClicks(name, "CHS7");
    QCOMPARE(d.errors->size(), 1);
    // M62's picture loads, which ends the silence about the missing one: the next choice of CHS7
    // is told again and the count rises to two.
    CHOOSE(d.get<QComboBox>("ComboBox1"), "M62");
    QVERIFY(!d.get<QLabel>("Image1")->pixmap().isNull());
    CHOOSE(d.get<QComboBox>("ComboBox1"), "CHS7");
    QCOMPARE(d.errors->size(), 2);
    d.dialog->close();
    QCOMPARE(folder.readBytes("Settings.ini"),
             withLines(folder, {"LocomotiveType=822", "WheelDiametr=1200", "LocNum=0235"}));
    QVERIFY(before != folder.readBytes("Settings.ini"));
}

void DialogKeepsSettingsTest::aMissingPictureAtStartUpLeavesTheFillingWhole() {
    SampleFolder folder;
    QVERIFY(QFile::remove(folder.file("logo_m62.jpg")));
    const QByteArray before = folder.readBytes("Settings.ini");
    DialogUnderTest d = openDialog(folder);
    // The sample's own locomotive is the M62, so its picture is already missed while the dialog
    // fills. The checks that follow go through the locomotive, number, route, language and button
    // caption to show that the filling went on to its end.
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("logo_m62.jpg"), qPrintable(d.errors->first()));
    QVERIFY(d.get<QLabel>("Image1")->pixmap().isNull());
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("M62"));
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/m62"));
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentText(), QString("0123"));
    QCOMPARE(entries(d.get<QComboBox>("ComboBox2")), folder.listing("routes"));
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), QString("Russian.lng"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Запуск тренажера"));
    // Start-up left one message here; clearing it lets the check after closing speak for the
    // closing alone.
    d.errors->clear();
    // An edit is needed to see the save at all: with nothing changed, a dialog that did not write
    // would leave the same bytes as one that did.
    d.get<QLineEdit>("HourEdit")->setText("9");
    d.dialog->close();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(folder.readBytes("Settings.ini"), withLines(folder, {"Hour=9"}));
    QVERIFY(before != folder.readBytes("Settings.ini"));
}

void DialogKeepsSettingsTest::escapeClosesAndSaves_data() {
    // Each row puts the focus on another kind of control, since edits, lists and buttons handle
    // keys in their own way and one of them could take Escape before the dialog sees it.
    QTest::addColumn<QString>("focus");  // the control that has the focus
    QTest::newRow("an edit") << "MinEdit";
    QTest::newRow("a list") << "LocNumComboBox";
    QTest::newRow("a button") << "Button3";
    QTest::newRow("the editable locomotive list") << "ComboBox1";
}

void DialogKeepsSettingsTest::escapeClosesAndSaves() {
    QFETCH(QString, focus);
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    d.dialog->activateWindow();
    // A widget reports the focus only in an active window, so the wait has to come before setFocus
    // and the check after it.
    QVERIFY(QTest::qWaitForWindowActive(d.dialog.get()));
    d.get<QLineEdit>("HourEdit")->setText("11");
    QWidget* focused = d.get<QWidget>(focus.toLatin1().constData());
    // In an editable list the typing goes to the inner line edit, so the key is sent there; any
    // other control gets it directly.
    if (auto* list = qobject_cast<QComboBox*>(focused); list && list->isEditable()) focused = list->lineEdit();
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_Escape);
    // Retried rather than checked once, so that a close that comes only through the event loop
    // still counts.
    QTRY_VERIFY(!d.dialog->isVisible());
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(folder.readBytes("Settings.ini"), withLines(folder, {"Hour=11"}));
}

void DialogKeepsSettingsTest::aSimulatorThatCannotStartIsSaid_data() {
    // Both rows expect the same outcome: one message with the program's name in quotes and the
    // folder's path, whether the file is absent or present but unable to run.
    QTest::addColumn<bool>("present");  // a KorvalaRun.exe that cannot run, else none
    QTest::newRow("missing") << false;
    QTest::newRow("not a program") << true;
}

void DialogKeepsSettingsTest::aSimulatorThatCannotStartIsSaid() {
    QFETCH(bool, present);
    SampleFolder folder;
    if (present) folder.writeText("KorvalaRun.exe", {"MZ"});  // not executable here
    DialogUnderTest d = openDialog(folder);
    d.get<QLineEdit>("HourEdit")->setText("10");
    d.get<QPushButton>("Button1")->click();
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("\"KorvalaRun.exe\"") && d.errors->first().contains(folder.path()),
             qPrintable(d.errors->first()));
    // The settings are written all the same: the user may start it by hand.
    QCOMPARE(folder.readBytes("Settings.ini"), withLines(folder, {"Hour=10"}));
    // After a failed start the dialog stays open, so the user can read the message and try again.
    QVERIFY(d.dialog->isVisible());
}

// The offscreen platform has no program for documents, as a desktop without
// a handler for the manual's type has none.
void DialogKeepsSettingsTest::aManualThatCannotOpenIsSaid() {
    // Elsewhere the click could open a real viewer on the desktop, and the expected message would
    // not come.
    if (QGuiApplication::platformName() != "offscreen") QSKIP("needs a platform without a document handler");
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    d.get<QPushButton>("InstrButton")->click();
    QCOMPARE(d.errors->size(), 1);
    // The message gives the path with a backslash, while the address handed to the document
    // handler further down is built from the real path with a forward slash.
    QVERIFY2(d.errors->first().contains("doc\\manual.txt"), qPrintable(d.errors->first()));

    d.errors->clear();
    {
        OpenedUrls opened;  // now a program takes it
        d.get<QPushButton>("InstrButton")->click();
        QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(folder.file("doc/manual.txt"))}));
        QVERIFY(d.errors->isEmpty());

        // Now a program is there but the manual is gone. The dialog has to notice this itself
        // before handing the address over, so the collected list stays at the one entry from the
        // first click and the user gets a message instead.
        QVERIFY(QFile::remove(folder.file("doc/manual.txt")));
        d.get<QPushButton>("InstrButton")->click();
        QVERIFY(opened.urls.size() == 1);
        QCOMPARE(d.errors->size(), 1);
        QVERIFY2(d.errors->first().contains("doc\\manual.txt"), qPrintable(d.errors->first()));
    }
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the code that moc generates for the class would be missing and the program would not
// link.
KORVALA_REGISTER_TEST(DialogKeepsSettingsTest);
#include "dialog_keeps_settings_test.moc"

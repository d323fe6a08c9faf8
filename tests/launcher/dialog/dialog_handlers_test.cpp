// The handlers, driven as the user drives them: locomotive, train kind,
// route, direction, station, scenarios with their locks, network game,
// difficulty, graphics options, defaults, documents and the language switch.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "qt/widgets.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

// A route whose stations tell the directions apart.
void addTestRoute(const SampleFolder& folder) {
    // The six positions are all different, so the text in StartKMEdit tells both station and
    // direction: 400 is B on the way there and 600 is B on the way back.
    folder.writeText("routes/Test/start_kilometers.dat", {"A 100 900 Alpha", "B 400 600 Beta", "C 800 200 Gamma"});
    // One file per direction. The suffix decides where a scenario is listed: .sc1 on the way
    // there, .sc2 on the way back.
    folder.writeText("routes/Test/scenaries/Forward.sc1", {"*\t3"});
    folder.writeText("routes/Test/scenaries/Back.sc2", {"*\t4"});
}

// Returns the names in the order of the folder listing. Callers compare whole lists, so the dialog
// has to show the files in that same order, not merely the same set.
QStringList scenarioFiles(const SampleFolder& folder, const QString& route, const QString& digit) {
    QStringList names;
    for (const QString& name : folder.listing("routes/" + route + "/scenaries"))
        if (name.endsWith(".sc" + digit)) names << name;
    return names;
}

// Goes through click(), not setChecked(), so the group's handlers run as they do for the user. A
// disabled button ignores the click, and the index counts from 0.
void clickGroupEntry(const DialogUnderTest& d, const char* group, int index) {
    d.get<RadioGroup>(group)->button(index)->click();
}

}  // namespace

// Each test builds its own sample folder and its own dialog, so nothing carries over from one to
// the next and their order is free. What a test writes, removes or saves stays within its folder.
class DialogHandlersTest : public QObject {
    Q_OBJECT
private slots:
    void locomotiveChangeLoadsItsPictureWheelsAndNumbers();
    void typingAnUnknownNameKeepsTheLocomotive();
    // Qt Test finds this by name: it must be called exactly like the test it feeds, plus "_data",
    // and it is not run as a test itself. Rename both together.
    void aTypedNameIsLookedUpAsTyped_data();
    void aTypedNameIsLookedUpAsTyped();
    void wagonCountShowsTheAxles();
    void trainKindRefillsTheWagonsAndTheWeightBox();
    void routeChangeTakesTheStationOfTheDirection();
    void directionChangeRebuildsTheScenarios();
    void stationChangePutsItsPosition();
    void aScenarioWithStarsLocksOnlyItsFields();
    void aScenarioFixesItsFieldsAndLocomotive();
    void aSavedGameUsesItsScenario();
    void aFreightScenarioKeepsItsWagonType();
    void aMissingScenarioIsReportedAfterTheUnlock();
    void networkGameLocksTimeAndScenarios();
    void noviceLosesNetworkGameAndNoAir();
    void graphicsOptionsExcludeEachOther();
    void defaultsFillTrainValuesOnlyWithoutAScenarioFile();
    void startHelpOpensItsDocumentAndSetsSafeGraphics();
    void documentsAndAddressesOpenWithTheDesktop();
    void languageSwitchChangesCaptionsButNotTheLists();
    void aMissingLanguageFileKeepsTheCaptions();
};

void DialogHandlersTest::locomotiveChangeLoadsItsPictureWheelsAndNumbers() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // Taken before the change, as an image, so that the comparison below is made on pixels.
    const QImage m62 = d.get<QLabel>("Image1")->pixmap().toImage();
    CHOOSE(d.get<QComboBox>("ComboBox1"), "ED4m");
    QVERIFY(d.get<QLabel>("Image1")->pixmap().toImage() != m62);
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/ed4m"));
    // The number list is refilled for the new locomotive and its first entry chosen; a position
    // kept from the old list would mean nothing in the new one.
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentIndex(), 0);
    QCOMPARE(d.get<QLineEdit>("ActualSizeOfWheelEdit")->text(), QString("1000"));
    QCOMPARE(d.get<QLabel>("Label7")->text(), QString("диаметр бандажа 1000"));
    QCOMPARE(d.get<QLineEdit>("TrainPressureEdit")->text(), QString("4.6"));

    CHOOSE(d.get<QComboBox>("ComboBox1"), "CHS7");
    QCOMPARE(d.get<QLineEdit>("ActualSizeOfWheelEdit")->text(), QString("1200"));
    // The order of the two locomotives matters here. 4.6 is the text seen after ED4m, so finding
    // it again shows that CHS7 left the box alone while its wheel size did go from 1000 to 1200.
    QCOMPARE(d.get<QLineEdit>("TrainPressureEdit")->text(), QString("4.6"));  // only motor units set it
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/chs7"));
    QVERIFY(d.errors->isEmpty());
}

void DialogHandlersTest::typingAnUnknownNameKeepsTheLocomotive() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("ComboBox1"), "ED4m");
    // Moves off the first number on purpose: the check for index 0 after typing then shows that
    // the handler ran again for the kept locomotive and started its number list afresh.
    d.get<QComboBox>("LocNumComboBox")->setCurrentIndex(1);
    QLineEdit* name = d.get<QComboBox>("ComboBox1")->lineEdit();
    // With the old text selected the keys replace it; otherwise they would be added to the name
    // already there.
    name->selectAll();
    QTest::keyClicks(name, "XYZ");
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("XYZ"));
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/ed4m"));
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentIndex(), 0);
    // Closing the dialog is what writes the settings here, so they can be read only after it.
    d.dialog->close();
    QVERIFY(folder.settingsLines().contains("LocomotiveType=3154"));
}

// The name typed is the name looked up: no completion to a longer name, no
// match in another letter case, neither while typing nor on Enter.
void DialogHandlersTest::aTypedNameIsLookedUpAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");    // LocomotiveType saved
    QTest::addColumn<QString>("folder");  // whose first number is saved
    // CHS4t stands before CHS4 in the locos.ini written by the test. A search by prefix would stop
    // at CHS4t and save 621 instead of 523.
    QTest::newRow("prefix of a name listed before it") << "CHS4" << "523" << "data/chs4";
    QTest::newRow("whole name") << "CHS4t" << "621" << "data/chs4t";
    // No listed name equals "chs4t" letter for letter, so M62, chosen when the dialog opened,
    // stays and its type and number are saved.
    QTest::newRow("other letter case keeps the locomotive") << "chs4t" << "1462" << "data/m62";
}

void DialogHandlersTest::aTypedNameIsLookedUpAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, folder);
    SampleFolder sample;
    // Button1 starts the simulator, so the folder needs something under that name for the click to
    // end without an error.
    sample.writeStandIn("KorvalaRun.exe", "started.txt");
    sample.writeText("locos.ini", {"CHS2K", "CHS4t", "CHS4", "M62", "ED4m"});
    // The last check takes the first entry of the locomotive's folder, and first() on an empty
    // list is not allowed. mkpath also creates the parent folders.
    QDir().mkpath(sample.file("data/chs4/0415"));
    DialogUnderTest d = openDialog(sample);
    QComboBox* box = d.get<QComboBox>("ComboBox1");
    // The third row relies on this start: the locomotive that an unmatched name keeps is M62.
    QCOMPARE(box->currentText(), QString("M62"));
    QLineEdit* name = box->lineEdit();
    // Typed as the user types: into the focused box of the active window.
    d.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.dialog.get()));
    name->setFocus();
    // A widget has the focus only while its window is active, and both arrive through the event
    // loop, so the check is repeated until it holds or times out.
    QTRY_VERIFY(name->hasFocus());
    name->selectAll();
    QTest::keyClicks(name, typed);
    // An editable QComboBox by default completes inline and without regard to case. With that left
    // on, typing "CHS4" could already read "CHS4t" here.
    QCOMPARE(box->currentText(), typed);
    // On Enter an editable QComboBox looks the text up among its entries and may select one, so
    // the text can change at this point even if typing left it alone.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(box->currentText(), typed);
    d.get<QPushButton>("Button1")->click();
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    const QStringList saved = sample.settingsLines();
    QVERIFY2(saved.contains("LocomotiveType=" + type), qPrintable(saved.filter("LocomotiveType").join(' ')));
    // The pattern is anchored so that other keys containing "LocNum" do not count. Comparing with
    // a list of one also demands that the key is saved exactly once.
    QCOMPARE(saved.filter(QRegularExpression("^LocNum=")), QStringList({"LocNum=" + sample.listing(folder).first()}));
}

// Four axles to a wagon: 7 wagons give 28. The box is cleared first so that the 7 is not added to
// the count already there, and the letter must not spoil the result.
void DialogHandlersTest::wagonCountShowsTheAxles() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    QLineEdit* wagons = d.get<QLineEdit>("NumberOfWagsEdit");
    wagons->clear();
    QTest::keyClicks(wagons, "7x");
    QCOMPARE(d.get<QLineEdit>("AxesEdit")->text(), QString("28"));
}

// Goes to freight and back, so both refills and both states of the weight box are seen. The weight
// can be edited only while freight is chosen.
void DialogHandlersTest::trainKindRefillsTheWagonsAndTheWeightBox() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    d.get<QRadioButton>("FreightRadioButton")->click();
    QVERIFY(!d.get<QRadioButton>("PassRadioButton")->isChecked());
    QCOMPARE(entries(d.get<QComboBox>("WagsComboBox")), folder.listing("data/freight_wags"));
    QCOMPARE(d.get<QComboBox>("WagsComboBox")->currentIndex(), 0);
    QVERIFY(d.get<QLineEdit>("FreightWeightEdit")->isEnabled());
    d.get<QRadioButton>("PassRadioButton")->click();
    QCOMPARE(entries(d.get<QComboBox>("WagsComboBox")), folder.listing("data/pass_wags"));
    QVERIFY(!d.get<QLineEdit>("FreightWeightEdit")->isEnabled());
}

void DialogHandlersTest::routeChangeTakesTheStationOfTheDirection() {
    SampleFolder folder;
    addTestRoute(folder);
    DialogUnderTest d = openDialog(folder);
    QLineEdit* shunting = d.get<QLineEdit>("ShuntingEdit");
    // A value other than 0, so that the 0 expected after the route change must come from the
    // handler.
    shunting->setText("5");
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Test");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("A 100 900 Alpha"));
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("100"));
    QCOMPARE(shunting->text(), QString("0"));

    // The way back starts at the last station, C, and takes the second number, 200. The detour
    // through another route makes the route handler find that station itself; otherwise the
    // direction handler's choice would still be standing.
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Обратно");
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Moskva-Klin");
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Test");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("C 800 200 Gamma"));
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("200"));
    // The first four entries are the built-in ones; the scenario files follow them.
    QCOMPARE(entries(d.get<QComboBox>("ScenariesComboBox")).mid(4), scenarioFiles(folder, "Test", "2"));

    // A route without its station file leaves the list empty and the position alone.
    QFile::remove(folder.file("routes/Test/start_kilometers.dat"));
    // The route is Test already, but choosing it runs the handler again, which reads the folder
    // anew. 200 is the position left from before, so a missing file does not reset it to 0.
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Test");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->count(), 0);
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("200"));
    QVERIFY(d.errors->isEmpty());
}

void DialogHandlersTest::directionChangeRebuildsTheScenarios() {
    SampleFolder folder;
    addTestRoute(folder);
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Test");
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Обратно");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("C 800 200 Gamma"));
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("200"));
    // The built-in entries stay in both directions; only the files after them change, here from
    // Forward.sc1 to Back.sc2.
    QCOMPARE(entries(d.get<QComboBox>("ScenariesComboBox")),
             QStringList({"<Нет>", "Пассажирский", "Скорый", "Скоростной", "Back.sc2"}));
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Туда");
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("100"));
    QCOMPARE(entries(d.get<QComboBox>("ScenariesComboBox")).mid(4), QStringList({"Forward.sc1"}));
}

void DialogHandlersTest::stationChangePutsItsPosition() {
    SampleFolder folder;
    addTestRoute(folder);
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Test");
    d.get<QLineEdit>("ShuntingEdit")->setText("5");
    CHOOSE(d.get<QComboBox>("StationsComboBox"), "B 400 600 Beta");
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("400"));
    QCOMPARE(d.get<QLineEdit>("ShuntingEdit")->text(), QString("0"));
    // The direction handler would have moved the station to C. Skipping it leaves B in place, so
    // the next choice shows that the station handler reads the direction at that moment: 600, the
    // second number, instead of 400.
    d.get<QComboBox>("RouteComboBox")->setCurrentIndex(1);  // without its handler
    CHOOSE(d.get<QComboBox>("StationsComboBox"), "B 400 600 Beta");
    QCOMPARE(d.get<QLineEdit>("StartKMEdit")->text(), QString("600"));
}

// A field for which the scenario holds "*" keeps its value and stays free; one with a value is
// filled in and locked. The station list is locked although the locomotive stays free.
void DialogHandlersTest::aScenarioWithStarsLocksOnlyItsFields() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    QLineEdit* wagons = d.get<QLineEdit>("NumberOfWagsEdit");
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Svobodny.sc1");
    QVERIFY(d.get<QComboBox>("ComboBox1")->isEnabled());
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("M62"));
    QCOMPARE(wagons->text(), QString("12"));
    QVERIFY(!wagons->isEnabled());
    QVERIFY(d.get<QLineEdit>("NumberOfWagsWithConditionEdit")->isEnabled());
    QVERIFY(d.get<QLineEdit>("HourEdit")->isEnabled());
    QVERIFY(d.get<QRadioButton>("PassRadioButton")->isEnabled());
    QVERIFY(!d.get<QComboBox>("StationsComboBox")->isEnabled());

    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "<Нет>");
    QVERIFY(wagons->isEnabled());
    QVERIFY(d.get<QComboBox>("StationsComboBox")->isEnabled());
    // Leaving the scenario removes the locks but does not bring back the earlier values: the 12 it
    // put in remains.
    QCOMPARE(wagons->text(), QString("12"));
}

void DialogHandlersTest::aScenarioFixesItsFieldsAndLocomotive() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // Put in before the scenario is chosen, to show later that "*" leaves the user's own text
    // untouched.
    d.get<QLineEdit>("FreightWeightEdit")->setText("2500");
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Elektrichka.sc1");
    QVERIFY(d.errors->isEmpty());
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("ED4m"));
    QVERIFY(!d.get<QComboBox>("ComboBox1")->isEnabled());
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentText(), QString("0087"));
    // The scenario selects number 0087 but, unlike the locomotive itself, leaves it open to
    // change.
    QVERIFY(d.get<QComboBox>("LocNumComboBox")->isEnabled());

    // Each of these boxes must both show the scenario's value and be locked. A value alone would
    // let the user change what the scenario fixes.
    const struct {
        const char* box;
        const char* text;
    } fixed[] = {
        {"NumberOfWagsEdit", "10"},         {"NumberOfWagsWithConditionEdit", "0"}, {"BrakePressureOn100Edit", "60"},
        {"AdhesionParamAEdit", "0.3"},      {"CompoundPercentEdit", "0"},           {"ActualSizeOfWheelEdit", "1000"},
        {"SkorostemerWearFactorEdit", "4"}, {"StartKMEdit", "0"},                   {"TrainPressureEdit", "4.6"},
        {"Edit1", "0.2"},                   {"HourEdit", "8"},                      {"MinEdit", "15"},
        {"ShuntingEdit", "0"},
    };
    for (const auto& f : fixed) {
        QCOMPARE(d.get<QLineEdit>(f.box)->text(), QString(f.text));
        // Names the box in the failure message; inside the loop the expression alone would not
        // tell which one failed.
        QVERIFY2(!d.get<QLineEdit>(f.box)->isEnabled(), f.box);
    }
    QVERIFY(!d.get<QCheckBox>("NoAirCheckBox")->isChecked());
    QVERIFY(!d.get<QCheckBox>("NoAirCheckBox")->isEnabled());
    QVERIFY(d.get<QRadioButton>("PassRadioButton")->isChecked());
    QVERIFY(!d.get<QRadioButton>("PassRadioButton")->isEnabled());
    // Both buttons are locked, not just the checked one, since a click on the free one would
    // change the train kind.
    QVERIFY(!d.get<QRadioButton>("FreightRadioButton")->isEnabled());
    QCOMPARE(d.get<QLineEdit>("FreightWeightEdit")->text(), QString("2500"));  // "*"
    QVERIFY(d.get<QComboBox>("WagsComboBox")->isEnabled());
    QVERIFY(!d.get<QComboBox>("StationsComboBox")->isEnabled());
}

// The values expected are the ones Elektrichka.sc1 gives: ED4m, 10 wagons, hour 8. Choosing the
// saved game therefore has to fill the fields from that scenario.
void DialogHandlersTest::aSavedGameUsesItsScenario() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "game_saved.sc1");
    QVERIFY(d.errors->isEmpty());
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("ED4m"));
    QCOMPARE(d.get<QLineEdit>("NumberOfWagsEdit")->text(), QString("10"));
    QCOMPARE(d.get<QLineEdit>("HourEdit")->text(), QString("8"));
}

void DialogHandlersTest::aFreightScenarioKeepsItsWagonType() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // The direction comes first because .sc2 files are listed only on the way back.
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Обратно");
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Gruzovoy.sc2");
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("VL80t"));
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentText(), QString("1563"));
    QVERIFY(d.get<QRadioButton>("FreightRadioButton")->isChecked());
    QCOMPARE(entries(d.get<QComboBox>("WagsComboBox")), folder.listing("data/freight_wags"));
    // Changing the train kind refills this list and selects its first entry, so the scenario's
    // wagon type has to be selected after the kind is set, or it would be lost.
    QCOMPARE(d.get<QComboBox>("WagsComboBox")->currentText(), QString("CISTERNA"));
    QCOMPARE(d.get<QLineEdit>("FreightWeightEdit")->text(), QString("4800"));
    // Freight normally opens this box; the scenario's fixed weight must win over that.
    QVERIFY(!d.get<QLineEdit>("FreightWeightEdit")->isEnabled());
}

void DialogHandlersTest::aMissingScenarioIsReportedAfterTheUnlock() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // Puts a lock on the wagon count first, so that there is something to release when the next
    // choice fails.
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Svobodny.sc1");
    // Removed after the dialog has listed it, so the entry can still be chosen and the failure
    // comes when the file is opened.
    QFile::remove(folder.file("routes/Moskva-Klin/scenaries/Elektrichka.sc1"));
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Elektrichka.sc1");
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("Elektrichka.sc1: No such file or directory"), qPrintable(d.errors->first()));
    // The old locks are released before the new file is read. A failed read therefore leaves the
    // fields open and the locomotive as it was, not held by a scenario that is no longer chosen.
    QVERIFY(d.get<QLineEdit>("NumberOfWagsEdit")->isEnabled());
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("M62"));
}

void DialogHandlersTest::networkGameLocksTimeAndScenarios() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Svobodny.sc1");
    QCheckBox* network = d.get<QCheckBox>("MultiPlayerCheckBox");
    network->click();
    QVERIFY(!d.get<QLineEdit>("HourEdit")->isEnabled());
    QVERIFY(!d.get<QLineEdit>("MinEdit")->isEnabled());
    QVERIFY(!d.get<QComboBox>("ScenariesComboBox")->isEnabled());
    // The list goes back to its first entry without the unlocking that a choice by the user
    // brings, as the wagon check below shows.
    QCOMPARE(d.get<QComboBox>("ScenariesComboBox")->currentIndex(), 0);
    QVERIFY(d.get<QLineEdit>("IPEdit")->isEnabled());
    QVERIFY(d.get<QLineEdit>("TrainNumEdit")->isEnabled());
    QVERIFY(d.get<QCheckBox>("IsWriteStripCheckBox")->isChecked());
    QVERIFY(!d.get<QLineEdit>("NumberOfWagsEdit")->isEnabled());  // the scenario's lock stays

    // The second click undoes the first: time and scenarios open, address and train number close,
    // and the strip check box is cleared with them.
    network->click();
    QVERIFY(d.get<QLineEdit>("HourEdit")->isEnabled());
    QVERIFY(d.get<QLineEdit>("MinEdit")->isEnabled());
    QVERIFY(d.get<QComboBox>("ScenariesComboBox")->isEnabled());
    QVERIFY(!d.get<QLineEdit>("IPEdit")->isEnabled());
    QVERIFY(!d.get<QLineEdit>("TrainNumEdit")->isEnabled());
    QVERIFY(!d.get<QCheckBox>("IsWriteStripCheckBox")->isChecked());
}

void DialogHandlersTest::noviceLosesNetworkGameAndNoAir() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    QCheckBox* network = d.get<QCheckBox>("MultiPlayerCheckBox");
    QCheckBox* noAir = d.get<QCheckBox>("NoAirCheckBox");
    // Both boxes are checked beforehand, so the novice level has to clear them as well as disable
    // them.
    network->click();
    noAir->click();
    clickGroupEntry(d, "ProfRadioGroup", 0);
    QVERIFY(!network->isChecked());
    QVERIFY(!network->isEnabled());
    QVERIFY(!noAir->isChecked());
    QVERIFY(!noAir->isEnabled());
    // Clearing the network box must have its usual effects too; otherwise the address would stay
    // open with no network game chosen.
    QVERIFY(!d.get<QLineEdit>("IPEdit")->isEnabled());
    clickGroupEntry(d, "ProfRadioGroup", 1);
    QVERIFY(network->isEnabled());
    QVERIFY(noAir->isEnabled());
    // Going up a level gives the choice back, not the earlier check mark.
    QVERIFY(!noAir->isChecked());
}

void DialogHandlersTest::graphicsOptionsExcludeEachOther() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    QCheckBox* compatibility = d.get<QCheckBox>("CompatibilityCheckBox");
    QCheckBox* cullFace = d.get<QCheckBox>("CullFaceCheckBox");
    // The starting state the rest depends on: with this box unchecked the first click on the other
    // one would prove nothing.
    QVERIFY(cullFace->isChecked());
    compatibility->click();
    QVERIFY(compatibility->isChecked());
    QVERIFY(!cullFace->isChecked());
    cullFace->click();
    QVERIFY(cullFace->isChecked());
    QVERIFY(!compatibility->isChecked());
    cullFace->click();
    QVERIFY(!compatibility->isChecked());  // unchecking checks nothing
}

void DialogHandlersTest::defaultsFillTrainValuesOnlyWithoutAScenarioFile() {
    // The last column marks train values, which a scenario file protects from the defaults; screen
    // values are reset in both cases.
    const struct {
        const char* box;
        const char* value;
        bool train;
    } defaults[] = {
        {"NumberOfWagsEdit", "15", true},          {"NumberOfWagsWithConditionEdit", "1", true},
        {"BrakePressureOn100Edit", "60", true},    {"AdhesionParamAEdit", "0.28", true},
        {"CompoundPercentEdit", "0", true},        {"ActualSizeOfWheelEdit", "1200", true},
        {"SkorostemerWearFactorEdit", "4", true},  {"TrainPressureEdit", "5", true},
        {"Edit1", "0.2", true},                    {"ScrWidthEdit", "1024", false},
        {"ScrHeightEdit", "768", false},           {"ScrFreqEdit", "60", false},
    };
    // A fresh folder and dialog for each case, so the first pass cannot leave values or locks for
    // the second.
    for (bool withScenario : {false, true}) {
        SampleFolder folder;
        DialogUnderTest d = openDialog(folder);
        if (withScenario) CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Svobodny.sc1");
        // None of the defaults is 777, so a box still showing it was not touched. setText also
        // works on a disabled box, so fields locked by the scenario get the marker too.
        for (const auto& f : defaults) d.get<QLineEdit>(f.box)->setText("777");
        d.get<QComboBox>("ScreenDepthComboBox")->setCurrentIndex(1);
        d.get<QPushButton>("Button3")->click();
        for (const auto& f : defaults) {
            // With Svobodny.sc1 chosen the wagon count stays 777 while the screen width becomes
            // 1024; without it they become 15 and 1024.
            const QString expected = (f.train && withScenario) ? "777" : f.value;
            QCOMPARE(d.get<QLineEdit>(f.box)->text(), expected);
        }
        QCOMPARE(d.get<QComboBox>("ScreenDepthComboBox")->currentText(), QString("16"));
    }
}

void DialogHandlersTest::startHelpOpensItsDocumentAndSetsSafeGraphics() {
    SampleFolder folder;
    OpenedUrls opened;
    DialogUnderTest d = openDialog(folder);
    d.get<QComboBox>("ScreenDepthComboBox")->setCurrentIndex(1);
    d.get<QPushButton>("Button4")->click();
    // Comparing the whole list also checks that the one click opened one document and nothing
    // else.
    QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(folder.file("doc/start_help.txt"))}));
    QVERIFY(d.get<QCheckBox>("CompatibilityCheckBox")->isChecked());
    QVERIFY(d.get<QCheckBox>("TextureComprCheckBox")->isChecked());
    QVERIFY(!d.get<QCheckBox>("CullFaceCheckBox")->isChecked());
    QCOMPARE(d.get<QComboBox>("ScreenDepthComboBox")->currentText(), QString("16"));
}

void DialogHandlersTest::documentsAndAddressesOpenWithTheDesktop() {
    SampleFolder folder;
    OpenedUrls opened;
    DialogUnderTest d = openDialog(folder);
    const QUrl address("http://korvala.example.org/");
    d.get<QPushButton>("InstrButton")->click();
    d.get<QPushButton>("SoundButton")->click();
    // A QLabel has no click(), so a real mouse press and release is sent. Both labels lead to the
    // same address.
    QTest::mouseClick(d.get<QLabel>("Label25"), Qt::LeftButton);
    QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
    d.get<QPushButton>("SceneryOpenButton")->click();  // a built-in entry has no file
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Svobodny.sc1");
    d.get<QPushButton>("SceneryOpenButton")->click();
    // Six clicks but five entries, in the order of the clicks: the built-in scenario added none.
    QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(folder.file("doc/manual.txt")),
                                       QUrl::fromLocalFile(folder.file("doc/sound_help.txt")), address, address,
                                       QUrl::fromLocalFile(folder.file("routes/Moskva-Klin/scenaries/Svobodny.sc1"))}));

    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));

    // A manual that is missing opens nothing and says so.
    opened.urls.clear();
    QFile::remove(folder.file("doc/manual.txt"));
    d.get<QPushButton>("InstrButton")->click();
    QVERIFY(opened.urls.isEmpty());
    QCOMPARE(d.errors->size(), 1);
    // The message gives the path with backslashes, unlike the path used above to remove the file.
    QVERIFY2(d.errors->first().contains("doc\\manual.txt"), qPrintable(d.errors->first()));
}

void DialogHandlersTest::languageSwitchChangesCaptionsButNotTheLists() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    CHOOSE(d.get<QComboBox>("RouteComboBox"), "Обратно");
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "Gruzovoy.sc2");
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("Клин 84000 0 Klin"));
    // Kept from before the switch, to compare the file entries afterwards.
    const QStringList scenarios = entries(d.get<QComboBox>("ScenariesComboBox"));

    CHOOSE(d.get<QComboBox>("LangComboBox"), "English.lng");
    QVERIFY(d.errors->isEmpty());
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Start simulator"));
    QCOMPARE(d.get<QTabWidget>("PageControl1")->tabText(0), QString("Main settings"));
    QCOMPARE(d.get<RadioGroup>("ProfRadioGroup")->itemText(1), QString("Driver"));
    // The new caption replaces the whole text, so the wheel size shown after it is gone until a
    // locomotive is chosen again.
    QCOMPARE(d.get<QLabel>("Label7")->text(), QString("wheel tyre diameter"));
    // The user's direction stays, the first scenario is chosen.
    QCOMPARE(d.get<QComboBox>("RouteComboBox")->currentText(), QString("Back"));
    QCOMPARE(d.get<QComboBox>("ScenariesComboBox")->currentText(), QString("<None>"));
    // The four built-in entries are translated, so only the file names after them can be compared
    // across the switch.
    QCOMPARE(entries(d.get<QComboBox>("ScenariesComboBox")).mid(4), scenarios.mid(4));
    // The same stations, now under their English names, the chosen one still chosen.
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")),
             QStringList({"Moscow 0 84000", "Khimki 19000 65000", "Zelenograd 38000 46000", "Klin 84000 0"}));
    // The station is kept although its text changed from "Клин 84000 0 Klin" to "Klin 84000 0", so
    // it cannot be found again by comparing the shown text.
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("Klin 84000 0"));
    QVERIFY(!d.get<QLineEdit>("NumberOfWagsEdit")->isEnabled());  // the scenario's lock stays

    // Choosing the first entry by hand runs the handler and releases the locks that the switch
    // left in place.
    CHOOSE(d.get<QComboBox>("ScenariesComboBox"), "<None>");
    CHOOSE(d.get<QComboBox>("ComboBox1"), "M62");
    // The size is added to the caption of the current language, not to the one the dialog was
    // opened with.
    QCOMPARE(d.get<QLabel>("Label7")->text(), QString("wheel tyre diameter 1000"));
}

void DialogHandlersTest::aMissingLanguageFileKeepsTheCaptions() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // Removed once the dialog is open, so the language is still in the list and the switch itself
    // meets the missing file.
    QFile::remove(folder.file("lang/English.lng"));
    CHOOSE(d.get<QComboBox>("LangComboBox"), "English.lng");
    QCOMPARE(d.errors->size(), 1);
    QVERIFY(d.errors->first().contains("English.lng"));
    // The start button still has its Russian text: a failed load must not leave captions blank or
    // changed.
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Запуск тренажера"));
}

// The class is declared in a .cpp, so the moc code for it has to be included here; without it the
// members that Q_OBJECT declares would have no definition.
KORVALA_REGISTER_TEST(DialogHandlersTest);
#include "dialog_handlers_test.moc"

// The dialog as it opens: every box filled from the settings and the folder.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "qt/system_display_modes.h"
#include "qt/widgets.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

// Qt Test runs the private slots as tests, in the order declared. The slot ending in _data is not
// a test: it fills the table of rows, and the slot of the same name then runs once for each row.
class DialogCreationTest : public QObject {
    Q_OBJECT
private slots:
    void sampleSettingsShowTheLocomotiveAndItsFolders();
    void settingsLinesFillTheirBoxes_data();
    void settingsLinesFillTheirBoxes();
    void aKeyTwiceShowsTheSecondValue();
    void aRoutePathSelectsTheRouteOfThatWholeName();
    void stationsShowTheOtherLanguageNameOnEveryFilling();
    void displayModesFollowTheSystemList();
    void theSystemsOwnDisplayModesFillTheList();
    void aMissingSettingsFileIsReportedAndTheDialogStaysUsable();
};

void DialogCreationTest::sampleSettingsShowTheLocomotiveAndItsFolders() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    // Errors are collected in a list instead of stopping the test in a message box, and are joined
    // here so that a failure shows their text.
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
    QCOMPARE(d.dialog->windowTitle(), QString("Korvala 5.0.1.004"));
    QCOMPARE(d.dialog->size(), QSize(428, 575));
    // 'LocomotiveType=1462': M62, its picture, 1000 mm wheels, the folders of data\m62.
    QCOMPARE(d.get<QComboBox>("ComboBox1")->currentText(), QString("M62"));
    QVERIFY(!d.get<QLabel>("Image1")->pixmap().isNull());
    QCOMPARE(d.get<QLineEdit>("ActualSizeOfWheelEdit")->text(), QString("1000"));
    // Expected folder names come from the sample folder at run time, because the order of a
    // listing depends on the file system.
    QCOMPARE(entries(d.get<QComboBox>("LocNumComboBox")), folder.listing("data/m62"));
    QCOMPARE(d.get<QComboBox>("LocNumComboBox")->currentText(), QString("0123"));  // LocNum
    QCOMPARE(entries(d.get<QComboBox>("ComboBox1")),
             QStringList({"CHS2K", "CHS4t", "CHS7", "VL80t", "M62", "TEP70", "ED4m", "2TE10U"}));
    QCOMPARE(entries(d.get<QComboBox>("ComboBox2")), folder.listing("routes"));
    QCOMPARE(d.get<QComboBox>("ComboBox2")->currentText(), QString("Moskva-Klin"));
    QCOMPARE(entries(d.get<QComboBox>("WagsComboBox")), folder.listing("data/pass_wags"));
    QCOMPARE(d.get<QComboBox>("WagsComboBox")->currentText(), QString("KUPE"));  // WagsName
    QCOMPARE(entries(d.get<QComboBox>("LangComboBox")), folder.listing("lang"));
    QCOMPARE(d.get<QComboBox>("LangComboBox")->currentText(), QString("Russian.lng"));
    // The count guards the line below: the right station could also be shown by a list that is too
    // short or too long.
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->count(), 4);
    // The station at StartMeter=0 in the forward direction.
    QCOMPARE(d.get<QComboBox>("StationsComboBox")->currentText(), QString("Москва 0 84000 Moscow"));

    // The scenario list: the four built-in entries in the language's words,
    // then the route's forward scenarios, the first chosen.
    QStringList scenarios = entries(d.get<QComboBox>("ScenariesComboBox"));
    QCOMPARE(scenarios.mid(0, 4), QStringList({"<Нет>", "Пассажирский", "Скорый", "Скоростной"}));
    QStringList forward;
    // The folder holds scenarios for both directions; keeping the order of the listing and
    // dropping the other endings gives what the box must show.
    for (const QString& name : folder.listing("routes/Moskva-Klin/scenaries"))
        if (name.endsWith(".sc1")) forward << name;
    // Files start at index 4, right after the built-in entries, which makes 4 the first scenery
    // value that needs a file.
    QCOMPARE(scenarios.mid(4), forward);
    QCOMPARE(d.get<QComboBox>("ScenariesComboBox")->currentIndex(), 0);

    // Language texts replace the design captions; texts the file leaves empty
    // would empty them, texts it does not name leave them alone.
    QCOMPARE(d.get<QTabWidget>("PageControl1")->tabText(1), QString("Дополнительные"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Запуск тренажера"));
    QCOMPARE(d.get<QCheckBox>("TextureComprCheckBox")->text(), QString("Сжатие текстур"));
    QCOMPARE(d.get<QLabel>("Label9")->text(), QString("№"));
    QCOMPARE(d.get<QPushButton>("NewVersionButton")->text(), QString("Вышла новая версия!"));
    // The caption is translated even though the button is hidden.
    QVERIFY(!d.get<QPushButton>("NewVersionButton")->isVisible());
    QCOMPARE(d.get<QLabel>("Label7")->text(), QString("диаметр бандажа"));

    // The network game starts off, with its boxes locked.
    QVERIFY(!d.get<QCheckBox>("MultiPlayerCheckBox")->isChecked());
    // The two boxes stand in opposite states: with the network game off, IPEdit is locked and
    // HourEdit is free. A row of the table below checks HourEdit with the game on.
    QVERIFY(!d.get<QLineEdit>("IPEdit")->isEnabled());
    QVERIFY(d.get<QLineEdit>("HourEdit")->isEnabled());
    QCOMPARE(d.get<QLineEdit>("ShuntingEdit")->text(), QString("0"));
    QCOMPARE(d.get<QLineEdit>("AxesEdit")->text(), QString("48"));
}

void DialogCreationTest::settingsLinesFillTheirBoxes_data() {
    // The key names the setting to change and the line is its whole replacement; in the rows for a
    // missing key the line is empty.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");  // text, or "checked"/"unchecked"/"enabled"/"disabled", or an index

    QTest::newRow("value ends at a space") << "Hour" << "Hour=7 morning" << "HourEdit" << "7";
    // Reading an integer stops at the point, so 12.5 wagons show as 12.
    QTest::newRow("integer of a real") << "WagonsAmount" << "WagonsAmount=12.5" << "NumberOfWagsEdit" << "12";
    // $1E is hexadecimal: 16 + 14 = 30.
    QTest::newRow("hexadecimal") << "Minute" << "Minute=$1E" << "MinEdit" << "30";
    // The box shows the number written anew, not the text of the file, so the last zero goes.
    QTest::newRow("shortest real") << "Adhesion" << "Adhesion=0.280" << "AdhesionParamAEdit" << "0.28";
    QTest::newRow("one decimal") << "TMdensity" << "TMdensity=0.31" << "Edit1" << "0.3";
    // 24 is not shown as such but falls to 16; the next row shows that 32 stays.
    QTest::newRow("depth 24 shows 16") << "ScreenDepth" << "ScreenDepth=24" << "ScreenDepthComboBox" << "16";
    QTest::newRow("depth 32") << "ScreenDepth" << "ScreenDepth=32" << "ScreenDepthComboBox" << "32";
    QTest::newRow("wear 0 shows 1") << "SpeedometerWearFactor" << "SpeedometerWearFactor=0"
                                    << "SkorostemerWearFactorEdit" << "1";
    // Values under 5 are raised to 5, while 5.2 in the next row passes unchanged.
    QTest::newRow("charging below 5 shows 5") << "ChargingPressure" << "ChargingPressure=4.6"
                                              << "TrainPressureEdit" << "5";
    QTest::newRow("charging 5.2") << "ChargingPressure" << "ChargingPressure=5.2" << "TrainPressureEdit" << "5.2";
    // 66560 is 65536 + 1024, and the low 16 bits leave 1024.
    QTest::newRow("width is 16-bit") << "ScreenWidth" << "ScreenWidth=66560" << "ScrWidthEdit" << "1024";
    QTest::newRow("value text") << "IP" << "IP=10.0.0.7" << "IPEdit" << "10.0.0.7";
    QTest::newRow("Cyrillic text") << "student" << "student=Сидоров" << "Edit2" << "Сидоров";
    // This text is shown to the end of its line, with the inner and the trailing space.
    QTest::newRow("text with spaces") << "student" << "student=Сидоров Пётр " << "Edit2" << "Сидоров Пётр ";
    // Route counts from 1 and the entries of a box from 0, so 2 selects the second entry.
    QTest::newRow("direction back") << "Route" << "Route=2" << "RouteComboBox" << "Обратно";
    QTest::newRow("direction out of range") << "Route" << "Route=7" << "RouteComboBox" << "";
    QTest::newRow("direction 0") << "Route" << "Route=0" << "RouteComboBox" << "";
    // The two extreme integers must select nothing, like 0 and 7 above. The lowest one would
    // overflow if 1 were taken from it in 32 bits to get an index.
    QTest::newRow("direction at the lowest integer") << "Route" << "Route=-2147483648" << "RouteComboBox" << "";
    QTest::newRow("direction at the highest integer") << "Route" << "Route=2147483647" << "RouteComboBox" << "";
    // The test adds CullFace=1 for this row and also checks that CullFaceCheckBox is checked, so
    // the two settings meet in one file.
    QTest::newRow("both options at 1") << "WeakComputer" << "WeakComputer=1" << "CompatibilityCheckBox"
                                       << "unchecked";
    QTest::newRow("no air for a driver") << "NoAir" << "NoAir=1" << "NoAirCheckBox" << "checked";
    QTest::newRow("full screen") << "FullScreen" << "FullScreen=1" << "FullScreenCheckBox" << "checked";
    QTest::newRow("texture compression") << "TextureCompr" << "TextureCompr=1" << "TextureComprCheckBox" << "checked";
    QTest::newRow("no mirrors") << "Mirrors" << "Mirrors=0" << "MirrorsCheckBox" << "unchecked";
    QTest::newRow("no mip-mapping") << "MipMapping" << "MipMapping=0" << "MipMappingCheckBox" << "unchecked";
    QTest::newRow("no vertical sync") << "Vsync" << "Vsync=0" << "VsyncCheckBox" << "unchecked";
    QTest::newRow("no face culling") << "CullFace" << "CullFace=0" << "CullFaceCheckBox" << "unchecked";
    QTest::newRow("season") << "Winter" << "Winter=1" << "SesonRadioGroup" << "1";
    // A value past the last choice shows the same index as Winter=1, not an empty group.
    QTest::newRow("season past the last") << "Winter" << "Winter=5" << "SesonRadioGroup" << "1";
    QTest::newRow("freight") << "Freight" << "Freight=1" << "FreightRadioButton" << "checked";
    QTest::newRow("freight weight box") << "Freight" << "Freight=1" << "FreightWeightEdit" << "enabled";
    QTest::newRow("passenger weight box") << "Freight" << "Freight=0" << "FreightWeightEdit" << "disabled";
    // Kind 2 is mixed: the passenger button is checked, yet the weight box is enabled as for
    // freight. The button and the box therefore cannot share one condition.
    QTest::newRow("train kind 2 is passenger") << "Freight" << "Freight=2" << "PassRadioButton" << "checked";
    QTest::newRow("train kind 2 weight box") << "Freight" << "Freight=2" << "FreightWeightEdit" << "enabled";
    // Here "freight" is a marker, not a caption: the test compares the whole list with the freight
    // wagon folder.
    QTest::newRow("freight wagons") << "Freight" << "Freight=1" << "WagsComboBox" << "freight";
    QTest::newRow("network game restored") << "MultiPlayer" << "MultiPlayer=1" << "MultiPlayerCheckBox" << "checked";
    QTest::newRow("network game locks the start time") << "MultiPlayer" << "MultiPlayer=1" << "HourEdit"
                                                       << "disabled";
    // The test adds MultiPlayer=1 for this row, so Professional=0 has to win over a network game
    // that the file asks for.
    QTest::newRow("network game for a novice") << "Professional" << "Professional=0" << "MultiPlayerCheckBox"
                                               << "unchecked";
    // With no wheel setting the box falls back on the value of the chosen locomotive, 1000 for the
    // M62 of the sample.
    QTest::newRow("no wheel key: the locomotive's") << "WheelDiametr" << "" << "ActualSizeOfWheelEdit" << "1000";
    QTest::newRow("shunting restored") << "Shunting" << "Shunting=3" << "ShuntingEdit" << "3";
    QTest::newRow("no shunting key") << "Shunting" << "" << "ShuntingEdit" << "0";
    // The value is the index in the list, where 0 is the entry for no scenario, 1 the first train
    // and 3 the last built-in one.
    QTest::newRow("built-in scenario restored") << "scenery" << "scenery=3" << "ScenariesComboBox" << "Скоростной";
    QTest::newRow("first built-in train restored") << "scenery" << "scenery=1" << "ScenariesComboBox"
                                                   << "Пассажирский";
    QTest::newRow("scenario past the built-in ones without its file") << "scenery" << "scenery=9"
                                                                      << "ScenariesComboBox" << "<Нет>";
    // 4 is the edge case, one past the last built-in index 3. Like 9, it falls back on the first
    // entry when its file is not there.
    QTest::newRow("first scenario file's index without its file") << "scenery" << "scenery=4"
                                                                  << "ScenariesComboBox" << "<Нет>";
    // An unknown type must leave the box of numbers without a current entry, and must not raise an
    // error.
    QTest::newRow("unknown locomotive type") << "LocomotiveType" << "LocomotiveType=999" << "LocNumComboBox" << "";
    // "first" is a marker too: it stands for whichever route the file system lists first.
    QTest::newRow("empty route path") << "RoutePath" << "RoutePath=" << "ComboBox2" << "first";
    QTest::newRow("second route") << "RoutePath" << "RoutePath=Kiev-Fastov" << "ComboBox2" << "Kiev-Fastov";
}

void DialogCreationTest::settingsLinesFillTheirBoxes() {
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    SampleFolder folder;
    std::vector<std::pair<QString, QString>> changes{{key, line}};
    if (key == "WeakComputer") changes.push_back({"CullFace", "CullFace=1"});
    // Without this line the row would prove nothing, since the box is unchecked in the plain
    // sample as well.
    if (key == "Professional") changes.push_back({"MultiPlayer", "MultiPlayer=1"});
    folder.changeSettings(changes);
    DialogUnderTest d = openDialog(folder);
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));

    // The control is found by name as a plain widget; the casts below then choose the comparison
    // by its real type and by the form of the expected value.
    QWidget* widget = d.get<QWidget>(control.toLatin1().constData());
    // "unchecked" also ends with "checked", so this one test takes both words, and the comparison
    // below tells them apart.
    if (auto* box = qobject_cast<QCheckBox*>(widget); box && shown.endsWith("checked")) {
        QCOMPARE(box->isChecked(), shown == "checked");
        if (key == "WeakComputer") QVERIFY(d.get<QCheckBox>("CullFaceCheckBox")->isChecked());
    } else if (auto* button = qobject_cast<QRadioButton*>(widget); button && shown.endsWith("checked")) {
        QCOMPARE(button->isChecked(), shown == "checked");
    } else if (shown == "enabled" || shown == "disabled") {
        // This branch comes before the ones for lists and line edits because it applies to a
        // widget of any type: HourEdit would otherwise be compared by its text.
        QCOMPARE(widget->isEnabled(), shown == "enabled");
    } else if (auto* group = qobject_cast<RadioGroup*>(widget)) {
        // A group is compared by the index of its chosen button, so the row holds a number as
        // text.
        QCOMPARE(group->itemIndex(), shown.toInt());
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        if (shown == "freight")
            QCOMPARE(entries(list), folder.listing("data/freight_wags"));
        else if (shown == "first")
            QCOMPARE(list->currentText(), folder.listing("routes").first());
        else
            QCOMPARE(list->currentText(), shown);
    } else {
        QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), shown);
    }
}

void DialogCreationTest::aKeyTwiceShowsTheSecondValue() {
    SampleFolder folder;
    QStringList lines = folder.settingsLines();
    // One Hour goes before all the sample lines and one after them, so 9 can only come from the
    // last entry.
    lines.insert(0, "Hour=5");
    lines << "Hour=9";
    folder.writeSettingsLines(lines);
    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.get<QLineEdit>("HourEdit")->text(), QString("9"));
}

// A route path is the whole folder name: a part of it matches no route.
void DialogCreationTest::aRoutePathSelectsTheRouteOfThatWholeName() {
    SampleFolder folder;
    QDir().mkpath(folder.file("routes/My Route"));
    // An unknown route path falls back on the first route. If "My Route" were first, the check
    // below would pass without the path having been matched.
    if (folder.listing("routes").first() == "My Route") QSKIP("this file system lists the spaced route first");
    folder.changeSettings({{"RoutePath", "RoutePath=My Route"}});
    DialogUnderTest d = openDialog(folder);
    QCOMPARE(d.get<QComboBox>("ComboBox2")->currentText(), QString("My Route"));

    SampleFolder cut;
    QDir().mkpath(cut.file("routes/My Route"));
    // "My" is what would be left if the value ended at its first space, and it is also the start
    // of a real folder name. Neither may select that folder.
    cut.changeSettings({{"RoutePath", "RoutePath=My"}});
    DialogUnderTest e = openDialog(cut);
    // Shows that the route was there to be chosen, so the fallback below is not due to a missing
    // entry.
    QVERIFY(entries(e.get<QComboBox>("ComboBox2")).contains("My Route"));
    QCOMPARE(e.get<QComboBox>("ComboBox2")->currentText(), cut.listing("routes").first());
}

void DialogCreationTest::stationsShowTheOtherLanguageNameOnEveryFilling() {
    SampleFolder folder;
    folder.changeSettings({{"Lang", "Lang=English.lng"}});
    DialogUnderTest d = openDialog(folder);
    // The line in the file is "Москва 0 84000 Moscow": in English the last word takes the place of
    // the first and is dropped from the end.
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")).first(), QString("Moscow 0 84000"));
    QCOMPARE(d.get<QPushButton>("Button1")->text(), QString("Start simulator"));
    // After a route change as at start-up; Russian shows the lines as they stand.
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Kiev-Fastov");
    // Going to the other route and back makes the station list fill again, which must swap the
    // names as the first filling did.
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Moskva-Klin");
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")).first(), QString("Moscow 0 84000"));
    // A change of language alone fills the list again, with no change of route.
    CHOOSE(d.get<QComboBox>("LangComboBox"), "Russian.lng");
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")).first(), QString("Москва 0 84000 Moscow"));
    CHOOSE(d.get<QComboBox>("ComboBox2"), "Kiev-Fastov");
    QCOMPARE(entries(d.get<QComboBox>("StationsComboBox")).first(), QString("Киев 0 64000 Kyiv"));
    QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
}

void DialogCreationTest::displayModesFollowTheSystemList() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder, [](LauncherOptions& options) {
        // This function stands in for the system's list, which makes the result independent of the
        // machine.
        options.displayModes = [] {
            return std::vector<DisplayMode>{{800, 600, 16, 60},   {1024, 768, 16, 60},  {1024, 768, 32, 60},
                                            {1280, 1024, 16, 60}, {1280, 1024, 16, 75}, {1280, 1024, 16, 75}};
        };
    });
    QComboBox* modes = d.get<QComboBox>("DispResComboBox");
    // Six modes give three entries: 800 x 600 is left out, the two colour depths of 1024 x 768
    // become one entry, and the repeated 75 Hz mode appears once.
    QCOMPARE(entries(modes), QStringList({"1024 x 768 x 60", "1280 x 1024 x 60", "1280 x 1024 x 75"}));
    QCOMPARE(modes->currentIndex(), 0);
    // Choosing an entry writes its three numbers into the boxes for width, height and frequency.
    CHOOSE(modes, "1280 x 1024 x 75");
    QCOMPARE(d.get<QLineEdit>("ScrWidthEdit")->text(), QString("1280"));
    QCOMPARE(d.get<QLineEdit>("ScrHeightEdit")->text(), QString("1024"));
    QCOMPARE(d.get<QLineEdit>("ScrFreqEdit")->text(), QString("75"));
}

void DialogCreationTest::theSystemsOwnDisplayModesFillTheList() {
    // The real modes come from the X display, so without one there is nothing to compare.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("no X display to ask for its modes");
    const std::vector<DisplayMode> modes = systemDisplayModes();
    QVERIFY(!modes.empty());
    SampleFolder folder;
    // With no function given, the dialog has to ask the system itself.
    DialogUnderTest d = openDialog(folder, [](LauncherOptions& options) { options.displayModes = nullptr; });
    QStringList expected;
    // The expected entries are built by displayModeEntries from the modes asked for above, so this
    // checks that the dialog gets the system's list; the merging has its own test.
    for (const std::string& entry : displayModeEntries("1024 x 768 x 60", modes)) expected << QString::fromStdString(entry);
    // More than one entry is needed, or a list with just the starting mode would pass as well.
    QVERIFY(expected.size() > 1);
    QCOMPARE(entries(d.get<QComboBox>("DispResComboBox")), expected);
}

void DialogCreationTest::aMissingSettingsFileIsReportedAndTheDialogStaysUsable() {
    SampleFolder folder;
    // The file is removed after the sample is set up and before the dialog opens, so the very
    // first read fails.
    QFile::remove(folder.file("Settings.ini"));
    DialogUnderTest d = openDialog(folder);
    // Exactly one message: the failed read must not set off further errors from the boxes that
    // depend on it.
    QCOMPARE(d.errors->size(), 1);
    QVERIFY2(d.errors->first().contains("Settings.ini: No such file or directory"), qPrintable(d.errors->first()));
    QCOMPARE(d.get<QComboBox>("ComboBox2")->count(), 0);  // the filling stopped
    // A real click, not setChecked, shows that the box still reacts to the user after the failed
    // start.
    d.get<QCheckBox>("CullFaceCheckBox")->click();
    QVERIFY(d.get<QCheckBox>("CullFaceCheckBox")->isChecked());
    // Nothing was read, so nothing is written over.
    d.dialog->close();
    QVERIFY(!QFile::exists(folder.file("Settings.ini")));
}

// The class is declared in a source file, not a header, so the moc output has to be included at
// the end, where the class is already complete.
KORVALA_REGISTER_TEST(DialogCreationTest);
#include "dialog_creation_test.moc"

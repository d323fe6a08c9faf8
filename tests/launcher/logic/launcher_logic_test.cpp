// The dialog's logic without any toolkit: the filling, the handlers, saving
// and starting, over a small simulator folder and a recording system.
#include "logic/launcher_logic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/codepage.h"
#include "core/file_io.h"
#include "logic_fixture.h"

namespace {

using namespace korvala;
using namespace korvala::test;

using Strings = std::vector<std::string>;

// The settings file as bytes, in Windows-1251 with CR LF, for comparison with what the fixture
// reads back.
std::string fileText(const Strings& lines) {
    std::string text;
    for (const std::string& line : lines) text += utf8ToCp1251(line) + "\r\n";
    return text;
}

// The fixture's settings with some lines replaced, as the file should read.
std::string settingsWith(const Strings& changes) {
    // Works on a copy, so the fixture's list stays as it is. A change whose key is not in the list
    // has no effect, and for a repeated key the last change wins.
    Strings lines = LogicFixture::kSettings;
    for (const std::string& change : changes) {
        // The key keeps its '=', so "Route=2" replaces the Route line and leaves "RoutePath=Alpha"
        // alone. Each change needs an '=': without one, npos + 1 wraps to 0 and the empty key
        // would match every line.
        const std::string key = change.substr(0, change.find('=') + 1);
        for (std::string& line : lines)
            if (line.rfind(key, 0) == 0) line = change;
    }
    return fileText(lines);
}

// What saving the untouched filling writes: the values as the boxes show them.
const Strings kShownValues = {
    "Hour=7",        "Minute=30",   "Adhesion=0.28", "SpeedometerWearFactor=1", "ScreenDepth=16",
    "TMdensity=0.3", "WeakComputer=0", "SceneryName=текст 52",
};

TEST(LauncherLogicFilling, SettingsAndFolderFillTheControls) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    const DialogModel& m = t.m;
    EXPECT_TRUE(t.system.errors.empty()) << t.system.errors.front();
    EXPECT_TRUE(t.logic.filled());
    EXPECT_EQ(m.caption, "Korvala 5.0.1.004");
    EXPECT_EQ(m.ComboBox1.current(), "M62");
    EXPECT_EQ(m.ComboBox1.items, (Strings{"CHS2K", "M62", "ED4m"}));
    EXPECT_EQ(m.picture, fixture.readBytes("logo_m62.jpg"));
    EXPECT_EQ(m.LocNumComboBox.items, fixture.listing("data/m62"));
    EXPECT_EQ(m.LocNumComboBox.current(), "0456");
    EXPECT_EQ(m.Label7.text, "диаметр бандажа");
    EXPECT_EQ(m.ComboBox2.current(), "Alpha");
    EXPECT_EQ(m.WagsComboBox.current(), "KUPE");
    // Each entry holds a position for the forward and one for the return direction. StartMeter=400
    // matches the 400 of B, hence index 1; in the return direction the numbers that count are 900,
    // 600 and 10.
    EXPECT_EQ(m.StationsComboBox.items, (Strings{"A 0 900 Aa", "B 400 600 Bb", "C 900 10 Cc"}));
    EXPECT_EQ(m.StationsComboBox.selected, 1);  // StartMeter=400 forward
    // The first four entries are built in and take their names from language texts 52 to 55.
    // Scenario files therefore begin at index 4, which other tests rely on.
    EXPECT_EQ(Strings(m.ScenariesComboBox.items.begin(), m.ScenariesComboBox.items.begin() + 4),
              (Strings{"текст 52", "текст 53", "текст 54", "текст 55"}));
    // The forward direction offers only .sc1 files, in the order the folder lists them. The .sc2
    // files belong to the return direction.
    Strings forward;
    for (const std::string& name : fixture.listing("routes/Alpha/scenaries"))
        if (name.ends_with(".sc1")) forward.push_back(name);
    EXPECT_EQ(Strings(m.ScenariesComboBox.items.begin() + 4, m.ScenariesComboBox.items.end()), forward);
    EXPECT_EQ(m.ScenariesComboBox.selected, 0);
    EXPECT_EQ(m.LangComboBox.current(), "Russian.lng");
    EXPECT_EQ(m.PageControl1.items, (Strings{"текст 6", "текст 7", "текст 8"}));
    EXPECT_EQ(m.Button1.text, "текст 28");
    EXPECT_EQ(m.Label9.text, "№");  // no language text: the design caption
    EXPECT_FALSE(m.NewVersionButton.visible);
}

// One row holds either a value or a state, so a control can appear twice, as HourEdit does with
// "7" and "disabled". The state words and a leading '#' are reserved and cannot be used as
// expected text.
struct Shown {
    const char* control;
    const char* expected;  // text, or "checked"/"unchecked"/"enabled"/"disabled", or "#index"
};

TEST(LauncherLogicFilling, EachKeyShowsAsItsRuleSays) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // Some rows follow from others. 12 wagons of 4 axes give 48, the network game being on
    // disables the hour and the scenarios but enables the IP address, and a passenger train
    // disables the freight weight.
    const Shown table[] = {
        {"NumberOfWagsEdit", "12"},       {"AxesEdit", "48"},          {"AdhesionParamAEdit", "0.28"},
        {"ActualSizeOfWheelEdit", "980"}, {"SkorostemerWearFactorEdit", "1"}, {"HourEdit", "7"},
        {"MinEdit", "30"},                {"ScrWidthEdit", "1280"},    {"ScreenDepthComboBox", "#0"},
        {"TrainPressureEdit", "5.2"},     {"TMPressureEdit", "4.9"},   {"Edit1", "0.3"},
        {"RouteComboBox", "#0"},          {"CompatibilityCheckBox", "unchecked"}, {"CullFaceCheckBox", "checked"},
        {"NoAirCheckBox", "checked"},     {"IPEdit", "10.0.0.7"},      {"IPEdit", "enabled"},
        {"SesonRadioGroup", "#1"},        {"PassRadioButton", "checked"}, {"FreightRadioButton", "unchecked"},
        {"FreightWeightEdit", "disabled"}, {"ProfRadioGroup", "#1"},   {"MultiPlayerCheckBox", "checked"},
        {"HourEdit", "disabled"},         {"ScenariesComboBox", "disabled"},
        {"IsWriteStripCheckBox", "unchecked"}, {"Edit2", "Сидоров"},   {"ShuntingEdit", "0"},
        {"DispResComboBox", "1280 x 1024 x 75"},
    };
    for (const Shown& row : table) {
        const Control* c = t.m.find(row.control);
        // Controls are looked up by name, so a name the model does not know ends the test here
        // before the pointer is used.
        ASSERT_NE(c, nullptr) << row.control;
        const std::string expected = row.expected;
        if (expected == "checked" || expected == "unchecked")
            EXPECT_EQ(c->checked, expected == "checked") << row.control;
        else if (expected == "enabled" || expected == "disabled")
            EXPECT_EQ(c->enabled, expected == "enabled") << row.control;
        else if (expected[0] == '#')
            EXPECT_EQ(c->selected, std::stoi(expected.substr(1))) << row.control;
        else
            EXPECT_EQ(c->editable || c->items.empty() ? c->text : c->current(), expected) << row.control;
    }
}

// A group index past the last button chooses the last, from the first index
// past it on; below -1 none.
TEST(LauncherLogicFilling, GroupIndexesOutsideTheButtonsChooseTheLastOrNone) {
    // 2 is the first index past the end and 3 lies further out, so both sides of the limit are
    // covered. -1 is a valid "none", and -2 must give the same.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"2", 1}, {"3", 1}, {"0", 0}, {"-1", -1}, {"-2", -1}};
    for (const auto& [winter, selected] : cases) {
        LogicFixture fixture;
        fixture.changeSettings({std::string("Winter=") + winter});
        LogicUnderTest t(fixture);
        EXPECT_EQ(t.m.SesonRadioGroup.selected, selected) << winter;
    }
}

TEST(LauncherLogicFilling, AMissingSettingsFileStopsTheFillingAndNothingIsWritten) {
    LogicFixture fixture;
    fixture.remove("Settings.ini");
    LogicUnderTest t(fixture);
    ASSERT_EQ(t.system.errors.size(), 1u);
    EXPECT_NE(t.system.errors[0].find("Settings.ini"), std::string::npos) << t.system.errors[0];
    EXPECT_FALSE(t.logic.filled());
    // With the filling stopped, the click adds a second message, the refusal, and no program is
    // started.
    t.logic.click(t.m.Button1);
    ASSERT_EQ(t.system.errors.size(), 2u);
    EXPECT_NE(t.system.errors[1].find("is not written"), std::string::npos) << t.system.errors[1];
    EXPECT_TRUE(t.system.started.empty());
    // Closing must not create the file either. Reading it then throws, which shows that it is
    // still missing.
    t.logic.close();
    EXPECT_THROW(fixture.readBytes("Settings.ini"), IoError);
}

TEST(LauncherLogicFilling, AMissingLanguageFileFallsBackToOneThatReads) {
    LogicFixture fixture;
    fixture.changeSettings({"Lang=Gone.lng"});
    LogicUnderTest t(fixture);
    ASSERT_EQ(t.system.errors.size(), 1u);
    EXPECT_NE(t.system.errors[0].find("\"Gone.lng\""), std::string::npos) << t.system.errors[0];
    // Unlike a stopped filling, a fallback language still counts as filled, so saving stays
    // allowed after the message.
    EXPECT_TRUE(t.logic.filled());
    const std::string chosen = t.m.LangComboBox.current();
    // The replacement may depend on the order in which the folder lists its files, so either of
    // the two is accepted.
    EXPECT_TRUE(chosen == "Russian.lng" || chosen == "English.lng") << chosen;
}

TEST(LauncherLogicSaving, CloseWritesEveryKeyFromItsControlAndKeepsOtherLines) {
    LogicFixture fixture;
    {
        LogicUnderTest t(fixture);
        t.logic.setText(t.m.HourEdit, "9");
        t.logic.setText(t.m.Edit2, "Петров");
        t.logic.close();
        EXPECT_TRUE(t.system.started.empty());
    }
    // These are the values that change merely by passing through the boxes. The edits are added
    // after them because the later Hour=9 has to win over the Hour=7 in this list.
    Strings changes = kShownValues;
    changes.push_back("Hour=9");
    changes.push_back("student=Петров");
    EXPECT_EQ(fixture.readBytes("Settings.ini"), settingsWith(changes));
}

TEST(LauncherLogicSaving, StartWritesAndStartsTheSimulatorOrSaysItCannot) {
    // In the second run the system refuses to start programs. The file is the same in both runs,
    // so a failed start does not undo the save.
    for (const bool starts : {true, false}) {
        LogicFixture fixture;
        LogicUnderTest t(fixture);
        t.system.programsStart = starts;
        t.logic.click(t.m.Button1);
        EXPECT_EQ(fixture.readBytes("Settings.ini"), settingsWith(kShownValues));
        // The recording system notes the attempt even when the start fails, so the list has one
        // entry in both runs.
        EXPECT_EQ(t.system.started, Strings{"KorvalaRun.exe"});
        ASSERT_EQ(t.system.errors.size(), starts ? 0u : 1u);
        if (!starts) {
            // The message has to name both the program and the folder, so that the user can tell
            // where it was looked for.
            EXPECT_NE(t.system.errors[0].find("\"KorvalaRun.exe\""), std::string::npos);
            EXPECT_NE(t.system.errors[0].find(fixture.root()), std::string::npos);
        }
    }
}

// Every key the dialog writes takes its own control's value: each control is
// changed to a value the file does not hold, and the whole file compared.
TEST(LauncherLogicSaving, EveryWrittenKeyTakesItsControlsValue) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    DialogModel& m = t.m;
    LauncherLogic& logic = t.logic;
    // Choices that refill other boxes go first.
    logic.choose(m.ComboBox1, m.ComboBox1.find("ED4m"));
    logic.choose(m.ComboBox2, m.ComboBox2.find("Beta"));
    logic.select(m.RouteComboBox, 1);
    // Switching the network game off also clears IsWriteStripCheckBox, so it has to come before
    // the line that checks that box.
    logic.setChecked(m.MultiPlayerCheckBox, false);
    logic.setChecked(m.FreightRadioButton, true);
    logic.choose(m.LangComboBox, m.LangComboBox.find("English.lng"));
    logic.choose(m.ScenariesComboBox, 2);  // after the language switch, which selects the first
    const std::pair<Control*, const char*> texts[] = {
        {&m.NumberOfWagsEdit, "20"},     {&m.NumberOfWagsWithConditionEdit, "3"}, {&m.BrakePressureOn100Edit, "70"},
        {&m.AdhesionParamAEdit, "0.31"}, {&m.CompoundPercentEdit, "25"},         {&m.ActualSizeOfWheelEdit, "1111"},
        {&m.SkorostemerWearFactorEdit, "6"}, {&m.HourEdit, "9"},                 {&m.MinEdit, "45"},
        {&m.ScrWidthEdit, "1600"},       {&m.ScrHeightEdit, "1200"},             {&m.ScrFreqEdit, "85"},
        {&m.StartKMEdit, "12345"},       {&m.TrainPressureEdit, "5.4"},          {&m.TMPressureEdit, "4.7"},
        {&m.Edit1, "0.4"},               {&m.IPEdit, "10.0.0.9"},                {&m.TrainNumEdit, "5"},
        {&m.FreightWeightEdit, "4000"},  {&m.Edit2, "Петров Иван"},             {&m.ShuntingEdit, "7"},
    };
    // IPEdit and TrainNumEdit are disabled by now, because the network game is off. Their texts
    // still reach the file: a disabled box is saved like any other.
    for (const auto& [box, text] : texts) logic.setText(*box, text);
    logic.select(m.ScreenDepthComboBox, 1);
    // This also clears CullFaceCheckBox, which is why CullFace=0 is expected although no line here
    // touches that box.
    logic.setChecked(m.CompatibilityCheckBox, true);
    for (Control* box : {&m.FullScreenCheckBox, &m.MirrorsCheckBox, &m.TextureComprCheckBox, &m.IsWriteStripCheckBox})
        logic.setChecked(*box, true);
    for (Control* box : {&m.MipMappingCheckBox, &m.VsyncCheckBox}) logic.setChecked(*box, false);
    logic.setItemIndex(m.SesonRadioGroup, 0);
    logic.setItemIndex(m.ProfRadioGroup, 0);  // a novice: no air and no network game
    // No choice so far may have reported anything, such as a picture that was not found.
    ASSERT_TRUE(t.system.errors.empty()) << t.system.errors.front();
    logic.close();

    // Indexes turn into values in different ways. Index 1 of RouteComboBox is written as Route=2,
    // scenario index 2 as scenery=2 with the name text 54, and depth index 1 as 32. LocNum and
    // WagsName were never set directly: they follow from the choices of ED4m and freight.
    EXPECT_EQ(fixture.readBytes("Settings.ini"),
              settingsWith({"WagonsAmount=20", "WagonsWithCondition=3", "BrakePressureOn100=70", "Adhesion=0.31",
                            "CompoundPercent=25", "WheelDiametr=1111", "SpeedometerWearFactor=6", "Hour=9",
                            "Minute=45", "ScreenWidth=1600", "ScreenHeight=1200", "ScreenFrequency=85",
                            "ScreenDepth=32", "StartMeter=12345", "ChargingPressure=5.4", "TMPressure=4.7",
                            "TMdensity=0.4", "LocomotiveType=3154", "Route=2", "RoutePath=Beta", "WeakComputer=1",
                            "MipMapping=0", "FullScreen=1", "Vsync=0", "Mirrors=1", "CullFace=0", "TextureCompr=1",
                            "NoAir=0", "MultiPlayer=0", "IsWriteStrip=1", "IP=10.0.0.9", "TrainNum=5", "Winter=0",
                            "Freight=1", "FreightWeight=4000", "Professional=0", "scenery=2", "SceneryName=text 54",
                            "LocNum=0087", "WagsName=CISTERNA", "student=Петров Иван", "Shunting=7",
                            "Lang=English.lng"}));
}

TEST(LauncherLogicHandlers, LocomotiveChangeTakesPictureWheelsNumbersAndPressure) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // One choice is enough: picture, numbers, wheel size and pressure all have to follow from it
    // without further calls.
    t.logic.choose(t.m.ComboBox1, t.m.ComboBox1.find("ED4m"));
    EXPECT_EQ(t.m.picture, fixture.readBytes("logo_ed4m.jpg"));
    EXPECT_EQ(t.m.LocNumComboBox.items, Strings{"0087"});
    EXPECT_EQ(t.m.LocNumComboBox.selected, 0);
    EXPECT_EQ(t.m.ActualSizeOfWheelEdit.text, "1000");
    // The label is the language text with the wheel size of the chosen locomotive added, so it
    // changes together with the box above.
    EXPECT_EQ(t.m.Label7.text, "диаметр бандажа 1000");
    EXPECT_EQ(t.m.TrainPressureEdit.text, "4.6");

    // An unknown name keeps the locomotive and reloads its numbers.
    t.logic.setText(t.m.ComboBox1, "XYZ");
    EXPECT_EQ(t.m.ComboBox1.current(), "XYZ");
    EXPECT_EQ(t.m.LocNumComboBox.items, Strings{"0087"});
    t.logic.close();
    const Strings saved = fixture.settingsLines();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "LocomotiveType=3154"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "LocNum=0087"), 1);
}

TEST(LauncherLogicHandlers, AMissingPictureIsToldOnceInARowAndEmptiesThePicture) {
    LogicFixture fixture;
    // Removed before the filling, which starts with M62 and so does not need this picture. The
    // first message comes from the choice of ED4m.
    fixture.remove("logo_ed4m.jpg");
    LogicUnderTest t(fixture);
    t.logic.choose(t.m.ComboBox1, t.m.ComboBox1.find("ED4m"));
    ASSERT_EQ(t.system.errors.size(), 1u);
    EXPECT_NE(t.system.errors[0].find("logo_ed4m.jpg"), std::string::npos) << t.system.errors[0];
    // The picture is emptied, so the one of M62 does not stay on show beside another locomotive's
    // name.
    EXPECT_TRUE(t.m.picture.empty());
    EXPECT_EQ(t.m.LocNumComboBox.items, Strings{"0087"});
    // Each text runs the handler again as if typed letter by letter, and the picture is still
    // missing. The message must not be repeated for each key.
    for (const char* typed : {"E", "ED", "ED4m"}) t.logic.setText(t.m.ComboBox1, typed);
    EXPECT_EQ(t.system.errors.size(), 1u);
    // A picture that loads ends the row of failures, so the next missing one is reported again and
    // the count goes to 2.
    t.logic.choose(t.m.ComboBox1, t.m.ComboBox1.find("M62"));
    EXPECT_FALSE(t.m.picture.empty());
    t.logic.choose(t.m.ComboBox1, t.m.ComboBox1.find("ED4m"));
    EXPECT_EQ(t.system.errors.size(), 2u);
}

TEST(LauncherLogicHandlers, WagonCountAndTrainKind) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // Only the leading digits count: "7x" is read as 7, and 7 wagons of 4 axes give 28.
    t.logic.setText(t.m.NumberOfWagsEdit, "7x");
    EXPECT_EQ(t.m.AxesEdit.text, "28");
    // The two kinds of train exclude each other, so checking one clears the other, refills the
    // wagon list and switches the weight box.
    t.logic.setChecked(t.m.FreightRadioButton, true);
    EXPECT_FALSE(t.m.PassRadioButton.checked);
    EXPECT_EQ(t.m.WagsComboBox.items, Strings{"CISTERNA"});
    EXPECT_TRUE(t.m.FreightWeightEdit.enabled);
    t.logic.setChecked(t.m.FreightRadioButton, false);  // the checked button stays checked
    EXPECT_TRUE(t.m.FreightRadioButton.checked);
    t.logic.setChecked(t.m.PassRadioButton, true);
    EXPECT_EQ(t.m.WagsComboBox.items, Strings{"KUPE"});
    EXPECT_FALSE(t.m.FreightWeightEdit.enabled);
}

TEST(LauncherLogicHandlers, DirectionAndRouteTakeTheStationAndTheScenarios) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // A non-zero value is set first, so the 0 expected after the change of direction shows a real
    // reset.
    t.logic.setText(t.m.ShuntingEdit, "5");
    t.logic.choose(t.m.RouteComboBox, 1);
    // The return direction selects C, and the start box takes its return position, 10. Of the
    // scenario files only the .sc2 one remains after the four built-in entries.
    EXPECT_EQ(t.m.StationsComboBox.selected, 2);
    EXPECT_EQ(t.m.StartKMEdit.text, "10");
    EXPECT_EQ(t.m.ShuntingEdit.text, "0");
    EXPECT_EQ(Strings(t.m.ScenariesComboBox.items.begin() + 4, t.m.ScenariesComboBox.items.end()), Strings{"Back.sc2"});
    // Beta has no stations and no scenario files, so the station list becomes empty and only the
    // built-in entries are left.
    t.logic.choose(t.m.ComboBox2, t.m.ComboBox2.find("Beta"));
    EXPECT_TRUE(t.m.StationsComboBox.items.empty());
    EXPECT_EQ(t.m.ScenariesComboBox.items.size(), 4u);
    t.logic.choose(t.m.ComboBox2, t.m.ComboBox2.find("Alpha"));
    // Back on Alpha the return direction still applies: C is selected again, and choosing A gives
    // its return position 900 and not its forward 0.
    EXPECT_EQ(t.m.StationsComboBox.selected, 2);
    t.logic.choose(t.m.StationsComboBox, 0);
    EXPECT_EQ(t.m.StartKMEdit.text, "900");
}

TEST(LauncherLogicHandlers, AScenarioLocksWhatItSetsUntilTheNextChoice) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    t.logic.choose(t.m.ScenariesComboBox, t.m.ScenariesComboBox.find("Fixed.sc1"));
    EXPECT_TRUE(t.system.errors.empty());
    EXPECT_TRUE(t.m.ComboBox1.enabled);  // "*": the locomotive stays the user's
    EXPECT_EQ(t.m.NumberOfWagsEdit.text, "12");
    // The box is locked because the scenario sets it, while HourEdit stays free. The kind of train
    // is one setting shown by two buttons, so both are locked together.
    EXPECT_FALSE(t.m.NumberOfWagsEdit.enabled);
    EXPECT_TRUE(t.m.HourEdit.enabled);
    EXPECT_TRUE(t.m.FreightRadioButton.checked);
    EXPECT_FALSE(t.m.FreightRadioButton.enabled);
    EXPECT_FALSE(t.m.PassRadioButton.enabled);
    EXPECT_EQ(t.m.WagsComboBox.current(), "CISTERNA");
    EXPECT_FALSE(t.m.StationsComboBox.enabled);

    // The next choice first releases what the last scenario locked: NumberOfWagsEdit is free again
    // below, while the locks of Motor.sc1 take its place.
    t.logic.choose(t.m.ScenariesComboBox, t.m.ScenariesComboBox.find("Motor.sc1"));
    EXPECT_EQ(t.m.ComboBox1.current(), "ED4m");
    EXPECT_FALSE(t.m.ComboBox1.enabled);
    EXPECT_TRUE(t.m.NoAirCheckBox.checked);
    EXPECT_FALSE(t.m.NoAirCheckBox.enabled);
    EXPECT_EQ(t.m.HourEdit.text, "");  // fields missing at the end read as empty
    EXPECT_FALSE(t.m.HourEdit.enabled);
    EXPECT_TRUE(t.m.NumberOfWagsEdit.enabled);

    // A built-in entry sets nothing, so choosing it releases the boxes and leaves none of these
    // locked.
    t.logic.choose(t.m.ScenariesComboBox, 0);
    for (const Control* c : {&t.m.ComboBox1, &t.m.HourEdit, &t.m.NoAirCheckBox, &t.m.StationsComboBox,
                             &t.m.PassRadioButton, &t.m.FreightRadioButton, &t.m.FreightWeightEdit})
        EXPECT_TRUE(c->enabled);
}

TEST(LauncherLogicHandlers, NetworkGameDifficultyAndExclusiveGraphics) {
    LogicFixture fixture;
    fixture.changeSettings({"MultiPlayer=0"});  // the box starts as saved: off
    LogicUnderTest t(fixture);
    DialogModel& m = t.m;
    // Hour, minute and scenario are locked while the network game is on, and the address and train
    // number open up. The strip box is checked and cleared along with it.
    t.logic.setChecked(m.MultiPlayerCheckBox, true);
    EXPECT_FALSE(m.HourEdit.enabled);
    EXPECT_FALSE(m.MinEdit.enabled);
    EXPECT_FALSE(m.ScenariesComboBox.enabled);
    EXPECT_TRUE(m.IPEdit.enabled);
    EXPECT_TRUE(m.TrainNumEdit.enabled);
    EXPECT_TRUE(m.IsWriteStripCheckBox.checked);
    t.logic.setChecked(m.MultiPlayerCheckBox, false);
    EXPECT_TRUE(m.HourEdit.enabled && m.MinEdit.enabled && m.ScenariesComboBox.enabled);
    EXPECT_FALSE(m.IPEdit.enabled || m.TrainNumEdit.enabled || m.IsWriteStripCheckBox.checked);

    // Switched on again first, so that the next line has something to clear.
    t.logic.setChecked(m.MultiPlayerCheckBox, true);
    t.logic.setItemIndex(m.ProfRadioGroup, 0);
    EXPECT_FALSE(m.MultiPlayerCheckBox.checked || m.MultiPlayerCheckBox.enabled);
    EXPECT_FALSE(m.NoAirCheckBox.checked || m.NoAirCheckBox.enabled);
    // Leaving the novice level makes the two boxes usable again. The test asks only for that and
    // not for their earlier ticks.
    t.logic.setItemIndex(m.ProfRadioGroup, 1);
    EXPECT_TRUE(m.MultiPlayerCheckBox.enabled && m.NoAirCheckBox.enabled);

    // The two graphics boxes exclude each other in both directions: checking either one clears the
    // other.
    t.logic.setChecked(m.CompatibilityCheckBox, true);
    EXPECT_FALSE(m.CullFaceCheckBox.checked);
    t.logic.setChecked(m.CullFaceCheckBox, true);
    EXPECT_FALSE(m.CompatibilityCheckBox.checked);
}

TEST(LauncherLogicHandlers, DisplayModesListAndFillTheBoxes) {
    LogicFixture fixture;
    RecordingSystem system;
    // The modes have to be in place before create(), so the logic is built by hand here and not
    // through LogicUnderTest. One mode is given twice to show that equal entries are merged.
    system.modes = {{1600, 1200, 16, 85}, {1024, 768, 16, 60}, {1024, 768, 16, 60}, {800, 600, 16, 60}};
    LauncherLogic logic(fixture.root(), system);
    logic.create();
    DialogModel& m = logic.model();
    // The first entry is not among the system's modes; it is the saved resolution the filling
    // shows. The others keep the system's order, without the repeated one and without 800 x 600,
    // and their text gives the frequency but not the depth.
    EXPECT_EQ(m.DispResComboBox.items, (Strings{"1280 x 1024 x 75", "1600 x 1200 x 85", "1024 x 768 x 60"}));
    logic.choose(m.DispResComboBox, 1);
    EXPECT_EQ(m.ScrWidthEdit.text, "1600");
    EXPECT_EQ(m.ScrHeightEdit.text, "1200");
    EXPECT_EQ(m.ScrFreqEdit.text, "85");
}

TEST(LauncherLogicHandlers, DefaultsFillTrainValuesOnlyWithoutAScenarioFile) {
    for (const bool withScenario : {false, true}) {
        LogicFixture fixture;
        // The order of the files is the system's, so one of the two is removed to make Fixed.sc1
        // land at index 4. The assertion below stops the test if that no longer holds.
        fixture.remove("routes/Alpha/scenaries/Motor.sc1");  // the scenario file comes first after the built-in four
        LogicUnderTest t(fixture);
        if (withScenario) {
            ASSERT_EQ(t.m.ScenariesComboBox.find("Fixed.sc1"), 4);
            t.logic.choose(t.m.ScenariesComboBox, 4);
        }
        // Moves the depth away from 16 directly in the model, so that the 16 expected at the end
        // shows that the button set it.
        t.m.ScreenDepthComboBox.select(1);
        t.logic.click(t.m.Button3);
        // With a scenario file chosen the train keeps its values, 12 wagons and 55; without one
        // they become 15 and 60. The screen values below are reset in both runs.
        EXPECT_EQ(t.m.NumberOfWagsEdit.text, withScenario ? "12" : "15");
        EXPECT_EQ(t.m.BrakePressureOn100Edit.text, withScenario ? "55" : "60");
        EXPECT_EQ(t.m.Edit1.text, withScenario ? "0.3" : "0.2");
        EXPECT_EQ(t.m.TrainPressureEdit.text, withScenario ? "5.2" : "5");
        EXPECT_EQ(t.m.ScrWidthEdit.text, "1024");
        EXPECT_EQ(t.m.ScrHeightEdit.text, "768");
        EXPECT_EQ(t.m.ScrFreqEdit.text, "60");
        EXPECT_EQ(t.m.ScreenDepthComboBox.current(), "16");
    }
}

TEST(LauncherLogicHandlers, ButtonsStartAndOpenWhatTheirTextsName) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // As the depth starts at 16, it is moved first; otherwise the check after the click would pass
    // even if the button left it alone.
    t.m.ScreenDepthComboBox.select(1);
    t.logic.click(t.m.Button4);
    EXPECT_TRUE(t.m.CompatibilityCheckBox.checked);
    EXPECT_TRUE(t.m.TextureComprCheckBox.checked);
    EXPECT_FALSE(t.m.CullFaceCheckBox.checked);
    EXPECT_EQ(t.m.ScreenDepthComboBox.current(), "16");
    t.logic.click(t.m.InstrButton);
    t.logic.click(t.m.Image1);
    t.logic.click(t.m.SceneryOpenButton);  // a built-in entry has no file
    t.logic.choose(t.m.ScenariesComboBox, t.m.ScenariesComboBox.find("Fixed.sc1"));
    t.logic.click(t.m.SceneryOpenButton);
    // The first three entries come from the first two clicks, and the click on a built-in entry
    // adds none. The scenario path is passed on with backslashes, as is the program path below.
    EXPECT_EQ(t.system.opened, (Strings{"help.pdf", "manual.pdf", "http://korvala.example.org/",
                                        "routes\\Alpha\\scenaries\\Fixed.sc1"}));
    t.logic.click(t.m.Button2);
    EXPECT_EQ(t.system.started, Strings{"strips\\project1.exe"});
}

TEST(LauncherLogicHandlers, ALanguageSwitchChangesCaptionsButNotTheLists) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // Index 1 is not the one the filling selects, so finding it again after the switch shows that
    // the selection is kept and not reset.
    t.logic.choose(t.m.RouteComboBox, 1);
    t.logic.choose(t.m.LangComboBox, t.m.LangComboBox.find("English.lng"));
    EXPECT_EQ(t.m.Button1.text, "text 28");
    EXPECT_EQ(t.m.Label7.text, "wheel");
    EXPECT_EQ(t.m.RouteComboBox.items, (Strings{"text 41", "text 42"}));
    EXPECT_EQ(t.m.RouteComboBox.selected, 1);
    // The stations keep their order and positions, but the other language shows the other name: "A
    // 0 900 Aa" becomes "Aa 0 900". The selection stays at index 2.
    EXPECT_EQ(t.m.StationsComboBox.items, (Strings{"Aa 0 900", "Bb 400 600", "Cc 900 10"}));
    EXPECT_EQ(t.m.StationsComboBox.selected, 2);
    // The built-in entries are renamed, while the file of the return direction keeps its name and
    // place.
    EXPECT_EQ(t.m.ScenariesComboBox.items, (Strings{"text 52", "text 53", "text 54", "text 55", "Back.sc2"}));
}

TEST(LauncherLogicVersion, TheButtonBlinksAndTheFirstTickAsksOnce) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    std::vector<int> sizes{t.m.newVersionFontSize};
    for (int i = 0; i < 3; ++i) {
        // Each tick moves the size between 8 and 10, but only one of the three may send a request.
        // The list below must therefore hold a single path.
        t.logic.timerTick();
        sizes.push_back(t.m.newVersionFontSize);
    }
    EXPECT_EQ(sizes, (std::vector<int>{8, 10, 8, 10}));
    EXPECT_EQ(t.system.versionRequests, Strings{"/versions/5.0.2.txt"});
    // The answer gives connected, status and size in that order, so this is a successful file of 7
    // bytes.
    t.logic.versionCheckEnded({true, 200, 7});
    EXPECT_TRUE(t.m.NewVersionButton.visible);
}

TEST(LauncherLogicVersion, OnlyASuccessfulNonEmptyFileAnnouncesTheNextVersion) {
    struct Case {
        VersionAnswer answer;
        bool announced;
    };
    // The cases sit at the limits: status 199 fails where 200 and 299 pass, and size 0 fails where
    // 1 passes. In the last one status and size look good, but without a connection they do not
    // count.
    const Case cases[] = {
        {{false, 0, 0}, false},  {{true, 200, 0}, false},  {{true, 200, 1}, true},  {{true, 299, 5}, true},
        {{true, 404, 18}, false}, {{true, 500, 4}, false}, {{true, 199, 5}, false}, {{false, 200, 5}, false},
    };
    for (const Case& c : cases) {
        // The rule is checked on its own and then, below, through the button, so that both are
        // held to the same table.
        EXPECT_EQ(LauncherLogic::announcesNewVersion(c.answer), c.announced)
            << c.answer.connected << " " << c.answer.status << " " << c.answer.size;
        // A new logic object is needed for each case, because only the first answer it gets has
        // any effect.
        LogicFixture fixture;
        LogicUnderTest t(fixture);
        t.logic.versionCheckEnded(c.answer);
        EXPECT_EQ(t.m.NewVersionButton.visible, c.announced);
    }
}

// The check runs once per run: a late second answer changes nothing.
TEST(LauncherLogicVersion, OnlyTheFirstAnswerCounts) {
    LogicFixture fixture;
    LogicUnderTest t(fixture);
    // A failed check uses up the one answer as well, so the success that follows must not show the
    // button.
    t.logic.versionCheckEnded({false, 0, 0});
    t.logic.versionCheckEnded({true, 200, 7});
    EXPECT_FALSE(t.m.NewVersionButton.visible);
}

}  // namespace

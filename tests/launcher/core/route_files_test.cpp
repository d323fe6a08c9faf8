/*
 * Pins down the launcher's text rules for route files, display modes and locomotives, passing
 * literal input to free functions and comparing the results, with no files read. Most of the data
 * is split into words or fields, and the cases settle what happens when one is missing, extra or
 * empty: usually an empty string, or -1 or null for a failed search. Positions, fields and mode
 * entries stay text throughout, so comparisons go by spelling and not by value.
 */
#include "core/route_files.h"

#include <gtest/gtest.h>

#include "core/display_modes.h"
#include "core/locomotives.h"

namespace {

using namespace korvala;

// In the other language the fourth word takes the first one's place and anything after it is
// dropped; with no fourth word the line stays whole. The double space makes an empty second word,
// so "84000" becomes the fourth: "84000" + " " + "" + " " + "0".
TEST(RouteFiles, StationLinesShowTheOtherLanguageNameWhenTheyHaveOne) {
    const struct {
        const char* line;
        bool otherLanguage;
        const char* shown;
    } cases[] = {
        {"Moskva 0 84000 Moscow", false, "Moskva 0 84000 Moscow"},
        {"Moskva 0 84000 Moscow", true, "Moscow 0 84000"},
        {"Moskva 0 84000", true, "Moskva 0 84000"},
        {"Moskva 0 84000 Moscow extra", true, "Moscow 0 84000"},
        {"Moskva  0 84000", true, "84000  0"},  // words are split at single spaces
        {"", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(stationLineForDisplay(c.line, c.otherLanguage), c.shown) << c.line;
}

// The flag picks the third word, the position for the way back; a line too short for it gives an
// empty string.
TEST(RouteFiles, StationPositionIsTheSecondOrThirdWord) {
    EXPECT_EQ(stationPosition("Klin 84000 1200 Klin", false), "84000");
    EXPECT_EQ(stationPosition("Klin 84000 1200 Klin", true), "1200");
    EXPECT_EQ(stationPosition("Klin 84000", true), "");
    EXPECT_EQ(stationPosition("Klin", false), "");
}

// The result is an index into the lines counted from 0, with the empty line included, so "100"
// gives 1. Both "B" and "Bis" have 400 and the earlier one wins.
TEST(RouteFiles, TheStationAtAPositionIsTheFirstWithThatPositionWrittenTheSame) {
    const std::vector<std::string> lines = {"", "A 100 900 Alpha", "B 400 600", "Bis 400 0600", "C 800 0", "D"};
    const struct {
        const char* position;
        bool back;
        int station;
    } cases[] = {
        {"100", false, 1}, {"400", false, 2}, {"600", true, 2}, {"0", true, 4},
        {"0600", true, 3},   // as written, not as a number
        {"900", false, -1},  // the other direction's position
        {"401", false, -1},
        {"", false, -1},     // the empty line and "D" have no position
        {"", true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stationAtPosition(lines, c.position, c.back), c.station) << c.position << (c.back ? " back" : "");
    EXPECT_EQ(stationAtPosition({}, "0", false), -1);
}

TEST(RouteFiles, ScenarioFilesMatchTheDirectionDigitInAnyCase) {
    EXPECT_TRUE(isScenarioFileName("Elektrichka.sc1", 1));
    EXPECT_TRUE(isScenarioFileName("FAST.SC2", 2));
    // Nothing is needed in front of the dot.
    EXPECT_TRUE(isScenarioFileName(".sc1", 1));
    EXPECT_FALSE(isScenarioFileName("Elektrichka.sc1", 2));
    EXPECT_FALSE(isScenarioFileName("Elektrichka.sc", 1));
    // The extension has to end the name.
    EXPECT_FALSE(isScenarioFileName("a.sc1.bak", 1));
    EXPECT_FALSE(isScenarioFileName("a.sc1", 0));
    EXPECT_TRUE(isSavedGame("game_saved.sc1"));
    EXPECT_FALSE(isSavedGame("Saved.sc1"));
}

// Fields count from 1, and a number outside 1 to 19 gives an empty string instead of failing.
TEST(RouteFiles, ScenarioLineHasNineteenTabFieldsMissingOnesEmpty) {
    ScenarioLine line = ScenarioLine::parse("*\t20");
    EXPECT_EQ(line.field(1), ScenarioLine::kKeep);
    EXPECT_EQ(line.field(2), "20");
    EXPECT_EQ(line.field(3), "");
    EXPECT_EQ(line.field(19), "");
    EXPECT_EQ(line.field(20), "");

    std::string many;
    // 25 fields, each with a tab behind it. Those past the nineteenth are dropped, not joined to
    // it, so field 19 is "19" and not "19" with the rest of the line.
    for (int i = 1; i <= 25; ++i) many += std::to_string(i) + "\t";
    line = ScenarioLine::parse(many);
    EXPECT_EQ(line.field(19), "19");
    EXPECT_EQ(line.field(0), "");

    // The carriage return goes along with the line feed.
    EXPECT_EQ(firstLine("a\tb\r\nsecond"), "a\tb");
    EXPECT_EQ(firstLine("only"), "only");
}

// The given entry comes first, then the 16-bit modes; 800 x 600 is too narrow. A mode is dropped
// only when it equals the entry just before it: 1024 x 768 x 60 is skipped twice after the first
// entry, but added again once 1280 x 1024 x 75 stands between.
TEST(DisplayModes, EntriesKeepWideModesOfOneDepthWithoutRepeats) {
    std::vector<DisplayMode> modes = {
        {800, 600, 16, 60},   {1024, 768, 16, 60},  {1024, 768, 32, 60}, {1024, 768, 16, 60},
        {1280, 1024, 8, 75},  {1280, 1024, 16, 75}, {1024, 768, 16, 60},
    };
    EXPECT_EQ(displayModeEntries("1024 x 768 x 60", modes),
              (std::vector<std::string>{"1024 x 768 x 60", "1280 x 1024 x 75", "1024 x 768 x 60"}));
}

// The first mode has 32 bits, so 32 is the depth kept and the 24-bit mode falls out. A frequency
// of 0 is shown as it is.
TEST(DisplayModes, ASystemWithoutSixteenBitModesGivesItsFirstDepth) {
    std::vector<DisplayMode> modes = {{1280, 1024, 32, 0}, {1920, 1080, 32, 60}, {1920, 1080, 24, 60}};
    EXPECT_EQ(displayModeEntries("800 x 600 x 60", modes),
              (std::vector<std::string>{"800 x 600 x 60", "1280 x 1024 x 0", "1920 x 1080 x 60"}));
    // With no modes the given entry is still listed, whatever its text.
    EXPECT_EQ(displayModeEntries("a", {}), (std::vector<std::string>{"a"}));
}

TEST(DisplayModes, AnEntrySplitsIntoWidthHeightAndFrequency) {
    DisplayModeText t = splitDisplayModeEntry("1280 x 1024 x 75");
    EXPECT_EQ(t.width, "1280");
    EXPECT_EQ(t.height, "1024");
    EXPECT_EQ(t.frequency, "75");
    // A cut entry gives the parts it has and leaves the height empty.
    t = splitDisplayModeEntry("1280 x");
    EXPECT_EQ(t.width, "1280");
    EXPECT_EQ(t.height, "");
}

TEST(Locomotives, TypesAndNamesFindTheirRow) {
    const Locomotive* m62 = locomotiveByType(1462);
    // ASSERT, not EXPECT: the lines below read through the pointer, so the test must stop here if
    // it is null.
    ASSERT_NE(m62, nullptr);
    EXPECT_EQ(m62->name, "M62");
    EXPECT_EQ(m62->wheelDiameter, "1000");
    EXPECT_EQ(locomotiveByName("ED9m")->type, 3159);
    EXPECT_TRUE(locomotiveByName("ED9m")->electricTrain);
    EXPECT_EQ(locomotiveByName("CHS4 KVR")->picture, "logo_chs4kvr.jpg");
    // Names match by exact case, and an unknown name or type gives null.
    EXPECT_EQ(locomotiveByName("m62"), nullptr);
    EXPECT_EQ(locomotiveByType(0), nullptr);
    // Adding or removing a locomotive means changing this number as well.
    EXPECT_EQ(locomotives().size(), 15u);
}

}  // namespace

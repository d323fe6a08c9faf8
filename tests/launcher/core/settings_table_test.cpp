/*
 * Parses short settings texts into a SettingsTable, changes some keys and compares both what is
 * read and what is written back. Two views of an entry matter: get returns the parsed value, which
 * may be shorter than the line, while text gives each line as it stood until a set replaces its
 * value. The cases fix where a value ends, how long names and values may be, and which keys follow
 * a rule of their own. Later cases cover line ends and the byte-order mark.
 */
#include "core/settings_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvala::SettingsTable;

TEST(SettingsTable, ValueEndsAtTheFirstSpaceAndAStoredKeyDropsTheRest) {
    SettingsTable table = SettingsTable::parse("Hour=7 morning\r\nMinute=30\r\n");
    EXPECT_EQ(table.get("Hour").value, "7");
    EXPECT_EQ(table.get("Hour").integer, 7);
    EXPECT_EQ(table.get("Minute").integer, 30);
    table.set("Minute", "45");
    EXPECT_EQ(table.text(), "Hour=7 morning\r\nMinute=45\r\n");
    // Setting the value that get already returns is still a write: the line is rebuilt from key
    // and value, so " morning" goes.
    table.set("Hour", "7");
    EXPECT_EQ(table.text(), "Hour=7\r\nMinute=45\r\n");
}

TEST(SettingsTable, LastEntryWinsOnReadAndEveryEntryTakesAWrite) {
    SettingsTable table = SettingsTable::parse("Route=1\r\nX=0\r\nRoute=2\r\n");
    EXPECT_EQ(table.get("Route").integer, 2);
    // Both Route lines take the new value, not just the second one that get reads, so the two
    // cannot disagree afterwards.
    table.set("Route", "1");
    EXPECT_EQ(table.text(), "Route=1\r\nX=0\r\nRoute=1\r\n");
}

TEST(SettingsTable, KeysNotInTheFileAreNeverAdded) {
    SettingsTable table = SettingsTable::parse("Hour=7\r\n");
    // A set on an unknown key changes nothing and reports nothing; a caller that must know asks
    // contains first.
    table.set("Shunting", "5");
    EXPECT_FALSE(table.contains("Shunting"));
    EXPECT_EQ(table.text(), "Hour=7\r\n");
    // Reading a missing key is no error: the result is empty text and zeros, the same integer that
    // a stored 0 gives.
    auto missing = table.get("Shunting");
    EXPECT_EQ(missing.value, "");
    EXPECT_EQ(missing.integer, 0);
    EXPECT_EQ(missing.real, 0.0);
}

TEST(SettingsTable, KeysCompareExactly) {
    SettingsTable table = SettingsTable::parse("hour=7\r\n");
    // Letter case counts for keys here, unlike for paths in the simulator folder.
    EXPECT_FALSE(table.contains("Hour"));
    EXPECT_EQ(table.get("Hour").integer, 0);
}

// What the dialog does not store goes back byte for byte: a section header the
// engine wrote, comments, blank lines, long keys, values with spaces.
TEST(SettingsTable, LinesKorvalaDoesNotStoreComeBackAsTheyWere) {
    const std::string longKey = "AVeryLongKeyOfSomeOtherProgram";  // 30 characters
    const std::string file = "[Sim]\r\n\r\nA=1=2\r\nB= 3\r\n; a comment\r\n"
                             "DataPath=C:\\Program Files\\Korvala\\data\r\n" +
                             longKey + "=x y\r\nHour=7\r\n[Screen Mode]\r\nResX=1024\r\n";
    SettingsTable table = SettingsTable::parse(file);
    // Every line takes an entry, also the blank one, the comment and the two headers, so the
    // indexes below count lines: A is 2 and the long key is 6.
    ASSERT_EQ(table.entries().size(), 10u);
    EXPECT_EQ(table.entries()[0].name, "[Sim]");
    // Just the first equals sign divides name from value; the second belongs to the value.
    EXPECT_EQ(table.entries()[2].value, "1=2");
    EXPECT_EQ(table.get("B").value, "");  // the value ends at once
    EXPECT_EQ(table.get("DataPath").value, "C:\\Program");
    // The name held in memory is cut to 25 characters, yet the text below still has all 30.
    EXPECT_EQ(table.entries()[6].name, longKey.substr(0, 25));
    EXPECT_EQ(table.text(), file);

    table.set("Hour", "8");
    table.set("Shunting", "1");
    std::string expected = file;
    // Only the Hour line may differ: Shunting is not in the file, so its set must leave no trace.
    expected.replace(expected.find("Hour=7"), 6, "Hour=8");
    EXPECT_EQ(table.text(), expected);
    EXPECT_EQ(SettingsTable::parse(table.text()).text(), expected);
}

TEST(SettingsTable, NamesAndValuesAreCutToTheirLimits) {
    // Both are longer than the limits, 25 characters for a name and 50 for an ordinary value. The
    // second line has no equals sign, so it is all name and is cut the same way.
    const std::string longName(40, 'n'), longValue(80, 'v');
    SettingsTable table = SettingsTable::parse(longName + "=" + longValue + "\r\n" + std::string(30, 'x') + "\r\n");
    ASSERT_EQ(table.entries().size(), 2u);
    EXPECT_EQ(table.entries()[0].name, std::string(25, 'n'));
    EXPECT_EQ(table.entries()[0].value, std::string(50, 'v'));
    EXPECT_EQ(table.entries()[1].name, std::string(25, 'x'));

    // The stored value is cut; the key keeps its whole name in the file.
    table.set(std::string(25, 'n'), std::string(70, 'w'));
    EXPECT_EQ(table.entries()[0].value, std::string(50, 'w'));
    // The entry was found by its cut name of 25 characters, but the line is written with the 40 it
    // came with.
    EXPECT_EQ(table.text(), longName + "=" + std::string(50, 'w') + "\r\n" + std::string(30, 'x') + "\r\n");
}

TEST(SettingsTable, SetParsesAnewAndKeepsSpacesButNotLineBreaks) {
    SettingsTable table = SettingsTable::parse("Adhesion=0\r\nstudent=x\r\n");
    table.set("Adhesion", "0.28");
    // The integer and the real are worked out again from the new text: 0.28 gives 0 as an integer,
    // since reading stops at the point.
    EXPECT_EQ(table.get("Adhesion").integer, 0);
    EXPECT_DOUBLE_EQ(table.get("Adhesion").real, 0.28);
    // The value is cut at the line break; otherwise "Hour=99" would become a line of its own in
    // the file. The space stays, although a parsed ordinary value would end there.
    table.set("student", "Ivan Petrov\r\nHour=99");
    EXPECT_EQ(table.text(), "Adhesion=0.28\r\nstudent=Ivan Petrov\r\n");
}

TEST(SettingsTable, EveryLineKeepsItsOwnEnd) {
    // The three lines end in LF, CR and nothing. A write keeps each end and adds none after the
    // last line. The dollar sign marks hexadecimal, so $10 reads as 16.
    SettingsTable table = SettingsTable::parse("A=1\nB=$10\rC=2");
    EXPECT_EQ(table.get("B").integer, 16);
    EXPECT_EQ(table.get("C").integer, 2);
    EXPECT_EQ(table.text(), "A=1\nB=$10\rC=2");
    table.set("B", "3");
    table.set("C", "4");
    EXPECT_EQ(table.text(), "A=1\nB=3\rC=4");
}

// `Lang` names a file: it is the whole rest of the line, so that a name with a
// space, or longer than other values may be, reads back as it was written.
TEST(SettingsTable, TheLanguageFileNameIsTheRestOfTheLine) {
    // 64 characters, past the 50 that an ordinary value may have.
    const std::string longName = std::string(60, 'l') + ".lng";
    const struct {
        const char* line;
        std::string value;
    } cases[] = {
        {"Lang=Old English.lng", "Old English.lng"},
        {"Lang=English.lng  ", "English.lng"},  // trailing spaces: no file name ends with one
        {"Lang=a=b.lng", "a=b.lng"},
        {"Lang=", ""},
    };
    // A second line follows each case, so a value that ran on past its own line end would show
    // here.
    for (const auto& c : cases)
        EXPECT_EQ(SettingsTable::parse(std::string(c.line) + "\r\nHour=7 x\r\n").get("Lang").value, c.value) << c.line;

    SettingsTable table = SettingsTable::parse("Lang=Russian.lng\r\nHour=7 x\r\n");
    EXPECT_EQ(table.get("Hour").value, "7");
    // Each name is checked twice: as held after set, and after a full trip through text and parse.
    for (const std::string& name : {std::string("Old English.lng"), longName}) {
        table.set("Lang", name);
        EXPECT_EQ(table.get("Lang").value, name);
        EXPECT_EQ(SettingsTable::parse(table.text()).get("Lang").value, name);
    }
}

// What the dialog shows as typed text, and the names it chooses from, read to
// the end of the line and uncut; other values still end at their first space.
TEST(SettingsTable, TextsAndNamesReadToTheEndOfTheLine) {
    const std::string longName(60, 'n');
    // The keys differ in their trailing spaces: student keeps its last space, while RoutePath
    // loses both. The last two rows are ordinary keys, which stop at the first space.
    const struct {
        const char* line;
        const char* key;
        std::string value;
    } cases[] = {
        {"student=Ivan Petrov ", "student", "Ivan Petrov "},
        {"IP=10.0.0.7 depot", "IP", "10.0.0.7 depot"},
        {"TrainNum=2 bis", "TrainNum", "2 bis"},
        {"TMPressure=4.9 atm", "TMPressure", "4.9 atm"},
        {"FreightWeight=3 000", "FreightWeight", "3 000"},
        {"Shunting=2 3", "Shunting", "2 3"},
        {"RoutePath=My Route  ", "RoutePath", "My Route"},
        {"LocNum=15 47", "LocNum", "15 47"},
        {"WagsName=KUPE lux", "WagsName", "KUPE lux"},
        {"SceneryName=My run.sc1", "SceneryName", "My run.sc1"},
        {"Lang=Old English.lng", "Lang", "Old English.lng"},
        {"Hour=7 morning", "Hour", "7"},
        {"DataPath=C:\\Program Files", "DataPath", "C:\\Program"},
    };
    for (const auto& c : cases) {
        SettingsTable table = SettingsTable::parse(std::string(c.line) + "\r\n");
        EXPECT_EQ(table.get(c.key).value, c.value) << c.line;
        // The line is written back whole even where the value read is shorter, as with "Hour=7
        // morning".
        EXPECT_EQ(table.text(), std::string(c.line) + "\r\n") << c.line;
    }
    SettingsTable table = SettingsTable::parse("RoutePath=x\r\nstudent=y\r\n");
    table.set("RoutePath", longName);
    table.set("student", longName + " z");
    EXPECT_EQ(table.text(), "RoutePath=" + longName + "\r\nstudent=" + longName + " z\r\n");
    EXPECT_EQ(SettingsTable::parse(table.text()).get("student").value, longName + " z");
}

TEST(SettingsTable, ReadsBackTellsWhetherAStoredTextComesBackTheSame) {
    // The table is const: readsBack answers without storing anything. RoutePath and Hour are not
    // in this text, so the answer rests on the rules for the key, not on its presence.
    const SettingsTable table = SettingsTable::parse("Lang=Russian.lng\r\nstudent=x\r\n");
    // A line break fails for both keys tried with one. A trailing space fails for Lang and
    // RoutePath, which drop it, but not for student. Hour fails at a space and at 51 characters,
    // one past its limit.
    const struct {
        const char* key;
        std::string text;
        bool readsBack;
    } cases[] = {
        {"Lang", "Old English.lng", true},  {"Lang", std::string(80, 'l'), true}, {"Lang", "English.lng ", false},
        {"Lang", "a\r\nb.lng", false},     {"student", "Ivan", true},           {"student", "Ivan Petrov", true},
        {"student", std::string(51, 's'), true}, {"student", "Ivan ", true},    {"student", "a\nb", false},
        {"RoutePath", "My Route", true},   {"RoutePath", "My Route ", false},   {"Hour", "7 morning", false},
        {"Hour", std::string(51, '7'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(table.readsBack(c.key, c.text), c.readsBack) << c.key << "=" << c.text;
}

// An editor that saved the file as UTF-8 put a byte-order mark before the
// first key; the file goes back with it, and its text is UTF-8.
TEST(SettingsTable, AByteOrderMarkIsNoPartOfTheFirstKeyAndStays) {
    const std::string bom = "\xEF\xBB\xBF";
    SettingsTable table = SettingsTable::parse(bom + "Hour=7\r\nMinute=30\r\n");
    EXPECT_TRUE(table.utf8());
    // If the mark stayed in the name, the first key would not equal "Hour" and this would read 0.
    EXPECT_EQ(table.get("Hour").integer, 7);
    EXPECT_EQ(table.text(), bom + "Hour=7\r\nMinute=30\r\n");
    table.set("Hour", "8");
    EXPECT_EQ(table.text(), bom + "Hour=8\r\nMinute=30\r\n");

    EXPECT_FALSE(SettingsTable::parse("Hour=7\r\n").utf8());
    // A text of nothing but the mark survives as well.
    EXPECT_EQ(SettingsTable::parse(bom).text(), bom);

    // Limits count characters, not bytes, and never split one.
    std::string cyrillic;
    for (int i = 0; i < 60; ++i) cyrillic += "\xD0\x96";  // Ж
    SettingsTable utf8 = SettingsTable::parse(bom + "Comment=" + cyrillic + "\r\n");
    // Each letter takes two bytes, so the limit of 50 characters falls at byte 100 of 120.
    EXPECT_EQ(utf8.get("Comment").value, cyrillic.substr(0, 100));
    utf8.set("Comment", cyrillic);
    EXPECT_EQ(utf8.text(), bom + "Comment=" + cyrillic.substr(0, 100) + "\r\n");
    SettingsTable cp1251 = SettingsTable::parse("Comment=" + cyrillic + "\r\n");
    // Without the mark each byte counts as one character, so the same text is cut at byte 50.
    EXPECT_EQ(cp1251.get("Comment").value, cyrillic.substr(0, 50));
    // Stray continuation bytes make no character longer than four bytes.
    const std::string stray(300, '\x80');
    // 50 characters of at most four bytes each allow 200 of the 300 bytes.
    EXPECT_EQ(SettingsTable::parse(bom + "Comment=" + stray + "\r\n").get("Comment").value, stray.substr(0, 200));
}

}  // namespace

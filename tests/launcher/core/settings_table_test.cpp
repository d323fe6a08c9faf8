/*
 * Checks the table that holds Settings.ini as an ordered list of names and values. Parsing,
 * lookup, change and saving are tested together, because text() writes the whole list again and so
 * shows what parsing dropped. The list keeps its order and its duplicates, and set changes only
 * entries that already exist.
 */
#include "core/settings_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvala::SettingsTable;

TEST(SettingsTable, ValueEndsAtTheFirstSpaceAndSavingDropsTheRest) {
    SettingsTable table = SettingsTable::parse("Hour=7 morning\r\nMinute=30\r\n");
    EXPECT_EQ(table.get("Hour").value, "7");
    EXPECT_EQ(table.get("Hour").integer, 7);
    EXPECT_EQ(table.get("Minute").integer, 30);
    table.set("Minute", "45");
    EXPECT_EQ(table.text(), "Hour=7\r\nMinute=45\r\n");
}

TEST(SettingsTable, LastEntryWinsOnReadAndEveryEntryTakesAWrite) {
    // Reading gives 2, the last Route, but a write changes both lines, so the file can't keep an
    // old value under the same name.
    SettingsTable table = SettingsTable::parse("Route=1\r\nX=0\r\nRoute=2\r\n");
    EXPECT_EQ(table.get("Route").integer, 2);
    table.set("Route", "1");
    EXPECT_EQ(table.text(), "Route=1\r\nX=0\r\nRoute=1\r\n");
}

TEST(SettingsTable, KeysNotInTheFileAreNeverAdded) {
    SettingsTable table = SettingsTable::parse("Hour=7\r\n");
    // Setting an unknown key does nothing and raises no error; reading it then gives an empty
    // value and zeros.
    table.set("Shunting", "5");
    EXPECT_FALSE(table.contains("Shunting"));
    EXPECT_EQ(table.text(), "Hour=7\r\n");
    auto missing = table.get("Shunting");
    EXPECT_EQ(missing.value, "");
    EXPECT_EQ(missing.integer, 0);
    EXPECT_EQ(missing.real, 0.0);
}

TEST(SettingsTable, KeysCompareExactly) {
    SettingsTable table = SettingsTable::parse("hour=7\r\n");
    EXPECT_FALSE(table.contains("Hour"));
    EXPECT_EQ(table.get("Hour").integer, 0);
}

TEST(SettingsTable, LinesWithoutEqualsAndEmptyLinesComeBackWithOne) {
    // A line is split at its first equals sign, so A keeps "1=2". Lines without one become names
    // with an empty value, and even the empty line takes an entry, which makes four.
    SettingsTable table = SettingsTable::parse("[Sim]\r\n\r\nA=1=2\r\nB= 3\r\n");
    ASSERT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.entries()[0].name, "[Sim]");
    EXPECT_EQ(table.entries()[2].value, "1=2");
    EXPECT_EQ(table.get("B").value, "");  // the value ends at once
    EXPECT_EQ(table.text(), "[Sim]=\r\n=\r\nA=1=2\r\nB=\r\n");
}

TEST(SettingsTable, NamesAndValuesAreCutToTheirLimits) {
    // The limits are 25 characters for a name and 50 for a value. A line without an equals sign is
    // cut as a name too.
    const std::string longName(40, 'n'), longValue(80, 'v');
    SettingsTable table = SettingsTable::parse(longName + "=" + longValue + "\r\n" + std::string(30, 'x') + "\r\n");
    ASSERT_EQ(table.entries().size(), 2u);
    EXPECT_EQ(table.entries()[0].name, std::string(25, 'n'));
    EXPECT_EQ(table.entries()[0].value, std::string(50, 'v'));
    EXPECT_EQ(table.entries()[1].name, std::string(25, 'x'));

    // The entry is found by its cut name, and a new value is held to the same 50 characters as a
    // parsed one.
    table.set(std::string(25, 'n'), std::string(70, 'w'));
    EXPECT_EQ(table.entries()[0].value, std::string(50, 'w'));
}

TEST(SettingsTable, SetParsesAnewAndKeepsSpacesButNotLineBreaks) {
    SettingsTable table = SettingsTable::parse("Adhesion=0\r\nstudent=x\r\n");
    table.set("Adhesion", "0.28");
    // The text 0.28 is no whole number, so integer is 0 while real holds the fraction.
    EXPECT_EQ(table.get("Adhesion").integer, 0);
    EXPECT_DOUBLE_EQ(table.get("Adhesion").real, 0.28);
    // The value is cut at the line break, so it can't add an Hour line to the file. The space
    // stays in the saved text, though parsing that text again would end the value at "Ivan".
    table.set("student", "Ivan Petrov\r\nHour=99");
    EXPECT_EQ(table.text(), "Adhesion=0.28\r\nstudent=Ivan Petrov\r\n");
}

TEST(SettingsTable, ALastLineWithoutEndAndBareLineFeedsCount) {
    SettingsTable table = SettingsTable::parse("A=1\nB=$10");
    // A leading $ marks a hexadecimal number, so $10 reads as 16, while the saved text keeps the
    // original spelling.
    EXPECT_EQ(table.get("B").integer, 16);
    EXPECT_EQ(table.text(), "A=1\r\nB=$10\r\n");
}

}  // namespace

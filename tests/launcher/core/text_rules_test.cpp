/*
 * Pins down how text is read as numbers, lines and words and how numbers are written back, through
 * inputs paired with the exact result expected. Bad input raises no error here: the number readers
 * take a readable prefix and give 0 when there is none. The tests share no state, so a case can be
 * added to one alone.
 */
#include "core/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace korvala;

// A digit that would overflow ends the number instead of wrapping: 2147483648 stops at 214748364.
// Eight hex digits still fit as a bit pattern, so $FFFFFFFF is -1.
TEST(TextRules, IntegerReadsLeadingDigitsInEveryForm) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"7", 7},          {"12a", 12},     {"0.28", 0},       {"", 0},          {"abc", 0},
        {"  -5", -5},      {"+3", 3},       {"- 3", 0},        {"$1F", 31},      {"0x1f", 31},
        {"0X1Fz", 31},     {"0x", 0},       {"-$10", -16},     {"$FFFFFFFF", -1}, {"$100000000", 0x10000000},
        {"2147483647", std::numeric_limits<int32_t>::max()},   {"2147483648", 214748364},
        {"-2147483648", std::numeric_limits<int32_t>::min()},  {"99999999999999999999", 999999999},
        {"\t5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextRules, RealReadsTheLongestDecimalPrefixWithAPoint) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.28", 0.28}, {"4.6x", 4.6}, {"+2.5", 2.5}, {" -1e3", -1000}, {"5", 5},
        {",5", 0},      {"x", 0},      {"", 0},       {"1e999", 0},     {"+-1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextRules, RealsAreWrittenWithAPointInTheShortestForm) {
    EXPECT_EQ(formatReal(0.28), "0.28");
    EXPECT_EQ(formatReal(5), "5");
    EXPECT_EQ(formatReal(4.6), "4.6");
    EXPECT_EQ(formatFixed(0.2, 1), "0.2");
    EXPECT_EQ(formatFixed(3, 1), "3.0");
    // The largest double has 309 digits before the point; the point and one decimal make 311.
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::max(), 1).size(), 311u);
}

TEST(TextRules, LinesEndAtCrLfLfOrCr) {
    EXPECT_EQ(splitLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitLines("a\r\n"), (std::vector<std::string>{"a"}));
    // An ending closes its line, so two endings give two empty lines and no third.
    EXPECT_EQ(splitLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(splitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(splitLines("").empty());
}

TEST(TextRules, WordsAreSplitAtEverySingleSpace) {
    EXPECT_EQ(splitWords("a  b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitWords(""), (std::vector<std::string>{""}));
    EXPECT_EQ(splitWords("a\tb", '\t'), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

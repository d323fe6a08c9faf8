/*
 * Checks the reading and writing of numbers and the splitting of text, mostly through tables of
 * input and expected result. Reading takes the longest leading part that forms a number and gives
 * 0 where there is none. Writing back aims at the number a user typed, not at its binary value,
 * which is why formatOneDecimal gets both the text and the parsed value.
 */
#include "core/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace korvala;

TEST(TextRules, IntegerReadsLeadingDigitsInEveryForm) {
    // Leading spaces are skipped but a tab is not, and a sign must touch its digits. Digits stop
    // before the one that would overflow: 2147483648 gives 214748364. Hexadecimal may fill all 32
    // bits, so $FFFFFFFF is -1, and a ninth digit is dropped.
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
    // A comma is no decimal point, and a number too large for a double gives 0, not infinity.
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
}

// One decimal as the user reads the number: half away from zero on its
// decimal form, not half to even on its binary value (0.25 is exact there).
TEST(TextRules, OneDecimalRoundsTheNumberAsWrittenHalfAwayFromZero) {
    // Rounding may carry, as 9.96 to 10.0, and a result of zero loses its minus sign. The 21-digit
    // row has more digits than a double holds, so it can only come from the text.
    const struct {
        const char* written;
        const char* shown;
    } cases[] = {
        {"0.25", "0.3"},   {"0.35", "0.4"},  {"0.15", "0.2"},   {"0.05", "0.1"},  {"0.24", "0.2"},
        {"0.249", "0.2"},  {"-0.25", "-0.3"}, {"-0.04", "0.0"}, {"9.96", "10.0"}, {"99.95", "100.0"},
        {"0.31", "0.3"},   {"3", "3.0"},     {"0.20", "0.2"},   {"2.5e-1", "0.3"}, {"x", "0.0"},
        {"", "0.0"},       {"inf", "inf"},
        // Already one decimal: as written.
        {"0.2", "0.2"},    {"0.3", "0.3"},   {"-1.5", "-1.5"},  {"+0.2", "+0.2"}, {"12345678901234567890.1", "12345678901234567890.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOneDecimal(c.written, parseReal(c.written)), c.shown) << c.written;
    // The largest double has 309 digits before the point; ".0" makes 311.
    EXPECT_EQ(formatOneDecimal("", std::numeric_limits<double>::max()).size(), 311u);
    EXPECT_EQ(formatOneDecimal("", std::numeric_limits<double>::denorm_min()), "0.0");
}

TEST(TextRules, LinesEndAtCrLfLfOrCr) {
    EXPECT_EQ(splitLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    // A line end closes a line and opens no further one, so no empty line follows.
    EXPECT_EQ(splitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(splitLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(splitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(splitLines("").empty());
}

TEST(TextRules, WordsAreSplitAtEverySingleSpace) {
    EXPECT_EQ(splitWords("a  b"), (std::vector<std::string>{"a", "", "b"}));
    // Unlike splitLines, an empty text gives one empty word.
    EXPECT_EQ(splitWords(""), (std::vector<std::string>{""}));
    EXPECT_EQ(splitWords("a\tb", '\t'), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

/*
 * Checks how a language file becomes numbered texts. A text's number is the position of its line
 * among the counted lines, not the number written before the point, and a later load overwrites
 * only the positions it reaches.
 */
#include "core/language_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvala::LanguageTexts;

TEST(LanguageTexts, CountedLinesGiveTheTextAfterTheFirstPointUpToATab) {
    LanguageTexts texts;
    // Five lines count here, so "4.a.b" is text 5 despite its 4, and only its first point
    // separates.
    texts.load("1.One\r\n;\r\n\r\nabc.Text\tmore words\r\n;comment\r\nno point\there\r\n4.a.b\r\n");
    EXPECT_EQ(texts.text(1), "One");
    EXPECT_EQ(texts.text(2), "Text");          // ";" and the empty line are not counted
    EXPECT_EQ(texts.text(3), ";comment");       // counted, and has no point
    EXPECT_EQ(texts.text(4), "no point");
    EXPECT_EQ(texts.text(5), "a.b");
    EXPECT_EQ(texts.text(6), "");
}

TEST(LanguageTexts, ASecondFileKeepsTheTextsItDoesNotReach) {
    LanguageTexts texts;
    texts.load("1.Один\r\n2.Два\r\n3.Три\r\n");
    texts.load("1.One\r\n");
    EXPECT_EQ(texts.text(1), "One");
    EXPECT_EQ(texts.text(3), "Три");
}

TEST(LanguageTexts, LinesPastTheTwoHundredthAndNumbersOutOfRangeGiveNothing) {
    std::string file;
    // Writes ten lines more than the table takes, each holding its own number so that a shift
    // would show.
    for (int i = 1; i <= 210; ++i) file += "x." + std::to_string(i) + "\r\n";
    LanguageTexts texts;
    texts.load(file);
    EXPECT_EQ(texts.text(200), "200");
    EXPECT_EQ(texts.text(201), "");
    EXPECT_EQ(texts.text(0), "");
    EXPECT_EQ(texts.text(-1), "");
}

}  // namespace

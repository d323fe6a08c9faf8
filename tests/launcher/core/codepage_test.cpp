/*
 * Checks the conversions between Windows-1251 and UTF-8 in three ways: byte by byte against the
 * system's iconv, by a round trip through both directions, and against byte strings written out by
 * hand. The hand-written cases cover what iconv is not asked about: characters the code page
 * lacks, broken UTF-8, and the choice between the two encodings when a name's own is unknown. That
 * choice rests on isUtf8's strictness, since text wrongly taken for UTF-8 would not be converted.
 */
#include "core/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using korvala::cp1251ToUtf8;
using korvala::isUtf8;
using korvala::nameToUtf8;
using korvala::utf8ToCp1251;

// The system's own converter, as an independent reference.
std::string iconvToUtf8(const std::string& in) {
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
    // Four bytes is the longest UTF-8 sequence and each input byte is one character, so the output
    // cannot run out of room.
    std::string out(in.size() * 4, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Like "<no iconv>", a text that no single byte converts to, so a failing reference shows up
    // as a mismatch.
    if (rc == static_cast<size_t>(-1)) return "<undefined>";
    // Cuts the unused tail: byte 0xC0 becomes two bytes, leaving 2 of the 4, and the string
    // shrinks to 2.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(CodePage, EveryDefinedByteMatchesTheSystemConverter) {
    for (int b = 1; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        if (b == 0x98) continue;  // undefined in Windows-1251
        EXPECT_EQ(cp1251ToUtf8(byte), iconvToUtf8(byte)) << "byte " << b;
    }
}

// Includes 0x98, which the test above skips: it too must become something that converts back to
// 0x98.
TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(CodePage, CyrillicTextConvertsBothWays) {
    const std::string utf8 = "Основные настройки №5 «Ёлка»";
    // The digit 5 is written \x35 because a plain 5 after \xB9 would be read as part of that
    // escape.
    const std::string cp = "\xCE\xF1\xED\xEE\xE2\xED\xFB\xE5 \xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \xB9\x35 \xAB\xA8\xEB\xEA\xE0\xBB";
    EXPECT_EQ(utf8ToCp1251(utf8), cp);
    EXPECT_EQ(cp1251ToUtf8(cp), utf8);
}

// A character or a cut sequence gives one mark, however many bytes it has, and the letter after it
// survives; stray bytes give one each. The literals are split before "b" because b is a hex digit.
TEST(CodePage, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");          // a CJK character
    EXPECT_EQ(utf8ToCp1251("a\xF0\x9F\x98\x80" "b"), "a?b");      // outside the BMP
    EXPECT_EQ(utf8ToCp1251("a\xC3" "b"), "a?b");                  // cut sequence
    EXPECT_EQ(utf8ToCp1251("\xD0"), "?");                         // cut at the end
    EXPECT_EQ(utf8ToCp1251("\xFF\x80"), "??");                    // no lead byte
}

TEST(CodePage, OnlyWellFormedUtf8CountsAsUtf8) {
    const struct {
        // A std::string, so the case with a NUL inside keeps all three bytes.
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {std::string("a\0b", 3), true},                                  // a NUL is a character
        {"Moskva", true},
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", true},  // Москва
        {"\xF0\x9F\x98\x80", true},                                      // outside the BMP
        {"\xCC\xEE\xF1\xEA\xE2\xE0", false},                              // Москва in Windows-1251
        {"\xC0\xAF", false},                                               // overlong "/"
        {"\xE0\x80\xAF", false},                                          // overlong "/"
        {"\xED\xA0\x80", false},                                          // a surrogate
        {"\xF4\x90\x80\x80", false},                                      // past U+10FFFF
        {"\xD0", false},                                                   // cut
    };
    for (const auto& c : cases) EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CodePage, NamesThatAreNotUtf8ShowAsWindows1251) {
    EXPECT_EQ(nameToUtf8("\xCC\xEE\xF1\xEA\xE2\xE0"), "Москва");
    // Already valid UTF-8, so it must not be converted a second time.
    EXPECT_EQ(nameToUtf8("Москва"), "Москва");
    EXPECT_EQ(nameToUtf8("Kiev-Fastov"), "Kiev-Fastov");
    // The name written back into a Windows-1251 file is the name's own bytes.
    EXPECT_EQ(utf8ToCp1251(nameToUtf8("\xCC\xEE\xF1\xEA\xE2\xE0 \x98")), "\xCC\xEE\xF1\xEA\xE2\xE0 \x98");
}

}  // namespace

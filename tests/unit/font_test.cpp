// The bitmap font file reader and the measuring of text: pure arithmetic,
// no rendering context.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "resources/font_file.h"
#include "resources/fonts.h"
#include "test_support/font_fixtures.h"
#include "util/little_endian.h"
#include "vornix.h"

namespace {

using vx::FontFile;
using vx::FontFileStatus;
using vx::GlyphRect;

// Overwrites four bytes in place, so the file keeps its length and only the chosen field changes.
// Negative values go in as their two's complement bits. The offset must lie within the string,
// since replace throws beyond its end.
void putLE32(std::string& bytes, size_t offset, int32_t v) {
    std::string field;
    vx::appendLE32(field, static_cast<uint32_t>(v));
    bytes.replace(offset, 4, field);
}
// The glyph table starts at byte 12 with 16 bytes for each code from 32 up: 'A' (65) is at 12 + 33
// * 16 = 540. Codes below 32 have no entry and would wrap to a huge offset.
size_t glyphOffset(unsigned char code) { return 12 + size_t(code - 32) * 16; }

TEST(FontFileTest, ReadsWhatWasWrittenAndIgnoresTrailingBytes) {
    const FontFile made = vx::test::testFont();
    FontFile read;
    // The four extra bytes must not reach the atlas, which the comparison below would show.
    ASSERT_EQ(vx::decodeFontFile(vx::encodeFontFile(made) + "tail", &read), FontFileStatus::Ok);
    EXPECT_EQ(read.width, 32);
    EXPECT_EQ(read.height, 16);
    EXPECT_EQ(read.glyphs, made.glyphs);
    EXPECT_EQ(read.atlas, made.atlas);
    // One byte for each atlas pixel follows the header: 3596 + 512 = 4108 bytes.
    EXPECT_EQ(vx::encodeFontFile(made).size(), vx::kFontHeaderSize + 32 * 16);
    // 12 bytes and 224 glyphs of 16 bytes each.
    EXPECT_EQ(vx::kFontHeaderSize, 3596u);
}

// One way to spoil a good file: damage edits the bytes in place, and expected is the status the
// decoder must then give.
struct BadFile {
    std::string name;
    std::function<void(std::string&)> damage;
    FontFileStatus expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class FontFileDamageTest : public ::testing::TestWithParam<BadFile> {};

// 77 differs from the file's own width of 32, so a decoder that filled in the output before its
// last check had passed would be caught, even when only a late glyph is bad.
TEST_P(FontFileDamageTest, IsRefusedAndLeavesTheOutputAlone) {
    std::string bytes = vx::test::testFontBytes();
    GetParam().damage(bytes);
    FontFile out;
    out.width = 77;
    EXPECT_EQ(vx::decodeFontFile(bytes, &out), GetParam().expected);
    EXPECT_EQ(out.width, 77);
    EXPECT_TRUE(out.atlas.empty());
}

const int32_t kMax = std::numeric_limits<int32_t>::max();

// The cases also pin the order of the checks. Ten zero bytes give BadVersion, so the version is
// judged before the header's length; 65536 x 1 gives BadSize though the atlas is too short as
// well, so the size comes before the atlas length. A width of 65535 still passes the size check
// and fails only as Truncated. The names become parts of test names, so they must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    FontFile, FontFileDamageTest,
    ::testing::Values(
        BadFile{"Empty", [](std::string& b) { b.clear(); }, FontFileStatus::Truncated},
        BadFile{"VersionTwo", [](std::string& b) { b[0] = 2; }, FontFileStatus::BadVersion},
        BadFile{"VersionZeroInAShortFile", [](std::string& b) { b.assign(10, '\0'); }, FontFileStatus::BadVersion},
        BadFile{"HeaderOneByteShort", [](std::string& b) { b.resize(3595); }, FontFileStatus::Truncated},
        BadFile{"AtlasOneByteShort", [](std::string& b) { b.pop_back(); }, FontFileStatus::Truncated},
        BadFile{"AtlasTallerThanTheFile", [](std::string& b) { putLE32(b, 8, 17); }, FontFileStatus::Truncated},
        // width x height would wrap in 32 bits; the file is far too short for it.
        BadFile{"HugeAtlas", [](std::string& b) { putLE32(b, 4, 65535); putLE32(b, 8, 65535); },
                FontFileStatus::Truncated},
        BadFile{"NegativeWidth", [](std::string& b) { putLE32(b, 4, -32); }, FontFileStatus::BadSize},
        BadFile{"NegativeHeight", [](std::string& b) { putLE32(b, 8, -1); }, FontFileStatus::BadSize},
        BadFile{"ZeroWidth", [](std::string& b) { putLE32(b, 4, 0); }, FontFileStatus::BadSize},
        // The whole header and nothing after it: complete as far as it goes, its size is what is wrong.
        BadFile{"HeaderAloneWithZeroWidth", [](std::string& b) { b.resize(3596); putLE32(b, 4, 0); },
                FontFileStatus::BadSize},
        BadFile{"WiderThanATexture", [](std::string& b) { putLE32(b, 4, 65536); putLE32(b, 8, 1); },
                FontFileStatus::BadSize},
        BadFile{"GlyphLeftOfTheAtlas", [](std::string& b) { putLE32(b, glyphOffset('A'), -1); },
                FontFileStatus::GlyphOutside},
        BadFile{"GlyphAboveTheAtlas", [](std::string& b) { putLE32(b, glyphOffset('~') + 4, -3); },
                FontFileStatus::GlyphOutside},
        BadFile{"GlyphPastTheRightEdge", [](std::string& b) { putLE32(b, glyphOffset('B') + 8, 21); },
                FontFileStatus::GlyphOutside},
        BadFile{"GlyphPastTheBottom", [](std::string& b) { putLE32(b, glyphOffset('B') + 12, 17); },
                FontFileStatus::GlyphOutside},
        BadFile{"GlyphNegativeWidth", [](std::string& b) { putLE32(b, glyphOffset('C') + 8, -4); },
                FontFileStatus::GlyphOutside},
        BadFile{"LastGlyphNegativeHeight", [](std::string& b) { putLE32(b, glyphOffset(255) + 12, -1); },
                FontFileStatus::GlyphOutside},
        // x + w wraps to a small number in 32 bits.
        BadFile{"GlyphWrapsAround", [](std::string& b) { putLE32(b, glyphOffset('D'), kMax); putLE32(b, glyphOffset('D') + 8, 2); },
                FontFileStatus::GlyphOutside}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// The far edges are inclusive: x + w may equal the width, 0 + 32 = 32, and an empty glyph may sit
// at x = 32, one past the last column.
TEST(FontFileTest, GlyphsTouchingTheAtlasEdgesAreInside) {
    std::string bytes = vx::test::testFontBytes();
    putLE32(bytes, glyphOffset('~'), 0);
    putLE32(bytes, glyphOffset('~') + 4, 0);
    putLE32(bytes, glyphOffset('~') + 8, 32);
    putLE32(bytes, glyphOffset('~') + 12, 16);
    putLE32(bytes, glyphOffset('}'), 32);  // empty, at the right edge
    FontFile out;
    ASSERT_EQ(vx::decodeFontFile(bytes, &out), FontFileStatus::Ok);
    EXPECT_EQ(out.glyphs['~' - 32], (GlyphRect{0, 0, 32, 16}));
}

// ---- Measuring ----

class TextMeasureTest : public ::testing::Test {
protected:
    // Fills the record by hand from the fixture font, without a texture, as measuring needs just
    // the glyph rectangles.
    void SetUp() override {
        const FontFile f = vx::test::testFont();
        font.Loaded = true;
        font.Width = f.width;
        font.Height = f.height;
        font.Glyphs = f.glyphs;
    }
    // Collects the pen position of each glyph visited. Skipped codes leave no entry, so the result
    // can be shorter than the text.
    std::vector<int32_t> pens(std::string_view text, double scale) const {
        std::vector<int32_t> out;
        vx::forEachGlyph(font, text, scale, [&](int32_t pen, const GlyphRect&) { out.push_back(pen); });
        return out;
    }
    // GoogleTest builds a new fixture for each test, so a test may change glyphs without affecting
    // the others.
    vx::TFontRecord font;
};

// A is 10 wide, B 7 and D 5. Rounding comes after the sum: "AB" at 0.5 is 17 * 0.5 = 8.5, so 8,
// while rounding each glyph first would give 5 + 4 = 9.
TEST_F(TextMeasureTest, WidthSumsGlyphsThenRoundsHalvesToEven) {
    EXPECT_EQ(vx::textWidth(font, "AB", 1.0), 17);
    EXPECT_EQ(vx::textWidth(font, "AB", 0.5), 8);   // 8.5
    EXPECT_EQ(vx::textWidth(font, "ABB", 0.5), 12);  // 12.0
    EXPECT_EQ(vx::textWidth(font, "D", 0.5), 2);     // 2.5
    EXPECT_EQ(vx::textWidth(font, "DDD", 0.5), 8);   // 7.5
    EXPECT_EQ(vx::textWidth(font, "A B", 1.0), 23);  // the space advances 6
    EXPECT_EQ(vx::textWidth(font, "AB", 1.5), 26);   // 25.5
}

TEST_F(TextMeasureTest, HeightIsTheTallestGlyphScaled) {
    // 12, 16 and 9 high: 16 x 1.5.
    EXPECT_EQ(vx::textHeight(font, "ABD", 1.5), 24);
    EXPECT_EQ(vx::textHeight(font, "AD", 1.0), 12);
    EXPECT_EQ(vx::textHeight(font, "D", 0.5), 4);  // 4.5
    // A space advances the pen but has no height.
    EXPECT_EQ(vx::textHeight(font, " ", 1.0), 0);
}

TEST_F(TextMeasureTest, EmptyTextAndControlCodesMeasureNothing) {
    EXPECT_EQ(vx::textWidth(font, "", 1.0), 0);
    EXPECT_EQ(vx::textHeight(font, "", 1.0), 0);
    EXPECT_EQ(vx::textWidth(font, "\x01\x1F\t", 1.0), 0);
    EXPECT_EQ(vx::textHeight(font, "\x01\x1F\t", 1.0), 0);
    // A line feed neither advances nor starts a new line: 10 + 7.
    EXPECT_EQ(vx::textWidth(font, "A\nB", 1.0), 17);
    EXPECT_TRUE(pens("\x01\x1F", 1.0).empty());
}

TEST_F(TextMeasureTest, PensAreRoundedPrefixWidths) {
    EXPECT_EQ(pens("AB", 1.0), (std::vector<int32_t>{0, 10}));
    EXPECT_EQ(pens("AB", 0.5), (std::vector<int32_t>{0, 5}));
    // Prefixes 0, 5, 10, 15 at 0.5: 0, 2 (2.5), 5, 8 (7.5): never accumulated.
    EXPECT_EQ(pens("DDDD", 0.5), (std::vector<int32_t>{0, 2, 5, 8}));
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \x02 escape.
    EXPECT_EQ(pens("A\x02" "B", 1.0), (std::vector<int32_t>{0, 10}));
}

// Where char is signed, 0xD9 is -39, so the code has to be taken as unsigned before 32 is
// subtracted to index the table.
TEST_F(TextMeasureTest, CodesAbove127UseTheirOwnGlyphs) {
    font.Glyphs[0xD9 - 32] = {0, 0, 13, 15};  // capital Shcha in Windows-1251
    font.Glyphs[255 - 32] = {0, 0, 3, 1};
    EXPECT_EQ(vx::textWidth(font, "\xD9\xFF", 1.0), 16);
    EXPECT_EQ(vx::textHeight(font, "A\xD9W", 1.0), 15);
}

// Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN must become 0
// and large values be clamped before the cast.
TEST(RoundScaledTest, NearestHalvesToEvenAndClamped) {
    EXPECT_EQ(vx::roundScaled(5, 0.5), 2);
    EXPECT_EQ(vx::roundScaled(7, 0.5), 4);
    EXPECT_EQ(vx::roundScaled(-5, 0.5), -2);
    EXPECT_EQ(vx::roundScaled(3, 0.9), 3);  // 2.7
    EXPECT_EQ(vx::roundScaled(10, std::nan("")), 0);
    EXPECT_EQ(vx::roundScaled(10, 1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(vx::roundScaled(10, -1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(vx::roundScaled(0, std::numeric_limits<double>::infinity()), 0);  // 0 x inf is NaN
}

// append returns the new entry's index, counting from 0. find gives null outside the table, and
// loaded also gives null for an entry whose Loaded flag is unset.
TEST(FontsTableTest, IndexesAreAppendedAndLookupsStayInside) {
    vx::FontsTable table;
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.append(), 0);
    vx::TFontRecord loaded;
    loaded.Loaded = true;
    EXPECT_EQ(table.append(loaded), 1);
    EXPECT_NE(table.find(0), nullptr);
    EXPECT_EQ(table.loaded(0), nullptr);  // in the table, not loaded
    EXPECT_NE(table.loaded(1), nullptr);
    EXPECT_EQ(table.find(-1), nullptr);
    EXPECT_EQ(table.find(2), nullptr);
    EXPECT_EQ(table.loaded(std::numeric_limits<int32_t>::min()), nullptr);
}

// Before start-up there is no rendering context to make a texture in: the
// load refuses with -1 and appends no entry that could alias a later font.
TEST(FontsTableTest, WithoutAContextTheExportsLoadNothing) {
    ASSERT_FALSE(vx::engine().run.glReady);
    // The engine is shared by the whole process, so the count is compared with its earlier value
    // rather than with 0.
    const size_t entries = vx::engine().fonts.size();
    EXPECT_EQ(LoadFontFromFile("missing.fnt"), -1);
    EXPECT_EQ(vx::engine().fonts.size(), entries);
    // These two calls have no result to compare; the test only needs them to return without a
    // context.
    FreeFont(0);
    DrawText2D(0, 0, 0, "AB", 0xFFFFFF, 255, 1.0);
    EXPECT_EQ(GetTextWidth(0, "AB", 1.0), 0);
    EXPECT_EQ(GetTextHeight(0, "AB", 1.0), 0);
}

}  // namespace

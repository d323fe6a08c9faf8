// Each glyph's cell against FreeType's own rendering of the same font: every
// pixel of FreeType's bitmap at its bearing from the pen and its height above
// one baseline that the whole line shares, nothing else in the cell. On an
// italic face (ink past the advance), Cyrillic capitals with their accents
// above the ascender at 12 and 16 px, and a 1-bit bitmap font (PCF).
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontmaker_run.h"

namespace {

const std::string kLiberation = "/usr/share/fonts/truetype/liberation/";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// A glyph as FreeType renders it, its bitmap read by its own pixel mode.
struct FtGlyph {
    bool present = false;
    int advance = 0, left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int col, int row) const { return pixels[size_t(row) * size_t(w) + size_t(col)]; }
};

// Codes 32..255 of Windows-1251, as glibc's iconv reads them.
std::vector<char32_t> cp1251() {
    std::vector<char32_t> out(vx::kGlyphCount, 0);
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 32; code < 256; ++code) {
        char in = char(code);
        char32_t ch = 0;
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(&ch);
        size_t inLeft = 1, outLeft = sizeof ch;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 0) out[size_t(code - 32)] = ch;
    }
    iconv_close(cd);
    return out;
}

std::vector<FtGlyph> freeTypeGlyphs(const std::string& file, int size) {
    std::vector<FtGlyph> out(vx::kGlyphCount);
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&ft), 0);
    EXPECT_EQ(FT_New_Face(ft, file.c_str(), 0, &face), 0) << file;
    if (!face) return out;
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
    const std::vector<char32_t> chars = cp1251();
    for (int i = 0; i < vx::kGlyphCount; ++i) {
        const char32_t ch = chars[size_t(i)];
        const FT_UInt index = ch ? FT_Get_Char_Index(face, ch) : 0;
        if (!ch || (index == 0 && ch != U' ')) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot s = face->glyph;
        FtGlyph& g = out[size_t(i)];
        g.present = true;
        g.advance = int((s->advance.x + 32) >> 6);
        g.left = s->bitmap_left;
        g.top = s->bitmap_top;
        g.w = int(s->bitmap.width);
        g.h = int(s->bitmap.rows);
        g.pixels.resize(size_t(g.w) * size_t(g.h));
        const unsigned char* buf = s->bitmap.buffer;
        const int pitch = s->bitmap.pitch;
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                uint8_t v = 0;
                if (s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    v = (buf[row * pitch + col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
                else if (s->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && s->bitmap.num_grays == 256)
                    v = buf[row * pitch + col];
                else
                    ADD_FAILURE() << "pixel mode " << int(s->bitmap.pixel_mode);
                g.pixels[size_t(row) * size_t(g.w) + size_t(col)] = v;
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    return out;
}

int firstInkRow(const FtGlyph& g) {
    for (int row = 0; row < g.h; ++row)
        for (int col = 0; col < g.w; ++col)
            if (g.at(col, row)) return row;
    return -1;
}

// The share of ink each clipped glyph loses, as the tool reports it.
std::map<int, double> reportedLosses(const std::string& output) {
    std::map<int, double> out;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned code = 0, unicode = 0;
        double percent = 0;
        if (std::sscanf(line.c_str(), "fontmaker: warning: glyph 0x%X (U+%X) loses %lf%%", &code, &unicode, &percent) == 3)
            out[int(code)] = percent;
    }
    return out;
}

struct InkCase {
    const char* name;
    std::string file;
    int size;
    bool widen;
};

void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class GlyphInkTest : public ::testing::TestWithParam<InkCase> {
protected:
    vx::test::WorkDir dir;
};

TEST_P(GlyphInkTest, EveryCellHoldsFreeTypesBitmapOnOneBaseline) {
    const InkCase& c = GetParam();
    const vx::test::FontMakerRun run = vx::test::runFontMaker("--codepage CP1251 --size " + std::to_string(c.size) +
                                                              (c.widen ? " --widen " : " ") + c.file + " out.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Font file: " + c.file + "\n"), std::string::npos) << run.output;
    const vx::FontFile f = vx::test::readFontFile("out.fnt");
    const std::vector<FtGlyph> ft = freeTypeGlyphs(c.file, c.size);
    const std::map<int, double> reported = reportedLosses(run.output);

    // The baseline, from the top row of ink in the cell of each glyph that
    // sits whole in its cell: one row for all of them.
    int baseline = -1, lineHeight = -1, compared = 0;
    const auto cellAt = [&](const vx::GlyphRect& r, int x, int y) {
        return f.atlas[size_t(r.y + y) * size_t(f.width) + size_t(r.x + x)];
    };
    for (int i = 0; i < vx::kGlyphCount; ++i) {
        const FtGlyph& g = ft[size_t(i)];
        const vx::GlyphRect& r = f.glyphs[size_t(i)];
        const int before = c.widen ? std::max(0, -g.left) : 0;
        const int inkRow = g.present ? firstInkRow(g) : -1;
        if (inkRow < 0 || before + g.left < 0 || before + g.left + g.w > r.w) continue;
        int cellRow = -1;
        for (int y = 0; y < r.h && cellRow < 0; ++y)
            for (int x = 0; x < r.w; ++x)
                if (cellAt(r, x, y)) {
                    cellRow = y;
                    break;
                }
        const int glyphBaseline = cellRow - inkRow + g.top;
        if (baseline < 0) baseline = glyphBaseline;
        ASSERT_EQ(glyphBaseline, baseline) << "code " << i + 32;
    }
    ASSERT_GE(baseline, 0);

    std::map<int, double> lost;
    for (int i = 0; i < vx::kGlyphCount; ++i) {
        const FtGlyph& g = ft[size_t(i)];
        const vx::GlyphRect& r = f.glyphs[size_t(i)];
        const int code = i + 32;
        if (!g.present) {
            EXPECT_EQ(r.w, 0) << code;
            continue;
        }
        const int before = c.widen ? std::max(0, -g.left) : 0;
        const int after = c.widen ? std::max(0, g.left + g.w - g.advance) : 0;
        ASSERT_EQ(r.w, g.advance + before + after) << "code " << code;
        if (r.w == 0) continue;
        if (lineHeight < 0) lineHeight = r.h;
        ASSERT_EQ(r.h, lineHeight) << "code " << code;
        const auto cell = [&](int x, int y) { return cellAt(r, x, y); };

        std::vector<int> want(size_t(r.w) * size_t(r.h), 0);
        long long total = 0, cut = 0;
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                const int x = before + g.left + col, y = baseline - g.top + row;
                total += g.at(col, row);
                ASSERT_TRUE(y >= 0 && y < r.h) << "code " << code << ": ink above or below the line";
                if (x < 0 || x >= r.w)
                    cut += g.at(col, row);
                else
                    want[size_t(y) * size_t(r.w) + size_t(x)] = g.at(col, row);
            }
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                ASSERT_EQ(int(cell(x, y)), want[size_t(y) * size_t(r.w) + size_t(x)])
                    << "code " << code << " at " << x << "," << y;
        ++compared;
        if (cut) lost[code] = 100.0 * double(cut) / double(total);
    }
    EXPECT_GT(compared, 90);
    // What is cut off is what the tool reports, glyph by glyph.
    ASSERT_EQ(reported.size(), lost.size()) << run.output;
    for (const auto& [code, percent] : lost) {
        ASSERT_EQ(reported.count(code), 1u) << "code " << code << " loses " << percent << "% unreported";
        EXPECT_NEAR(reported.at(code), percent, 0.006) << code;
    }
    if (c.widen) {
        EXPECT_TRUE(lost.empty());
    }
}

// Italics overhang their advance on both sides; at 12 and 16 px the accents
// of Ё Й Ї Ѓ Ќ Ў stand above the ascender; 6x13 comes 1 bit a pixel.
INSTANTIATE_TEST_SUITE_P(
    Fonts, GlyphInkTest,
    ::testing::Values(InkCase{"LiberationSerifItalic20Widened", kLiberation + "LiberationSerif-Italic.ttf", 20, true},
                      InkCase{"LiberationSerifItalic20Reported", kLiberation + "LiberationSerif-Italic.ttf", 20, false},
                      InkCase{"DejaVuSerifItalic24Widened", kDejaVu + "DejaVuSerif-Italic.ttf", 24, true},
                      InkCase{"LiberationSans12", kLiberation + "LiberationSans-Regular.ttf", 12, false},
                      InkCase{"LiberationSans16", kLiberation + "LiberationSans-Regular.ttf", 16, false},
                      InkCase{"LiberationSans12Widened", kLiberation + "LiberationSans-Regular.ttf", 12, true},
                      InkCase{"Pcf6x13Cyrillic", "/usr/share/fonts/X11/misc/6x13.pcf.gz", 13, false}),
    [](const ::testing::TestParamInfo<InkCase>& i) { return std::string(i.param.name); });

// The capitals whose accents the ascender cut off keep every pixel of them.
TEST(GlyphInkTest, AccentedCyrillicCapitalsReachAboveTheAscender) {
    vx::test::WorkDir dir;
    const std::string file = kLiberation + "LiberationSans-Regular.ttf";
    ASSERT_EQ(vx::test::runFontMaker("--codepage CP1251 --size 12 --widen " + file + " out.fnt").exitCode, 0);
    const vx::FontFile f = vx::test::readFontFile("out.fnt");
    const std::vector<FtGlyph> ft = freeTypeGlyphs(file, 12);
    int inkA = 0;
    for (const uint8_t v : ft[0xC0 - 32].pixels) inkA += v;
    for (const int code : {0xA8, 0xC9, 0xAF, 0x81, 0x8D, 0xA1}) {  // Ё Й Ї Ѓ Ќ Ў
        const FtGlyph& g = ft[size_t(code - 32)];
        EXPECT_GT(g.top, ft[0xC0 - 32].top) << code;  // higher than the capital A
        long long want = 0, got = 0;
        for (const uint8_t v : g.pixels) want += v;
        const vx::GlyphRect& r = f.glyphs[size_t(code - 32)];
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) got += f.atlas[size_t(r.y + y) * size_t(f.width) + size_t(r.x + x)];
        EXPECT_EQ(got, want) << code;
    }
    EXPECT_GT(inkA, 0);
}

}  // namespace

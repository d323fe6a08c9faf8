// fontmaker on DejaVu (FreeType rasterises, fontconfig finds families): the
// file it writes, the atlas packing, the code page, outlines, and the text
// the engine draws from it compared with the atlas pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fontmaker_run.h"
#include "resources/font_file.h"
#include "resources/fonts.h"
#include "test_support/drawing_fixture.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

// Drives the tool from its command line and judges it by exit code, printed text and the files it
// leaves. Tests run make first and check its exit code before they decode a file, then look cells
// up by character code with glyph and sum their ink with coverageSum. The last test also loads the
// file into the engine, draws with it and reads the screen back against the same atlas.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Made = vx::test::FontMakerRun;
Made make(const std::string& args) { return vx::test::runFontMaker(args); }
vx::FontFile readFont(const std::string& path) { return vx::test::readFontFile(path); }

// Cells are stored from code 32 on, so 'A' (65) is entry 33. The code must be 32 or more, or the
// index falls outside the table.
const vx::GlyphRect& glyph(const vx::FontFile& f, unsigned char code) { return f.glyphs[code - 32]; }

// Adds up the atlas bytes inside one cell. Zero means a blank cell; two different sums prove two
// different pictures, but equal sums would not prove the same one.
int coverageSum(const vx::FontFile& f, unsigned char code) {
    const vx::GlyphRect& g = glyph(f, code);
    int sum = 0;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x) sum += f.atlas[size_t(y) * size_t(f.width) + size_t(x)];
    return sum;
}

class FontMakerTest : public ::testing::Test {
protected:
    vx::test::WorkDir dir;
};

TEST_F(FontMakerTest, WritesAFontWithEveryGlyphApartInItsAtlas) {
    const Made m = make("--size 20 --preview preview.tga " + kDejaVu + " sans.fnt");
    ASSERT_EQ(m.exitCode, 0) << m.output;
    const vx::FontFile f = readFont("sans.fnt");
    EXPECT_NE(m.output.find("Atlas " + std::to_string(f.width) + "x" + std::to_string(f.height)), std::string::npos)
        << m.output;

    // ImageMagick reads the preview as the atlas.
    FILE* p = popen("identify -format '%w %h' preview.tga", "r");
    char size[64] = {};
    ASSERT_NE(p, nullptr);
    ASSERT_NE(std::fgets(size, sizeof size, p), nullptr);
    pclose(p);
    // The format given to identify ends without a newline, so the text can be compared whole.
    EXPECT_EQ(std::string(size), std::to_string(f.width) + " " + std::to_string(f.height));

    // A pixel of space between neighbours and around the edge.
    for (int a = 0; a < vx::kGlyphCount; ++a) {
        const vx::GlyphRect& r = f.glyphs[size_t(a)];
        // Zero width marks a code without a glyph, which has no cell to keep apart.
        if (r.w == 0) continue;
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.w, f.width - 1);
        EXPECT_LE(r.y + r.h, f.height - 1);
        for (int b = a + 1; b < vx::kGlyphCount; ++b) {
            const vx::GlyphRect& s = f.glyphs[size_t(b)];
            if (s.w == 0) continue;
            // One free pixel on either axis is enough: a cell with x 1 and width 9 ends before
            // column 10, so a neighbour to its right must start at 11 or later.
            const bool apart = r.x + r.w + 1 <= s.x || s.x + s.w + 1 <= r.x || r.y + r.h + 1 <= s.y ||
                               s.y + s.h + 1 <= r.y;
            EXPECT_TRUE(apart) << "glyphs " << a + 32 << " and " << b + 32;
        }
    }
    // One line high for every glyph; Latin and Cyrillic (Windows-1251) drawn.
    EXPECT_EQ(glyph(f, 'A').h, glyph(f, 'g').h);
    EXPECT_EQ(glyph(f, 0xDF).h, glyph(f, 'A').h);  // capital Ya
    EXPECT_GT(coverageSum(f, 'A'), 0);
    EXPECT_GT(coverageSum(f, 0xDF), 0);
    EXPECT_GT(coverageSum(f, 0xE6), 0);  // small zhe
    EXPECT_EQ(coverageSum(f, ' '), 0);
    EXPECT_GT(glyph(f, ' ').w, 0);       // a space advances
    EXPECT_EQ(glyph(f, 0x98).w, 0);      // no character in Windows-1251
    EXPECT_GT(glyph(f, 'W').w, glyph(f, 'i').w);
}

TEST_F(FontMakerTest, FindsFamiliesThroughFontconfigAndTakesOtherCodePages) {
    // The command goes through a shell, so the inner quotes keep the family name one argument.
    Made m = make("--size 14 'DejaVu Sans Mono' mono.fnt");
    ASSERT_EQ(m.exitCode, 0) << m.output;
    EXPECT_NE(m.output.find("DejaVuSansMono.ttf"), std::string::npos) << m.output;
    const vx::FontFile mono = readFont("mono.fnt");
    // In a monospaced face each printable ASCII glyph must be as wide as M.
    for (unsigned char c = 33; c < 127; ++c) EXPECT_EQ(glyph(mono, c).w, glyph(mono, 'M').w) << c;

    // In Latin-1, 0xDF is sharp s, not Ya: a narrower glyph.
    m = make("--size 14 --codepage ISO-8859-1 'DejaVu Sans Mono' latin1.fnt");
    ASSERT_EQ(m.exitCode, 0) << m.output;
    const vx::FontFile latin1 = readFont("latin1.fnt");
    EXPECT_NE(coverageSum(latin1, 0xDF), coverageSum(mono, 0xDF));
}

TEST_F(FontMakerTest, OutlineCoversTheGlyphItFramesInTheSameCell) {
    ASSERT_EQ(make("--size 16 --outline 2 " + kDejaVu + " outline.fnt").exitCode, 0);
    // Padding of 2 enlarges the cell as an outline of 2 does but adds no ink, so the two files can
    // be compared at equal offsets within a cell.
    ASSERT_EQ(make("--size 16 --pad 2 " + kDejaVu + " padded.fnt").exitCode, 0);
    const vx::FontFile outline = readFont("outline.fnt"), padded = readFont("padded.fnt");
    for (unsigned char c : {(unsigned char)'A', (unsigned char)'g', (unsigned char)0xC6}) {
        const vx::GlyphRect& o = glyph(outline, c);
        const vx::GlyphRect& p = glyph(padded, c);
        ASSERT_EQ(o.w, p.w);
        ASSERT_EQ(o.h, p.h);
        int grown = 0;
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) {
                // The cell may lie elsewhere in each atlas, so each side uses its own origin and
                // row width.
                const uint8_t a = outline.atlas[size_t(o.y + y) * size_t(outline.width) + size_t(o.x + x)];
                const uint8_t b = padded.atlas[size_t(p.y + y) * size_t(padded.width) + size_t(p.x + x)];
                ASSERT_GE(a, b) << c;
                // Counts the pixels the outline brightened; without this, an outline that did
                // nothing would pass.
                grown += a > b;
            }
        EXPECT_GT(grown, 10) << c;
    }
}

TEST_F(FontMakerTest, RefusesWhatItCannotMake) {
    // Exit code 2 stands for a command line that is refused, here for want of an output name; 1 is
    // for well-formed requests that fail on their code page or font.
    EXPECT_EQ(make(kDejaVu).exitCode, 2);
    EXPECT_EQ(make("--size 0 " + kDejaVu + " x.fnt").exitCode, 2);
    EXPECT_EQ(make("--outline 1 --pad 1 " + kDejaVu + " x.fnt").exitCode, 2);
    EXPECT_EQ(make("--codepage NO-SUCH-PAGE " + kDejaVu + " x.fnt").exitCode, 1);
    vx::test::writeFileBytes("junk.ttf", "not a font");
    EXPECT_EQ(make("junk.ttf x.fnt").exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists("x.fnt"));
}

// The code page is named as the engine names it, on the command line and
// in VORNIX_CODEPAGE: a number is a Windows code page.
TEST_F(FontMakerTest, TakesCodePagesByTheNamesTheEngineTakes) {
    ASSERT_EQ(make("--size 14 " + kDejaVu + " cp1251.fnt").exitCode, 0);
    const std::string cp1251 = vx::test::readFileBytes("cp1251.fnt");
    const char* names[] = {"1252", "CP1252", "windows-1252"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Made m = make(std::string("--size 14 --codepage ") + name + " " + kDejaVu + " " + name + ".fnt");
        ASSERT_EQ(m.exitCode, 0) << m.output;
        // The first name writes 1252.fnt and is compared with itself; the later names and the
        // environment run are measured against that file, so "1252" must stay in the list.
        EXPECT_EQ(vx::test::readFileBytes(std::string(name) + ".fnt"), vx::test::readFileBytes("1252.fnt"));
    }
    setenv("VORNIX_CODEPAGE", "1252", 1);
    Made fromEnvironment = make("--size 14 " + kDejaVu + " env.fnt");
    // The child process inherits the variable, so it is cleared before the assertion can leave the
    // test and pass it on to later runs.
    unsetenv("VORNIX_CODEPAGE");
    ASSERT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.output;
    EXPECT_EQ(vx::test::readFileBytes("env.fnt"), vx::test::readFileBytes("1252.fnt"));
    // 0xC6 is AE in 1252 and Zhe in 1251: another glyph.
    EXPECT_NE(coverageSum(readFont("1252.fnt"), 0xC6), coverageSum(readFont("cp1251.fnt"), 0xC6));
    EXPECT_NE(vx::test::readFileBytes("1252.fnt"), cp1251);

    // The digits at the start of 12x52 must not be taken for a number on their own.
    for (const char* bad : {"12x52", "0", "latin1"}) {
        SCOPED_TRACE(bad);
        Made m = make(std::string("--codepage ") + bad + " " + kDejaVu + " bad.fnt");
        EXPECT_EQ(m.exitCode, 1);
        EXPECT_NE(m.output.find(std::string("unknown code page \"") + bad + "\""), std::string::npos) << m.output;
    }
}

// The engine draws what FreeType rasterised: white text on black shows each
// glyph's coverage at its pen position.
class FontMakerDrawTest : public vx::test::DrawingTest {
protected:
    vx::test::WorkDir dir;
};

TEST_F(FontMakerDrawTest, DrawnTextIsTheAtlasCoverageAtEachPen) {
    ASSERT_EQ(make("--size 24 " + kDejaVu + " sans.fnt").exitCode, 0);
    const vx::FontFile f = readFont("sans.fnt");
    vx::freeAllFonts();
    const int32_t font = LoadFontFromFile("sans.fnt");
    ASSERT_NE(vx::engine().fonts.loaded(font), nullptr);
    const std::string text = "Hg\xC6";  // H, g, capital Zhe
    Begin2D();
    DrawText2D(font, 10, 20, text.c_str(), 0xFFFFFF, 255, 1.0);
    End2D();
    int pen = 10, compared = 0, lit = 0;
    // The loop variable is unsigned so that 0xC6 stays 198 and finds entry 166; as a signed char
    // it would be negative.
    for (unsigned char c : text) {
        const vx::GlyphRect& g = glyph(f, c);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const int want = f.atlas[size_t(g.y + y) * size_t(f.width) + size_t(g.x + x)];
                // White on black makes the red channel equal the coverage: 128 in the atlas should
                // read about 128 on screen.
                const int got = screenPixel(pen + x, 20 + y)[0];
                ASSERT_NEAR(got, want, 2) << "glyph " << int(c) << " at " << x << "," << y;
                ++compared;
                lit += want > 0;
            }
        // The cell width is also the advance, so the final pen less its start of 10 is the text
        // width expected below.
        pen += g.w;
    }
    EXPECT_EQ(GetTextWidth(font, text.c_str(), 1.0), pen - 10);
    EXPECT_EQ(GetTextHeight(font, text.c_str(), 1.0), glyph(f, 'H').h);
    // A blank atlas would match a blank screen, so a minimum of lit and compared pixels is
    // required.
    EXPECT_GT(lit, 100);
    EXPECT_GT(compared, 1000);
    vx::freeAllFonts();
}

}  // namespace

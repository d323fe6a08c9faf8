// Bitmap fonts on the real context: loading and its failures (boxes, log
// lines, table indexes), then text drawn on the 2D layer read back pixel by
// pixel from one table of cases, and the glyph quads as OpenGL receives them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/fonts.h"
#include "test_support/drawing_fixture.h"
#include "test_support/font_fixtures.h"
#include "test_support/resource_test_support.h"
#include "util/little_endian.h"
#include "vornix.h"

namespace {

using vx::test::BoxCapture;
using vx::test::Rgba;
using namespace vx::test;  // colours

constexpr uint32_t kRedColor = 0x0000FF, kGreenColor = 0x00FF00, kWhiteColor = 0xFFFFFF;

class FontTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        vx::freeAllFonts();
        write("test.fnt", testFontBytes());
    }
    void TearDown() override {
        vx::freeAllFonts();
        DrawingTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) { writeFileBytes(dir.path(name), bytes); }
    static std::vector<uint8_t> textureAlpha(GLuint texture) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<uint8_t> bytes(size_t(w) * size_t(h));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        return bytes;
    }
    WorkDir dir;
};

TEST_F(FontTest, LoadsIntoAnAlphaTextureOfTheAtlas) {
    BoxCapture boxes;
    const int32_t font = LoadFontFromFile("test.fnt");
    EXPECT_EQ(boxes.take(), "");
    ASSERT_EQ(font, 0);
    const vx::TFontRecord* r = vx::engine().fonts.loaded(font);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Width, 32);
    EXPECT_EQ(r->Height, 16);
    EXPECT_EQ(r->Glyphs['B' - 32], (vx::GlyphRect{12, 0, 7, 16}));
    EXPECT_EQ(textureAlpha(r->Texture), testFont().atlas);
    EXPECT_EQ(dir.log(), "Font \"test.fnt\" loaded successfully.\r\n");
    // Font textures have no record in the texture table.
    TTextureInfo info{};
    GetTextureInfo(&info, r->Texture);
    EXPECT_EQ(info.Texture, 0u);
}

TEST_F(FontTest, IndexesStayWhenAFontIsFreed) {
    EXPECT_EQ(LoadFontFromFile("test.fnt"), 0);
    EXPECT_EQ(LoadFontFromFile("TEST.FNT"), 1);  // file names match in any case
    const GLuint texture0 = vx::engine().fonts.find(0)->Texture;
    FreeFont(0);
    EXPECT_FALSE(glIsTexture(texture0));
    EXPECT_EQ(GetTextWidth(0, "AB", 1.0), 0);
    EXPECT_EQ(GetTextWidth(1, "AB", 1.0), 17);
    EXPECT_EQ(LoadFontFromFile("test.fnt"), 2);
    // Freeing again deletes nothing: the name may already belong to another texture.
    const GLuint other = vx::engine().fonts.find(2)->Texture;
    vx::engine().fonts.find(0)->Texture = other;
    FreeFont(0);
    EXPECT_TRUE(glIsTexture(other));
    FreeFont(7);
    FreeFont(-1);

    dir.clearLog();
    vx::freeAllFonts();
    EXPECT_EQ(dir.log(), "2 Fonts has been freed.\r\n");
    EXPECT_EQ(vx::engine().fonts.size(), 0u);
    EXPECT_FALSE(glIsTexture(other));
}

struct LoadFailure {
    std::string name;
    std::function<void(std::string&)> damage;  // null: the file is missing
    std::string text;                          // of the box and the log line
};
void PrintTo(const LoadFailure& c, std::ostream* out) { *out << c.name; }

class FontLoadFailureTest : public FontTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(FontLoadFailureTest, ShowsOneBoxLogsItAndAppendsAnEntryThatIsNotLoaded) {
    const LoadFailure& c = GetParam();
    ASSERT_EQ(LoadFontFromFile("test.fnt"), 0);  // a loaded font that a failure must not alias
    dir.clearLog();
    if (c.damage) {
        std::string bytes = testFontBytes();
        c.damage(bytes);
        write("bad.fnt", bytes);
    }
    BoxCapture boxes;
    const int32_t index = LoadFontFromFile("bad.fnt");
    EXPECT_EQ(boxes.take(), "[FONT Unit] " + c.text + "\n");
    EXPECT_EQ(dir.log(), c.text + "\r\n");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(vx::engine().fonts.size(), 2u);
    EXPECT_EQ(vx::engine().fonts.loaded(index), nullptr);
    EXPECT_EQ(GetTextWidth(index, "AB", 1.0), 0);
    EXPECT_EQ(GetTextHeight(index, "AB", 1.0), 0);
    Begin2D();
    DrawText2D(index, 0, 0, "ABABAB", kWhiteColor, 255, 4.0);
    End2D();
    EXPECT_EQ(litPixels(0, 0, 256, 256), 0);
}

void field(std::string& b, size_t offset, int32_t v) {
    std::string f;
    vx::appendLE32(f, static_cast<uint32_t>(v));
    b.replace(offset, 4, f);
}

INSTANTIATE_TEST_SUITE_P(
    Font, FontLoadFailureTest,
    ::testing::Values(
        LoadFailure{"Missing", nullptr, "File \"bad.fnt\" not found!"},
        LoadFailure{"Version", [](std::string& b) { b[0] = 3; }, "Incorrect font(\"bad.fnt\") version!"},
        LoadFailure{"ShortAtlas", [](std::string& b) { b.resize(b.size() - 5); },
                    "Incomplete font(\"bad.fnt\") file!"},
        LoadFailure{"ShortHeader", [](std::string& b) { b.resize(100); }, "Incomplete font(\"bad.fnt\") file!"},
        LoadFailure{"NegativeSize", [](std::string& b) { field(b, 4, -32); },
                    "Incorrect font(\"bad.fnt\") atlas size!"},
        LoadFailure{"GlyphOutside", [](std::string& b) { field(b, 12 + ('A' - 32) * 16 + 8, 40); },
                    "Incorrect font(\"bad.fnt\") glyph rectangle!"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

TEST_F(FontTest, IndexesOutsideTheTableDrawAndMeasureNothing) {
    ASSERT_EQ(LoadFontFromFile("test.fnt"), 0);
    Begin2D();
    for (int32_t index : {-1, 1, 1000, INT32_MIN}) DrawText2D(index, 10, 10, "ABCD", kWhiteColor, 255, 1.0);
    DrawText2D(0, 10, 10, "", kWhiteColor, 255, 1.0);
    DrawText2D(0, 10, 10, nullptr, kWhiteColor, 255, 1.0);
    End2D();
    EXPECT_EQ(litPixels(0, 0, 256, 256), 0);
    EXPECT_EQ(GetTextWidth(1, "AB", 1.0), 0);
    EXPECT_EQ(GetTextHeight(-1, "AB", 1.0), 0);
    EXPECT_EQ(GetTextWidth(0, nullptr, 1.0), 0);
}

TEST_F(FontTest, MeasuresThroughTheExports) {
    ASSERT_EQ(LoadFontFromFile("test.fnt"), 0);
    EXPECT_EQ(GetTextWidth(0, "AB", 1.0), 17);
    EXPECT_EQ(GetTextWidth(0, "AB", 0.5), 8);
    EXPECT_EQ(GetTextHeight(0, "ABD", 1.5), 24);
    EXPECT_EQ(GetTextWidth(0, "", 1.0), 0);
    EXPECT_EQ(GetTextHeight(0, "", 1.0), 0);
    EXPECT_EQ(GetTextWidth(0, "\x01\x02", 1.0), 0);
}

// ---- Drawn text, pixel by pixel ----

struct Probe {
    int x, y;  // screen pixels, origin top-left
    Rgba expected;
    int tolerance = 3;
};
struct TextCase {
    std::string name;
    std::function<void()> draw;  // between Begin2D and End2D, font 0 loaded
    std::vector<Probe> probes;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

constexpr Rgba rgb(int r, int g, int b) { return Rgba{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

const std::vector<TextCase>& textCases() {
    static const std::vector<TextCase> cases = {
        // A covers (20..29, 30..41), B follows at pen 30: (30..36, 30..45).
        {"PlacementAtScale1", [] { DrawText2D(0, 20, 30, "AB", kRedColor, 255, 1.0); },
         {{20, 30, kRed}, {29, 41, kRed}, {30, 30, kRed}, {36, 45, kRed}, {19, 35, kBlack}, {25, 29, kBlack},
          {25, 42, kBlack}, {37, 35, kBlack}, {33, 46, kBlack}}},
        // Each glyph is halved about the centre of its own box: A (25, 36)
        // becomes 22.5..27.5 x 33..39; B's pen is 20 + 5 (10 x 0.5) and its box
        // (25..32, 30..46) shrinks to 26.75..30.25 x 34..42.
        {"Scale0_5AboutEachGlyphsBox", [] { DrawText2D(0, 20, 30, "AB", kRedColor, 255, 0.5); },
         {{23, 33, kRed}, {24, 38, kRed}, {21, 35, kBlack}, {24, 32, kBlack}, {24, 40, kBlack}, {29, 41, kRed},
          {29, 33, kBlack}, {29, 42, kBlack}, {31, 38, kBlack}}},
        // At 1.5: A spans 17.5..32.5 x 27..45; B's pen is 20 + 15, its box
        // (35..42, 30..46) grows to 33.25..43.75 x 26..50.
        {"Scale1_5AboutEachGlyphsBox", [] { DrawText2D(0, 20, 30, "AB", kRedColor, 255, 1.5); },
         // Probes keep a texel and a half from the edges, where filtering blends.
         {{19, 29, kRed}, {30, 42, kRed}, {16, 36, kBlack}, {25, 25, kBlack}, {25, 46, kBlack}, {35, 28, kRed},
          {41, 47, kRed}, {34, 24, kBlack}, {45, 40, kBlack}, {38, 51, kBlack}}},
        {"ControlCodesTakeNoSpace", [] { DrawText2D(0, 20, 30, "A\x01\x1F" "B", kRedColor, 255, 1.0); },
         {{29, 41, kRed}, {30, 30, kRed}, {36, 45, kRed}, {37, 35, kBlack}}},
        {"SpaceAdvances", [] { DrawText2D(0, 20, 30, "A B", kGreenColor, 255, 1.0); },
         {{29, 35, kGreen}, {30, 35, kBlack}, {35, 35, kBlack}, {36, 35, kGreen}, {42, 45, kGreen},
          {43, 35, kBlack}}},
        {"ColourTimesCoverage", [] { DrawText2D(0, 100, 100, "C", kWhiteColor, 255, 1.0); },
         {{100, 100, rgb(128, 128, 128)}, {103, 103, rgb(128, 128, 128)}, {104, 100, kBlack}}},
        {"AlphaTimesCoverage", [] { DrawText2D(0, 100, 100, "AC", kGreenColor, 128, 1.0); },
         {{105, 105, rgb(0, 128, 0)}, {111, 101, rgb(0, 64, 0)}}},
        {"BlendsOverWhatIsThere",
         [] {
             DrawRectangle2D(0, 0, 256, 256, 0x646464, 255, 1);
             DrawText2D(0, 100, 100, "A", kRedColor, 128, 1.0);
         },
         {{105, 105, rgb(178, 50, 50)}, {120, 105, rgb(100, 100, 100)}}},
        // Glyphs are only skipped off screen; text starting left of it still shows.
        {"PartlyOffScreen", [] { DrawText2D(0, -15, 0, "AB", kRedColor, 255, 1.0); },
         {{0, 5, kRed}, {1, 15, kRed}, {2, 5, kBlack}}},
        // The second pen is past 32 bits (clamped width plus X): off every
        // screen, not wrapped round onto it, though its huge quad would cover it.
        {"PensPast32BitsDrawNothing", [] { DrawText2D(0, INT32_MAX, 0, "AA", kRedColor, 255, 1e9); },
         {{0, 0, kBlack}, {128, 128, kBlack}, {255, 255, kBlack}}},
        // Cyrillic codes draw their own glyphs: capital Shcha is empty here.
        {"UpperCodes", [] { DrawText2D(0, 50, 50, "\xD9" "A", kRedColor, 255, 1.0); },
         {{50, 50, kRed}, {59, 61, kRed}}},
    };
    return cases;
}

class TextRenderTest : public FontTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRenderTest, LeavesExpectedPixels) {
    ASSERT_EQ(LoadFontFromFile("test.fnt"), 0);
    Begin2D();
    GetParam().draw();
    End2D();
    for (const Probe& p : GetParam().probes) EXPECT_TRUE(pixelIs(p.x, p.y, p.expected, p.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Text, TextRenderTest, ::testing::ValuesIn(textCases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// What OpenGL receives: one quad per glyph, textured with the glyph's
// rectangle normalised by the file's atlas size.
TEST_F(FontTest, EachGlyphIsOneQuadOfItsAtlasRectangle) {
    ASSERT_EQ(LoadFontFromFile("test.fnt"), 0);
    Begin2D();
    const std::vector<FeedbackPrimitive> prims =
        feedback([] { DrawText2D(0, 20, 30, "B\x05" "A", kWhiteColor, 255, 1.0); });
    End2D();
    float minS[2] = {2, 2}, maxS[2] = {-1, -1}, maxT[2] = {-1, -1}, minX[2] = {1e9f, 1e9f};
    for (const FeedbackPrimitive& p : prims) {
        float centre = 0;
        for (const FeedbackVertex& v : p.vertices) centre += v.x / static_cast<float>(p.vertices.size());
        const int glyph = centre < 27 ? 0 : 1;  // B spans 20..27, A 27..37
        for (const FeedbackVertex& v : p.vertices) {
            minS[glyph] = std::min(minS[glyph], v.tex[0]);
            maxS[glyph] = std::max(maxS[glyph], v.tex[0]);
            maxT[glyph] = std::max(maxT[glyph], v.tex[1]);
            minX[glyph] = std::min(minX[glyph], v.x);
        }
    }
    EXPECT_FLOAT_EQ(minS[0], 12.0f / 32);
    EXPECT_FLOAT_EQ(maxS[0], 19.0f / 32);
    EXPECT_FLOAT_EQ(maxT[0], 1.0f);
    EXPECT_FLOAT_EQ(minS[1], 0.0f);
    EXPECT_FLOAT_EQ(maxS[1], 10.0f / 32);
    EXPECT_FLOAT_EQ(maxT[1], 12.0f / 16);
    EXPECT_FLOAT_EQ(minX[0], 20.0f);
    EXPECT_FLOAT_EQ(minX[1], 27.0f);
    // Texture 0 bound and blending off afterwards, as after any split quad.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace

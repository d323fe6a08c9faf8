// The console drawn on the real context with a real bitmap font, made from
// DejaVu Sans by the font maker's own code as the demo's data is: what
// DrawConsole leaves must be what its fixed 2D and text calls leave, and a
// few pixels are checked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "font_maker.h"
#include "resources/fonts.h"
#include "test_support/drawing_fixture.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

using namespace vx::test;

constexpr double kScale = 1.5;
constexpr int32_t kOpenHeight = 134;  // the first -1 + 9k at or past half of 256
// Lines of different heights: each is placed by its own.
const std::vector<std::string> kAdded = {"gypsy jig", "MAIN", "...", "\xC9\xD9\xE9"};

// The font maker gives every glyph the full line height; fonts made
// elsewhere end a glyph's rectangle at its ink. Cut down so, the letters on
// the baseline are shorter than those with a descender, and a wrong choice
// of the measured string or of a line's own height shows.
vx::FontFile croppedToInk(vx::FontFile f) {
    for (vx::GlyphRect& g : f.glyphs) {
        int32_t inked = 0;
        for (int32_t y = 0; y < g.h; ++y)
            for (int32_t x = 0; x < g.w; ++x)
                if (f.atlas[size_t(g.y + y) * size_t(f.width) + size_t(g.x + x)] != 0) inked = y + 1;
        g.h = inked;
    }
    return f;
}

class ConsoleDrawTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        vx::freeAllFonts();
        vx::engine().console = vx::Console{};
        vx::fontmaker::Options o;
        o.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        o.codepage = "CP1251";
        o.size = 14;
        std::string error;
        const auto made = vx::fontmaker::makeFont(o, &error);
        ASSERT_TRUE(made) << error;
        writeFileBytes(dir.path("console.fnt"), vx::encodeFontFile(croppedToInk(made->font)));
        font = LoadFontFromFile("console.fnt");
        ASSERT_NE(vx::engine().fonts.loaded(font), nullptr);
    }
    void TearDown() override {
        vx::engine().console = vx::Console{};
        vx::freeAllFonts();
        DrawingTest::TearDown();
    }

    // Opens the console as the host's process steps do, with "abc" typed.
    void openWithInput(uint32_t texture) {
        CreateConsole(font, kScale, texture);
        for (const std::string& line : kAdded) AddStringToConsole(line.c_str());
        vx::engine().console.character('`', 256);
        for (int i = 0; i < 40; ++i) ProcessConsole();
        ASSERT_EQ(vx::engine().console.height(), kOpenHeight);
        for (char c : std::string("abc")) vx::engine().console.character(static_cast<unsigned char>(c), 256);
    }

    // The whole back buffer after `draw` on a clear blue screen.
    static std::vector<uint8_t> frame(const std::function<void()>& draw) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Begin2D();
        draw();
        End2D();
        std::vector<uint8_t> p(256 * 256 * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // The console's calls with their fixed values: background, edge, input
    // line a line height above the edge, the lines newest first, each by its
    // own height.
    void drawByHand(uint32_t texture, uint32_t backgroundColour, uint8_t backgroundAlpha, uint8_t edgeAlpha,
                    const char* measured, uint8_t textAlpha) const {
        DrawTexture2D(texture, 0, 0, 256, kOpenHeight, 0, backgroundAlpha, backgroundColour, 0, 0, 0);
        DrawLine2D(0, kOpenHeight, 256, kOpenHeight, 0xFFFFFF, edgeAlpha, 1.0, 1);
        const int32_t lineHeight = GetTextHeight(font, measured, kScale);
        DrawText2D(font, 2, kOpenHeight - lineHeight - 4, ">abc_", 0xFFFFFF, textAlpha, kScale);
        std::vector<std::string> lines = {"Vornix Version 1.1 RC2"};
        lines.insert(lines.end(), kAdded.begin(), kAdded.end());
        const int32_t n = static_cast<int32_t>(lines.size());
        for (int32_t i = n - 1; i >= 0; --i) {
            const int32_t h = GetTextHeight(font, lines[size_t(i)].c_str(), kScale);
            DrawText2D(font, 2, kOpenHeight - h - 6 - (n - i) * h, lines[size_t(i)].c_str(), 0xFFFFFF, textAlpha,
                       kScale);
        }
    }

    static Rgba at(const std::vector<uint8_t>& p, int x, int y) {
        const size_t i = (size_t(255 - y) * 256 + size_t(x)) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }

    WorkDir dir;
    int32_t font = -1;
};

TEST_F(ConsoleDrawTest, TheFontMeasuresItsLinesByTheirOwnGlyphs) {
    // Shcha's descender makes the measured string taller than its Latin letters alone.
    EXPECT_GT(GetTextHeight(font, "A\xD9W", kScale), GetTextHeight(font, "AW", kScale));
    EXPECT_GT(GetTextHeight(font, "A\xD9W", kScale), GetTextHeight(font, "A\xD9W", 1.0));
    EXPECT_GT(GetTextHeight(font, "gypsy jig", kScale), GetTextHeight(font, "MAIN", kScale));
}

TEST_F(ConsoleDrawTest, AnUntexturedConsoleIsItsBackgroundEdgeAndWhiteText) {
    openWithInput(0);
    const std::vector<uint8_t> drawn = frame([] { DrawConsole(); });
    // Dark grey 8 at alpha 200 over the blue screen.
    const Rgba background = at(drawn, 250, 40);
    EXPECT_NEAR(background[0], 8 * 200 / 255.0, 1.0) << describe(background);
    EXPECT_NEAR(background[1], 8 * 200 / 255.0, 1.0) << describe(background);
    EXPECT_NEAR(background[2], 8 * 200 / 255.0 + 255 * 55 / 255.0, 1.0) << describe(background);
    EXPECT_EQ(at(drawn, 250, kOpenHeight + 3), (Rgba{0, 0, 255, 255}));  // below the console

    const std::vector<uint8_t> expected = frame([&] { drawByHand(0, 0x080808, 200, 150, "A\xD9W", 255); });
    EXPECT_EQ(differing(drawn, expected), 0);
    // The same calls with another value each leave another picture: the
    // fixture shows every one of them.
    EXPECT_GT(differing(drawn, frame([&] { drawByHand(0, 0x080808, 255, 150, "A\xD9W", 255); })), 0);
    EXPECT_GT(differing(drawn, frame([&] { drawByHand(0, 0x080808, 200, 255, "A\xD9W", 255); })), 0);
    EXPECT_GT(differing(drawn, frame([&] { drawByHand(0, 0x080808, 200, 150, "AW", 255); })), 0);
    EXPECT_GT(differing(drawn, frame([&] { drawByHand(0, 0x080808, 200, 150, "A\xD9W", 200); })), 0);

    // Text is white: somewhere the ink is fully covered and the pixel pure white.
    int white = 0;
    for (int y = 0; y < kOpenHeight; ++y)
        for (int x = 0; x < 256; ++x) white += at(drawn, x, y) == Rgba{255, 255, 255, 255};
    EXPECT_GT(white, 10);
}

TEST_F(ConsoleDrawTest, ATexturedConsoleShowsItsTextureUntinted) {
    const GLuint texture = makeTexture(2, 2, {Rgba{200, 100, 40, 255}, Rgba{200, 100, 40, 255},
                                              Rgba{200, 100, 40, 255}, Rgba{200, 100, 40, 255}});
    openWithInput(texture);
    const std::vector<uint8_t> drawn = frame([] { DrawConsole(); });
    const Rgba background = at(drawn, 250, 40);
    EXPECT_NEAR(background[0], 200 * 200 / 255.0, 1.0) << describe(background);
    EXPECT_NEAR(background[1], 100 * 200 / 255.0, 1.0) << describe(background);
    EXPECT_NEAR(background[2], 40 * 200 / 255.0 + 255 * 55 / 255.0, 1.0) << describe(background);
    EXPECT_EQ(differing(drawn, frame([&] { drawByHand(texture, 0xFFFFFF, 200, 150, "A\xD9W", 255); })), 0);
}

// The line list through the exports: added lines come after the title in
// order, and clearing leaves the build line alone.
TEST_F(ConsoleDrawTest, LinesAreAddedAndClearedThroughTheExports) {
    CreateConsole(font, kScale, 0);
    for (const std::string& line : kAdded) AddStringToConsole(line.c_str());
    std::vector<std::string> expected = {"Vornix Version 1.1 RC2"};
    expected.insert(expected.end(), kAdded.begin(), kAdded.end());
    EXPECT_EQ(vx::engine().console.lines(), expected);
    ClearConsole();
    EXPECT_EQ(vx::engine().console.lines(), std::vector<std::string>{"v1.1 RC2,30.04.2008,21:12"});
    AddStringToConsole("");
    EXPECT_EQ(vx::engine().console.lines().size(), 2u);
}

}  // namespace

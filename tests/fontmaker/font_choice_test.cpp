// Which font the font maker reads: a path that does not exist is an error; a
// family fontconfig lacks is an error unless substitution is allowed; the
// face a family names in a collection (.ttc) is the one read; a family means
// an outline font unless a bitmap one is asked for. The file used is always
// printed.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fontmaker_run.h"

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const std::string kFixed = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FontChoiceTest : public ::testing::Test {
protected:
    vx::test::WorkDir dir;
};

TEST_F(FontChoiceTest, AMissingFileOrFamilyIsAnErrorNotAnotherFont) {
    struct Case {
        std::string font;
        std::string message;
    };
    const Case cases[] = {
        {"no/such/font.ttf", "fontmaker: font file \"no/such/font.ttf\" not found"},
        {"NoSuchFont.ttf", "fontmaker: font file \"NoSuchFont.ttf\" not found"},
        {"'No Such Family Xq'", "fontmaker: fontconfig has no font \"No Such Family Xq\": its nearest is \""},
    };
    for (const Case& c : cases) {
        const vx::test::FontMakerRun run = vx::test::runFontMaker(c.font + " x.fnt");
        EXPECT_EQ(run.exitCode, 1) << c.font << ": " << run.output;
        EXPECT_TRUE(has(run.output, c.message)) << run.output;
        EXPECT_FALSE(has(run.output, "Atlas")) << run.output;
        EXPECT_FALSE(std::filesystem::exists("x.fnt")) << c.font;
    }
}

TEST_F(FontChoiceTest, SubstitutionWhenAllowedSaysWhatItTook) {
    const vx::test::FontMakerRun run = vx::test::runFontMaker("--substitute 'No Such Family Xq' x.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "fontmaker: warning: fontconfig has no font \"No Such Family Xq\": its nearest is"))
        << run.output;
    EXPECT_TRUE(has(run.output, "used instead")) << run.output;
    EXPECT_TRUE(has(run.output, "Font file: /")) << run.output;
    EXPECT_TRUE(std::filesystem::exists("x.fnt"));

    // A family that is there, in other letter case and spacing, is no substitution.
    const vx::test::FontMakerRun exact = vx::test::runFontMaker("'dejavusans' y.fnt");
    ASSERT_EQ(exact.exitCode, 0) << exact.output;
    EXPECT_TRUE(has(exact.output, "Font file: " + kDejaVu + "\n")) << exact.output;
    EXPECT_FALSE(has(exact.output, "warning: fontconfig")) << exact.output;
}

// WenQuanYi Micro Hei's collection holds the proportional face first and the
// monospaced one second.
TEST_F(FontChoiceTest, AFamilyInACollectionIsReadFromItsOwnFace) {
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    ASSERT_EQ(FT_New_Face(ft, kMicroHei.c_str(), 1, &face), 0);
    EXPECT_EQ(std::string(face->family_name), "WenQuanYi Micro Hei Mono");
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 14), 0);
    ASSERT_EQ(FT_Load_Char(face, 'M', FT_LOAD_DEFAULT), 0);
    const int monoAdvance = int((face->glyph->advance.x + 32) >> 6);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);

    vx::test::FontMakerRun run = vx::test::runFontMaker("--size 14 'WenQuanYi Micro Hei Mono' mono.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Font file: " + kMicroHei + ", face 1\n")) << run.output;
    const vx::FontFile mono = vx::test::readFontFile("mono.fnt");
    for (int c = 33; c < 127; ++c) EXPECT_EQ(mono.glyphs[size_t(c - 32)].w, monoAdvance) << c;

    run = vx::test::runFontMaker("--size 14 'WenQuanYi Micro Hei' sans.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Font file: " + kMicroHei + "\n")) << run.output;
    const vx::FontFile sans = vx::test::readFontFile("sans.fnt");
    EXPECT_GT(sans.glyphs['W' - 32].w, sans.glyphs['i' - 32].w);

    // The collection by path: its first face, and a word that there are more.
    run = vx::test::runFontMaker("--size 14 " + kMicroHei + " path.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "holds 2 faces: the first is used")) << run.output;
}

// A fontconfig of the test's own with a bitmap and an outline font in it.
TEST_F(FontChoiceTest, AFamilyMeansAnOutlineFontUnlessABitmapOneIsAskedFor) {
    std::filesystem::create_directories(dir.path("fonts"));
    std::filesystem::copy_file(kFixed, dir.path("fonts/6x13.pcf.gz"));
    std::filesystem::copy_file(kDejaVu, dir.path("fonts/DejaVuSans.ttf"));
    vx::test::writeFileBytes("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                           "<fontconfig><dir>" + dir.path("fonts") + "</dir><cachedir>" +
                                               dir.path("cache") + "</cachedir></fontconfig>\n");
    const std::string env = "FONTCONFIG_FILE=" + dir.path("fonts.conf") + " ";

    // The environment goes before the program.
    const auto fontMakerWith = [&](const std::string& args) {
        vx::test::FontMakerRun m;
        FILE* p = popen((env + VX_FONTMAKER_PATH + " " + args + " 2>&1").c_str(), "r");
        char buf[256];
        while (p && std::fgets(buf, sizeof buf, p)) m.output += buf;
        const int status = p ? pclose(p) : -1;
        m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m;
    };
    vx::test::FontMakerRun run = fontMakerWith("--size 13 Fixed x.fnt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(has(run.output, "fontconfig has no font \"Fixed\": its nearest is \"DejaVu Sans\"")) << run.output;

    run = fontMakerWith("--size 13 Fixed:scalable=false x.fnt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Font file: " + dir.path("fonts/6x13.pcf.gz") + "\n")) << run.output;
    const vx::FontFile f = vx::test::readFontFile("x.fnt");
    for (int c = 33; c < 127; ++c) EXPECT_EQ(f.glyphs[size_t(c - 32)].w, 6) << c;

    // A bitmap font has its sizes: another is refused with the ones it has.
    run = fontMakerWith("--size 16 Fixed:scalable=false y.fnt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(has(run.output, "fontmaker: the font has no size 16 (its sizes: 13)")) << run.output;
}

}  // namespace

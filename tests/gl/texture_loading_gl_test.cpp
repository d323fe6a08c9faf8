/*
 * Checks how images become OpenGL textures, by writing small synthetic images, loading them
 * through the engine's exported functions and reading the pixels back from the real context.
 * Builder helpers encode one picture as BMP, TGA or DXT1 data, so a test can compare what it wrote
 * with what readTexture returns. The fixture gives each test a work directory and restores the
 * engine settings that tests change. Images arrive as loose files, package entries, host memory,
 * host streams and built-in logos. Failed loads are checked by return value, by message boxes and
 * by exact log text, so a dir.clearLog() has to come before a load whose whole log is compared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resources/logo_images.h"
#include "resources/qpk_format.h"
#include "resources/texture_create.h"
#include "test_support/gl_context.h"
#include "test_support/image_fixtures.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

using vx::test::BmpLayout;
using vx::test::BoxCapture;
using vx::test::Picture;

// Sizes the buffer from level 0 as OpenGL reports it, at 4 bytes a pixel for GL_RGBA, 1 for
// GL_ALPHA and 3 for anything else, so another format needs its own case here. Width and height
// are written only where the caller passes a pointer. Texture 0 is bound on return, so a caller
// that queries the texture afterwards must bind it again.
std::vector<uint8_t> readTexture(GLuint texture, GLenum format, int* width = nullptr, int* height = nullptr) {
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> bytes(size_t(w) * h * (format == GL_RGBA ? 4 : format == GL_ALPHA ? 1 : 3));
    // With the default alignment of 4, OpenGL pads each row: a 7-pixel RGB row would take 24 bytes
    // instead of 21 and the read would run past the end of the buffer. The default is put back
    // after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (width) *width = w;
    if (height) *height = h;
    return bytes;
}

// The record starts zeroed, so a field that the call does not fill in reads as 0 and not as stack
// garbage.
TTextureInfo info(uint32_t texture) {
    TTextureInfo i{};
    GetTextureInfo(&i, texture);
    return i;
}

// The picture as a bottom-up 24-bit BMP.
std::string bmp24(const Picture& p) {
    // BMP rows are padded to a multiple of 4 bytes: 7 pixels are 21 bytes and take 24, 5 pixels
    // are 15 and take 16.
    const int stride = (p.width * 3 + 3) / 4 * 4;
    std::string rows;
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = p.at(x, y);
            // The picture holds red, green, blue; BMP stores blue first.
            rows += {char(c[2]), char(c[1]), char(c[0])};
        }
        rows.append(size_t(stride - p.width * 3), '\0');
    }
    return vx::test::bmpFile({p.width, p.height, 24, 0, 40, {}, {}}, rows);
}

// Writes the picture as uncompressed true-colour TGA, blue first, in the picture's own pixel
// order. With alpha set, each pixel's alpha is its index (low 8 bits), so a test can tell from the
// alpha alone which pixel it reads: pixel 3 has alpha 3.
std::string tga(const Picture& p, bool alpha) {
    std::string px;
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        px += {char(p.rgb[i + 2]), char(p.rgb[i + 1]), char(p.rgb[i])};
        if (alpha) px.push_back(char(i / 3));
    }
    return vx::test::tgaFile(2, alpha ? 32 : 24, p.width, p.height, px);
}

// One DXT1 block of a single colour (RGB565) for every block of every level.
std::string dxt1Levels(uint32_t width, uint32_t height, int levels, uint16_t color565) {
    // A block is 8 bytes: two RGB565 colours, low byte first, then 2-bit indexes for 16 texels.
    // With the indexes all zero every texel takes the first colour, so the second can stay 0.
    std::string data;
    for (int i = 0; i < levels; ++i) {
        // Partial blocks count as whole ones, so the 2 x 2 and 1 x 1 levels still take one block
        // each.
        const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
        for (uint32_t b = 0; b < blocks; ++b)
            data += {char(color565 & 0xFF), char(color565 >> 8), 0, 0, 0, 0, 0, 0};
        // A side stops at 1 while the other goes on halving, as in an OpenGL mipmap chain.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return data;
}

// Saves the capability flags and the default JPG tolerance before each test and restores them
// after it, because both live in the engine shared by all tests. The base SetUp runs first and the
// base TearDown last, so textures are freed while the GL fixture is still up.
class TextureLoadingTest : public vx::test::GLTest {
protected:
    vx::test::WorkDir dir;
    vx::Capabilities savedCaps;
    uint8_t savedTolerance = 15;

    void SetUp() override {
        GLTest::SetUp();
        savedCaps = vx::engine().caps;
        savedTolerance = vx::engine().defaultJpgTolerance;
        // Starts without cached packages, so a test reads the package it has just written and not
        // one left by an earlier test.
        vx::engine().packages.cache.clear();
    }
    void TearDown() override {
        vx::engine().caps = savedCaps;
        vx::engine().defaultJpgTolerance = savedTolerance;
        vx::freeAllTextures();
        GLTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) { vx::test::writeFileBytes(dir.path(name), bytes); }
};

TEST_F(TextureLoadingTest, EachFormatFromAFileReadsBackAsDecoded) {
    // An odd width makes the 24-bit rows 21 bytes long, which exercises row padding in the BMP.
    const Picture p = vx::test::patternPicture(7, 5);
    write("wall.bmp", bmp24(p));
    write("rgb.tga", tga(p, false));
    write("rgba.tga", tga(p, true));

    struct Case {
        const char* name;
        GLenum format;
        uint8_t kind;
    };
    // WALL.BMP was written as wall.bmp: both the file name and its extension have to match in any
    // case, while the log repeats the name as the caller spelled it.
    for (const Case& c : {Case{"WALL.BMP", GL_RGB, VX_TEXTURE_RGB}, Case{"rgb.tga", GL_RGB, VX_TEXTURE_TGA},
                          Case{"rgba.tga", GL_RGBA, VX_TEXTURE_TGA}}) {
        dir.clearLog();
        const uint32_t t = LoadTextureFromFile(c.name, 0, -1);
        ASSERT_NE(t, 0u) << c.name;
        int w = 0, h = 0;
        std::vector<uint8_t> got = readTexture(t, c.format, &w, &h);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        // Index i means the same pixel on both sides, so this also fixes the orientation: the
        // picture's top row is the first row of the texture, although the BMP stores it last. Red
        // and blue are the channels that a missed swap would exchange.
        for (int i = 0; i < 7 * 5; ++i) {
            const int n = c.format == GL_RGBA ? 4 : 3;
            ASSERT_EQ(got[i * n], p.rgb[i * 3]) << c.name << " pixel " << i;
            ASSERT_EQ(got[i * n + 2], p.rgb[i * 3 + 2]) << c.name << " pixel " << i;
            if (n == 4) {
                ASSERT_EQ(got[i * 4 + 3], uint8_t(i)) << c.name;
            }
        }
        EXPECT_EQ(info(t).Kind, c.kind) << c.name;
        EXPECT_EQ(info(t).Width, 7);
        EXPECT_EQ(dir.log(), std::string("Texture \"") + c.name + "\" loaded successfully.\r\n");
    }

    // A JPG of flat 16 x 16 blocks comes back within JPEG's error.
    Picture flat = vx::test::patternPicture(32, 16);
    // Every byte of the pattern is replaced: the left block becomes 20, 70, 120 and the right one
    // 140, 190, 240. Colour changes only at the 16-pixel boundary, which keeps JPEG's loss small
    // enough for a tolerance of 6.
    for (int i = 0; i < 32 * 16; ++i)
        for (int ch = 0; ch < 3; ++ch) flat.rgb[i * 3 + ch] = uint8_t(((i % 32) / 16) * 120 + ch * 50 + 20);
    write("photo.jpg", vx::test::jpegFile(flat, 100));
    const uint32_t j = LoadTextureFromFile("photo.jpg", 0, -1);
    ASSERT_NE(j, 0u);
    std::vector<uint8_t> got = readTexture(j, GL_RGB);
    ASSERT_EQ(got.size(), flat.rgb.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], flat.rgb[i], 6) << i;
    EXPECT_EQ(info(j).Kind, VX_TEXTURE_RGB);
}

TEST_F(TextureLoadingTest, ColourKeysClearExactMatchesForBmpAndNearOnesForJpg) {
    Picture p = vx::test::patternPicture(32, 16);
    // Left half magenta, right half green, so pixels 1 and 5 of the top row are on the key and
    // pixel 20 is off it.
    for (int i = 0; i < 32 * 16; ++i) {
        const bool magenta = (i % 32) < 16;
        p.rgb[i * 3] = magenta ? 255 : 10;
        p.rgb[i * 3 + 1] = magenta ? 0 : 200;
        p.rgb[i * 3 + 2] = magenta ? 255 : 10;
    }
    p.rgb[0] = 250;  // one almost-magenta pixel
    write("key.bmp", bmp24(p));
    write("key.jpg", vx::test::jpegFile(p, 95));

    // Magenta reads the same with red or blue as the low byte, so this key does not depend on the
    // byte order of the colour.
    const uint32_t b = LoadTextureFromFile("key.bmp", 0, 0x00FF00FF);
    std::vector<uint8_t> rgba = readTexture(b, GL_RGBA);
    EXPECT_EQ(rgba[3], 255);           // tolerance 0 for BMP: 250 is not 255
    EXPECT_EQ(rgba[1 * 4 + 3], 0);     // magenta
    EXPECT_EQ(rgba[20 * 4 + 3], 255);  // green
    EXPECT_EQ(info(b).Kind, VX_TEXTURE_KEYED);

    const uint32_t j = LoadTextureFromFile("key.jpg", 0, 0x00FF00FF);  // default tolerance 15: within 38
    rgba = readTexture(j, GL_RGBA);
    // The almost-magenta pixel is about 5 off in red, inside the 38 allowed, so here it is cleared
    // although the BMP load kept it.
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[5 * 4 + 3], 0);
    EXPECT_EQ(rgba[20 * 4 + 3], 255);

    // The change is engine-wide and affects later JPG loads; TearDown puts the saved value back.
    SetDefaultJPGTransparentColorTolerance(0);
    const uint32_t exact = LoadTextureFromFile("key.jpg", 0, 0x00FF00FF);
    rgba = readTexture(exact, GL_RGBA);
    EXPECT_EQ(rgba[3], 255);  // JPEG never gives back exactly 255, 0, 255 here
}

TEST_F(TextureLoadingTest, DetailLevelsShrinkTheTextureButNotTheRecord) {
    Picture p = vx::test::patternPicture(5, 7);
    write("small.bmp", bmp24(p));
    const uint32_t t = LoadTextureFromFile("small.bmp", 1, -1);
    int w = 0, h = 0;
    std::vector<uint8_t> got = readTexture(t, GL_RGB, &w, &h);
    // Each detail level halves the size. Both sides end in a half here and go to the even
    // neighbour, where rounding halves up would give a width of 3.
    EXPECT_EQ(w, 2);  // 2.5 rounds to 2
    EXPECT_EQ(h, 4);  // 3.5 rounds to 4
    // The record keeps the source size, so callers can lay out by the original 5 x 7 whatever the
    // detail level.
    const TTextureInfo i = info(t);
    EXPECT_EQ(i.Width, 5);
    EXPECT_EQ(i.Height, 7);
    EXPECT_EQ(i.Detail, 1);
    // Nearest pixels: texture (1, 1) is source (2, 1).
    EXPECT_EQ(got[(1 * 2 + 1) * 3], p.at(2, 1)[0]);
    // Texture (1, 3) is source (2, 5): 1 x 5 / 2 = 2.5 and 3 x 7 / 4 = 5.25, both cut down.
    EXPECT_EQ(got[(3 * 2 + 1) * 3 + 1], p.at(2, 5)[1]);

    const uint32_t q = LoadTextureFromFile("small.bmp", 2, -1);
    readTexture(q, GL_RGB, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);  // 1.75 rounds to 2
}

TEST_F(TextureLoadingTest, ImagesAndMasksFromTheHost) {
    // Host pixels are blue first, so these two are (10, 20, 30) and (40, 50, 60) in red, green,
    // blue order. In the mask only the third byte of each pixel differs from 0, which shows that
    // alpha comes from red.
    const uint8_t bgr[2 * 1 * 3] = {30, 20, 10, 60, 50, 40};
    const uint8_t mask[2 * 1 * 3] = {0, 0, 200, 0, 0, 7};  // red bytes 200 and 7
    const TVxImage24 image{2, 1, bgr}, maskImage{2, 1, mask};

    // With neither image nor mask there is nothing to build: the result is 0 and no record is
    // added.
    EXPECT_EQ(LoadTexture(nullptr, 0, -1, 0, nullptr), 0u);
    EXPECT_EQ(vx::engine().textures.size(), 0u);

    // A mask alone gives an alpha-only texture; together with an image, as in the next load, it
    // becomes the alpha channel of an RGBA one.
    const uint32_t alphaOnly = LoadTexture(nullptr, 0, -1, 0, &maskImage);
    EXPECT_EQ(readTexture(alphaOnly, GL_ALPHA), std::vector<uint8_t>({200, 7}));
    EXPECT_EQ(info(alphaOnly).Kind, VX_TEXTURE_MASK);

    const uint32_t masked = LoadTexture(&image, 0, -1, 0, &maskImage);
    EXPECT_EQ(readTexture(masked, GL_RGBA), std::vector<uint8_t>({10, 20, 30, 200, 40, 50, 60, 7}));
    EXPECT_EQ(info(masked).Kind, VX_TEXTURE_KEYED);

    const uint32_t keyed = LoadTexture(&image, 0, 0x00141E0A, 100, nullptr);  // tolerance 100: everything
    EXPECT_EQ(readTexture(keyed, GL_RGBA), std::vector<uint8_t>({10, 20, 30, 0, 40, 50, 60, 0}));

    const uint32_t plain = LoadTexture(&image, 0, -1, 0, nullptr);
    EXPECT_EQ(readTexture(plain, GL_RGB), std::vector<uint8_t>({10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(info(plain).Kind, VX_TEXTURE_RGB);

    // An image without pixels fails like a missing image.
    const TVxImage24 noPixels{2, 1, nullptr};
    EXPECT_EQ(LoadTexture(&noPixels, 0, -1, 0, nullptr), 0u);
}

TEST_F(TextureLoadingTest, O3tcLevelsUploadCompressedAndSample) {
    write("sky.o3tc", vx::test::o3tcFile(1, 256, 256, 9, dxt1Levels(256, 256, 9, 0xF800)));
    const uint32_t t = LoadTextureFromFile("sky.O3TC", 0, -1);
    ASSERT_NE(t, 0u);
    glBindTexture(GL_TEXTURE_2D, t);
    // DXT1 takes 8 bytes per 4 x 4 block: 256 x 256 is 64 x 64 blocks, 32768 bytes. From 4 x 4
    // down each level is one block, hence the three 8s at the end.
    const GLint expected[] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    for (int level = 0; level < 9; ++level) {
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        EXPECT_EQ(size, expected[level]) << level;
    }
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // Nine levels are numbered 0 to 8.
    EXPECT_EQ(maxLevel, 8);
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<uint8_t> rgb = readTexture(t, GL_RGB);
    // 0xF800 has all five red bits of RGB565 set and no others, so it decodes to full red.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    const TTextureInfo i = info(t);
    EXPECT_EQ(i.Kind, VX_TEXTURE_O3TC);
    EXPECT_EQ(i.Width, 256);

    // A single-level file is complete as it is: drawn, not black.
    write("one.o3tc", vx::test::o3tcFile(4, 8, 8, 1, std::string(4 * 16, '\0')));
    const uint32_t one = LoadTextureFromFile("one.o3tc", 0, -1);
    ASSERT_NE(one, 0u);
    glBindTexture(GL_TEXTURE_2D, one);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glBindTexture(GL_TEXTURE_2D, 0);
    // OpenGL's default maximum level is 1000; with a mipmapping filter a texture that has just
    // level 0 would then be incomplete.
    EXPECT_EQ(maxLevel, 0);

    dir.clearLog();
    // Without compression support the same file is refused with no box and just the general error
    // line in the log. TearDown restores the flag.
    vx::engine().caps.textureCompression = false;
    BoxCapture boxes;
    EXPECT_EQ(LoadTextureFromFile("sky.o3tc", 0, -1), 0u);
    EXPECT_EQ(boxes.take(), "");
    EXPECT_EQ(dir.log(), "Texture \"sky.o3tc\" loaded with errors!\r\n");
}

TEST_F(TextureLoadingTest, FailuresGiveTheirUnitsBoxesAndLogLines) {
    write("bad.bmp", "BM not really");
    write("bad.jpg", "not a jpeg");
    write("grey.tga", vx::test::tgaFile(3, 8, 1, 1, "x"));
    // A 4 x 4 image at 24 bits needs 48 bytes and gets 3.
    write("cut.tga", vx::test::tgaFile(2, 24, 4, 4, "abc"));
    write("ati.o3tc", vx::test::o3tcFile(16, 4, 4, 1, std::string(16, 0)));
    write("wrong.o3tc", std::string(200, 'x'));
    // 8 x 8 in this format is four blocks, 32 bytes; the file holds 10.
    write("cut.o3tc", vx::test::o3tcFile(1, 8, 8, 1, std::string(10, 0)));
    write("wall.jpeg", "whatever");
    write("photo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'));
    // Starts with the closing quote of the file name, so each case puts its own name in front. The
    // type is chosen by extension, so wall.jpeg is refused whatever it contains.
    const std::string unknownType =
        "\": the engine reads TGA, BMP, JPG and O3TC images, named .tga, .bmp, .jpg and .o3tc.\r\n";
    struct Case {
        const char* name;
        std::string boxes;
        std::string log;
    };
    // The formats differ in how they report. A missing TGA shows a box and logs one line, while a
    // missing BMP, JPG or O3TC shows none and logs two. O3TC shows a box for a wrong header or
    // format, but not for data cut short.
    const Case cases[] = {
        {"bad.bmp", "", "Couldn't load BMP \"bad.bmp\"!\r\n"},
        {"missing.bmp", "", "File \"missing.bmp\" not found!\r\nCouldn't load BMP \"missing.bmp\"!\r\n"},
        {"bad.jpg", "", "Couldn't load JPG \"bad.jpg\"!\r\n"},
        {"missing.jpg", "", "File \"missing.jpg\" not found!\r\nCouldn't load JPG \"missing.jpg\"!\r\n"},
        {"missing.tga", "[TGA Unit] File \"missing.tga\" not found!\n", "File \"missing.tga\" not found!\r\n"},
        {"grey.tga", "[TGA Unit] Couldn't load \"grey.tga\". Only 24 and 32bit TGA supported.\n",
         "Couldn't load \"grey.tga\". Only 24 and 32bit TGA supported.\r\n"},
        {"cut.tga", "[TGA Unit] Couldn't read file \"cut.tga\"!\n", "Couldn't read file \"cut.tga\"!\r\n"},
        {"ati.o3tc",
         "[O3TC Unit] Couldn't load O3TC \"ati.o3tc\"! \"O3_TC_ATI3DC_ATI2N\" format is not supported by engine.\n",
         "Couldn't load O3TC \"ati.o3tc\"! \"O3_TC_ATI3DC_ATI2N\" format is not supported by engine.\r\n"},
        {"wrong.o3tc", "[O3TC Unit] Couldn't load O3TC \"wrong.o3tc\"! Wrong O3TC header.\n",
         "Couldn't load O3TC \"wrong.o3tc\"! Wrong O3TC header.\r\n"},
        {"cut.o3tc", "", "Couldn't load O3TC \"cut.o3tc\"!\r\n"},
        {"missing.o3tc", "", "File \"missing.o3tc\" not found!\r\nCouldn't load O3TC \"missing.o3tc\"!\r\n"},
        {"wall.jpeg", "", "Unknown image type \"wall.jpeg" + unknownType},
        {"photo.png", "", "Unknown image type \"photo.png" + unknownType},
    };
    for (const Case& c : cases) {
        dir.clearLog();
        BoxCapture boxes;
        EXPECT_EQ(LoadTextureFromFile(c.name, 0, -1), 0u) << c.name;
        EXPECT_EQ(boxes.take(), c.boxes) << c.name;
        // Every failure ends with this general line, after the text of its own loader.
        EXPECT_EQ(dir.log(), c.log + "Texture \"" + c.name + "\" loaded with errors!\r\n");
    }
    // None of the failed loads may leave a record in the texture table.
    EXPECT_EQ(vx::engine().textures.size(), 0u);
}

TEST_F(TextureLoadingTest, PackageEntriesLoadAndReportLikeFiles) {
    const Picture p = vx::test::patternPicture(6, 4);
    std::optional<std::string> pkg = vx::qpk::encode({
        {"textures\\wall.bmp", bmp24(p)},
        {"t.tga", tga(p, true)},
        {"photo.jpg", vx::test::jpegFile(p, 90)},
        {"sky.o3tc", vx::test::o3tcFile(1, 4, 4, 1, dxt1Levels(4, 4, 1, 0x07E0))},
        {"broken.bmp", "BM??"},
        {"broken.o3tc", vx::test::o3tcFile(1, 8, 8, 1, std::string(10, 0))},
        {"wrong.o3tc", std::string(200, 'x')},
    });
    ASSERT_TRUE(pkg);
    write("data.qpk", *pkg);

    // Entry names match in any case, but the backslash is part of the name; the cases below show a
    // slash failing.
    const uint32_t bmp = LoadTextureFromPackage("data.qpk", "TEXTURES\\Wall.bmp", 0, -1);
    ASSERT_NE(bmp, 0u);
    EXPECT_EQ(readTexture(bmp, GL_RGB), p.rgb);
    const uint32_t t = LoadTextureFromPackage("data.qpk", "T.TGA", 0, -1);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(info(t).Kind, VX_TEXTURE_TGA);
    // tga() gave each pixel its index as alpha, so pixel 3 reads 3.
    EXPECT_EQ(readTexture(t, GL_RGBA)[3 * 4 + 3], 3);
    EXPECT_NE(LoadTextureFromPackage("data.qpk", "photo.jpg", 1, -1), 0u);
    const uint32_t sky = LoadTextureFromPackage("data.qpk", "sky.o3tc", 0, -1);
    ASSERT_NE(sky, 0u);
    // 0x07E0 is full green in RGB565.
    EXPECT_EQ(readTexture(sky, GL_RGB)[1], 255);
    EXPECT_NE(dir.log().find("Texture \"T.TGA\" loaded successfully from package \"data.qpk\".\r\n"),
              std::string::npos);

    struct Case {
        const char* entry;
        std::string boxes;
        std::string log;
        // Cases that leave the package out use the good one; only those for a missing package name
        // another.
        const char* package = "data.qpk";
    };
    // Box and log share these texts and differ in the line end: a bare newline in the box, a
    // carriage return and newline in the log.
    const std::string noRecord = "Record \"none.bmp\" not found in \"data.qpk\"!";
    const std::string slashed = "Record \"Textures/wall.bmp\" not found in \"data.qpk\"!";
    const std::string noPackage = "Package file not found \"gone.qpk\"!";
    // For a missing entry, BMP and O3TC add their own stream message to the reader's, and TGA does
    // not. The wrong-header message names the package, not the entry.
    const Case cases[] = {
        {"none.bmp", "[Error] " + noRecord + "\n[BMP Unit] Couldn't load BMP from stream!\n",
         noRecord + "\r\nCouldn't load BMP from stream!\r\n"},
        {"broken.bmp", "[BMP Unit] Couldn't load BMP from stream!\n", "Couldn't load BMP from stream!\r\n"},
        {"none.tga", "[Error] Record \"none.tga\" not found in \"data.qpk\"!\n",
         "Record \"none.tga\" not found in \"data.qpk\"!\r\n"},
        {"broken.o3tc", "[O3TC Unit] Couldn't load O3TC from stream!\n", "Couldn't load O3TC from stream!\r\n"},
        {"wrong.o3tc", "[O3TC Unit] Couldn't load O3TC \"data.qpk\"! Wrong O3TC header.\n",
         "Couldn't load O3TC \"data.qpk\"! Wrong O3TC header.\r\n"},
        {"none.o3tc", "[Error] Record \"none.o3tc\" not found in \"data.qpk\"!\n[O3TC Unit] Couldn't load O3TC from stream!\n",
         "Record \"none.o3tc\" not found in \"data.qpk\"!\r\nCouldn't load O3TC from stream!\r\n"},
        // A missing entry is still an entry that cannot be decoded: the
        // reader's box stays, and the log adds how the package spells it.
        {"Textures/wall.bmp", "[Error] " + slashed + "\n[BMP Unit] Couldn't load BMP from stream!\n",
         slashed + "\r\nThe package holds \"textures\\wall.bmp\": entry names take \"\\\", not \"/\".\r\n"
                   "Couldn't load BMP from stream!\r\n"},
        {"textures/none.bmp", "[Error] Record \"textures/none.bmp\" not found in \"data.qpk\"!\n[BMP Unit] Couldn't load BMP from stream!\n",
         "Record \"textures/none.bmp\" not found in \"data.qpk\"!\r\nCouldn't load BMP from stream!\r\n"},
        {"photo.png", "",
         "Unknown image type \"photo.png\": the engine reads TGA, BMP, JPG and O3TC images, named .tga, .bmp, .jpg "
         "and .o3tc.\r\n"},
        // Without the package there is no stream to blame: one box.
        {"textures\\wall.bmp", "[Error] " + noPackage + "\n", noPackage + "\r\n", "gone.qpk"},
        {"photo.jpg", "[Error] " + noPackage + "\n", noPackage + "\r\n", "gone.qpk"},
        {"sky.o3tc", "[Error] " + noPackage + "\n", noPackage + "\r\n", "gone.qpk"},
        {"t.tga", "[Error] " + noPackage + "\n", noPackage + "\r\n", "gone.qpk"},
    };
    for (const Case& c : cases) {
        dir.clearLog();
        BoxCapture boxes;
        EXPECT_EQ(LoadTextureFromPackage(c.package, c.entry, 0, -1), 0u) << c.entry;
        EXPECT_EQ(boxes.take(), c.boxes) << c.entry;
        EXPECT_EQ(dir.log(), c.log + "Texture \"" + c.entry + "\" loaded with errors from package \"" + c.package +
                                 "\"!\r\n")
            << c.entry;
    }
}

TEST_F(TextureLoadingTest, TgaFromAHostStream) {
    std::optional<std::string> pkg = vx::qpk::encode({{"t.tga", tga(vx::test::patternPicture(3, 2), false)},
                                                      {"bad.tga", vx::test::tgaFile(2, 16, 1, 1, "xy")}});
    ASSERT_TRUE(pkg);
    write("p.qpk", *pkg);
    // The caller owns the stream and hands it back with FreePackageStream; LoadTGATexture does not
    // do so.
    void* stream = LoadFromPackage("p.qpk", "t.tga");
    ASSERT_NE(stream, nullptr);
    uint32_t texture = 0;
    // The name is used for messages only: no file or entry is called this, and the pixels come
    // from the stream.
    EXPECT_EQ(LoadTGATexture("named in messages.tga", &texture, stream), 1);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(info(texture).Width, 3);
    FreePackageStream(stream);

    void* bad = LoadFromPackage("p.qpk", "bad.tga");
    ASSERT_NE(bad, nullptr);
    // A marker value, to show that a failed load leaves the caller's variable as it was.
    uint32_t untouched = 12345;
    BoxCapture boxes;
    EXPECT_EQ(LoadTGATexture("bad.tga", &untouched, bad), 0);
    EXPECT_EQ(boxes.take(), "[TGA Unit] Couldn't load \"bad.tga\". Only 24 bit TGA files supported.\n");
    EXPECT_EQ(untouched, 12345u);
    FreePackageStream(bad);
    BoxCapture again;
    EXPECT_EQ(LoadTGATexture("gone.tga", &untouched, bad), 0);  // a freed stream reads as empty
    EXPECT_EQ(again.take(), "[TGA Unit] Couldn't read stream \"gone.tga\"!\n");
}

TEST_F(TextureLoadingTest, LogoImagesAreKeyedOnCyan) {
    for (const char* name : {"VRNX_LOGO", "VRNX_LOGO2", "BIRTH"}) {
        std::optional<std::string> file = vx::logoImageBmp(name);
        ASSERT_TRUE(file) << name;
        // 128 x 128 pixels of 3 bytes are 49152, plus 54 bytes of BMP headers.
        EXPECT_EQ(file->size(), 49206u) << name;
        const uint32_t t = vx::makeLogoTexture(name);
        ASSERT_NE(t, 0u) << name;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba = readTexture(t, GL_RGBA, &w, &h);
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 128);
        EXPECT_EQ(rgba[3], 0) << name;  // a corner is background
        size_t opaque = 0;
        for (size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] == 255;
        // At least a fifth of the pixels, more than 3276 of 16384, must stay opaque, so a key that
        // wiped out the drawing would fail here.
        EXPECT_GT(opaque, 128u * 128 / 5) << name;
        EXPECT_EQ(info(t).Kind, VX_TEXTURE_KEYED);
    }
    EXPECT_EQ(vx::makeLogoTexture("OTHER"), 0u);
    // The two logos must be different images, which catches one name being mapped to the other's
    // data. The loop above has already shown that both exist.
    EXPECT_NE(*vx::logoImageBmp("VRNX_LOGO"), *vx::logoImageBmp("VRNX_LOGO2"));
}

}  // namespace

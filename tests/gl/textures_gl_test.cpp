/*
 * Creates textures on a real OpenGL context through CreateTexture and related calls, then asks the
 * driver what it holds: size, pixels, filtering, wrapping and compression. The fixture saves the
 * engine's settings and capabilities and puts them back, so a test can switch features such as
 * non-power-of-two support before creating a texture. The helpers bind a texture, read from it and
 * leave binding 0 behind, so a test that checks the current binding must read it before using
 * them. Messages are checked through the work directory's log, and the last test follows the
 * engine's texture table from recording to teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "resources/logo_images.h"
#include "resources/texture_create.h"
#include "test_support/gl_context.h"
#include "test_support/image_fixtures.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

using vx::test::Picture;

// Pixels lie row after row without padding, so the byte for x, y and channel c is at (y * width +
// x) * channels + c.
struct TexImage {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// The texture's level as the driver holds it, read back tightly packed.
TexImage readTexture(GLuint texture, GLenum format, int level = 0) {
    TexImage t;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &t.height);
    // Formats other than RGBA and ALPHA are sized at three bytes a pixel, so callers must pass
    // GL_RGB, GL_RGBA or GL_ALPHA; a wider format would write past the vector.
    const int channels = format == GL_RGBA ? 4 : format == GL_ALPHA ? 1 : 3;
    t.bytes.resize(size_t(t.width) * t.height * channels);
    // With the default alignment of 4 the driver would pad a 15-byte row (5 RGB pixels) to 16 and
    // overrun the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, t.bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Goes through the 2D binding and resets it to 0, so whatever the caller had bound is lost.
GLint texParameter(GLuint texture, GLenum name) {
    GLint v = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
}

// A level that was never defined reports width 0, which is how the mipmap test tells whether a
// chain exists.
GLint levelParameter(GLuint texture, int level, GLenum name) {
    GLint v = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
}

// The struct is filled with 0xEE first, so a field the call leaves alone can be told from one it
// sets to zero.
TTextureInfo info(uint32_t texture) {
    TTextureInfo i;
    std::memset(&i, 0xEE, sizeof i);
    GetTextureInfo(&i, texture);
    return i;
}

// The search moves on by one character after each hit, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class TexturesTest : public vx::test::GLTest {
protected:
    vx::test::WorkDir dir;
    vx::Settings savedSettings;
    vx::Capabilities savedCaps;

    // The base SetUp has to run first because it provides the context. The table is emptied so
    // that the record counts in the tests start from zero.
    void SetUp() override {
        GLTest::SetUp();
        savedSettings = vx::engine().settings;
        savedCaps = vx::engine().caps;  // read once the context exists
        vx::engine().textures.clear();
    }
    // Settings and capabilities are global to the engine, so a value changed by one test would
    // otherwise carry over into the next.
    void TearDown() override {
        vx::engine().settings = savedSettings;
        vx::engine().caps = savedCaps;
        GLTest::TearDown();
    }
};

// Sizes go up to the next power of two, even where the lower one is closer: 640 is 128 away from
// 512 and still becomes 1024, while 480 becomes 512.
TEST_F(TexturesTest, ScalesToPowersOfTwoOnlyWithoutHardwareSupport) {
    vx::engine().caps.nonPowerOfTwo = false;
    const Picture big = vx::test::patternPicture(640, 480);
    GLuint t = CreateTexture(640, 480, GL_RGB, big.rgb.data());
    TexImage image = readTexture(t, GL_RGB);
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 512);
    EXPECT_EQ(count(dir.log(), "Texture is being scaled to nearest suitable size.\r\n"), 1u);
    EXPECT_EQ(vx::engine().textures.size(), 0u);  // CreateTexture keeps no record

    // A flat colour stays that colour through the scaling; 1 is never a size.
    const std::vector<uint8_t> flat(256 * 3, 0), grey = {77, 77, 77};
    std::vector<uint8_t> row;
    for (int i = 0; i < 256; ++i) row.insert(row.end(), grey.begin(), grey.end());
    GLuint thin = CreateTexture(256, 1, GL_RGB, row.data());
    image = readTexture(thin, GL_RGB);
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 2);
    // Byte 778 is in the second row: 778 - 768 = 10, the green channel of pixel 3. That row exists
    // only because the height grew from 1 to 2.
    EXPECT_EQ(image.bytes[256 * 3 + 10], 77);

    // Emptied so that the check for an empty log below covers only the unscaled upload.
    dir.clearLog();
    vx::engine().caps.nonPowerOfTwo = true;
    GLuint exact = CreateTexture(640, 480, GL_RGB, big.rgb.data());
    image = readTexture(exact, GL_RGB);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(image.bytes, big.rgb);
    EXPECT_EQ(dir.log(), "");
    GLuint names[] = {t, thin, exact};
    glDeleteTextures(3, names);
}

// GLU scaling the same picture from rows padded to 4 bytes, as OpenGL's
// default alignment reads and writes them, repacked tightly.
std::vector<uint8_t> scaledThroughPaddedRows(const Picture& p, int toW, int toH) {
    // Rounds a row's byte length up to a multiple of 4: 5 pixels are 15 bytes, (15 + 3) with the
    // low two bits cleared is 16. A 12-byte row stays at 12.
    auto stride = [](int w) { return (size_t(w) * 3 + 3) & ~size_t(3); };
    std::vector<uint8_t> in(stride(p.width) * p.height), out(stride(toW) * toH), tight;
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&in[stride(p.width) * y], &p.rgb[size_t(p.width) * 3 * y], size_t(p.width) * 3);
    // Both alignments must match the stride above, or GLU would step through the rows at the wrong
    // distance. Leaving them at 4 also gives the caller a known value to check later.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(gluScaleImage(GL_RGB, p.width, p.height, GL_UNSIGNED_BYTE, in.data(), toW, toH, GL_UNSIGNED_BYTE,
                            out.data()),
              0);
    // Copies only the toW * 3 pixel bytes of each row and drops the padding, to match what
    // readTexture returns.
    for (int y = 0; y < toH; ++y)
        tight.insert(tight.end(), out.begin() + stride(toW) * y, out.begin() + stride(toW) * y + toW * 3);
    return tight;
}

TEST_F(TexturesTest, ScalingKeepsRowsThatAreNotAMultipleOfFourBytes) {
    vx::engine().caps.nonPowerOfTwo = false;
    struct Case {
        int width, height, toWidth, toHeight;  // rows of 15, 3 and 9 bytes in; 24, 6 and 12 out
    };
    // Each input has rows whose byte length is not a multiple of 4, so mixing up tight and padded
    // rows shifts the colours from the second row on.
    const Case cases[] = {{5, 3, 8, 4}, {1, 3, 2, 4}, {3, 7, 4, 8}};
    for (const Case& c : cases) {
        const Picture p = vx::test::patternPicture(c.width, c.height);
        const std::vector<uint8_t> expected = scaledThroughPaddedRows(p, c.toWidth, c.toHeight);
        GLuint t = CreateTexture(uint16_t(c.width), uint16_t(c.height), GL_RGB, p.rgb.data());
        const TexImage image = readTexture(t, GL_RGB);
        EXPECT_EQ(image.width, c.toWidth) << c.width;
        EXPECT_EQ(image.height, c.toHeight) << c.width;
        // Must stop the test on a mismatch, because the loop below indexes both buffers by the
        // expected size.
        ASSERT_EQ(image.bytes.size(), expected.size()) << c.width;
        for (size_t i = 0; i < expected.size(); i += 3)
            ASSERT_TRUE(std::equal(expected.begin() + i, expected.begin() + i + 3, image.bytes.begin() + i))
                << c.width << "x" << c.height << ": pixel " << i / 3 << " differs";
        GLint unpack = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(unpack, 4) << "the caller's alignment comes back";
        glDeleteTextures(1, &t);
    }
}

// A texture one pixel wider than the context allows (llvmpipe: 16384) is
// scaled down to the limit, not cut and not refused by the driver.
TEST_F(TexturesTest, WiderThanTheContextAllowsIsScaledToItsLimit) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    // The width passed is limit + 1; with a limit of 65535 it would be 65536 and wrap to 0 in the
    // uint16_t cast.
    ASSERT_LT(limit, 65535) << "a width over the limit must fit the 16-bit argument";
    vx::engine().caps.nonPowerOfTwo = true;  // else the power-of-two step stops at 4096 first
    const int w = limit + 1, h = 2;
    // The end columns have colours of their own, so cutting off the extra column would lose the
    // blue one, while scaling keeps both ends.
    const uint8_t red[3] = {250, 10, 10}, blue[3] = {10, 10, 250}, grey[3] = {90, 140, 60};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = x == 0 ? red : x == w - 1 ? blue : grey;
            rgb.insert(rgb.end(), c, c + 3);
        }
    dir.clearLog();
    GLuint t = CreateTexture(uint16_t(w), uint16_t(h), GL_RGB, rgb.data());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The whole log is compared, so a power-of-two scaling message would fail here as well.
    EXPECT_EQ(dir.log(), "Your card does not support such big textures!\r\nTexture is being rescaled.\r\n");
    const TexImage image = readTexture(t, GL_RGB);
    ASSERT_EQ(image.width, limit);
    ASSERT_EQ(image.height, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &image.bytes[size_t(y) * limit * 3];
        for (int c = 0; c < 3; ++c) {
            // The tolerance of 2 allows an end column to blend slightly with its grey neighbour.
            // The middle column has grey on both sides and must match exactly.
            EXPECT_NEAR(row[c], red[c], 2) << "row " << y;                     // the first column stays
            EXPECT_NEAR(row[(limit - 1) * 3 + c], blue[c], 2) << "row " << y;  // and so does the last
            EXPECT_EQ(row[(limit / 2) * 3 + c], grey[c]) << "row " << y;
        }
    }
    glDeleteTextures(1, &t);
}

// Width 5 gives rows of 15, 20 and 5 bytes for the three formats. The bytes are compared unscaled,
// so the context itself must support non-power-of-two sizes.
TEST_F(TexturesTest, TightlyPackedRowsOfAnyWidthAndEveryFormat) {
    const Picture p = vx::test::patternPicture(5, 3);
    std::vector<uint8_t> rgba, alpha;
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        // Alpha takes the byte offset, 0, 3, 6 up to 42, so each pixel has a different value and a
        // lost or shifted alpha channel shows.
        rgba.insert(rgba.end(), {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2], uint8_t(i)});
        alpha.push_back(p.rgb[i]);
    }
    struct Case {
        GLenum format;
        const std::vector<uint8_t>* data;
    };
    for (const Case& c : {Case{GL_RGB, &p.rgb}, Case{GL_RGBA, &rgba}, Case{GL_ALPHA, &alpha}}) {
        GLuint t = CreateTexture(5, 3, uint16_t(c.format), c.data->data());
        EXPECT_EQ(readTexture(t, c.format).bytes, *c.data) << c.format;
        EXPECT_EQ(levelParameter(t, 0, GL_TEXTURE_INTERNAL_FORMAT), GLint(c.format)) << c.format;
        glDeleteTextures(1, &t);
    }
}

TEST_F(TexturesTest, FilteringMipmapsAndCompressionFollowTheSettings) {
    const Picture p = vx::test::patternPicture(16, 16);
    vx::Settings& s = vx::engine().settings;
    struct Case {
        bool mipmaps, filtering;
        GLint minFilter, magFilter;
    };
    const Case cases[] = {{false, true, GL_LINEAR, GL_LINEAR},
                          {false, false, GL_NEAREST, GL_NEAREST},
                          {true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                          {true, false, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}};
    for (const Case& c : cases) {
        // Set before CreateTexture, since the texture's filters are expected to reflect the
        // settings in force when it is created.
        s.textureMipMapping = c.mipmaps;
        s.textureFiltering = c.filtering;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);  // not the default, so the reset shows
        GLuint t = CreateTexture(16, 16, GL_RGB, p.rgb.data());
        EXPECT_EQ(texParameter(t, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(texParameter(t, GL_TEXTURE_MAG_FILTER), c.magFilter);
        // A 16-pixel chain runs 16, 8, 4, 2, 1, so level 4 is one pixel wide when mipmaps were
        // built and has width 0 when they were not.
        EXPECT_EQ(levelParameter(t, 4, GL_TEXTURE_WIDTH), c.mipmaps ? 1 : 0);
        EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_S), GL_REPEAT);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, GL_MODULATE);
        glDeleteTextures(1, &t);
    }

    s.textureMipMapping = false;
    s.textureCompression = true;
    // Compression needs both the setting and the capability, so without driver support the first
    // half of this check would mean nothing.
    ASSERT_TRUE(vx::engine().caps.textureCompression);
    GLuint t = CreateTexture(16, 16, GL_RGBA, std::vector<uint8_t>(16 * 16 * 4, 200).data());
    EXPECT_EQ(levelParameter(t, 0, GL_TEXTURE_COMPRESSED), GL_TRUE);
    vx::engine().caps.textureCompression = false;  // wanted but not supported
    GLuint plain = CreateTexture(16, 16, GL_RGBA, std::vector<uint8_t>(16 * 16 * 4, 200).data());
    EXPECT_EQ(levelParameter(plain, 0, GL_TEXTURE_COMPRESSED), GL_FALSE);
    GLuint names[] = {t, plain};
    glDeleteTextures(2, names);
}

TEST_F(TexturesTest, WrapModesAndTheBindingAfterwards) {
    GLuint t = CreateTexture(2, 2, GL_RGB, std::vector<uint8_t>(12, 1).data());
    GLuint other = 0;
    glGenTextures(1, &other);
    // Binding a different texture makes the later check for 0 meaningful: the binding was not
    // already 0 before the call.
    glBindTexture(GL_TEXTURE_2D, other);
    TextureParametrs(t, 1);
    GLint bound = -1;
    // Read before texParameter is called, because that helper resets the binding to 0 itself.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    TextureParametrs(t, 2);
    EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    TextureParametrs(t, 0);
    EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(t, GL_TEXTURE_WRAP_T), GL_REPEAT);
    GLuint names[] = {t, other};
    glDeleteTextures(2, names);
}

TEST_F(TexturesTest, TableRecordsFreeingAndTheTeardownTally) {
    GLuint a = CreateTexture(2, 2, GL_RGB, std::vector<uint8_t>(12, 1).data());
    GLuint b = CreateTexture(2, 2, GL_RGB, std::vector<uint8_t>(12, 2).data());
    GLuint c = CreateTexture(2, 2, GL_RGB, std::vector<uint8_t>(12, 3).data());
    // The recorded sizes differ on purpose from the real 2x2 textures, so the values read back can
    // only come from the table.
    WriteTextureInfo(a, 10, 11, 0, 3);
    WriteTextureInfo(b, 20, 21, 1, 2);
    WriteTextureInfo(c, 30, 31, 2, 1);

    TTextureInfo none = info(0xDEAD);
    EXPECT_EQ(none.Texture, 0u);
    // ORing the fields gives 0 only if each of them is 0, so one check covers all four.
    EXPECT_EQ(none.Width | none.Height | none.Detail | none.Kind, 0);
    EXPECT_EQ(none.Reserved[0], 0xEE);  // the caller's reserved bytes stay
    TTextureInfo bi = info(b);
    EXPECT_EQ(bi.Texture, b);
    EXPECT_EQ(bi.Width, 20);
    EXPECT_EQ(bi.Height, 21);
    EXPECT_EQ(bi.Detail, 1);
    EXPECT_EQ(bi.Kind, 2);
    // A found record overwrites the reserved bytes with zeros, unlike the miss above, which leaves
    // them at 0xEE.
    EXPECT_EQ(bi.Reserved[0] | bi.Reserved[1], 0);

    FreeTexture(b);  // the second of three: the third takes its place
    EXPECT_FALSE(glIsTexture(b));
    ASSERT_EQ(vx::engine().textures.size(), 2u);
    EXPECT_EQ(vx::engine().textures.records()[0].Texture, a);
    EXPECT_EQ(vx::engine().textures.records()[1].Texture, c);

    GLuint unrecorded = CreateTexture(2, 2, GL_RGB, std::vector<uint8_t>(12, 4).data());
    FreeTexture(unrecorded);  // no record: left alone
    EXPECT_TRUE(glIsTexture(unrecorded));
    glDeleteTextures(1, &unrecorded);

    // The table now holds a, c and a again. Freeing a deletes the texture but drops only the first
    // record, so the lookup then finds the later one with width 99.
    WriteTextureInfo(a, 99, 98, 0, 4);  // two records of one name
    FreeTexture(a);
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_EQ(info(a).Width, 99);

    uint32_t blank = vx::createBlankTexture(64, 32);
    EXPECT_EQ(info(blank).Kind, VX_TEXTURE_RENDER_TARGET);
    EXPECT_EQ(levelParameter(blank, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(levelParameter(blank, 0, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(texParameter(blank, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    dir.clearLog();
    // The tally counts records, not live textures: the texture of a is already deleted, yet its
    // remaining record makes the total 3.
    vx::freeAllTextures();  // records of a (newer), c and the blank texture
    EXPECT_EQ(dir.log(), "3 Textures has been freed.\r\n");
    EXPECT_FALSE(glIsTexture(c));
    EXPECT_FALSE(glIsTexture(blank));
    EXPECT_EQ(vx::engine().textures.size(), 0u);
    // With the table empty a second teardown writes nothing. The log was not cleared in between,
    // so the count stays at 1.
    vx::freeAllTextures();
    EXPECT_EQ(count(dir.log(), "Textures has been freed"), 1u);
}

}  // namespace

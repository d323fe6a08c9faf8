/*
 * Runs the BMP, TGA, JPEG and O3TC readers on whole files held in strings and checks either the
 * decoded result or the refusal. Some files come from fixture builders, others from the
 * ImageMagick `convert` command, which has to be installed where the tests run. Pixel comparisons
 * go through a `Picture` that holds the expected RGB bytes. The refusal tests damage a file in one
 * respect per table row, and the row's text appears in the failure message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/gl.h"
#include "resources/bmp_reader.h"
#include "resources/jpg_reader.h"
#include "resources/o3tc_reader.h"
#include "resources/tga_reader.h"
#include "test_support/image_fixtures.h"
#include "test_support/resource_test_support.h"

namespace {

using vx::test::BmpLayout;
using vx::test::Picture;

// Largest per-channel difference; -1 when the sizes differ.
int maxDifference(const vx::RgbImage& image, const Picture& expected) {
    // The sizes are compared before the loop because the loop takes its bound from the decoded
    // image and uses it to index the expected bytes.
    if (image.width != expected.width || image.height != expected.height) return -1;
    int worst = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(image.pixels[i]) - int(expected.rgb[i])));
    return worst;
}

// Taking ints lets a test write values such as 0xFF, which would be a narrowing error in a list of
// signed chars. Appending one byte at a time also keeps zero bytes, where building from a C string
// would stop at the first.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(char(b));
    return s;
}

// ImageMagick writes the picture in the form `args` asks for.
std::string convertPicture(const Picture& p, const std::string& args) {
    vx::test::TempDir dir;
    vx::test::writeFileBytes(dir.path("in.ppm"), vx::test::ppmFile(p));
    // `args` must end with a format prefix such as "bmp3:" and no blank after it, because the
    // output path is joined straight on. The output name has no extension, so the prefix is what
    // selects the format.
    const std::string cmd = "convert " + dir.path("in.ppm") + " " + args + dir.path("out");
    // ASSERT macros cannot be used in a function that returns a value, so a failed command is
    // recorded and the read below still runs. The callers check what they got.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return vx::test::readFileBytes(dir.path("out"));
}

// Each third pixel in reading order is white. With a width of 11 the pattern shifts by one column
// per row (white starts at x = 0, then 1, then 2), so swapped rows would show up as a difference.
Picture blackAndWhite(int w, int h) {
    Picture p = vx::test::patternPicture(w, h);
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        const uint8_t v = ((i / 3) % 3 == 0) ? 255 : 0;
        p.rgb[i] = p.rgb[i + 1] = p.rgb[i + 2] = v;
    }
    return p;
}

// The header of each file is checked before decoding, because another ImageMagick version or
// setting might pick a different form and the test would then pass without covering the form named
// in the row. The width of 7 makes rows end off a 4-byte boundary, so row padding is covered as
// well.
TEST(BmpReaderTest, DecodesTheFormsImageMagickWrites) {
    struct Case {
        const char* what;
        Picture picture;
        std::string args;
        // Zero where the form keeps 8 bits per channel or exact palette colours. The 16-bit forms
        // keep 5 bits in at least two channels, which makes steps of about 255 / 31 = 8.
        int tolerance;
        int expectBits;
        uint32_t expectCompression;
    };
    const Case cases[] = {
        {"24-bit", vx::test::patternPicture(7, 5), "-type TrueColor bmp3:", 0, 24, 0},
        {"24-bit core header", vx::test::patternPicture(7, 5), "bmp2:", 0, 24, 0},
        {"32-bit bit fields, v5 header", vx::test::patternPicture(7, 5), "-type TrueColorAlpha bmp:", 0, 32, 3},
        {"16-bit 565", vx::test::patternPicture(7, 5), "-define bmp:subtype=RGB565 bmp:", 8, 16, 3},
        {"16-bit 555", vx::test::patternPicture(7, 5), "-define bmp:subtype=RGB555 bmp:", 8, 16, 3},
        {"8-bit palette", vx::test::patternPicture(33, 9, 200), "-type Palette -compress None bmp3:", 0, 8, 0},
        {"4-bit palette", vx::test::patternPicture(7, 5, 16), "-type Palette -compress None bmp3:", 0, 4, 0},
        {"1-bit", blackAndWhite(11, 3), "-type Bilevel bmp3:", 0, 1, 0},
        {"RLE8", vx::test::patternPicture(13, 6, 16), "-type Palette -compress RLE bmp3:", 0, 8, 1},
    };
    for (const Case& c : cases) {
        const std::string file = convertPicture(c.picture, c.args);
        // The 4-byte compression field ends at byte 33, so the length has to be established before
        // the header is indexed below.
        ASSERT_GT(file.size(), 34u) << c.what;
        // The bit count is a little-endian 16-bit field. The casts matter because a signed char of
        // 0x80 or more would spread its sign over the upper bits.
        const int bits = uint8_t(file[28]) | uint8_t(file[29]) << 8;
        const uint32_t headerSize = uint8_t(file[14]);
        // The low byte of the header size is enough here, as the sizes 12, 40, 108 and 124 all fit
        // in it. A 12-byte core header has no compression field and keeps its bit count elsewhere,
        // so bytes 28 and 30 are not header fields in that case and fixed values are used.
        const uint32_t compression = headerSize == 12 ? 0 : uint8_t(file[30]);
        ASSERT_EQ(headerSize == 12 ? 24 : bits, c.expectBits) << c.what << ": convert wrote another form";
        ASSERT_EQ(compression, c.expectCompression) << c.what << ": convert wrote another form";
        std::optional<vx::RgbImage> image = vx::decodeBmp(file);
        ASSERT_TRUE(image) << c.what;
        const int diff = maxDifference(*image, c.picture);
        // A size mismatch yields -1, which would pass the tolerance check on the next line, so the
        // lower bound is tested separately.
        EXPECT_GE(diff, 0) << c.what;
        EXPECT_LE(diff, c.tolerance) << c.what;
    }
}

// These forms are written byte by byte, so the expected colours follow from the table alone and
// are compared without tolerance. Rows stand bottom-up in the file unless the height is negative.
TEST(BmpReaderTest, DecodesHandMadeForms) {
    struct Case {
        const char* what;
        // Filled in the order width, height, bits per pixel, compression, header size, palette,
        // channel masks. Palette entries are 0xRRGGBB: 0x102030 is expected back as 0x10, 0x20,
        // 0x30.
        BmpLayout layout;
        // The raw pixel data including row padding: two 24-bit pixels take 6 bytes and are
        // followed by 2 zeros.
        std::string pixels;
        Picture expected;
    };
    // In the 555 row, 0x0010 is blue 16 of 31, which scales to 132; in the 565 row, 0x0400 is
    // green 32 of 63, which scales to 130. The RLE4 stream fills the bottom row first: a run of 4
    // alternates 1, 2, 1, 2, then the literal 3, 4, 5 has room for two pixels and loses the 5. In
    // the top row the delta skips two pixels, which stay at colour 0, before two pixels of 6. The
    // RLE8 run of 5 is cut to the row's 3 pixels in the same way.
    const Case cases[] = {
        {"top-down 24-bit",
         {2, -2, 24, 0, 40, {}, {}},
         bytes({3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0}),
         {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {"core header, 8-bit palette of 3-byte entries",
         {3, 1, 8, 0, 12, std::vector<uint32_t>(256, 0x102030), {}},
         bytes({0, 1, 255, 0}),
         {3, 1, {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30}}},
        {"16-bit default 555",
         {3, 1, 16, 0, 40, {}, {}},
         bytes({0xFF, 0x7F, 0x00, 0x7C, 0x10, 0x00, 0, 0}),
         {3, 1, {255, 255, 255, 255, 0, 0, 0, 0, 132}}},
        {"16-bit 565 masks after the header",
         {2, 1, 16, 3, 40, {}, {0xF800, 0x07E0, 0x001F}},
         bytes({0x00, 0xF8, 0x00, 0x04}),
         {2, 1, {255, 0, 0, 0, 130, 0}}},
        {"32-bit default",
         {2, 1, 32, 0, 40, {}, {}},
         bytes({30, 20, 10, 99, 60, 50, 40, 99}),
         {2, 1, {10, 20, 30, 40, 50, 60}}},
        {"32-bit masks in a v4 header",
         {1, 1, 32, 3, 108, {}, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
         bytes({10, 20, 30, 40}),
         {1, 1, {10, 20, 30}}},
        {"RLE4: runs, a literal, a delta, a run cut at the row end",
         {6, 2, 4, 2, 40, {0x000000, 0x110000, 0x220000, 0x330000, 0x440000, 0x550000, 0x660000}, {}},
         bytes({4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 0, 2, 0x66, 0, 1}),
         {6, 2, {0, 0, 0, 0, 0, 0, 0x66, 0, 0, 0x66, 0, 0, 0, 0, 0, 0, 0, 0,
                 0x11, 0, 0, 0x22, 0, 0, 0x11, 0, 0, 0x22, 0, 0, 0x33, 0, 0, 0x44, 0, 0}}},
        {"RLE8 run past the row end and a literal",
         {3, 2, 8, 1, 40, {0x000000, 0x0000AA, 0x00BB00}, {}},
         bytes({5, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1}),
         {3, 2, {0, 0xBB, 0, 0, 0, 0, 0, 0, 0xAA, 0, 0, 0xAA, 0, 0, 0xAA, 0, 0, 0xAA}}},
    };
    for (const Case& c : cases) {
        std::optional<vx::RgbImage> image = vx::decodeBmp(vx::test::bmpFile(c.layout, c.pixels));
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(maxDifference(*image, c.expected), 0) << c.what;
    }
}

TEST(BmpReaderTest, RefusesLyingOrCutShortFiles) {
    // Each row takes 6 bytes plus 2 of padding, so 16 bytes are exactly the pixels of a 2 x 2
    // image.
    const std::string good24 = vx::test::bmpFile({2, 2, 24, 0, 40, {}, {}}, std::string(16, '\x7f'));
    // The undamaged file has to decode, otherwise the refusals of the copies made from it would
    // prove nothing.
    ASSERT_TRUE(vx::decodeBmp(good24));
    std::string badOffset = good24;
    // Byte 10 is the low byte of the pixel data offset. The file is 14 + 40 + 16 = 70 bytes long,
    // so 200 points past its end.
    badOffset[10] = char(200);
    std::string hugeHeader = good24;
    // Byte 14 is the low byte of the header size. 0xF0 claims 240 bytes, again more than the file
    // holds.
    hugeHeader[14] = char(0xF0);
    struct Case {
        const char* what;
        std::string file;
    };
    // The 40000 x 40000 row would need 4.8 billion bytes, a figure that no longer fits 32 bits.
    // Among the RLE rows, one stream delivers a single row of three, one literal announces 4
    // indices and brings 2, and one delta lacks its second byte.
    const Case cases[] = {
        {"empty", ""},
        {"not BM", "XM" + good24.substr(2)},
        {"header cut", good24.substr(0, 30)},
        {"header size past the end", hugeHeader},
        {"pixels cut", good24.substr(0, good24.size() - 5)},
        {"pixel offset past the end", badOffset},
        {"width 0", vx::test::bmpFile({0, 2, 24, 0, 40, {}, {}}, std::string(16, 0))},
        {"height 0", vx::test::bmpFile({2, 0, 24, 0, 40, {}, {}}, std::string(16, 0))},
        {"40000 x 40000", vx::test::bmpFile({40000, 40000, 24, 0, 40, {}, {}}, std::string(16, 0))},
        {"7 bits", vx::test::bmpFile({2, 2, 7, 0, 40, {}, {}}, std::string(16, 0))},
        {"RLE8 at 24 bits", vx::test::bmpFile({2, 2, 24, 1, 40, {}, {}}, bytes({0, 1}))},
        {"JPEG inside", vx::test::bmpFile({2, 2, 24, 4, 40, {}, {}}, std::string(16, 0))},
        {"top-down RLE", vx::test::bmpFile({2, -2, 8, 1, 40, {0, 0}, {}}, bytes({0, 1}))},
        {"palette past the end", vx::test::bmpFile({2, 2, 8, 0, 40, {}, {}}, std::string(8, 0))},
        {"bit fields without masks", vx::test::bmpFile({1, 1, 16, 3, 40, {}, {}}, std::string(8, 0))},
        {"RLE8 ends before its rows", vx::test::bmpFile({2, 3, 8, 1, 40, {0, 0}, {}}, bytes({2, 1, 0, 0}))},
        {"RLE8 literal cut", vx::test::bmpFile({4, 1, 8, 1, 40, {0, 0}, {}}, bytes({0, 4, 1, 1}))},
        {"RLE4 delta cut", vx::test::bmpFile({4, 2, 4, 2, 40, {0, 0}, {}}, bytes({0, 2, 1}))},
    };
    for (const Case& c : cases) EXPECT_FALSE(vx::decodeBmp(c.file)) << c.what;
}

TEST(TgaReaderTest, DecodesUncompressedAndRunLengthImages) {
    // One image object serves all four decodes, so each of them must replace the pixels of the one
    // before: 12 bytes, then 4, then 387, then 16.
    vx::TgaImage img;
    // 24-bit, BGR in the file, rows in file order.
    ASSERT_EQ(vx::decodeTga(vx::test::tgaFile(2, 24, 2, 2, bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10})), &img),
              vx::TgaStatus::Ok);
    EXPECT_EQ(img.bytesPerPixel, 3);
    EXPECT_EQ(img.pixels, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // 32-bit with an image identification field before the pixels.
    ASSERT_EQ(vx::decodeTga(vx::test::tgaFile(2, 32, 1, 1, bytes({3, 2, 1, 9}), 0, "id!"), &img), vx::TgaStatus::Ok);
    // The three bytes of "id!" are skipped, the colour bytes are turned from BGR to RGB, and the
    // alpha value 9 stays last.
    EXPECT_EQ(img.pixels, std::vector<uint8_t>({1, 2, 3, 9}));

    // 129 x 1: a run of 128 (header 255) and one literal pixel (header 0).
    ASSERT_EQ(vx::decodeTga(vx::test::tgaFile(10, 24, 129, 1, bytes({255, 30, 20, 10, 0, 3, 2, 1})), &img),
              vx::TgaStatus::Ok);
    ASSERT_EQ(img.pixels.size(), 129u * 3);
    EXPECT_EQ(img.pixels[0], 10);
    // A packet header with the top bit set repeats one pixel (header & 127) + 1 times, so 255
    // means 128 pixels and index 127 is the last of the run. Offset 2 is blue, which comes first
    // in the file as 30.
    EXPECT_EQ(img.pixels[127 * 3 + 2], 30);
    EXPECT_EQ(img.pixels[128 * 3 + 0], 1);

    // Packets span rows; one reaching past the last pixel is cut there.
    ASSERT_EQ(vx::decodeTga(vx::test::tgaFile(10, 32, 2, 2, bytes({0x82, 1, 2, 3, 4, 0x81, 5, 6, 7, 8})), &img),
              vx::TgaStatus::Ok);
    // 0x82 repeats its pixel 3 times, over the end of the first row. 0x81 asks for 2 more although
    // one is left, so that pixel appears once.
    EXPECT_EQ(img.pixels, std::vector<uint8_t>({3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8}));
}

// The status tells which check fails first. The first row also has a colour map and 8 bits, yet
// reports NotTrueColor, so the image type is judged before the colour map and the depth.
TEST(TgaReaderTest, RefusalsInTheirOrder) {
    struct Case {
        const char* what;
        std::string file;
        vx::TgaStatus status;
    };
    // In the run-length rows, 0x81 delivers 2 of 4 pixels, 0x83 is followed by 2 of the 3 bytes of
    // its pixel, and the literal 0x03 announces 4 pixels (12 bytes) but has 4 bytes.
    const Case cases[] = {
        {"colour-mapped type 1", vx::test::tgaFile(1, 8, 1, 1, "x", 1), vx::TgaStatus::NotTrueColor},
        {"grey type 3", vx::test::tgaFile(3, 8, 1, 1, "x"), vx::TgaStatus::NotTrueColor},
        {"type 2 with a colour map", vx::test::tgaFile(2, 24, 1, 1, "xyz", 1), vx::TgaStatus::ColorMapped},
        {"16-bit", vx::test::tgaFile(2, 16, 1, 1, "xy"), vx::TgaStatus::TooFewBits},
        {"48-bit", vx::test::tgaFile(2, 48, 1, 1, std::string(6, 0)), vx::TgaStatus::UnusableDepth},
        {"header cut", vx::test::tgaFile(2, 24, 1, 1, "").substr(0, 17), vx::TgaStatus::ShortData},
        {"pixels cut", vx::test::tgaFile(2, 24, 2, 1, "abcde"), vx::TgaStatus::ShortData},
        {"no pixels at all", vx::test::tgaFile(2, 24, 0, 5, ""), vx::TgaStatus::ShortData},
        {"packets end early", vx::test::tgaFile(10, 24, 4, 1, bytes({0x81, 1, 2, 3})), vx::TgaStatus::ShortData},
        {"run pixel cut", vx::test::tgaFile(10, 24, 4, 1, bytes({0x83, 1, 2})), vx::TgaStatus::ShortData},
        {"literal cut", vx::test::tgaFile(10, 24, 4, 1, bytes({0x03, 1, 2, 3, 4})), vx::TgaStatus::ShortData},
    };
    for (const Case& c : cases) {
        // A fresh image per row, so the check for empty pixels cannot be affected by an earlier
        // row.
        vx::TgaImage img;
        EXPECT_EQ(vx::decodeTga(c.file, &img), c.status) << c.what;
        EXPECT_TRUE(img.pixels.empty()) << c.what;
    }
}

// Flat 16 x 16 blocks (whole MCUs) survive JPEG almost unchanged.
Picture blocks(int w, int h) {
    // Supplies the size and the buffer; the loops below overwrite each pixel.
    Picture p = vx::test::patternPicture(w, h);
    // Values lie between 30 and 229, which leaves room for JPEG rounding on both sides without
    // clipping at 0 or 255. Block (1, 0) gets red 97 + 30 = 127 and blue (97 + 142) % 200 + 30 =
    // 69.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                p.rgb[(size_t(y) * w + x) * 3 + c] = uint8_t(((x / 16) * 97 + (y / 16) * 53 + c * 71) % 200 + 30);
    return p;
}

TEST(JpgReaderTest, DecodesColourGreyAndCmykFiles) {
    const Picture p = blocks(48, 32);
    std::optional<vx::RgbImage> colour = vx::decodeJpg(vx::test::jpegFile(p, 100));
    ASSERT_TRUE(colour);
    EXPECT_GE(maxDifference(*colour, p), 0);
    EXPECT_LE(maxDifference(*colour, p), 12);

    std::optional<vx::RgbImage> grey = vx::decodeJpg(vx::test::jpegFile(p, 100, true));
    ASSERT_TRUE(grey);
    // The grey file is expected to carry the red channel, not a brightness mix of the three, so
    // red is copied into green and blue.
    Picture greyExpected = p;
    for (size_t i = 0; i < greyExpected.rgb.size(); i += 3)
        greyExpected.rgb[i + 1] = greyExpected.rgb[i + 2] = greyExpected.rgb[i];
    EXPECT_LE(maxDifference(*grey, greyExpected), 4);
    EXPECT_GE(maxDifference(*grey, greyExpected), 0);

    // The trip through CMYK and back adds its own rounding, hence the wider tolerance of 16
    // against 12 for the plain colour file.
    std::optional<vx::RgbImage> cmyk = vx::decodeJpg(convertPicture(p, "-colorspace CMYK -quality 100 jpg:"));
    ASSERT_TRUE(cmyk);
    EXPECT_GE(maxDifference(*cmyk, p), 0);
    EXPECT_LE(maxDifference(*cmyk, p), 16);
}

// libjpeg's standard error handler ends the process, so merely getting through this loop shows
// that the reader handles errors in its own way.
TEST(JpgReaderTest, CorruptFilesAreErrorsNotExits) {
    const std::string good = vx::test::jpegFile(blocks(32, 32), 90);
    std::string scrambled = good;
    // Overwrites each seventh byte from a third of the file onwards with 0xFF, the byte that
    // introduces JPEG markers. The last two bytes, the end-of-image marker, are left alone.
    for (size_t i = good.size() / 3; i < good.size() - 2; i += 7) scrambled[i] = char(0xFF);
    const std::string cases[] = {"", "not a jpeg at all", good.substr(0, 2), good.substr(0, good.size() / 2),
                                 scrambled};
    // Either outcome is accepted for damaged scan data, but an image that is returned must have
    // its full size.
    for (const std::string& c : cases) {
        std::optional<vx::RgbImage> image = vx::decodeJpg(c);
        // libjpeg fills a cut-short scan with grey and warns; garbage headers fail.
        if (image) {
            EXPECT_EQ(image->width, 32);
            EXPECT_EQ(image->pixels.size(), 32u * 32 * 3);
        }
    }
    EXPECT_FALSE(vx::decodeJpg(""));
    EXPECT_FALSE(vx::decodeJpg("not a jpeg at all"));
    // 200 bytes end within the header segments, so there is no scan that could be filled up with
    // grey.
    EXPECT_FALSE(vx::decodeJpg(good.substr(0, 200)));
}

TEST(JpgReaderTest, ProgressiveFilesDecodeButCannotClaimHugeWorkingMemory) {
    const Picture p = blocks(2048, 2048);
    std::optional<vx::RgbImage> big = vx::decodeJpg(vx::test::jpegFile(p, 90, false, true));
    ASSERT_TRUE(big);
    EXPECT_LE(maxDifference(*big, p), 12);

    // A small progressive file whose frame header claims 8000 x 8000: its
    // coefficients would need 384 MB before a single row could be read.
    std::string liar = vx::test::jpegFile(blocks(16, 16), 90, false, true);
    // FF C2 marks a progressive frame. Marker, segment length and precision take 5 bytes, so the
    // height starts at offset 5 and the width at offset 7. 8000 is written as 0x1F, 0x40.
    const size_t sof = liar.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    for (size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
        liar[at] = char(8000 >> 8);
        liar[at + 1] = char(8000 & 0xFF);
    }
    // 8000 x 8000 is 64,000,000 pixels, still below 2^26 = 67,108,864, so a limit on the pixel
    // count alone would let this file through.
    EXPECT_FALSE(vx::decodeJpg(liar));
}

// 4800 x 4800 at full colour resolution is well inside the reader's limit of
// 2^26 pixels, yet its progressive coefficients alone take 138 MB.
TEST(JpgReaderTest, LargeProgressiveFileWithinTheLimitLoads) {
    vx::test::TempDir dir;
    // 1x1 sampling keeps the colour channels at full size: 4800 x 4800 x 3 coefficients of 2 bytes
    // are 138,240,000 bytes. With halved colour channels it would be half of that.
    const std::string cmd = "convert -size 4800x4800 gradient:red-blue -interlace JPEG -sampling-factor 1x1 "
                            "-quality 90 " + dir.path("big.jpg");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string file = vx::test::readFileBytes(dir.path("big.jpg"));
    const size_t sof = file.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos) << "convert wrote no progressive frame";
    // Makes sure the file really has the costly form. From offset 10 each component takes 3 bytes
    // (id, sampling, table), so the sampling bytes are at 11, 14 and 17.
    ASSERT_EQ(file[sof + 9], 3);                                  // components
    for (size_t c = 0; c < 3; ++c) ASSERT_EQ(file[sof + 11 + c * 3], 0x11);  // 1x1 sampling each

    std::optional<vx::RgbImage> image = vx::decodeJpg(file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 4800);
    ASSERT_EQ(image->height, 4800);
    ASSERT_EQ(image->pixels.size(), size_t(4800) * 4800 * 3);
    struct Probe {
        int x, y;
        int r, g, b;
    };
    // A vertical gradient: red at the top, blue at the bottom.
    const Probe probes[] = {{0, 0, 255, 0, 0}, {4799, 2400, 127, 0, 127}, {2400, 4799, 0, 0, 255}};
    for (const Probe& p : probes) {
        const uint8_t* px = &image->pixels[(size_t(p.y) * 4800 + p.x) * 3];
        EXPECT_NEAR(px[0], p.r, 4) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.g, 4) << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.b, 4) << p.x << "," << p.y;
    }
}

// DXT1 stores 8 bytes for each 4 x 4 block, and a side below 4 still takes a whole block. Level 0
// is 64 x 64 x 8 = 32768 bytes, the 4 x 4, 2 x 2 and 1 x 1 levels take 8 each, and the nine sizes
// add up to 43704.
TEST(O3tcReaderTest, LevelSizesFollowTheBlockGrid) {
    vx::O3tcImage img;
    ASSERT_EQ(vx::parseO3tc(vx::test::o3tcFile(1, 256, 256, 9, std::string(43704, 'x')), &img), vx::O3tcStatus::Ok);
    EXPECT_EQ(img.glFormat, uint32_t(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
    std::vector<size_t> sizes;
    for (const auto& l : img.levels) sizes.push_back(l.size);
    EXPECT_EQ(sizes, std::vector<size_t>({32768, 8192, 2048, 512, 128, 32, 8, 8, 8}));
    // Level data starts at byte 184, right after the header, and the levels follow each other
    // without gaps.
    EXPECT_EQ(img.levels[1].offset, 184u + 32768);

    // DXT5, not square: each side stops at 1.
    ASSERT_EQ(vx::parseO3tc(vx::test::o3tcFile(4, 16, 8, 5, std::string(208, 'x')), &img), vx::O3tcStatus::Ok);
    EXPECT_EQ(img.glFormat, uint32_t(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
    ASSERT_EQ(img.levels.size(), 5u);
    // The sides run 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1. At 16 bytes per block that makes 128 + 32
    // + 16 + 16 + 16 = 208 bytes.
    EXPECT_EQ(img.levels[3].width, 2u);
    EXPECT_EQ(img.levels[3].height, 1u);
    EXPECT_EQ(img.levels[4].size, 16u);

    // Files written with plain halving hold nothing once a side reaches 0:
    // the chain ends there.
    ASSERT_EQ(vx::parseO3tc(vx::test::o3tcFile(1, 16, 4, 5, std::string(32 + 16 + 8, 'x')), &img),
              vx::O3tcStatus::Ok);
    // 16 x 4, 8 x 2 and 4 x 1 use up the 56 bytes. The header announces 5 levels, but running out
    // exactly at a level boundary shortens the chain and is no error.
    EXPECT_EQ(img.levels.size(), 3u);
    // More levels than a chain has stop at 1 x 1.
    ASSERT_EQ(vx::parseO3tc(vx::test::o3tcFile(1, 4, 4, 40, std::string(24, 'x')), &img), vx::O3tcStatus::Ok);
    EXPECT_EQ(img.levels.size(), 3u);
}

TEST(O3tcReaderTest, Refusals) {
    struct Case {
        const char* what;
        std::string file;
        vx::O3tcStatus status;
    };
    std::string wrong = vx::test::o3tcFile(1, 4, 4, 1, std::string(8, 0));
    wrong[7] = 'X';
    // The short rows miss by one byte: 8 x 8 in DXT1 needs 32 and has 31, and the third DXT5 level
    // needs 16 and has 15. A partly present level is refused, unlike one that is absent
    // altogether. For the huge size, rounding 0xFFFFFFFF up to whole blocks in 32 bits would wrap
    // to 0 blocks and seem to fit an empty file.
    const Case cases[] = {
        {"wrong signature", wrong, vx::O3tcStatus::WrongHeader},
        {"too short for a signature", "abc", vx::O3tcStatus::WrongHeader},
        {"ATI2N", vx::test::o3tcFile(16, 4, 4, 1, std::string(16, 0)), vx::O3tcStatus::Ati2n},
        {"unknown format", vx::test::o3tcFile(2, 4, 4, 1, std::string(16, 0)), vx::O3tcStatus::Unreadable},
        {"header cut", vx::test::o3tcFile(1, 4, 4, 1, "").substr(0, 100), vx::O3tcStatus::Unreadable},
        {"no levels", vx::test::o3tcFile(1, 4, 4, 0, std::string(8, 0)), vx::O3tcStatus::Unreadable},
        {"zero width", vx::test::o3tcFile(1, 0, 4, 1, std::string(8, 0)), vx::O3tcStatus::Unreadable},
        {"level 0 past the end", vx::test::o3tcFile(1, 8, 8, 1, std::string(31, 0)), vx::O3tcStatus::Unreadable},
        {"level 2 past the end", vx::test::o3tcFile(4, 8, 8, 3, std::string(64 + 16 + 15, 0)),
         vx::O3tcStatus::Unreadable},
        {"huge size", vx::test::o3tcFile(1, 0xFFFFFFFF, 0xFFFFFFFF, 1, ""), vx::O3tcStatus::Unreadable},
    };
    for (const Case& c : cases) {
        vx::O3tcImage img;
        EXPECT_EQ(vx::parseO3tc(c.file, &img), c.status) << c.what;
    }
}

}  // namespace

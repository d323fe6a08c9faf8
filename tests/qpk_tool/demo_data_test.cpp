#include <gtest/gtest.h>

#include <cstdlib>

#include "core/context.h"
#include "resources/bmp_reader.h"
#include "resources/jpg_reader.h"
#include "resources/packages.h"
#include "resources/tga_reader.h"
#include "sound/wav_reader.h"
#include "test_support/resource_test_support.h"

namespace {

std::string entry(const char* name) {
    std::optional<std::vector<uint8_t>> bytes = vx::loadFromPackage("demo_textures.qpk", name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(DemoDataTest, GeneratorPacksTexturesTheEngineReads) {
    vx::test::WorkDir dir;
    ASSERT_EQ(std::system((std::string(VX_MAKE_DEMO_DATA) + " " + dir.path("") + " > /dev/null").c_str()), 0);
    vx::engine().packages.cache.clear();

    std::optional<vx::RgbImage> checker = vx::decodeBmp(entry("checker.bmp"));
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->width, 64);
    EXPECT_NE(checker->at(0, 0)[0], checker->at(8, 0)[0]);  // squares of 8 pixels alternate

    std::optional<vx::RgbImage> rails = vx::decodeBmp(entry("RAILS.BMP"));
    ASSERT_TRUE(rails);
    const uint8_t* clear = rails->at(10, 5);
    EXPECT_EQ(clear[0], 255);
    EXPECT_EQ(clear[1], 0);
    EXPECT_EQ(clear[2], 255);

    std::optional<vx::RgbImage> sky = vx::decodeJpg(entry("sky.jpg"));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->width, 256);
    EXPECT_GT(sky->at(128, 64)[2], sky->at(128, 64)[0]);  // blue above red

    vx::TgaImage sign;
    ASSERT_EQ(vx::decodeTga(entry("sign.tga"), &sign), vx::TgaStatus::Ok);
    EXPECT_EQ(sign.bytesPerPixel, 4);
    EXPECT_EQ(sign.pixels[3], 0);                              // a clear corner
    EXPECT_EQ(sign.pixels[(32 * 64 + 32) * 4 + 3], 255);       // the opaque middle
    EXPECT_EQ(vx::test::readFileBytes(dir.path("sign.tga")), entry("sign.tga"));

    std::optional<vx::RgbImage> mask = vx::decodeBmp(entry("mask.bmp"));
    ASSERT_TRUE(mask);
    EXPECT_GT(mask->at(32, 32)[0], 200);
    EXPECT_EQ(mask->at(0, 0)[0], 0);

    // The sounds the sample reader and the music player take.
    std::optional<std::vector<uint8_t>> horn = vx::loadFromPackage(dir.path("demo_sounds.qpk"), "horn.wav");
    ASSERT_TRUE(horn);
    vx::WavSound hornSound;
    ASSERT_EQ(vx::readWav(horn->data(), horn->size(), &hornSound), vx::WavError::None);
    EXPECT_EQ(hornSound.channels, 1);
    EXPECT_EQ(hornSound.seconds, 2);  // 1.2 s of sound
    const std::string music = vx::test::readFileBytes(dir.path("music.wav"));
    vx::WavSound musicSound;
    ASSERT_EQ(vx::readWav(reinterpret_cast<const uint8_t*>(music.data()), music.size(), &musicSound),
              vx::WavError::None);
    EXPECT_EQ(musicSound.channels, 2);
    EXPECT_EQ(musicSound.pcm.size(), 22050u * 8u * 4u);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/context.h"
#include "resources/bmp_reader.h"
#include "resources/jpg_reader.h"
#include "resources/packages.h"
#include "resources/tga_reader.h"
#include "scene/kmd_reader.h"
#include "scene/scene_file.h"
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

    std::optional<vx::RgbImage> wood = vx::decodeBmp(entry("wood.bmp"));
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->width, 64);
}

// The models the scene places: each reads as KMD, with the material and
// frames the demo relies on, and the scene names only models the package has.
TEST(DemoDataTest, ModelsAndSceneTheEngineReads) {
    vx::test::WorkDir dir;
    ASSERT_EQ(std::system((std::string(VX_MAKE_DEMO_DATA) + " " + dir.path("") + " > /dev/null").c_str()), 0);
    vx::engine().packages.cache.clear();
    auto model = [&](const char* name, vx::TGLMultyMesh* m) {
        std::optional<std::vector<uint8_t>> bytes = vx::loadFromPackage(dir.path("demo_models.qpk"), name);
        if (!bytes) return vx::KmdError::BadNumber;
        return vx::readKmd(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), false, m);
    };
    auto name = [](const uint8_t (&n)[129]) { return std::string(reinterpret_cast<const char*>(n + 1), n[0]); };

    vx::TGLMultyMesh crate;
    ASSERT_EQ(model("crate.kmd", &crate), vx::KmdError::None);
    ASSERT_EQ(crate.Frames.size(), 1u);
    EXPECT_TRUE(crate.HasTexture);
    EXPECT_EQ(name(crate.Material.Texture1Name), "wood.bmp");
    // Centred on its origin, as the scene's boxes are: 1.2 on every side.
    for (float size : crate.Frames[0]->Size) EXPECT_FLOAT_EQ(size, 1.2f);
    // Every face normal points away from the centre.
    const vx::TGLMesh& box = *crate.Frames[0];
    for (size_t f = 0; f < box.Faces.size(); ++f) {
        const vx::Vec3& a = box.Vertices[size_t(box.Faces[f][0])];
        const vx::Vec3& n = box.FaceNormals[f];
        EXPECT_GT(a[0] * n[0] + a[1] * n[1] + a[2] * n[2], 0.0f) << "face " << f;
    }

    vx::TGLMultyMesh flag;
    ASSERT_EQ(model("flag.kmd", &flag), vx::KmdError::None);
    EXPECT_EQ(flag.Frames.size(), 8u);  // the viewer's frame slider walks through them
    EXPECT_NE(flag.Frames[0]->Vertices[20], flag.Frames[4]->Vertices[20]);
    EXPECT_EQ(vx::test::readFileBytes(dir.path("flag.kmd")).size(),
              vx::loadFromPackage(dir.path("demo_models.qpk"), "flag.kmd")->size());

    for (const char* untextured : {"tower.kmd", "loco.kmd"}) {
        vx::TGLMultyMesh m;
        ASSERT_EQ(model(untextured, &m), vx::KmdError::None) << untextured;
        EXPECT_FALSE(m.HasTexture) << untextured;
        EXPECT_TRUE(m.HasMaterial) << untextured;
    }

    std::optional<std::vector<vx::SceneEntity>> scene =
        vx::readSceneFile(vx::test::readFileBytes(dir.path("demo_scene.txt")));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->size(), 30u);
    for (const vx::SceneEntity& e : *scene) {
        EXPECT_TRUE(vx::loadFromPackage(dir.path("demo_models.qpk"), e.name + ".kmd")) << e.name;
        EXPECT_FLOAT_EQ(e.scale, 1.0f);
    }
}

}  // namespace

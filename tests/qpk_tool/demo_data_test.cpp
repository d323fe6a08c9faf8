#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>

#include "core/context.h"
#include "resources/bmp_reader.h"
#include "resources/font_file.h"
#include "resources/jpg_reader.h"
#include "resources/packages.h"
#include "resources/tga_reader.h"
#include "scene/kmd_reader.h"
#include "scene/scene_file.h"
#include "sound/wav_reader.h"
#include "test_support/resource_test_support.h"

namespace {

struct Generated {
    int exitCode = -1;
    std::string errors;  // what it printed to standard error
};

// Runs the generator into `dir` (relative to the test's folder) as a user
// would, with PATH set to `path` when given.
Generated generate(const std::string& dir, const std::string& path = "") {
    const std::string command = (path.empty() ? "" : "PATH='" + path + "' ") + VX_MAKE_DEMO_DATA + " " + dir +
                                " > /dev/null 2> generator_errors.txt";
    const int status = std::system(command.c_str());
    Generated g;
    g.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    g.errors = vx::test::readFileBytes("generator_errors.txt");
    return g;
}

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

    const vx::SceneFileContents scene = vx::readSceneFile(vx::test::readFileBytes(dir.path("demo_scene.txt")));
    EXPECT_TRUE(scene.skipped.empty());
    EXPECT_EQ(scene.entities.size(), 30u);
    for (const vx::SceneEntity& e : scene.entities) {
        EXPECT_TRUE(vx::loadFromPackage(dir.path("demo_models.qpk"), e.name + ".kmd")) << e.name;
        EXPECT_FLOAT_EQ(e.scale, 1.0f);
    }
}


// What every run writes, with or without the ffmpeg command.
const char* const kAlwaysWritten[] = {
    "checker.bmp", "rails.bmp", "sky.jpg", "sign.tga", "mask.bmp", "wood.bmp", "demo_textures.qpk",
    "demo_sounds.qpk", "music.wav", "demo_models.qpk", "flag.kmd", "demo_scene.txt", "demo_sans24.fnt",
    "demo_sans14.fnt"};

// Without a working ffmpeg command: missing, everything else is still written and the
// run succeeds with a warning; present but failing, the run fails. Neither
// leaves a half-written file behind.
TEST(DemoDataTest, TheVideoAndOggMusicNeedTheFfmpegCommandAndNothingElseDoes) {
    struct Case {
        const char* what;
        const char* fakeFfmpeg;  // the script put in PATH as "ffmpeg"; none: no ffmpeg at all
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"no ffmpeg", nullptr, 0,
         "make_demo_data: warning: no ffmpeg command found, so demo_video.avi and music.ogg were skipped"},
        {"ffmpeg fails", "#!/bin/sh\necho 'ffmpeg: broken' >&2\nexit 1\n", 1,
         "make_demo_data: cannot write data/demo_video.avi with the ffmpeg command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vx::test::WorkDir dir;
        std::filesystem::create_directories(dir.path("data"));
        std::filesystem::create_directories(dir.path("bin"));
        if (c.fakeFfmpeg) {
            vx::test::writeFileBytes(dir.path("bin/ffmpeg"), c.fakeFfmpeg);
            std::filesystem::permissions(dir.path("bin/ffmpeg"), std::filesystem::perms::owner_all);
        }
        const Generated g = generate("data", dir.path("bin"));
        EXPECT_EQ(g.exitCode, c.exitCode) << g.errors;
        EXPECT_NE(g.errors.find(c.message), std::string::npos) << g.errors;
        for (const char* file : kAlwaysWritten) EXPECT_TRUE(std::filesystem::exists(dir.path("data/") + file)) << file;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path("data"))) left.push_back(e.path().filename());
        EXPECT_EQ(left.size(), std::size(kAlwaysWritten)) << ::testing::PrintToString(left);
    }
}

// Any other file it cannot write fails the run, with the file named.
TEST(DemoDataTest, FailsWhenItCannotWriteItsFolder) {
    vx::test::WorkDir dir;
    const Generated g = generate("no/such/folder");
    EXPECT_EQ(g.exitCode, 1);
    EXPECT_NE(g.errors.find("make_demo_data: cannot write no/such/folder/checker.bmp"), std::string::npos) << g.errors;

    // Each file in turn, kept from being written by a folder of its name.
    for (const char* file : kAlwaysWritten) {
        SCOPED_TRACE(file);
        vx::test::WorkDir blocked;
        std::filesystem::create_directories(blocked.path("data/") + file);
        const Generated b = generate("data");
        EXPECT_EQ(b.exitCode, 1) << b.errors;
        EXPECT_EQ(b.errors, std::string("make_demo_data: cannot write data/") + file + ": Is a directory\n");
    }
}

// The fonts are the font maker's, in the Windows-1251 code page the demo's
// strings use, at the two sizes the demo draws.
TEST(DemoDataTest, FontsAreTheFontMakersForTheDemosCodePage) {
    vx::test::WorkDir dir;
    ASSERT_EQ(generate(".").exitCode, 0);
    vx::FontFile big, small;
    ASSERT_EQ(vx::decodeFontFile(vx::test::readFileBytes("demo_sans24.fnt"), &big), vx::FontFileStatus::Ok);
    ASSERT_EQ(vx::decodeFontFile(vx::test::readFileBytes("demo_sans14.fnt"), &small), vx::FontFileStatus::Ok);
    auto glyph = [](const vx::FontFile& f, unsigned char code) { return f.glyphs[code - vx::kFirstGlyphCode]; };
    auto ink = [&](const vx::FontFile& f, unsigned char code) {
        const vx::GlyphRect r = glyph(f, code);
        long sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) sum += f.atlas[size_t(y) * size_t(f.width) + size_t(x)];
        return sum;
    };
    // A line of DejaVu Sans is a little more than its pixel size.
    EXPECT_GE(glyph(big, 'A').h, 24);
    EXPECT_LE(glyph(big, 'A').h, 32);
    EXPECT_GE(glyph(small, 'A').h, 14);
    EXPECT_LT(glyph(small, 'A').h, glyph(big, 'A').h);
    for (const vx::FontFile* f : {&big, &small}) {
        EXPECT_GT(ink(*f, 'A'), 0);
        EXPECT_EQ(ink(*f, ' '), 0);
        EXPECT_GT(ink(*f, 0xCF), 0);  // Cyrillic capital Pe in Windows-1251
        EXPECT_GT(ink(*f, 0xB9), 0);  // the numero sign, which Latin-1 lacks
    }
    // Byte for byte what the fontmaker tool writes.
    const std::string command = std::string("VORNIX_CODEPAGE=CP1251 ") + VX_FONTMAKER +
                                " --size 24 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf tool24.fnt > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(vx::test::readFileBytes("tool24.fnt"), vx::test::readFileBytes("demo_sans24.fnt"));
}

// The tune as Ogg Vorbis (the music player decodes it through FFmpeg):
// what ffprobe finds in the file. The folder's name looks to ffmpeg like an
// option and a protocol, and is still taken as a folder.
TEST(DemoDataTest, MusicAlsoComesAsOggVorbis) {
    vx::test::WorkDir dir;
    std::filesystem::create_directories(dir.path("-pipe:data"));
    const Generated g = generate("-pipe:data");
    ASSERT_EQ(g.exitCode, 0) << g.errors;
    EXPECT_EQ(g.errors, "");
    std::filesystem::current_path(dir.path("-pipe:data"));
    EXPECT_TRUE(std::filesystem::exists("demo_video.avi"));
    EXPECT_EQ(vx::test::readFileBytes("music.ogg").substr(0, 4), "OggS");
    FILE* p = popen("ffprobe -v error -show_entries stream=codec_name,channels,sample_rate:format=duration "
                    "-of default=noprint_wrappers=1 music.ogg",
                    "r");
    ASSERT_NE(p, nullptr);
    std::string probe;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) probe += buf;
    pclose(p);
    EXPECT_NE(probe.find("codec_name=vorbis\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=2\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=22050\n"), std::string::npos) << probe;
    const size_t at = probe.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe;
    EXPECT_NEAR(std::atof(probe.c_str() + at + 9), 8.0, 0.05);  // as long as music.wav
    EXPECT_FALSE(std::filesystem::exists("music.tmp.ogg"));
}

// The crate, the tower and the locomotive come through the OBJ converter:
// their materials read back exactly, every polygon keeps corners of its own
// (so edges stay sharp: each corner's smooth normal is its face's), and
// every face looks away from the middle of the piece it belongs to.
TEST(DemoDataTest, ConvertedModelsKeepTheirMaterialsSharpEdgesAndOutwardFaces) {
    vx::test::WorkDir dir;
    ASSERT_EQ(generate(".").exitCode, 0);
    vx::engine().packages.cache.clear();
    struct Case {
        const char* name;
        std::array<uint8_t, 3> color;
        float shininess;
        const char* texture;
        size_t pieces;  // parts not touching one another
    };
    const Case cases[] = {
        {"crate.kmd", {255, 255, 255}, 20, "wood.bmp", 1},
        {"tower.kmd", {120, 150, 200}, 40, "None", 2},    // shaft, roof
        {"loco.kmd", {200, 40, 30}, 60, "None", 4 + 6},  // frame, hood, cab, chimney, six wheels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::vector<uint8_t>> bytes = vx::loadFromPackage("demo_models.qpk", c.name);
        ASSERT_TRUE(bytes);
        vx::TGLMultyMesh m;
        ASSERT_EQ(vx::readKmd(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), false, &m),
                  vx::KmdError::None);
        ASSERT_TRUE(m.HasMaterial);
        EXPECT_EQ(m.Material.Color[0], c.color[0]);
        EXPECT_EQ(m.Material.Color[1], c.color[1]);
        EXPECT_EQ(m.Material.Color[2], c.color[2]);
        EXPECT_FLOAT_EQ(m.Material.Shininess, c.shininess);
        EXPECT_GE(m.Material.Alpha, 254);  // opaque
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Material.Texture1Name + 1), m.Material.Texture1Name[0]),
                  c.texture);
        ASSERT_EQ(m.Frames.size(), 1u);
        const vx::TGLMesh& f = *m.Frames[0];
        if (m.HasTexture) {
            // Texture vertex k belongs to vertex k, as the tangent space takes it.
            EXPECT_EQ(m.TexVerts.size(), f.Vertices.size());
            EXPECT_EQ(m.TexFaces, f.Faces);
        }

        // Pieces: faces joined through corners at the same place.
        std::vector<size_t> parent(f.Vertices.size());
        std::iota(parent.begin(), parent.end(), size_t(0));
        auto root = [&](size_t v) {
            while (parent[v] != v) v = parent[v] = parent[parent[v]];
            return v;
        };
        std::map<vx::Vec3, size_t> first;
        for (size_t v = 0; v < f.Vertices.size(); ++v) {
            auto [it, added] = first.emplace(f.Vertices[v], v);
            if (!added) parent[root(v)] = root(it->second);
        }
        for (const vx::Face& face : f.Faces)
            for (int32_t v : face) parent[root(size_t(v))] = root(size_t(face[0]));
        std::map<size_t, std::pair<vx::Vec3, int>> middle;  // piece -> sum of corners, count
        for (const vx::Face& face : f.Faces)
            for (int32_t v : face) {
                auto& [sum, n] = middle[root(size_t(v))];
                for (int i = 0; i < 3; ++i) sum[size_t(i)] += f.Vertices[size_t(v)][size_t(i)];
                ++n;
            }
        EXPECT_EQ(middle.size(), c.pieces);

        for (size_t i = 0; i < f.Faces.size(); ++i) {
            const vx::Face& face = f.Faces[i];
            const vx::Vec3& n = f.FaceNormals[i];
            const auto& [sum, count] = middle[root(size_t(face[0]))];
            const vx::Vec3& a = f.Vertices[size_t(face[0])];
            float away = 0;
            for (int k = 0; k < 3; ++k) away += (a[size_t(k)] - sum[size_t(k)] / float(count)) * n[size_t(k)];
            EXPECT_GT(away, 0.0f) << "face " << i;
            for (int32_t v : face)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(f.Normals[size_t(v)][size_t(k)], n[size_t(k)], 1e-4f) << "face " << i << " corner " << v;
        }
    }
}

}  // namespace

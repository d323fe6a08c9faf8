// Textures through a whole engine run, from a host that binds the texture
// exports by name: the start-up logo, a loaded texture and the teardown.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/host_harness.h"
#include "test_support/image_fixtures.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

// Every pointer starts null and gets its address in bind, so bind has to run before StartEngine
// can reach a callback that calls through one.
struct TextureApi {
// Declares one member as a pointer to an export: VX_FN(void, FreeTexture, uint32_t) becomes
// void(VX_CALL* FreeTexture)(uint32_t) = nullptr. VX_CALL is part of the pointer's type, so the
// calling convention has to match the export's.
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(uint32_t, LoadTextureFromFile, const char*, uint8_t, int32_t)
    VX_FN(uint32_t, LoadTextureFromPackage, const char*, const char*, uint8_t, int32_t)
    VX_FN(void, GetTextureInfo, TTextureInfo*, uint32_t)
    VX_FN(void, FreeTexture, uint32_t)
#undef VX_FN
    void bind(Vornix& vx) {
        // The string is the export's name. The compiler checks neither it nor the signature
        // declared above against the engine, so keep all three in step.
        vx.bind(LoadTextureFromFile, "LoadTextureFromFile");
        vx.bind(LoadTextureFromPackage, "LoadTextureFromPackage");
        vx.bind(GetTextureInfo, "GetTextureInfo");
        vx.bind(FreeTexture, "FreeTexture");
    }
};

// The callbacks are plain function pointers and carry no context, so what they share with
// runEngine lives in these globals, set before the engine starts.
Vornix* api = nullptr;
TextureApi textures;
bool freeOwnTexture = false;
// Nothing here sets this back to 0, and onDraw quits at exactly 3, so a run relies on starting
// from 0.
int frames = 0;

void VX_CALL onInit() {
    const uint32_t t = textures.LoadTextureFromFile("crate.tga", 0, -1);
    fact("texture", t);
    // The logo is the one 128 x 128 colour-keyed texture among the first names.
    int logos = 0;
    for (uint32_t name = 1; name < 32; ++name) {
        // Zeroed for each name: if the call fills nothing in, Texture stays 0, which no name from
        // 1 up can equal, and the entry is not counted.
        TTextureInfo info{};
        textures.GetTextureInfo(&info, name);
        if (info.Texture == name && info.Kind == 2 && info.Width == 128 && info.Height == 128) ++logos;
    }
    fact("logos", logos);
    // Comes after the logo count and the reported facts, so freeing changes the shutdown tally and
    // nothing else.
    if (freeOwnTexture) textures.FreeTexture(t);
}

// Loads that cannot succeed, each for a reason of its own.
void VX_CALL onInitFailing() {
    // The set-up in runEngine writes no gone.qpk, so this fails at the package itself. photo.png
    // does exist there, so the second load fails over its type and not over a missing file.
    fact("from missing package", textures.LoadTextureFromPackage("gone.qpk", "textures\\wall.bmp", 0, -1));
    fact("png", textures.LoadTextureFromFile("photo.png", 0, -1));
}

void VX_CALL onDraw() {
    if (++frames == 3) api->QuitEngine();
}

// Runs the engine for three drawn frames with the given init callback. The first lambda is the
// host's body; the second fills the run's directory with the files that the callbacks load by bare
// name.
HostRun runEngine(bool logo, bool freeOwn, void(VX_CALL* init)() = onInit) {
    return runHost(
        [logo, freeOwn, init](Vornix& vx) {
            api = &vx;
            freeOwnTexture = freeOwn;
            textures.bind(vx);
            vx.SetEngineInitParametrs(320, 240, 32, 60, false, false, false, true);
            if (!logo) vx.PleaseNoLogo();
            vx.RegProcedure(VX_CALLBACK_INIT, init);
            vx.RegProcedure(VX_CALLBACK_DRAW, onDraw);
            fact("result", vx.StartEngine());
        },
        [](const std::string& dir) {
            const vx::test::Picture p = vx::test::patternPicture(4, 4);
            std::string px;
            // A TGA stores blue, green, red, so a pixel (10, 20, 30) goes in as 30, 20, 10. The 4
            // x 4 picture gives 16 * 3 = 48 bytes.
            for (size_t i = 0; i < p.rgb.size(); i += 3) px += {char(p.rgb[i + 2]), char(p.rgb[i + 1]), char(p.rgb[i])};
            std::ofstream(dir + "/crate.tga", std::ios::binary) << vx::test::tgaFile(2, 24, 4, 4, px);
            // Just the eight-byte PNG signature, with no image data behind it.
            std::ofstream(dir + "/photo.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
        });
}

// Compares whole lines, so a tally of "11 Textures has been freed." would not pass for "1 Textures
// has been freed.".
bool hasLine(const HostRun& run, const std::string& line) {
    const std::vector<std::string> lines = run.logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(TexturesHostTest, LogoAndLoadedTexturesAreFreedAtShutdownWithTheirTally) {
    const HostRun run = runEngine(true, false);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run["texture"], "0");
    // The logo still exists when the init callback runs; that is why onInit can count it.
    EXPECT_EQ(run["logos"], "1");
    EXPECT_TRUE(hasLine(run, "Texture \"crate.tga\" loaded successfully."));
    // The logo goes by itself first: only the host's texture is counted.
    EXPECT_TRUE(hasLine(run, "1 Textures has been freed.")) << run.log;
}

TEST(TexturesHostTest, NoLogoAndNothingLeftMeansNoTally) {
    const HostRun run = runEngine(false, true);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run["texture"], "0");
    // Looks for the words without a number, so a tally of 0 would fail here too. The next check
    // shows the log ran on to its end, without which a missing tally would prove little.
    EXPECT_EQ(run.log.find("Textures has been freed"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Engine Closed."), std::string::npos);
}

// The message boxes of a run: with VORNIX_MESSAGEBOX=log, one "[caption] text" line each.
std::vector<std::string> boxLines(const HostRun& run) {
    std::vector<std::string> boxes;
    std::istringstream in(run.stderrText);
    // The other lines on stderr are passed over; rfind with position 0 tests whether the line
    // begins with the caption.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[Error] ", 0) == 0 || line.find(" Unit] ") != std::string::npos) boxes.push_back(line);
    return boxes;
}

TEST(TexturesHostTest, AFailedLoadSaysWhyOnceWithOneBox) {
    const HostRun run = runEngine(false, false, onInitFailing);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["from missing package"], "0");
    EXPECT_EQ(run["png"], "0");
    // Comparing the whole list also proves that the PNG raised no box: its failure goes to the log
    // alone.
    EXPECT_EQ(boxLines(run), std::vector<std::string>{"[Error] Package file not found \"gone.qpk\"!"})
        << run.stderrText;
    const std::vector<std::string> lines = run.logLines();
    const std::vector<std::string> expected = {
        "Package file not found \"gone.qpk\"!",
        "Texture \"textures\\wall.bmp\" loaded with errors from package \"gone.qpk\"!",
        "Unknown image type \"photo.png\": the engine reads TGA, BMP, JPG and O3TC images, named .tga, .bmp, .jpg "
        "and .o3tc.",
        "Texture \"photo.png\" loaded with errors!",
    };
    // Lines logged before the first failure don't matter, but from there the four must follow one
    // another in this order, with nothing in between.
    auto first = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(first, lines.end()) << run.log;
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + expected.size(), lines.end())), expected) << run.log;
}

}  // namespace

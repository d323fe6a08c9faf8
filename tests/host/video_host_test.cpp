// Video textures through a whole engine run, from a host that binds the
// exports by name: a video plays during the frames, and shutdown frees what
// the host left open, with its tally, before the rest of the teardown.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/host_harness.h"
#include "test_support/video_fixtures.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

// These pointers follow the same pattern as the engine's other exports: null at first, and bound
// by name in runEngine before any callback can use them.
struct VideoApi {
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(int32_t, CreateAVITexture, const char*)
    VX_FN(uint32_t, SetAviTexture, int32_t)
    VX_FN(void, FreeAVITexture, int32_t)
#undef VX_FN
    void bind(Vornix& vx) {
        vx.bind(CreateAVITexture, "CreateAVITexture");
        vx.bind(SetAviTexture, "SetAviTexture");
        vx.bind(FreeAVITexture, "FreeAVITexture");
    }
};

Vornix* api = nullptr;
VideoApi video;
int frames = 0;
int freeFirst = 0;

void VX_CALL onInit() {
    // The same clip is opened twice to get two separate videos, numbered 0 and 1. The missing file
    // also gives 0, so the return value alone does not tell it from the first video; the test
    // looks for the log line as well.
    fact("first", video.CreateAVITexture("clip.avi"));
    fact("second", video.CreateAVITexture("clip.avi"));
    fact("missing", video.CreateAVITexture("none.avi"));
    // Frees video 0 and not 1, because onDraw goes on playing video 1 in both variants.
    if (freeFirst) video.FreeAVITexture(0);
}

void VX_CALL onDraw() {
    const uint32_t name = video.SetAviTexture(1);
    // Only the first frame reports its texture name; later frames just keep the video playing
    // until the third asks to quit.
    if (frames == 0) fact("texture", name);
    if (++frames == 3) api->QuitEngine();
}

HostRun runEngine(bool freeOne) {
    return runHost(
        [freeOne](Vornix& vx) {
            api = &vx;
            freeFirst = freeOne;
            video.bind(vx);
            vx.SetEngineInitParametrs(320, 240, 32, 60, false, false, false, true);
            vx.PleaseNoLogo();
            vx.RegProcedure(VX_CALLBACK_INIT, onInit);
            vx.RegProcedure(VX_CALLBACK_DRAW, onDraw);
            fact("result", vx.StartEngine());
        },
        [](const std::string& dir) {
            // Each frame is one flat colour chosen by its number f, whatever the pixel position.
            vx::test::makeVideo(dir + "/clip.avi", 32, 24, 4, 4,
                                [](int f, int, int) { return vx::test::kFrameColours[size_t(f)]; });
        });
}

// Gives the number of lines when the line is absent, so callers must compare the result with that
// count before trusting it as a position.
size_t lineIndex(const HostRun& run, const std::string& line) {
    const std::vector<std::string> lines = run.logLines();
    return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(VideoHostTest, OpenVideosAreFreedAtShutdownWithTheirTally) {
    for (bool freeOne : {false, true}) {
        const HostRun run = runEngine(freeOne);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run["first"], "0");
        EXPECT_EQ(run["second"], "1");
        EXPECT_EQ(run["missing"], "0");
        EXPECT_NE(run["texture"], "0");
        const size_t lines = run.logLines().size();
        // With video 0 already freed by the host, only video 1 is left to count, so the expected
        // tally drops from 2 to 1.
        const size_t tally = lineIndex(run, freeOne ? "1 AVI textures has been freed." : "2 AVI textures has been freed.");
        EXPECT_LT(tally, lines) << run.log;
        // An absent message would get the index one past the end, which is not below tally, so
        // this checks both that it was logged and that it came first.
        EXPECT_LT(lineIndex(run, "File \"none.avi\" not found!"), tally);
        // A tally on the last line would have index lines - 1 and fail, so at least one line must
        // come after it.
        EXPECT_LT(tally, lines - 1) << "the engine's closing lines follow";
        EXPECT_NE(run.log.find("Engine Closed."), std::string::npos);
    }
}

}  // namespace

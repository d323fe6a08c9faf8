// Video textures on the real context, through the exports, with the clock
// stepped by the test: the texture follows the clock and loops, uploads only
// changed frames, stands upright, handles keep their numbers, and the
// teardown frees what is left with its tally line.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/hooks.h"
#include "test_support/effects_fixture.h"
#include "test_support/video_fixtures.h"
#include "vornix.h"

namespace vx::test {
namespace {

size_t countOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

Rgb inverted(const Rgb& c) { return {uint8_t(255 - c[0]), uint8_t(255 - c[1]), uint8_t(255 - c[2])}; }

class VideoTextureTest : public EffectsTest {
protected:
    uint32_t now = 100000;

    void SetUp() override {
        EffectsTest::SetUp();
        engine().effects.videos.setClock([this] { return now; });
    }
    void TearDown() override {
        engine().effects.videos.freeAll();
        engine().effects.videos.setClock(platform::tickCount);
        glBindTexture(GL_TEXTURE_2D, 0);
        EffectsTest::TearDown();
    }

    // The looping clip: 4 frames at 4 a second, top half the frame's
    // colour, bottom half that colour inverted.
    std::string clip(int w = 64, int h = 48, const char* encoding = kAviMpeg4, const std::string& name = "clip.avi") {
        EXPECT_TRUE(makeVideo(dir.path(name), w, h, 4, 4,
                              [h](int f, int, int y) {
                                  const Rgb& c = kFrameColours[size_t(f)];
                                  return y < h / 2 ? c : inverted(c);
                              },
                              encoding));
        return name;
    }
    static Rgb texel(const Texels& t, int x, int y) {
        const Rgba c = t.at(x, y);
        return {c[0], c[1], c[2]};
    }
    static GLint boundTexture() { return integer(GL_TEXTURE_BINDING_2D); }
    const TAviTexture& record(int32_t handle) const {
        return engine().effects.videos.records()[size_t(handle)];
    }
};

TEST_F(VideoTextureTest, TheTextureFollowsTheClockAndLoops) {
    const int32_t avi = CreateAVITexture(clip().c_str());
    ASSERT_EQ(avi, 0);
    ASSERT_TRUE(record(avi).active);
    EXPECT_EQ(record(avi).lastFrame, -1);
    EXPECT_EQ(record(avi).duration, 1000u);
    EXPECT_EQ(glIsTexture(record(avi).texture), GL_TRUE);

    // (ms since creation, frame shown): a frame lasts 250 ms; after the
    // 1000th millisecond the loop starts again from the moment of the call.
    const std::pair<uint32_t, int> steps[] = {{0, 0},    {249, 0},  {250, 1},  {600, 2},  {999, 3},
                                              {1000, 0}, {1249, 0}, {1250, 1}, {1999, 3}, {2000, 0}};
    const uint32_t start = now;
    for (auto [ms, frame] : steps) {
        now = start + ms;
        const uint32_t name = SetAviTexture(avi);
        EXPECT_EQ(name, record(avi).texture);
        EXPECT_EQ(boundTexture(), GLint(name)) << "bound for drawing";
        EXPECT_EQ(record(avi).lastFrame, frame) << ms << " ms";
        const Texels t = readTexels(name, GL_RGB);
        const Rgb top = kFrameColours[size_t(frame)];
        // Texture row 0 is the bottom of the picture: the video stands upright.
        EXPECT_TRUE(nearRgb(texel(t, 5, 5), inverted(top), 24)) << ms << " ms: " << describeRgb(texel(t, 5, 5));
        EXPECT_TRUE(nearRgb(texel(t, 60, 42), top, 24)) << ms << " ms: " << describeRgb(texel(t, 60, 42));
    }
}

TEST_F(VideoTextureTest, ItDrawsAsATextureOnScreen) {
    const int32_t avi = CreateAVITexture(clip().c_str());
    now += 300;  // frame 1
    const uint32_t name = SetAviTexture(avi);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    drawBack(name);
    const Rgba low = pixel(128, 40), high = pixel(128, 220);
    EXPECT_TRUE(nearRgb({low[0], low[1], low[2]}, inverted(kFrameColours[1]), 24)) << describe(low);
    EXPECT_TRUE(nearRgb({high[0], high[1], high[2]}, kFrameColours[1], 24)) << describe(high);
}

TEST_F(VideoTextureTest, CallsWithinOneFramePeriodUploadOnce) {
    const int32_t avi = CreateAVITexture(clip().c_str());
    const uint32_t name = SetAviTexture(avi);
    const uint64_t uploads = engine().effects.videos.uploads();
    // A mark the video would overwrite if the frame were uploaded again.
    const uint8_t mark[3] = {255, 0, 255};
    glBindTexture(GL_TEXTURE_2D, name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, mark);
    now += 200;
    EXPECT_EQ(SetAviTexture(avi), name);
    EXPECT_EQ(engine().effects.videos.uploads(), uploads);
    EXPECT_EQ(texel(readTexels(name, GL_RGB), 0, 0), (Rgb{255, 0, 255}));
    now += 50;  // the next frame
    EXPECT_EQ(SetAviTexture(avi), name);
    EXPECT_EQ(engine().effects.videos.uploads(), uploads + 1);
    EXPECT_TRUE(nearRgb(texel(readTexels(name, GL_RGB), 0, 0), inverted(kFrameColours[1]), 24));
}

// Odd sizes in any pixel format; without non-power-of-two textures the frame
// fills the lower-left corner of a larger texture.
struct SizeCase {
    const char* name;
    int width, height;
    const char* encoding;
    bool powerOfTwoOnly;
    int textureWidth, textureHeight;
};
const SizeCase kSizes[] = {
    {"odd_yuv420p", 321, 241, kAviMpeg4, false, 321, 241},
    {"odd_raw_bgr24", 321, 241, kAviRawBgr, false, 321, 241},
    {"scaled_320x240", 320, 240, kAviMpeg4, true, 512, 256},
    {"scaled_odd", 321, 241, kAviRawBgr, true, 512, 256},
};

class VideoTextureSizes : public VideoTextureTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(VideoTextureSizes, TheFrameFillsItsCornerRowByRow) {
    const SizeCase& c = GetParam();
    if (c.powerOfTwoOnly) engine().caps.nonPowerOfTwo = false;
    dir.clearLog();
    const int32_t avi = CreateAVITexture(clip(c.width, c.height, c.encoding).c_str());
    ASSERT_EQ(avi, 0);
    EXPECT_EQ(countOf(dir.log(), "Texture is being scaled to nearest suitable size."), c.powerOfTwoOnly ? 1u : 0u);
    now += 750;  // frame 3
    const uint32_t name = SetAviTexture(avi);
    const Texels t = readTexels(name, GL_RGB);
    EXPECT_EQ(t.width, c.textureWidth);
    EXPECT_EQ(t.height, c.textureHeight);
    const Rgb top = kFrameColours[3], bottom = inverted(top);
    const int edge = c.height - c.height / 2;
    for (int y = 0; y < c.height; ++y) {
        if (y >= edge - 2 && y <= edge + 1) continue;
        for (int x : {0, c.width / 2, c.width - 1})
            ASSERT_TRUE(nearRgb(texel(t, x, y), y < edge ? bottom : top, 24))
                << x << "," << y << " is " << describeRgb(texel(t, x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoTextureSizes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Frame n of the numbered clips: red and green steps that name n.
Rgb numbered(int n) { return {uint8_t((n % 16) * 16 + 8), uint8_t((n / 16) * 16 + 8), 128}; }
int numberOf(const Rgb& c) { return (c[1] / 16) * 16 + c[0] / 16; }

struct LoopCase {
    const char* name;
    const char* file;
    const char* encoding;
    int fps, frames;
    uint32_t durationMs;
};
// An MPEG transport stream with key frames every 12 frames, and a variable
// frame rate (frame n from 4 n^2 + 30 n ms; the last, from 814 ms, lasts one
// period of the stream's nominal 1000 a second).
const LoopCase kLoops[] = {
    {"ts_mpeg2video", "clip.ts", "-c:v mpeg2video -q:v 2 -bf 2 -g 12 -sc_threshold 1000000000", 25, 50, 2000},
    {"mkv_vfr", "clip.mkv", "-vf setpts=N*N*4+N*30 -fps_mode passthrough -c:v ffv1", 1000, 12, 815},
};

class VideoTextureLoops : public VideoTextureTest, public ::testing::WithParamInterface<LoopCase> {};

// Three times round: every frame shows from its own time to the next one's,
// the last frame too, and each loop starts again with frame 0.
TEST_P(VideoTextureLoops, EveryLoopShowsEveryFrameFromFrameZero) {
    const LoopCase& c = GetParam();
    ASSERT_TRUE(makeVideo(dir.path(c.file), 32, 32, c.fps, c.frames, [](int f, int, int) { return numbered(f); },
                          c.encoding));
    const int32_t avi = CreateAVITexture(c.file);
    ASSERT_EQ(avi, 0);
    ASSERT_EQ(record(avi).duration, c.durationMs);
    const bool variable = c.fps == 1000;
    auto startOf = [&](int n) { return variable ? uint32_t(4 * n * n + 30 * n) : uint32_t(n * 1000 / c.fps); };
    auto endOf = [&](int n) { return n + 1 < c.frames ? startOf(n + 1) - 1 : c.durationMs - 1; };
    uint32_t loopStart = now;
    for (int loop = 0; loop < 3; ++loop, loopStart += c.durationMs)
        for (int n = 0; n < c.frames; ++n)
            for (uint32_t at : {startOf(n), endOf(n)}) {
                now = loopStart + at;
                const uint32_t name = SetAviTexture(avi);
                ASSERT_EQ(record(avi).lastFrame, n) << "loop " << loop << ", " << at << " ms";
                const Rgb shown = texel(readTexels(name, GL_RGB), 16, 16);
                ASSERT_EQ(numberOf(shown), n) << "loop " << loop << ", " << at << " ms: " << describeRgb(shown);
            }
}

INSTANTIATE_TEST_SUITE_P(Files, VideoTextureLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTextureTest, FailuresAreReportedAndHandlesKeepCounting) {
    ASSERT_TRUE(makeAudioOnly(dir.path("tone.avi")));
    writeFileBytes(dir.path("notes.avi"), "RIFF1234AVI LIST this is no video");
    const std::string video = clip();

    BoxCapture boxes;
    EXPECT_EQ(CreateAVITexture("missing.avi"), 0);
    EXPECT_EQ(CreateAVITexture(nullptr), 0);
    EXPECT_TRUE(engine().effects.videos.records().empty()) << "a missing file makes no record";
    EXPECT_EQ(CreateAVITexture("notes.avi"), 0);  // record 0, inactive
    EXPECT_EQ(CreateAVITexture(video.c_str()), 1);
    EXPECT_EQ(CreateAVITexture("tone.avi"), 0);   // record 2, inactive
    EXPECT_EQ(CreateAVITexture("CLIP.AVI"), 3);   // names are matched without regard to case
    const std::string shown = boxes.take();

    const std::string log = dir.log();
    EXPECT_EQ(countOf(log, "File \"missing.avi\" not found!\r\n"), 1u);
    EXPECT_EQ(countOf(log, "File \"\" not found!\r\n"), 1u);
    EXPECT_EQ(countOf(log, "Failed To Open The AVI Stream!\r\n"), 2u);
    EXPECT_EQ(countOf(shown, "[Error] Failed To Open The AVI Stream!"), 2u);
    EXPECT_EQ(countOf(shown, "not found"), 0u) << "a missing file shows no box";

    const auto& records = engine().effects.videos.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[0].active);
    EXPECT_TRUE(records[1].active);
    EXPECT_FALSE(records[2].active);
    EXPECT_TRUE(records[3].active);
    EXPECT_NE(records[1].texture, records[3].texture);
    EXPECT_EQ(engine().textures.records().size(), 0u) << "video textures have no texture-table record";

    // Handles that name no open video: result 0, nothing bound.
    const GLuint other = solidTexture(2, 2, kRed);
    for (int32_t handle : {0, 2, 4, -1, 1000}) {
        glBindTexture(GL_TEXTURE_2D, other);
        EXPECT_EQ(SetAviTexture(handle), 0u) << handle;
        EXPECT_EQ(boundTexture(), GLint(other)) << handle;
    }
    EXPECT_EQ(SetAviTexture(1), records[1].texture);
}

TEST_F(VideoTextureTest, FreeingTwiceReleasesOnce) {
    const int32_t avi = CreateAVITexture(clip().c_str());
    SetAviTexture(avi);
    const uint32_t name = record(avi).texture;
    FreeAVITexture(avi);
    EXPECT_FALSE(record(avi).active);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(SetAviTexture(avi), 0u);
    // OpenGL may hand the freed name out again; a second free must not
    // delete the new owner's texture.
    GLuint reused = 0;
    glGenTextures(1, &reused);
    glBindTexture(GL_TEXTURE_2D, reused);
    glBindTexture(GL_TEXTURE_2D, 0);
    FreeAVITexture(avi);
    FreeAVITexture(-1);
    FreeAVITexture(7);
    EXPECT_EQ(glIsTexture(reused), GL_TRUE);
    glDeleteTextures(1, &reused);
    // The handle is not given out again.
    EXPECT_EQ(CreateAVITexture("clip.avi"), 1);
}

TEST_F(VideoTextureTest, TeardownFreesTheOpenVideosWithATally) {
    const int32_t a = CreateAVITexture(clip().c_str());
    const int32_t b = CreateAVITexture("clip.avi");
    const int32_t c = CreateAVITexture("clip.avi");
    SetAviTexture(b);
    FreeAVITexture(a);
    const uint32_t tb = record(b).texture, tc = record(c).texture;
    dir.clearLog();
    hooks::teardownAviTextures();
    EXPECT_EQ(dir.log(), "2 AVI textures has been freed.\r\n");
    EXPECT_TRUE(engine().effects.videos.records().empty());
    EXPECT_EQ(glIsTexture(tb), GL_FALSE);
    EXPECT_EQ(glIsTexture(tc), GL_FALSE);
    // Nothing left: no line. The table starts again from handle 0.
    hooks::teardownAviTextures();
    EXPECT_EQ(dir.log(), "2 AVI textures has been freed.\r\n");
    EXPECT_EQ(CreateAVITexture("clip.avi"), 0);
}

}  // namespace
}  // namespace vx::test

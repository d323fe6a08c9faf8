// The platform's video reader on files the ffmpeg command wrote: frame
// sizes, lengths, frame numbers from times, RGB rows bottom-up whatever the
// codec and pixel format, restarts and jumps, and files that are no video.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "effects/video_textures.h"
#include "platform/platform.h"
#include "test_support/temp_dir.h"
#include "test_support/video_fixtures.h"

namespace {

using vx::test::Rgb;
using vx::test::kFrameColours;
using vx::VideoHandle;

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Pixel (x, y), y counted from the bottom row as the reader orders rows.
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

class VideoFileTest : public ::testing::Test {
protected:
    vx::test::TempDir dir;

    VideoHandle open(const std::string& name, vx::platform::VideoInfo* info) {
        std::string error;
        VideoHandle v(vx::platform::openVideo(dir.path(name), info, &error));
        EXPECT_TRUE(v) << name << ": " << error;
        return v;
    }
    static Decoded decode(vx::platform::VideoFile* v, const vx::platform::VideoInfo& info, int32_t frame) {
        Decoded d{info.width, info.height, std::vector<uint8_t>(size_t(info.width) * info.height * 3, 0xEE)};
        EXPECT_TRUE(vx::platform::decodeVideoFrame(v, frame, d.rgb.data())) << "frame " << frame;
        return d;
    }
};

// Top half the frame's colour, bottom half its colour inverted.
Rgb inverted(const Rgb& c) { return {uint8_t(255 - c[0]), uint8_t(255 - c[1]), uint8_t(255 - c[2])}; }
Rgb halves(int frame, int, int y, int h) {
    const Rgb& c = kFrameColours[size_t(frame) % kFrameColours.size()];
    return y < h / 2 ? c : inverted(c);
}

struct Encoding {
    const char* name;
    const char* file;
    const char* options;
    int width, height;
    int tolerance;  // per channel: 5-bit colour rounds, old codecs ring at block edges
};

// Containers, codecs and pixel formats, lossless and lossy, even and odd sizes.
const Encoding kEncodings[] = {
    {"avi_mpeg4_yuv420p", "clip.avi", vx::test::kAviMpeg4, 64, 48, 24},
    {"avi_mpeg4_odd_size", "clip.avi", vx::test::kAviMpeg4, 321, 241, 24},
    {"avi_raw_bgr24_odd_size", "clip.avi", vx::test::kAviRawBgr, 321, 241, 0},
    {"avi_raw_rgb555", "clip.avi", "-c:v rawvideo -pix_fmt rgb555le", 40, 30, 12},
    {"avi_mjpeg_yuvj422p", "clip.avi", "-c:v mjpeg -q:v 2 -pix_fmt yuvj422p", 64, 48, 24},
    {"avi_msmpeg4v2", "clip.avi", "-c:v msmpeg4v2 -q:v 2 -bf 0", 63, 47, 40},
    {"mkv_ffv1_yuv444p", "clip.mkv", "-c:v ffv1 -pix_fmt yuv444p", 33, 17, 3},
    {"mp4_mpeg4", "clip.mp4", "-c:v mpeg4 -q:v 2 -bf 0", 64, 48, 24},
};

class VideoEncodings : public VideoFileTest, public ::testing::WithParamInterface<Encoding> {};

TEST_P(VideoEncodings, FramesComeOutRgbBottomRowFirstAtTheirTimes) {
    const Encoding& e = GetParam();
    const int h = e.height;
    ASSERT_TRUE(vx::test::makeVideo(dir.path(e.file), e.width, h, 4, 4,
                                    [h](int f, int x, int y) { return halves(f, x, y, h); }, e.options));
    vx::platform::VideoInfo info;
    VideoHandle v = open(e.file, &info);
    ASSERT_TRUE(v);
    EXPECT_EQ(info.width, e.width);
    EXPECT_EQ(info.height, e.height);
    EXPECT_EQ(info.durationMs, 1000u);  // 4 frames at 4 a second

    // Frame numbers from milliseconds, truncated, never past the last frame.
    const std::pair<uint32_t, int32_t> times[] = {{0, 0},   {249, 0}, {250, 1}, {499, 1},
                                                  {750, 3}, {999, 3}, {1000, 3}, {60000, 3}};
    for (auto [ms, frame] : times) EXPECT_EQ(vx::platform::videoFrameAt(v.get(), ms), frame) << ms << " ms";

    // In order, then back to the start (a restart), then a frame again.
    for (int32_t frame : {0, 1, 2, 3, 0, 2, 2}) {
        const Decoded d = decode(v.get(), info, frame);
        const Rgb top = kFrameColours[size_t(frame)], bottom = inverted(top);
        // Every row, at both ends: rows of any width stay straight.
        const int edge = h - h / 2;  // the first row of the top half, counted from the bottom
        for (int y = 0; y < h; ++y) {
            if (y >= edge - 2 && y <= edge + 1) continue;  // subsampled colour blurs the edge
            const Rgb want = y < edge ? bottom : top;
            for (int x : {0, e.width - 1})
                ASSERT_TRUE(vx::test::nearRgb(d.at(x, y), want, e.tolerance))
                    << "frame " << frame << " pixel " << x << "," << y << " is " << vx::test::describeRgb(d.at(x, y))
                    << ", want " << vx::test::describeRgb(want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoEncodings, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// Frame i of the long clip: red and green steps that name i.
Rgb numbered(int i) { return {uint8_t((i % 16) * 16 + 8), uint8_t((i / 16) * 16 + 8), 128}; }
int numberOf(const Rgb& c) { return (c[1] / 16) * 16 + c[0] / 16; }

// A 10 s clip at 25 frames a second, key frames every 12 frames: jumps far
// ahead and back seek to a key frame and decode forward from there.
TEST_F(VideoFileTest, JumpsAndRestartsLandOnTheWantedFrame) {
    ASSERT_TRUE(vx::test::makeVideo(dir.path("long.avi"), 16, 16, 25, 250,
                                    [](int f, int, int) { return numbered(f); }, vx::test::kAviMpeg4));
    vx::platform::VideoInfo info;
    VideoHandle v = open("long.avi", &info);
    ASSERT_TRUE(v);
    EXPECT_EQ(info.durationMs, 10000u);
    EXPECT_EQ(vx::platform::videoFrameAt(v.get(), 25), 0);
    EXPECT_EQ(vx::platform::videoFrameAt(v.get(), 40), 1);
    EXPECT_EQ(vx::platform::videoFrameAt(v.get(), 9999), 249);
    for (int32_t frame : {0, 1, 2, 200, 201, 130, 5, 249, 60, 61, 249, 0}) {
        const Decoded d = decode(v.get(), info, frame);
        EXPECT_EQ(numberOf(d.at(8, 8)), frame) << vx::test::describeRgb(d.at(8, 8));
    }
}

// How far a frame the reader gives may be from ffmpeg's decode of the same
// frame: both convert with swscale, perhaps with other rounding. Neighbouring
// frames of the numbered clips differ by 16 in a channel.
constexpr int kConversionTolerance = 4;

// Frame `frame` as the reader gives it against ffmpeg's decode of that frame
// (top row first), pixel by pixel; the largest difference in any channel.
int largestDifference(const Decoded& d, const std::vector<uint8_t>& reference) {
    int largest = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const Rgb got = d.at(x, d.height - 1 - y);
            const uint8_t* want = &reference[(size_t(y) * d.width + x) * 3];
            for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(int(got[i]) - int(want[i])));
        }
    return largest;
}

// Irregular frame times, in milliseconds from the first frame.
uint32_t quadraticStart(int n) { return uint32_t(4 * n * n + 30 * n); }
// Frames made two to a time: each shows for one tick of the stream's
// millisecond clock, and the first shows at 0 ms.
uint32_t pairedStart(int n) { return uint32_t(n / 2 * 40 + n % 2); }

struct StampedCase {
    const char* name;
    const char* file;
    const char* options;
    int fps, frames;
    uint32_t durationMs;
    uint32_t (*startOf)(int n) = nullptr;  // null: n frame periods
};

// Files whose frame times are not simply frame numbers: B-frames in AVI
// (the decoder's reordering delay shifts every time stamp), MPEG program and
// transport streams (times from a clock that does not start at 0, key frames
// every 12 frames), and variable frame rates (frame n shows from
// 4 n^2 + 30 n ms, so the frames last 34, 42, 50, ... ms; or two frames
// stamped with each time, as a damaged file may have them).
const StampedCase kStamped[] = {
    {"avi_mpeg4_bframes", "clip.avi", "-c:v mpeg4 -q:v 2 -bf 2 -g 12 -sc_threshold 1000000000", 25, 100, 4000},
    {"avi_xvid_bframes", "clip.avi", "-c:v mpeg4 -vtag XVID -q:v 2 -bf 2 -g 12 -sc_threshold 1000000000", 25, 100,
     4000},
    {"avi_h264_bframes", "clip.avi", "-c:v libx264 -pix_fmt yuv420p -qp 10 -bf 2 -g 12 -sc_threshold 0", 25, 100,
     4000},
    {"mpg_mpeg2video", "clip.mpg", "-c:v mpeg2video -q:v 2 -bf 2 -g 12 -sc_threshold 1000000000", 25, 50, 2000},
    {"ts_mpeg2video", "clip.ts", "-c:v mpeg2video -q:v 2 -bf 2 -g 12 -sc_threshold 1000000000", 25, 50, 2000},
    // The last frame lasts as long as the file says (MP4) or one period of
    // the stream's nominal rate of 1000 (Matroska gives no length).
    {"mkv_ffv1_vfr", "clip.mkv", "-vf setpts=N*N*4+N*30 -fps_mode passthrough -c:v ffv1", 1000, 12, 815,
     quadraticStart},
    {"mp4_mpeg4_vfr", "clip.mp4", "-vf setpts=N*N*4+N*30 -fps_mode passthrough -c:v mpeg4 -q:v 2 -bf 0", 1000, 12,
     815, quadraticStart},
    {"mkv_ffv1_paired_times", "clip.mkv", "-vf 'setpts=trunc(N/2)*40' -fps_mode passthrough -c:v ffv1", 1000, 12, 241,
     pairedStart},  // the last frame, from 201 ms, lasts the stream's nominal period of 40 ms
};

class StampedVideos : public VideoFileTest, public ::testing::WithParamInterface<StampedCase> {};

// Every frame the reader gives at a frame's time is ffmpeg's own decode of
// that frame: in order to the last frame, around the loop three times (each
// restart lands on frame 0), and after jumps back and far ahead.
TEST_P(StampedVideos, EachFrameTimeShowsFfmpegsDecodeOfThatFrame) {
    const StampedCase& c = GetParam();
    constexpr int kSide = 32;
    ASSERT_TRUE(vx::test::makeVideo(dir.path(c.file), kSide, kSide, c.fps, c.frames,
                                    [](int f, int, int) { return numbered(f); }, c.options));
    const auto reference = vx::test::decodeWithFfmpeg(dir.path(c.file), kSide, kSide);
    ASSERT_EQ(reference.size(), size_t(c.frames));
    // When frame n starts and the last millisecond it shows.
    auto startOf = [&](int n) { return c.startOf ? c.startOf(n) : uint32_t(n * 1000 / c.fps); };
    auto endOf = [&](int n) { return n + 1 < c.frames ? startOf(n + 1) - 1 : c.durationMs - 1; };

    vx::platform::VideoInfo info;
    VideoHandle v = open(c.file, &info);
    ASSERT_TRUE(v);
    EXPECT_EQ(info.durationMs, c.durationMs);
    for (int n = 0; n < c.frames; ++n) {
        EXPECT_EQ(vx::platform::videoFrameAt(v.get(), startOf(n)), n) << startOf(n) << " ms";
        EXPECT_EQ(vx::platform::videoFrameAt(v.get(), endOf(n)), n) << endOf(n) << " ms";
    }

    std::vector<int32_t> order;
    for (int pass = 0; pass < 3; ++pass)
        for (int n = 0; n < c.frames; ++n) order.push_back(n);
    // Back a little and a lot, ahead past the seek distance, onto and just
    // before key frames (an AVI stores a key frame ahead of the B-frames
    // shown before it).
    const int last = c.frames - 1;
    for (int n : {last / 2, 1, last, 11, 10, 12, 23, last, 0, last - 1, 3}) order.push_back(std::min(n, last));
    for (int32_t n : order) {
        const Decoded d = decode(v.get(), info, n);
        const int difference = largestDifference(d, reference[size_t(n)]);
        ASSERT_LE(difference, kConversionTolerance)
            << "frame " << n << " shows " << vx::test::describeRgb(d.at(kSide / 2, kSide / 2)) << ", frame "
            << numberOf(d.at(kSide / 2, kSide / 2)) << " of the clip by its colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StampedVideos, ::testing::ValuesIn(kStamped),
                         [](const auto& info) { return std::string(info.param.name); });

// An MPEG-4 elementary stream whose visual object header carries a colour
// description (primaries and transfer "unspecified", the matrix as given),
// made by rewriting the header ffmpeg wrote, which describes no colour. The
// matrix is 8 bits in the stream, so it may name no matrix at all.
std::string withColourMatrix(const std::string& stream, int matrix) {
    static const std::string kVisualObject("\0\0\1\xB5", 4), kStartCode("\0\0\1", 3);
    const size_t header = stream.find(kVisualObject);
    if (header == std::string::npos) return {};
    const size_t body = header + kVisualObject.size();
    const size_t next = stream.find(kStartCode, body);
    if (next == std::string::npos) return {};
    std::string bits = "1" "0001" "001"  // identified, version 1, priority 1
                       "0001"            // a video object
                       "1" "101" "0" "1";  // signal type: unspecified format, limited range, colours described
    for (int value : {2, 2, matrix})
        for (int bit = 7; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    bits += '0';
    while (bits.size() % 8) bits += '1';  // stuffing to the byte
    std::string bytes;
    for (size_t i = 0; i < bits.size(); i += 8) bytes += char(std::stoi(bits.substr(i, 8), nullptr, 2));
    return stream.substr(0, body) + bytes + stream.substr(next);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A matrix the stream names converts with it; a number that names no matrix
// converts with the default one, as an undescribed stream does (reading it
// must not take it for a value of FFmpeg's enumeration).
TEST_F(VideoFileTest, ColourMatrixNumbersThatNameNoMatrixConvertWithTheDefault) {
    ASSERT_TRUE(vx::test::makeVideo(dir.path("plain.m4v"), 32, 32, 4, 2,
                                    [](int f, int, int) { return kFrameColours[size_t(f)]; },
                                    "-c:v mpeg4 -q:v 2 -bf 0 -f m4v"));
    const std::string plain = readFile(dir.path("plain.m4v"));
    auto decodeFile = [&](const std::string& name) {
        vx::platform::VideoInfo info;
        VideoHandle v = open(name, &info);
        return v ? decode(v.get(), info, 0).at(16, 16) : Rgb{};
    };
    const Rgb undescribed = decodeFile("plain.m4v");
    ASSERT_TRUE(vx::test::nearRgb(undescribed, kFrameColours[0], 24)) << vx::test::describeRgb(undescribed);

    const struct {
        int matrix;
        bool asUndescribed;
    } kCases[] = {{1, false}, {200, true}, {255, true}};  // BT.709; no matrix has 200 or 255
    for (const auto& c : kCases) {
        const std::string name = "matrix" + std::to_string(c.matrix) + ".m4v";
        const std::string patched = withColourMatrix(plain, c.matrix);
        ASSERT_FALSE(patched.empty());
        std::ofstream(dir.path(name), std::ios::binary) << patched;
        const Rgb got = decodeFile(name);
        EXPECT_EQ(got == undescribed, c.asUndescribed)
            << "matrix " << c.matrix << ": " << vx::test::describeRgb(got) << " against "
            << vx::test::describeRgb(undescribed);
        EXPECT_TRUE(vx::test::nearRgb(got, kFrameColours[0], 24)) << vx::test::describeRgb(got);
    }
}

// Every other frame of an AVI with 16 bytes in the middle of its data
// overwritten: the decoder complains about each.
std::string damagedFrames(std::string avi) {
    for (size_t at = avi.find("00dc"), n = 0; at != std::string::npos && at + 8 <= avi.size();
         at = avi.find("00dc", at + 8), ++n) {
        const size_t size = uint8_t(avi[at + 4]) | uint8_t(avi[at + 5]) << 8 | uint8_t(avi[at + 6]) << 16;
        if (size < 64 || n % 2 == 0 || at + 8 + size > avi.size()) continue;
        std::fill_n(avi.begin() + long(at + 8 + size / 2), 16, '\xA5');
    }
    return avi;
}

// FFmpeg's complaints about the files the engine reads stay off the host's
// standard error; a host's own use of FFmpeg still prints as FFmpeg does.
TEST_F(VideoFileTest, FfmpegsComplaintsStayOffStandardError) {
    ASSERT_TRUE(vx::test::makeVideo(dir.path("clip.avi"), 64, 48, 25, 25,
                                    [](int f, int x, int y) { return numbered((f + x / 8 + y / 8) % 64); }));
    std::ofstream(dir.path("damaged.avi"), std::ios::binary) << damagedFrames(readFile(dir.path("clip.avi")));
    ASSERT_TRUE(vx::test::makeVideo(dir.path("raw.m4v"), 32, 32, 4, 2,
                                    [](int f, int, int) { return kFrameColours[size_t(f)]; },
                                    "-c:v mpeg4 -q:v 2 -bf 0 -f m4v"));
    // The fixtures make ffmpeg itself complain: decoding errors, and a
    // stream it recognises only with a low score.
    for (const char* name : {"damaged.avi", "raw.m4v"}) {
        const std::string command = "ffmpeg -nostdin -v warning -i '" + dir.path(name) + "' -f null - 2>'" +
                                    dir.path("ffmpeg.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_FALSE(readFile(dir.path("ffmpeg.txt")).empty()) << name;
    }

    ::testing::internal::CaptureStderr();
    for (const char* name : {"damaged.avi", "raw.m4v"}) {
        vx::platform::VideoInfo info;
        std::string error;
        vx::platform::VideoFile* v = vx::platform::openVideo(dir.path(name), &info, &error);
        EXPECT_NE(v, nullptr) << name << ": " << error;
        std::vector<uint8_t> rgb(size_t(info.width) * info.height * 3);
        for (int32_t n : {0, 1, 2, 3, 24, 0, 5}) vx::platform::decodeVideoFrame(v, n, rgb.data());
        vx::platform::closeVideo(v);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_ERROR, "the host's own FFmpeg message\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "the host's own FFmpeg message\n");
}

TEST_F(VideoFileTest, FilesThatAreNoVideoAreRefusedWithAReason) {
    ASSERT_TRUE(vx::test::makeAudioOnly(dir.path("tone.wav")));
    ASSERT_TRUE(vx::test::makeAudioOnly(dir.path("tone.avi")));  // an AVI with only a sound stream
    {
        std::ofstream(dir.path("text.avi")) << "RIFF this is not a video at all";
    }
    std::ofstream(dir.path("empty.avi")).close();
    for (const char* name : {"tone.wav", "tone.avi", "text.avi", "empty.avi", "missing.avi"}) {
        std::string error;
        vx::platform::VideoInfo info;
        info.width = 7;
        EXPECT_EQ(vx::platform::openVideo(dir.path(name), &info, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(info.width, 7) << name;  // untouched on failure
    }
    // The stand-ins for a closed or never opened video do nothing.
    EXPECT_EQ(vx::platform::videoFrameAt(nullptr, 500), 0);
    uint8_t pixel[3] = {};
    EXPECT_FALSE(vx::platform::decodeVideoFrame(nullptr, 0, pixel));
    vx::platform::closeVideo(nullptr);
}

// A 10 s video looked at every 25 ms: the loop's time runs on to the last
// millisecond and restarts at 0 once 10 000 ms have passed.
TEST(VideoLoop, RestartsAfterTheLastMillisecond) {
    uint32_t start = 5000;
    EXPECT_EQ(vx::loopElapsed(5000, start, 10000), 0u);
    EXPECT_EQ(vx::loopElapsed(5025, start, 10000), 25u);
    EXPECT_EQ(vx::loopElapsed(14999, start, 10000), 9999u);
    EXPECT_EQ(start, 5000u);
    EXPECT_EQ(vx::loopElapsed(15000, start, 10000), 0u);
    EXPECT_EQ(start, 15000u);
    EXPECT_EQ(vx::loopElapsed(15025, start, 10000), 25u);
    // The tick count wraps around after 49.7 days; the loop does not notice.
    start = 0xFFFFFF00u;
    EXPECT_EQ(vx::loopElapsed(0x10u, start, 10000), 0x110u);
    // A video of no length never restarts.
    start = 1;
    EXPECT_EQ(vx::loopElapsed(0xFFFFFFF0u, start, 0), 0xFFFFFFEFu);
    EXPECT_EQ(start, 1u);
}

}  // namespace

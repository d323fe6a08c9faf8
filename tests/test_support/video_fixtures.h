// Video files for tests, written by the ffmpeg command from frames drawn
// here: raw RGB frames go in, any container, codec and pixel format comes
// out. Colours come back within a tolerance after lossy codecs.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vx::test {

using Rgb = std::array<uint8_t, 3>;

// Encodings the tests play, by the ffmpeg output options that make them.
inline constexpr const char* kAviMpeg4 = "-c:v mpeg4 -q:v 2 -g 12 -bf 0 -pix_fmt yuv420p";
inline constexpr const char* kAviRawBgr = "-c:v rawvideo -pix_fmt bgr24";

// The colour of pixel (x, y) of a frame, y counted from the top row.
using FramePainter = std::function<Rgb(int frame, int x, int y)>;

// Writes `frames` frames of w x h at `fps` frames a second into `path` with
// the ffmpeg output options `encoding`; false when ffmpeg failed.
inline bool makeVideo(const std::string& path, int w, int h, int fps, int frames, const FramePainter& paint,
                      const std::string& encoding = kAviMpeg4) {
    const std::string raw = path + ".rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        std::vector<uint8_t> row(size_t(w) * 3);
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const Rgb c = paint(f, x, y);
                    std::copy(c.begin(), c.end(), row.begin() + x * 3);
                }
                out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
            }
    }
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(w) + "x" +
                                std::to_string(h) + " -r " + std::to_string(fps) + " -i '" + raw + "' " + encoding +
                                " '" + path + "'";
    const bool ok = std::system(command.c_str()) == 0;
    std::filesystem::remove(raw);
    return ok;
}

// The frames of a video as the ffmpeg command decodes them, each w x h RGB
// rows top row first, in presentation order with none repeated or dropped;
// empty when ffmpeg failed.
inline std::vector<std::vector<uint8_t>> decodeWithFfmpeg(const std::string& path, int w, int h) {
    const std::string raw = path + ".decoded.rgb";
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + path +
                                "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" + raw + "'";
    std::vector<std::vector<uint8_t>> frames;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(raw, std::ios::binary);
        std::vector<uint8_t> frame(size_t(w) * h * 3);
        while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size())))
            frames.push_back(frame);
    }
    std::filesystem::remove(raw);
    return frames;
}

// A sound file with no video stream at all.
inline bool makeAudioOnly(const std::string& path) {
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=22050:duration=0.5 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// The four colours of the looping test clip, one solid frame each.
inline const std::array<Rgb, 4> kFrameColours{{{230, 30, 30}, {30, 200, 40}, {40, 50, 220}, {230, 220, 40}}};

inline bool nearRgb(const Rgb& a, const Rgb& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

inline std::string describeRgb(const Rgb& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

}  // namespace vx::test

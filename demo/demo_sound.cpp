#include "demo_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_sound {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadius = 6.0f;     // of the source's circle around the listener
constexpr int kStepsPerPlay = 50;   // one play a second at the default 20 ms step

struct State {
    int32_t sample = -1;
    std::string music;  // the file name shown; empty without one
    float angle = 0.0f;
    int steps = 0;
    int plays = 0;
    float pulse = 0.0f;  // the marker's ring after a play, fading
} s;

// The source's position in the listener's frame: x right, y up, z ahead.
void sourcePosition(float angle, float* x, float* y, float* z) {
    *x = std::sin(angle) * kRadius;
    *y = 1.0f + 0.8f * std::sin(angle * 3.0f);
    *z = std::cos(angle) * kRadius;
}

// The world is drawn with "ahead" into the screen: z ahead is -z in the view.
void marker(float x, float y, float z, float radius, uint32_t color) {
    vx.BeginObj3D();
    vx.SetTexture(0);
    vx.Color3D(color, 255, 0, 30.0f);
    vx.Position3D(x, y, -z);
    vx.DrawSphere(radius);
    vx.EndObj3D();
}

}  // namespace

void init(const std::string& dataDir) {
    const std::string sounds = dataDir + "/demo_sounds.qpk";
    s.sample = vx.LoadSample(sounds.c_str(), 1, "horn.wav");
    for (const char* name : {"music.ogg", "music.wav"}) {
        const std::string path = dataDir + "/" + name;
        if (!std::filesystem::exists(path)) continue;
        vx.PlayMusic(path.c_str(), 1);
        s.music = name;
        break;
    }
}

void process() {
    s.angle += 2 * kPi / 200.0f;  // a round in four seconds
    if (s.angle > 2 * kPi) s.angle -= 2 * kPi;
    float x, y, z;
    sourcePosition(s.angle, &x, &y, &z);
    // The position counts for the next play; a play already sounding keeps its own.
    if (s.sample >= 0) vx.SetSample3DPosition(s.sample, x, y, z);
    if (s.sample >= 0 && s.steps++ % kStepsPerPlay == 0) {
        vx.PlaySample(s.sample);
        ++s.plays;
        s.pulse = 1.0f;
    }
    s.pulse = std::max(0.0f, s.pulse - 0.04f);
}

void draw(int, int screenHeight) {
    vx.DeactiveFog();
    vx.SetCamera(0.0f, 10.0f, 13.0f, 0.0f, 0.0f, -1.5f);
    vx.SetLight(0, 0.0f, 10.0f, 5.0f, 0xFFFFFF, -1.0f, 0, 1.0f);

    // The circle the source runs on, and a line from the listener to the source.
    vx.DeactiveLight(-1);
    vx.BeginObj3D();
    vx.SetTexture(0);
    vx.Color3D(0x806040, 255, 0, 0.0f);
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * float(i) / 48.0f, b = 2 * kPi * float(i + 1) / 48.0f;
        vx.DrawLine(std::sin(a) * kRadius, 0.0f, -std::cos(a) * kRadius, std::sin(b) * kRadius, 0.0f,
                    -std::cos(b) * kRadius, 1.0, 1);
    }
    float x, y, z;
    sourcePosition(s.angle, &x, &y, &z);
    vx.Color3D(0x40A0FF, 255, 0, 0.0f);
    vx.DrawLine(0.0f, 0.5f, 0.0f, x, y, -z, 2.0, 1);
    vx.EndObj3D();

    vx.SetLight(0, 0.0f, 10.0f, 5.0f, 0xFFFFFF, -1.0f, 0, 1.0f);
    marker(0.0f, 0.5f, 0.0f, 0.5f, 0xE0E0E0);   // the listener's head
    marker(0.0f, 0.5f, 0.6f, 0.15f, 0x4040FF);  // its nose, pointing ahead
    marker(x, y, z, 0.45f + 0.3f * s.pulse, s.pulse > 0.0f ? 0x40FFFF : 0x20A0F0);  // the horn
    vx.DeactiveLight(-1);

    double sx = 0, sy = 0, sz = 0;
    if (s.sample >= 0) vx.GetSample3DPosition(s.sample, &sx, &sy, &sz);
    char line[160];
    vx.Begin2D();
    vx.DrawRectangle2D(10, 70, 470, 66, 0x101010, 150, 1);
    std::snprintf(line, sizeof line, "Sample horn.wav at (%.1f, %.1f, %.1f), plays: %d", sx, sy, sz, s.plays);
    demo_text::label(18, 76, s.sample >= 0 ? line : "Sample horn.wav: not loaded (the log says why)");
    std::snprintf(line, sizeof line, "Music: %s, looping, %s", s.music.empty() ? "none" : s.music.c_str(),
                  vx.IsMusicPlaying() ? "playing" : "not playing");
    demo_text::label(18, 96, line);
    demo_text::label(18, 116, "The horn circles the listener (white, nose ahead)", 0xC0C0C0);
    vx.End2D();
    (void)screenHeight;
}

}  // namespace demo_sound

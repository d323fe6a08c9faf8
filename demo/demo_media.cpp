#include "demo_media.h"

#include <cmath>

#include "vornix_api.h"

namespace demo_media {

namespace {

struct State {
    int32_t video = -1;  // handle of the video texture; -1 without one
    int32_t font = -1;
    float spin = 0.0f;
    bool pluginLoaded = false;
} s;

}  // namespace

void init(const std::string& dataDir) {
    const std::string video = dataDir + "/demo_video.avi";
    // 0 is both the first handle and the failure: the log tells which.
    s.video = vx.CreateAVITexture(video.c_str());
    s.font = vx.CreateFont3D("DejaVu Sans");
}

void enter() {
    // The same host code works with the Windows build: "plugins\water.dll"
    // is found as plugins/water.so here.
    if (!s.pluginLoaded) s.pluginLoaded = vx.LoadPlugin("plugins\\water.dll", nullptr)[0] != '\0';
}

void leave() {
    if (s.pluginLoaded) vx.FreePlugin("water");
    s.pluginLoaded = false;
}

void process() { s.spin += 1.0f; }

void draw(int, int) {
    vx.SetCamera(0.0f, 2.5f, 9.0f, 0.0f, 1.0f, 0.0f);
    vx.SetLight(0, 2.0f, 6.0f, 6.0f, 0xFFFFFF, -1.0f, 0, 1.0f);

    vx.BeginObj3D();  // the video on a turning cube
    vx.SetTexture(vx.SetAviTexture(s.video));
    vx.Color3D(0xFFFFFF, 255, 0, 0.0f);
    vx.Position3D(-2.6f, 1.4f, 0.0f);
    vx.RotateY(s.spin);
    vx.RotateX(s.spin * 0.4f);
    vx.DrawCube(1.2f, 1.2f, 1.2f);
    vx.EndObj3D();

    vx.BeginObj3D();  // 3D text, rocking
    vx.SetTexture(0);
    vx.Color3D(0x40C0FF, 255, 0, 60.0f);
    vx.Position3D(0.6f, 0.9f + 0.2f * std::sin(s.spin * 0.05f), 0.0f);
    vx.RotateY(-20.0f + 15.0f * std::sin(s.spin * 0.03f));
    vx.Scale3D(1.2f);
    vx.Write3D(s.font, "Vornix");
    vx.EndObj3D();
    vx.DeactiveLight(-1);
}

}  // namespace demo_media

// The demo host: loads libvornix and binds its exports by name at run time,
// as the simulator does. Four parts, switched with the keys 1 to 4:
//   1  a lit, fogged, textured little yard with billboards under a 2D
//      overlay, its textures and horn read from a package, with music;
//   2  a scene of placed models from the demo's packages, drawn with frustum
//      culling, with a trolley and a camera that stop at objects (demo_models);
//   3  shadows from a shadow map and a projected headlight (demo_effects);
//   4  a video on a turning cube, 3D text and the water plug-in (demo_media).
// With --view FILE it is a viewer for a KMD model or a scene (demo_viewer).
//
//   vornix_demo [--library PATH] [--data DIR] [--frames N] [--screenshot] [--view FILE]
//
// Keys: H sounds the horn, arrows turn the camera, Escape quits. With
// --frames it draws N frames, showing each part in turn for an equal share
// of them (with --screenshot, one screenshot at the end of each), and quits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_effects.h"
#include "demo_media.h"
#include "demo_models.h"
#include "demo_text.h"
#include "demo_viewer.h"
#include "vornix_api.h"

namespace {

using namespace demo_keys;
constexpr int32_t kKeyH = 'H';
constexpr float kPi = 3.14159265f;

std::string dataDir = ".";
std::string viewFile;  // --view: the viewer instead of the parts
int framesWanted = 0;
bool screenshotWanted = false;

enum class Part { Yard, Models, Effects, Media };
constexpr int kParts = 4;
Part part = Part::Yard;

struct Demo {
    uint32_t ground = 0, crate = 0, sky = 0, sign = 0;
    int32_t horn = -1;
    int framesDrawn = 0;
    int steps = 0;
    float cameraAngle = 0.6f;
    float spin = 0;
    bool hornHeld = false;
} demo;

std::string dataPath(const char* name) { return dataDir + "/" + name; }

uint32_t loadTexture(const char* entry, int32_t transparentColor) {
    const std::string package = dataPath("demo_textures.qpk");
    return vx.LoadTextureFromPackage(package.c_str(), entry, 0, transparentColor);
}

void VX_CALL onInit() {
    demo_text::init(dataDir);
    if (!viewFile.empty()) {
        if (!demo_viewer::init(viewFile)) {
            std::fprintf(stderr, "vornix_demo: cannot load %s (the log says why)\n", viewFile.c_str());
            vx.QuitEngine();
        }
        if (framesWanted > 0) demo_viewer::showEverything();
        return;
    }
    demo_models::init(dataDir);
    demo_effects::init(dataDir);
    demo_media::init(dataDir);
    demo.ground = loadTexture("checker.bmp", -1);
    demo.crate = loadTexture("rails.bmp", 0xFF00FF);  // magenta is see-through
    demo.sky = loadTexture("sky.jpg", -1);
    demo.sign = loadTexture("sign.tga", -1);
    vx.DirectSoundInit();
    const std::string sounds = dataPath("demo_sounds.qpk");
    demo.horn = vx.LoadSample(sounds.c_str(), 1, "horn.wav");
    vx.PlayMusic(dataPath("music.wav").c_str(), 1);
}

void soundHorn() {
    if (demo.horn < 0) return;
    // The horn sounds from the crate on the right of the yard.
    vx.SetSample3DPosition(demo.horn, 4.0, 0.0, 0.0);
    vx.PlaySample(demo.horn);
}

// The media part's plug-in joins the frame only while the part is shown.
void showPart(Part shown) {
    static Part current = Part::Yard;
    if (shown == current) return;
    if (current == Part::Media) demo_media::leave();
    if (shown == Part::Media) demo_media::enter();
    current = shown;
}

void VX_CALL onProcess() {
    ++demo.steps;
    if (vx.IsKeyPressed(kEscape)) vx.QuitEngine();
    demo_text::process();
    if (!viewFile.empty()) {
        demo_viewer::process();
        return;
    }
    if (vx.IsKeyPressed('1')) part = Part::Yard;
    if (vx.IsKeyPressed('2')) part = Part::Models;
    if (vx.IsKeyPressed('3')) part = Part::Effects;
    if (vx.IsKeyPressed('4')) part = Part::Media;
    showPart(part);
    if (part == Part::Media) {
        demo_media::process();
        return;
    }
    if (part == Part::Models) {
        demo_models::process();
        return;
    }
    if (part == Part::Effects) {
        demo_effects::process();
        return;
    }
    demo.spin += 1.5f;
    if (vx.IsKeyPressed(kLeft)) demo.cameraAngle -= 0.02f;
    if (vx.IsKeyPressed(kRight)) demo.cameraAngle += 0.02f;
    demo.cameraAngle += 0.004f * static_cast<float>(vx.MouseWheelDelta() * 10 + 1);
    const bool hornKey = vx.IsKeyPressed(kKeyH);
    if (hornKey && !demo.hornHeld) soundHorn();
    demo.hornHeld = hornKey;
}

void drawWorld() {
    const float eyeX = std::cos(demo.cameraAngle) * 14.0f, eyeZ = std::sin(demo.cameraAngle) * 14.0f;
    vx.SetCamera(eyeX, 5.0f, eyeZ, 0.0f, 1.0f, 0.0f);
    vx.SetFog(0x100C08, 12.0f, 40.0f);  // fades into the black the frame is cleared to
    vx.SetLight(0, 3.0f, 9.0f, 4.0f, 0xF0FFFF, -1.0f, 0, 1.0f);
    vx.Color3D(0xFFFFFF, 255, 0, 0.0f);

    vx.BeginObj3D();  // the ground, laid flat
    vx.SetTexture(demo.ground);
    vx.RotateX(90.0f);
    vx.DrawPlane(40.0f, 40.0f);
    vx.EndObj3D();

    for (int i = 0; i < 6; ++i) {  // crates in a ring
        const float a = static_cast<float>(i) * kPi / 3.0f;
        vx.BeginObj3D();
        vx.SetTexture(demo.crate);
        vx.Color3D(0xFFFFFF, 254, 0, 10.0f);  // blended for the see-through rails, drawn opaque
        vx.Position3D(std::cos(a) * 6.0f, 1.0f, std::sin(a) * 6.0f);
        vx.RotateY(demo.spin + static_cast<float>(i * 30));
        vx.DrawCube(1.0f, 1.0f, 1.0f);
        vx.EndObj3D();
    }

    vx.BeginObj3D();  // the globe in the middle
    vx.SetTexture(demo.sky);
    vx.Color3D(0xFFFFFF, 255, 0, 40.0f);
    vx.Position3D(0.0f, 2.0f, 0.0f);
    vx.RotateY(demo.spin * 0.5f);
    vx.DrawSphere(1.6f);
    vx.EndObj3D();

    vx.DeactiveLight(-1);
    for (int i = 0; i < 4; ++i) {  // signs that always face the camera
        const float a = static_cast<float>(i) * kPi / 2.0f + kPi / 4.0f;
        vx.BeginObj3D();
        vx.SetTexture(demo.sign);
        vx.Color3D(0xFFFFFF, 230, 0, 0.0f);
        vx.Position3D(std::cos(a) * 9.0f, 2.0f, std::sin(a) * 9.0f);
        vx.DrawSprite_BillBoard(1.6f, 1.6f, 1, 1, 1);
        vx.EndObj3D();
    }
}

void drawOverlay() {
    const int32_t w = vx.GetScreenResX(), h = vx.GetScreenResY();
    vx.Begin2D();
    vx.DrawRectangle2D(10, h - 70, 220, 60, 0x301808, 160, 1);
    vx.DrawRectangle2D(10, h - 70, 220, 60, 0xC0E0FF, 255, 0);
    vx.DrawTexture2D(demo.sign, 20, h - 64, 48, 48, static_cast<int32_t>(demo.spin) % 360, 255, 0xFFFFFF, 0, 0, 0);
    // A compass: the arc turns with the camera.
    const int32_t heading = static_cast<int32_t>(demo.cameraAngle / (2 * kPi) * 256.0f) & 255;
    vx.DrawCircleArc2D(w - 60, 60, 40, heading, (heading + 64) & 255, 0x40FFFF, 255);
    vx.DrawLine2D(w - 60, 60, w - 60 + static_cast<int32_t>(std::cos(demo.cameraAngle) * 40),
                  60 - static_cast<int32_t>(std::sin(demo.cameraAngle) * 40), 0x4040FF, 255, 2.0, 1);
    // A bar for the frame rate of the last second.
    const int32_t fps = vx.GetFPS();
    vx.DrawRectangle2D(80, h - 50, fps > 140 ? 140 : fps, 20, 0x40FF40, 200, 1);
    vx.End2D();
}

// A headless run shows each part for an equal share of its frames.
void tourHeadless() {
    if (framesWanted <= 0 || !viewFile.empty()) return;
    part = static_cast<Part>(std::min(kParts - 1, (demo.framesDrawn - 1) * kParts / framesWanted));
    showPart(part);
}

// The last frame of each part's share (or of the run) gets its screenshot.
bool lastFrameOfAPart() {
    if (demo.framesDrawn == framesWanted) return true;
    if (!viewFile.empty()) return false;
    // The next frame belongs to the next part.
    return demo.framesDrawn * kParts / framesWanted != (demo.framesDrawn - 1) * kParts / framesWanted;
}

void VX_CALL onDraw() {
    ++demo.framesDrawn;
    tourHeadless();
    const int32_t w = vx.GetScreenResX(), h = vx.GetScreenResY();
    if (!viewFile.empty()) {
        demo_viewer::draw(w, h);
    } else if (part == Part::Models) {
        demo_models::draw(w, h);
    } else if (part == Part::Effects) {
        demo_effects::draw(w, h);
    } else if (part == Part::Media) {
        demo_media::draw(w, h);
    } else {
        drawWorld();
        drawOverlay();
    }
    demo_text::draw(w, h);
    if (framesWanted > 0) {
        if (demo.framesDrawn == 10 && viewFile.empty()) soundHorn();
        if (screenshotWanted && lastFrameOfAPart()) vx.PrintScreen("");
        if (demo.framesDrawn == framesWanted) vx.QuitEngine();
    }
}

// Twice a second of game time: the caption shows what the engine measures.
void VX_CALL onTimer() {
    int32_t mouse[2] = {0, 0};
    vx.GetMousePos(mouse);
    char caption[160];
    std::snprintf(caption, sizeof caption, "Vornix demo - %d FPS, step %d, mouse %d,%d%s - H horn, arrows turn",
                  vx.GetFPS(), demo.steps, mouse[0], mouse[1], vx.IsMusicPlaying() ? ", music" : "");
    vx.ApplicationName(caption);
}

void VX_CALL onQuit() {
    char line[96];
    std::snprintf(line, sizeof line, "Demo: quit after %d frames and %d process steps", demo.framesDrawn,
                  demo.steps);
    vx.AddToLogFile("Vornix_Log.txt", line, false, false, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = "libvornix.so";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) library = argv[++i];
        else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) dataDir = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) framesWanted = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot")) screenshotWanted = true;
        else if (!std::strcmp(argv[i], "--view") && i + 1 < argc) viewFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: vornix_demo [--library PATH] [--data DIR] [--frames N] [--screenshot] "
                                 "[--view FILE.kmd|SCENE]\n");
            return 2;
        }
    }
    if (!vx.load(library.c_str()) || !demo_text::bind(vx.library)) return 1;

    vx.SetEngineInitParametrs(800, 600, 32, 60, false, false, false, true);
    vx.ApplicationName("Vornix demo");
    vx.RegProcedure(VX_CALLBACK_INIT, onInit);
    vx.RegProcedure(VX_CALLBACK_PROCESS, onProcess);
    vx.RegProcedure(VX_CALLBACK_DRAW, onDraw);
    vx.RegProcedure(VX_CALLBACK_QUIT, onQuit);
    vx.AddTimer(onTimer, 500);

    vx.StartEngine();
    std::printf("vornix_demo: %d frames, %d process steps\n", demo.framesDrawn, demo.steps);
    return demo.framesDrawn > 0 ? 0 : 1;  // no frame at all: the start-up failed (the log says why)
}

// The demo host: loads libvornix and binds its exports by name at run time,
// as the simulator does. A tour of seven scenes, switched with the keys 1 to 7:
//   1  yard: a lit, fogged, textured little yard with billboards under a 2D
//      overlay with text and the frame rate, its textures and horn read
//      from a package;
//   2  models: a scene of placed models from the demo's packages, drawn with
//      frustum culling, with a trolley and a camera that stop at objects
//      (demo_models);
//   3  shadows: shadows from a shadow map and a projected headlight (demo_effects);
//   4  media: a video on a turning cube, 3D text and the water plug-in (demo_media);
//   5  console: the console opened, with commands and variables typed into
//      it on the first visit (demo_console);
//   6  sound: the horn circling the listener in 3D while the music loops (demo_sound);
//   7  network: two demo instances exchanging their state over UDP, or one
//      talking to itself over loopback without --peer (demo_network).
//
//   vornix_demo [--library PATH] [--data DIR] [--tour N | --frames N] [--screenshot]
//               [--peer HOST[:PORT]] [--port N]
//
// Keys: H sounds the horn, arrows turn the camera, ` opens the console,
// Escape quits; while the console is open, the keys typed are its own
// (Escape still quits). With --tour it shows each scene in turn for an equal share
// of N frames (a scene still setting itself up, like the console typing its
// commands, keeps the screen a little longer) and quits after the last; with
// --screenshot each scene leaves one screenshot, "tour-<key>-<scene>.bmp" in
// the current directory. --frames N quits after exactly N frames (with
// --screenshot, leaving "ScreenShot0.bmp" of the last). Without --library the
// demo loads libvornix.so beside itself, else the installed libvornix.so.1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo_console.h"
#include "demo_effects.h"
#include "demo_media.h"
#include "demo_models.h"
#include "demo_network.h"
#include "demo_sound.h"
#include "demo_text.h"
#include "vornix_api.h"

namespace {

using namespace demo_keys;
constexpr int32_t kKeyH = 'H';
constexpr float kPi = 3.14159265f;

std::string dataDir = ".";
int framesWanted = 0;  // --frames: quit after exactly this many
int tourLength = 0;    // --tour: frames shared among the scenes
bool screenshotWanted = false;

enum class Part { Yard, Models, Effects, Media, Console, Sound, Network };
constexpr int kParts = 7;
// The scenes' names, in key order, as the screenshots and the key line show them.
constexpr const char* kPartNames[kParts] = {"yard", "models", "shadows", "media", "console", "sound", "network"};
// A scene still setting itself up may keep the screen this many frames past its share.
constexpr int kReadyWaitFrames = 1500;
Part part = Part::Yard;
std::string peerOption;
int portOption = 0;

struct Demo {
    uint32_t ground = 0, crate = 0, sky = 0, sign = 0;
    int32_t horn = -1;
    int framesDrawn = 0;
    int steps = 0;
    int tourPart = 0, tourFrames = 0;  // headless: the scene shown and its frames so far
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
    demo_models::init(dataDir);
    demo_effects::init(dataDir);
    demo_media::init(dataDir);
    demo_console::init(dataDir);
    demo_network::init();
    demo.ground = loadTexture("checker.bmp", -1);
    demo.crate = loadTexture("rails.bmp", 0xFF00FF);  // magenta is see-through
    demo.sky = loadTexture("sky.jpg", -1);
    demo.sign = loadTexture("sign.tga", -1);
    vx.DirectSoundInit();
    const std::string sounds = dataPath("demo_sounds.qpk");
    demo.horn = vx.LoadSample(sounds.c_str(), 1, "horn.wav");
    demo_sound::init(dataDir);  // starts the music
}

void logLine(const std::string& line) { vx.AddToLogFile("Vornix_Log.txt", line.c_str(), false, false, false); }

void soundHorn() {
    if (demo.horn < 0) return;
    // The horn sounds from the crate on the right of the yard.
    vx.SetSample3DPosition(demo.horn, 4.0, 0.0, 0.0);
    vx.PlaySample(demo.horn);
    logLine("Demo: the horn sounds");
}

// The media part's plug-in joins the frame only while the part is shown;
// the console part opens the console and closes it after.
void showPart(Part shown) {
    static Part current = Part::Yard;
    if (shown == current) return;
    if (current == Part::Media) demo_media::leave();
    if (current == Part::Console) demo_console::leave();
    if (shown == Part::Media) demo_media::enter();
    if (shown == Part::Console) demo_console::enter();
    current = shown;
    const int index = static_cast<int>(shown);
    logLine("Demo: scene " + std::to_string(index + 1) + ", " + kPartNames[index]);
}

void VX_CALL onProcess() {
    ++demo.steps;
    if (vx.IsKeyPressed(kEscape)) vx.QuitEngine();
    demo_text::process();
    // Keys typed into the console are the console's, not the scenes'.
    const bool sceneKeys = !demo_text::console().takesKeys();
    for (int key = 0; sceneKeys && key < kParts; ++key)
        if (vx.IsKeyPressed('1' + key)) part = static_cast<Part>(key);
    showPart(part);
    // The peers talk and the console closes whichever scene is shown.
    demo_network::process();
    demo_console::process();
    if (part == Part::Console) return;
    if (part == Part::Network) return;
    if (part == Part::Sound) {
        demo_sound::process();
        return;
    }
    if (part == Part::Media) {
        demo_media::process();
        return;
    }
    if (part == Part::Models) {
        demo_models::process(sceneKeys);
        return;
    }
    if (part == Part::Effects) {
        demo_effects::process();
        return;
    }
    demo.spin += 1.5f;
    if (sceneKeys && vx.IsKeyPressed(kLeft)) demo.cameraAngle -= 0.02f;
    if (sceneKeys && vx.IsKeyPressed(kRight)) demo.cameraAngle += 0.02f;
    demo.cameraAngle += 0.004f * static_cast<float>(vx.MouseWheelDelta() * 10 + 1);
    // An H still held from the console does not sound once it has closed.
    const bool hornKey = vx.IsKeyPressed(kKeyH);
    if (sceneKeys && hornKey && !demo.hornHeld) soundHorn();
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
    // A bar and a number for the frame rate of the last second.
    const int32_t fps = vx.GetFPS();
    vx.DrawRectangle2D(80, h - 50, fps > 140 ? 140 : fps, 20, 0x40FF40, 200, 1);
    demo_text::label(82, h - 66, std::to_string(fps) + " FPS, step " + std::to_string(demo.steps));
    vx.End2D();
}

bool headlessTour() { return tourLength > 0; }

// Whether a scene has shown what it is for: the console its commands, the
// network something from the peer.
bool partReady(Part shown) {
    if (shown == Part::Console) return demo_console::ready();
    if (shown == Part::Network && !demo_network::ready()) return false;
    return demo_console::settled();  // the console left open by its scene slides away first
}

// Saves the frame as "tour-<key>-<scene>.bmp": the engine numbers its
// screenshots, the tour gives each scene one name that later runs replace.
void screenshotOfPart(int index) {
    const int32_t n = vx.PrintScreen("");
    if (n < 0) return;  // the log says why
    const std::string taken = "ScreenShot" + std::to_string(n) + ".bmp";
    const std::string name = "tour-" + std::to_string(index + 1) + "-" + kPartNames[index] + ".bmp";
    std::error_code failed;
    std::filesystem::rename(taken, name, failed);
    const std::string line = failed ? "Demo: could not name " + taken + " " + name + ": " + failed.message()
                                    : "Demo: screenshot " + name;
    vx.AddToLogFile("Vornix_Log.txt", line.c_str(), false, false, false);
}

// The tour's next frame: the scene whose share it is in, switched to before drawing.
void tourBeforeFrame() {
    if (!headlessTour()) return;
    part = static_cast<Part>(demo.tourPart);
    showPart(part);
}

// After drawing: a scene that has had its share of frames and is ready
// leaves its screenshot and hands over to the next; after the last one the
// demo quits.
void tourAfterFrame() {
    if (!headlessTour()) return;
    const int share = std::max(1, tourLength / kParts);
    ++demo.tourFrames;
    if (demo.tourFrames < share) return;
    if (!partReady(part) && demo.tourFrames < share + kReadyWaitFrames) return;
    if (screenshotWanted) screenshotOfPart(demo.tourPart);
    demo.tourFrames = 0;
    if (++demo.tourPart == kParts) vx.QuitEngine();
}

// The top line: which scene is shown and the keys for the others.
void drawKeyLine() {
    std::string line = "Scene " + std::to_string(static_cast<int>(part) + 1) + " of " + std::to_string(kParts) +
                       ", " + kPartNames[static_cast<int>(part)] + ". Keys 1-" + std::to_string(kParts) + ":";
    for (int i = 0; i < kParts; ++i) line += std::string(i ? ", " : " ") + kPartNames[i];
    vx.Begin2D();
    demo_text::label(10, 4, line, 0xA0E0FF);
    vx.End2D();
}

void VX_CALL onDraw() {
    ++demo.framesDrawn;
    tourBeforeFrame();
    const int32_t w = vx.GetScreenResX(), h = vx.GetScreenResY();
    if (part == Part::Models) {
        demo_models::draw(w, h);
    } else if (part == Part::Effects) {
        demo_effects::draw(w, h);
    } else if (part == Part::Media) {
        demo_media::draw(w, h);
    } else if (part == Part::Console) {
        demo_console::draw(w, h);
    } else if (part == Part::Sound) {
        demo_sound::draw(w, h);
    } else if (part == Part::Network) {
        demo_network::draw(w, h);
    } else {
        drawWorld();
        drawOverlay();
    }
    drawKeyLine();
    demo_text::draw(w, h);
    if (headlessTour()) {
        if (demo.framesDrawn == 10) soundHorn();
        tourAfterFrame();
    }
    if (framesWanted > 0 && demo.framesDrawn == framesWanted) {
        if (screenshotWanted && !headlessTour()) vx.PrintScreen("");
        vx.QuitEngine();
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
    demo_network::quit();
}

// Without --library: the library beside the program (a build tree, an
// unpacked archive), else the installed one by its soname.
std::string defaultLibrary() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "libvornix.so";
        if (std::filesystem::exists(beside, error)) return beside.string();
    }
    return VX_SONAME;
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = defaultLibrary();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) library = argv[++i];
        else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) dataDir = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) framesWanted = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--tour") && i + 1 < argc) tourLength = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot")) screenshotWanted = true;
        else if (!std::strcmp(argv[i], "--peer") && i + 1 < argc) peerOption = argv[++i];
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            portOption = *end || port < 1 || port > 65535 ? -1 : static_cast<int>(port);
        }
        else {
            std::fprintf(stderr, "usage: vornix_demo [--library PATH] [--data DIR] [--tour N | --frames N] [--screenshot] "
                                 "[--peer HOST[:PORT]] [--port N]\n");
            return 2;
        }
    }
    if (!demo_network::configure(peerOption, portOption)) return 2;
    // Without its data every scene would fail with boxes of its own: say once what to do.
    std::error_code error;
    if (!std::filesystem::exists(dataPath("demo_textures.qpk"), error)) {
        std::fprintf(stderr, "vornix_demo: %s holds no demo data; make it with: make_demo_data %s\n", dataDir.c_str(),
                     dataDir.c_str());
        return 2;
    }
    if (!vx.load(library.c_str()) || !demo_text::bind(vx.library)) return 1;

    vx.SetEngineInitParametrs(800, 600, 32, 60, false, false, false, true);
    vx.ApplicationName("Vornix demo");
    // Two peers on one desktop both keep stepping while the other has the
    // focus, and a headless run has nobody to give it the focus.
    if (!peerOption.empty() || framesWanted > 0 || tourLength > 0) vx.AutoPause(0);
    vx.RegProcedure(VX_CALLBACK_INIT, onInit);
    vx.RegProcedure(VX_CALLBACK_PROCESS, onProcess);
    vx.RegProcedure(VX_CALLBACK_DRAW, onDraw);
    vx.RegProcedure(VX_CALLBACK_QUIT, onQuit);
    vx.AddTimer(onTimer, 500);

    vx.StartEngine();
    std::printf("vornix_demo: %d frames, %d process steps\n", demo.framesDrawn, demo.steps);
    return demo.framesDrawn > 0 ? 0 : 1;  // no frame at all: the start-up failed (the log says why)
}

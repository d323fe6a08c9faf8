#include "demo_console.h"

#include <cmath>
#include <cstdio>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_console {

namespace {

// Window messages the engine takes from a host (the Windows values).
constexpr uint32_t kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102;
constexpr uintptr_t kConsoleKey = '`';

// What the part types on its first visit, a line every 13 steps, each
// followed by a tap of Enter (held for one console step: a whole script
// with Enter held would also run what a user types meanwhile).
constexpr const char* kScript[] = {"cubes 5", "spin 8", "spin", "textsize 9", "cmndlist"};
constexpr int kScriptLines = sizeof kScript / sizeof kScript[0];
constexpr int kStepsPerLine = 13;

struct State {
    uint32_t wood = 0;
    int32_t cubes = 3;  // console variable "cubes", 1..7
    int32_t spin = 2;   // console variable "spin", 0..20: degrees per step
    float angle = 0.0f;
    bool closeWanted = false;  // the part was left while the console was open
    bool enterHeld = false;
    int scriptStep = -1;  // steps into the typing; -1 before the first visit
    bool scriptDone = false;
} s;

void send(uint32_t message, uintptr_t wParam) {
    const TVxMessage m{vx.GetWindowHandle(), message, wParam, 0};
    vx.EngineProcessMessages(&m);
    // What the demo types moves the console as the user's typing does.
    if (message == kChar) demo_text::followTyping();
}

void type(const char* text) {
    for (const char* c = text; *c; ++c) send(kChar, static_cast<unsigned char>(*c));
}

// One step of the typing, which goes on only while the console takes it
// (a user may close the console before the script has run).
void typeScript(bool consoleTakesKeys) {
    if (s.enterHeld) {
        send(kKeyUp, demo_keys::kEnter);
        s.enterHeld = false;
    }
    if (!consoleTakesKeys || s.scriptDone || s.scriptStep < 0) return;
    if (s.scriptStep % kStepsPerLine == 0) {
        const int line = s.scriptStep / kStepsPerLine;
        if (line == kScriptLines) {
            s.scriptDone = true;
            return;
        }
        type(kScript[line]);
        send(kKeyDown, demo_keys::kEnter);
        s.enterHeld = true;
    }
    ++s.scriptStep;
}

}  // namespace

void init(const std::string& dataDir) {
    const std::string textures = dataDir + "/demo_textures.qpk";
    s.wood = vx.LoadTextureFromPackage(textures.c_str(), "wood.bmp", 0, -1);
    vx.RegisterCommandValue("cubes", &s.cubes, 7, 1);
    vx.RegisterCommandValue("spin", &s.spin, 20, 0);
}

void enter() {
    // A console already on screen stays as the user has it.
    if (!demo_text::console().visible()) send(kChar, kConsoleKey);
    s.closeWanted = false;
    if (s.scriptStep < 0) {
        s.scriptStep = 0;
        vx.AddStringToConsole("The tour types: cubes 5, spin 8, spin, textsize 9, cmndlist");
    }
}

void leave() { s.closeWanted = demo_text::console().takesKeys(); }

void process() {
    // The typing goes on while the console is open, wherever the tour is.
    const ConsoleWatch& console = demo_text::console();
    typeScript(console.takesKeys());
    // Closed by hand meanwhile: nothing left to close.
    if (!console.takesKeys()) s.closeWanted = false;
    if (s.closeWanted && s.scriptDone && console.canClose(vx.GetScreenResY())) {
        send(kChar, kConsoleKey);
        s.closeWanted = false;
    }
    s.angle += static_cast<float>(s.spin);
}

void draw(int, int screenHeight) {
    vx.DeactiveFog();
    vx.SetCamera(0.0f, 3.0f, 11.0f, 0.0f, 0.0f, 0.0f);
    vx.SetLight(0, 4.0f, 8.0f, 8.0f, 0xFFF0E0, -1.0f, 0, 1.0f);
    for (int i = 0; i < s.cubes; ++i) {
        vx.BeginObj3D();
        vx.SetTexture(s.wood);
        vx.Color3D(0xFFFFFF, 255, 0, 20.0f);
        vx.Position3D((static_cast<float>(i) - static_cast<float>(s.cubes - 1) / 2.0f) * 2.0f, -1.5f, 0.0f);
        vx.RotateY(s.angle + static_cast<float>(i) * 15.0f);
        vx.RotateX(20.0f);
        vx.DrawCube(0.7f, 0.7f, 0.7f);
        vx.EndObj3D();
    }
    vx.DeactiveLight(-1);

    char line[160];
    vx.Begin2D();
    vx.DrawRectangle2D(10, screenHeight - 160, 470, 46, 0x101010, 150, 1);
    std::snprintf(line, sizeof line, "Console variables: cubes = %d (1..7), spin = %d (0..20)", s.cubes, s.spin);
    demo_text::label(18, screenHeight - 154, line);
    demo_text::label(18, screenHeight - 136, "` opens the console; try cubes 7, spin 0, say TEXT, help", 0xC0C0C0);
    vx.End2D();
}

bool ready() { return s.scriptDone; }

bool settled() { return !s.closeWanted && !demo_text::console().visible(); }

}  // namespace demo_console

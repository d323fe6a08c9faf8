// vornix-view: looks at a KMD model or a scene as the engine draws it, for
// people who make models (vornix-view --help says how).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tool_command_line.h"
#include "view_camera.h"
#include "view_model.h"
#include "view_overlay.h"
#include "vornix.h"

namespace {

const char* kHelp = R"(Usage: vornix-view FILE.kmd|SCENE [OPTIONS]

Shows a KMD model, with the textures its material names, or a scene file
with its models and textures, as the Vornix engine draws them. The camera
frames whatever is loaded: the whole box in view, and a model that is flat
along one axis seen face on. The overlay tells the file, its models,
vertices and triangles, the frame shown and the box (size and centre).
A texture that is missing or unreadable, or a scene object whose model does
not load, is reported, and the rest is shown without it.

Keys: arrows or dragging with the left button orbit, Page Up/Down or the
wheel zoom, comma and period step through the frames, Space plays them,
N shows the vertex normals, B the box, Escape quits.

Options:
  --models PATH       a scene's models: a folder or a .qpk package (default
                      the scene's folder); only for a scene
  --textures PATH     the textures: a folder or a .qpk package (default the
                      file's folder)
  --size WxH          the window, 160x120 to 4096x4096 (default 1024x768)
  --frame K           the animation frame shown first, 1 to the model's
                      frame count (default 1)
  --normals           show the vertex normals from the start
  --box               show the box from the start
  --frames N          draw N frames, 1 to 100000, then quit (for scripts)
  --screenshot DIR    with --frames: save the last frame as
                      DIR/ScreenShot0.bmp (the next free number)
  -h, --help          this text
  --version           the version of vornix-view

Examples:
  vornix-view locomotive.kmd --textures textures

  vornix-view route/scene.txt --models route/models.qpk --textures route/textures.qpk

  vornix-view tower.kmd --frames 10 --screenshot shots

Exit status: 0 on success; 1 when the file cannot be shown or the window
cannot be made; 2 on a wrong command line.
)";

struct Options {
    vx::viewer::Sources sources;
    int width = 1024, height = 768;
    int firstFrame = 1;
    bool normals = false, box = false;
    int frames = 0;  // 0: until Escape
    std::optional<std::string> screenshot;
};

// Hands the exit status back, so a caller reports and leaves in one return.
int usage(const std::string& what) { return vx::tools::wrongCommandLine("vornix-view", what); }

std::optional<long> number(const std::string& s, long lo, long hi) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The empty string is tested by itself, since strtol would read it as 0 with nothing left
    // over. "12a" fails on the leftover "a", and a number too big for long comes back as the
    // largest long, which is past hi.
    if (s.empty() || *end || v < lo || v > hi) return std::nullopt;
    return v;
}

// 0 when the command line is good, else the exit status.
int parse(int argc, char** argv, Options* o) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--models" || a == "--textures" || a == "--size" || a == "--frame" ||
                                a == "--frames" || a == "--screenshot";
        // Tested once here, so the branches below can step to argv[++i] without looking for the
        // end again.
        if (takesValue && i + 1 >= argc) return usage(a + " needs a value");
        if (a == "--models") {
            o->sources.models = argv[++i];
        } else if (a == "--textures") {
            o->sources.textures = argv[++i];
        } else if (a == "--size") {
            const std::string v = argv[++i];
            // "800x600" splits at 3 into "800" and "600". Without an x the whole text is tried as
            // the width and the height stays empty, which is an error.
            const size_t x = v.find('x');
            const auto w = number(v.substr(0, x), 160, 4096);
            const auto h = x == std::string::npos ? std::nullopt : number(v.substr(x + 1), 120, 4096);
            if (!w || !h) return usage("--size needs WIDTHxHEIGHT from 160x120 to 4096x4096, not " + v);
            o->width = int(*w);
            o->height = int(*h);
        } else if (a == "--frame" || a == "--frames") {
            // The upper limit is a rough one for --frame; the model's real frame count is known
            // after loading, and onInit tests against it.
            const auto v = number(argv[++i], 1, 100000);
            if (!v) return usage(a + " needs a whole number from 1 to 100000, not " + argv[i]);
            (a == "--frame" ? o->firstFrame : o->frames) = int(*v);
        } else if (a == "--screenshot") {
            o->screenshot = argv[++i];
        } else if (a == "--normals") {
            o->normals = true;
        } else if (a == "--box") {
            o->box = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here; it is taken as a file name.
            return usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usage("no FILE.kmd or SCENE given");
    if (files.size() > 1) return usage("one FILE only; " + files[1] + " is one too many");
    o->sources.file = files[0];
    const std::string& f = o->sources.file;
    // The length is tested first because size() - 4 would wrap round on a shorter name.
    const bool kmd = f.size() >= 4 && (f.compare(f.size() - 4, 4, ".kmd") == 0 || f.compare(f.size() - 4, 4, ".KMD") == 0);
    if (kmd && !o->sources.models.empty()) return usage("--models is for a scene; " + f + " is a model");
    // The picture is taken at the last counted frame, so without a count there would be no moment
    // to take it.
    if (o->screenshot && !o->frames) return usage("--screenshot needs --frames");
    return 0;
}

// Windows virtual-key numbers, in which a letter's code is its capital: hence 'N' and 'B' in
// onProcess.
constexpr int32_t kEscape = 0x1B, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kLeft = 0x25, kUp = 0x26,
                  kRight = 0x27, kDown = 0x28, kComma = 0xBC, kPeriod = 0xBE;
constexpr float kViewAngle = 45.0f;
// onInit keeps this much room free before anything is drawn. onDraw fills four lines, and the
// fifth for a single model; another line there needs a higher number here.
constexpr int kOverlayLines = 5;  // file, counts, frame, box, textures

// The one state that main and the engine's callbacks share: the callbacks take no arguments, so
// they reach it as the global v.
struct Viewer {
    Options options;
    vx::viewer::ViewModel model;
    vx::viewer::Overlay overlay;
    vx::viewer::OrbitCamera camera;
    // frame counts from 0, while the command line and the overlay count from 1.
    int32_t frame = 0, framesDrawn = 0, playStep = 0;
    // failed makes onProcess and onDraw return at once and main exit with 1.
    bool normals = false, box = false, playing = false, dragging = false, failed = false;
    int32_t lastMouse[2] = {0, 0};
    // Indexed by key code, so a key given to pressedOnce has to be below 256; the highest used is
    // 0xBE, 190.
    bool held[256] = {};
    std::vector<float> normalLines;
    // -1 equals no frame, so the first request for normals builds the lines.
    int32_t linesFrame = -1;
} v;

// True on the call where the key goes from up to down, so holding it for 30 calls steps once. It
// has to be asked on every onProcess, or held would keep an old state and miss or repeat a press.
bool pressedOnce(int32_t key) {
    const bool down = IsKeyPressed(key);
    const bool once = down && !v.held[key];
    v.held[key] = down;
    return once;
}

void VX_CALL onInit() {
    std::string error;
    std::vector<std::string> warnings;
    // The font comes first; if it fails, the model is not loaded and error keeps the font's
    // message.
    const bool loaded = v.overlay.init(&error) && v.model.load(v.options.sources, &error, &warnings);
    // Before a failure too: what did not load is often why nothing can be shown.
    for (const std::string& w : warnings) std::cerr << "vornix-view: warning: " << w << "\n";
    if (!loaded) {
        std::cerr << "vornix-view: " << error << "\n";
        // Set before leaving, because the engine may still call the other callbacks, which would
        // work on a model that is not there.
        v.failed = true;
        QuitEngine();
        return;
    }
    if (v.options.firstFrame > v.model.frames()) {
        std::cerr << "vornix-view: --frame " << v.options.firstFrame << " is past the last frame, "
                  << v.model.frames() << "\n";
        v.failed = true;
        QuitEngine();
        return;
    }
    v.frame = v.options.firstFrame - 1;
    v.normals = v.options.normals;
    v.box = v.options.box;
    // The model fits between the overlay's bands, with a margin.
    const float h = float(v.options.height);
    // The box is centred in the window, so the taller band is kept free on both sides. For a
    // height of 768 the band is 98 and the share (768 - 196) / 768 - 0.04, about 0.70. At a height
    // of 120 the sum is negative, and the floor of 0.3 keeps a usable view.
    const float band = float(std::max(vx::viewer::Overlay::topHeight(kOverlayLines), vx::viewer::Overlay::bottomHeight()));
    v.camera.frame(v.model.box(), v.model.facing(), kViewAngle, float(v.options.width) / h, 0.85f, std::max(0.3f, (h - 2 * band) / h - 0.04f));
    const vx::viewer::Vec3 s = v.model.box().size(), c = v.model.box().centre();
    std::printf("vornix-view: %s: %d model(s), %d vertices, %d triangles, %d frame(s), box %g x %g x %g at (%g, %g, %g)\n",
                v.options.sources.file.c_str(), v.model.modelCount(), v.model.vertices(), v.model.triangles(),
                v.model.frames(), s[0], s[1], s[2], c[0], c[1], c[2]);
    // Flushed so that a script reading through a pipe gets the line while the window is still
    // open.
    std::fflush(stdout);
}

void VX_CALL onProcess() {
    if (v.failed) return;
    if (IsKeyPressed(kEscape)) QuitEngine();
    // The orbit and zoom keys act on every call while they are held, unlike the ones that go
    // through pressedOnce.
    if (IsKeyPressed(kLeft)) v.camera.turn(-0.03f, 0);
    if (IsKeyPressed(kRight)) v.camera.turn(0.03f, 0);
    if (IsKeyPressed(kUp)) v.camera.turn(0, 0.03f);
    if (IsKeyPressed(kDown)) v.camera.turn(0, -0.03f);
    if (IsKeyPressed(kPageUp)) v.camera.zoom(0.97f);
    if (IsKeyPressed(kPageDown)) v.camera.zoom(1.03f);
    const int32_t wheel = MouseWheelDelta();
    // Only the sign of the wheel counts: a fast spin within one call zooms as much as a single
    // notch.
    if (wheel) v.camera.zoom(wheel > 0 ? 0.9f : 1.1f);
    int32_t mouse[2] = {0, 0};
    GetMousePos(mouse);
    if (IsLeftMouseButtonPressed()) {
        // The call that first sees the button down turns nothing, so movement from before the
        // press is left out. From then on 50 pixels turn by 0.5.
        if (v.dragging) v.camera.turn(0.01f * float(mouse[0] - v.lastMouse[0]), 0.01f * float(mouse[1] - v.lastMouse[1]));
        v.dragging = true;
    } else {
        v.dragging = false;
    }
    v.lastMouse[0] = mouse[0];
    v.lastMouse[1] = mouse[1];
    const int32_t frames = v.model.frames();
    // Adds frames - 1 where one might subtract 1, since the remainder of a negative number is
    // negative: from frame 0 of 12, (0 + 11) % 12 gives 11.
    if (pressedOnce(kComma)) v.frame = (v.frame + frames - 1) % frames;
    if (pressedOnce(kPeriod)) v.frame = (v.frame + 1) % frames;
    if (pressedOnce(kSpace)) v.playing = !v.playing;
    if (pressedOnce('N')) v.normals = !v.normals;
    if (pressedOnce('B')) v.box = !v.box;
    // Playing moves on at every fifth call and wraps to the first frame after the last. playStep
    // stands still while paused.
    if (v.playing && ++v.playStep % 5 == 0) v.frame = (v.frame + 1) % frames;
}

// Takes six floats a line, as normalLines and boxLines make them, in model units: onDraw calls it
// inside the object that carries the scale and offset.
void drawLines(const std::vector<float>& lines, uint32_t color) {
    BeginObj3D();
    SetTexture(0);
    Color3D(color, 255, 0, 0.0f);
    // Written as i + 6 <= size because size() - 6 would wrap round on an empty list.
    for (size_t i = 0; i + 6 <= lines.size(); i += 6)
        DrawLine(lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4], lines[i + 5], 1.0, 0);
    EndObj3D();
}

// Gives the 12 edges, four along each axis. The two bits of corner choose the low or high side on
// the other two axes: axis 0 with corner 1 runs along x at the high y and the low z.
std::vector<float> boxLines(const vx::viewer::Box& b) {
    std::vector<float> lines;
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 4; ++corner) {
            vx::viewer::Vec3 p0, p1;
            const int a = (axis + 1) % 3, c = (axis + 2) % 3;
            p0[size_t(axis)] = b.lo[size_t(axis)];
            p1[size_t(axis)] = b.hi[size_t(axis)];
            p0[size_t(a)] = p1[size_t(a)] = corner & 1 ? b.hi[size_t(a)] : b.lo[size_t(a)];
            p0[size_t(c)] = p1[size_t(c)] = corner & 2 ? b.hi[size_t(c)] : b.lo[size_t(c)];
            lines.insert(lines.end(), {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]});
        }
    return lines;
}

std::string number3(const vx::viewer::Vec3& p, const char* between) {
    char s[96];
    // %g keeps six significant digits, so three numbers and the short separators used here fit
    // into 96 characters.
    std::snprintf(s, sizeof s, "%g%s%g%s%g", p[0], between, p[1], between, p[2]);
    return s;
}

void VX_CALL onDraw() {
    if (v.failed) return;
    // main reads a count of 0 as a window that never came up.
    ++v.framesDrawn;
    const int32_t w = GetScreenResX(), h = GetScreenResY();
    const vx::viewer::Vec3 eye = v.camera.eye();
    // The eye is in normalised coordinates, and the box's centre is moved to the origin below, so
    // the camera looks at the origin.
    SetCamera(eye[0], eye[1], eye[2], 0, 0, 0);
    DeactiveFog();
    const float r = vx::viewer::OrbitCamera::kRadius;
    SetLight(0, eye[0], eye[1] + r, eye[2], 0xFFFFFF, -1.0f, 0, 1.0f);  // a lamp on the camera

    const vx::viewer::Vec3& c = v.camera.centre();
    BeginObj3D();
    // Together these two give (p - centre) * scale. The move is in model units, so Position3D has
    // to come after Scale3D: with centre 100 and scale 0.5, a point at 104 lands on 2.
    Scale3D(v.camera.scale());
    Position3D(-c[0], -c[1], -c[2]);
    v.model.draw(v.frame, true);
    if (v.normals || v.box) {
        // Done after the model, which needs the lamp, so that the lines show their plain colour.
        // SetLight runs again at the next draw.
        DeactiveLight(-1);
        if (v.normals) {
            // The lines are kept until the frame changes, as collecting them fetches the geometry
            // of every model.
            if (v.linesFrame != v.frame) {
                v.normalLines = v.model.normalLines(v.frame, 0.04f * r / v.camera.scale());
                v.linesFrame = v.frame;
            }
            drawLines(v.normalLines, 0x40FF40);
        }
        if (v.box) drawLines(boxLines(v.model.box()), 0x40C0FF);
    }
    EndObj3D();

    const vx::viewer::Box& b = v.model.box();
    char counts[160], frame[80];
    std::snprintf(counts, sizeof counts, "%d model%s, %d vertices, %d triangles", v.model.modelCount(),
                  v.model.modelCount() == 1 ? "" : "s", v.model.vertices(), v.model.triangles());
    std::snprintf(frame, sizeof frame, "frame %d of %d%s", v.frame + 1, v.model.frames(), v.playing ? ", playing" : "");
    std::vector<std::string> lines = {v.options.sources.file, counts, frame,
                                      "box " + number3(b.size(), " x ") + " at (" + number3(b.centre(), ", ") + ")"};
    // load fills the texture slots for a single model only, so a scene has nothing to list.
    if (!v.model.isScene()) {
        const vx::viewer::TextureSlot* t = v.model.textures();
        std::string textures = "textures:";
        const char* slots[3] = {"base", "bump", "third"};
        for (int i = 0; i < 3; ++i)
            if (t[i].name != "None" && !t[i].name.empty())
                textures += std::string(" ") + slots[i] + " " + t[i].name + (t[i].texture ? "" : " (missing)");
        // Text still equal to its start means that no slot added a name.
        lines.push_back(textures == "textures:" ? "textures: none" : textures);
    }
    v.overlay.draw(lines, w, h);

    // Comes after the overlay, so the picture includes it. The test is for equality, so a further
    // draw after QuitEngine would not save a second picture.
    if (v.options.frames && v.framesDrawn == v.options.frames) {
        if (v.options.screenshot && PrintScreen(v.options.screenshot->c_str()) < 0) {
            std::cerr << "vornix-view: the screenshot could not be written into " << *v.options.screenshot << "\n";
            v.failed = true;
        }
        QuitEngine();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = vx::tools::answerHelpOrVersion(argc, argv, "vornix-view", kHelp))
        return *answered;
    // parse has already printed what was wrong.
    if (const int status = parse(argc, argv, &v.options)) return status;
    // Tested before the engine starts, so a mistyped name opens no window.
    if (!vx::platform::fileExists(v.options.sources.file)) {
        std::cerr << "vornix-view: " << v.options.sources.file << ": no such file\n";
        return 1;
    }
    // No settings file and no log: a viewer leaves nothing in the folder it runs in.
    SetEngineInitParametrs(v.options.width, v.options.height, 32, 60, 0, 0, 0, 0);
    // Has to be the angle onInit passes to the camera, or the computed distance would not fit the
    // box to the view.
    SetViewAngle(kViewAngle);
    PleaseNoLogo();
    ApplicationName(("vornix-view - " + v.options.sources.file).c_str());
    if (v.options.frames) AutoPause(0);  // a scripted run has nobody to give it the focus
    // The callbacks have to be in place before StartEngine, which returns when the run is over;
    // the lines after it read the outcome from v.
    RegProcedure(VX_CALLBACK_INIT, onInit);
    RegProcedure(VX_CALLBACK_PROCESS, onProcess);
    RegProcedure(VX_CALLBACK_DRAW, onDraw);
    StartEngine();
    // Tested before framesDrawn, because a failed load also leaves that at 0 and has already
    // printed its own reason.
    if (v.failed) return 1;
    if (v.framesDrawn == 0) {
        std::cerr << "vornix-view: the window or its OpenGL context could not be made\n";
        return 1;
    }
    return 0;
}

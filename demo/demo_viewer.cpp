/*
 * Shows one model, or the models of a scene, under an orbit camera with a frame slider. init()
 * turns either kind of file into the same flat list of placed models and fits the camera to their
 * bounds, so the rest needs no case for the file type. process() changes only the view state
 * (angles, distance, frame, switches) from keys and mouse, and draw() turns that state into a
 * picture. The vx exports must be bound before any of it runs.
 */
#include "demo_viewer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_viewer {

namespace {

constexpr int32_t kKeyN = 'N';

// One placed model: the file itself, or each object of a scene.
struct Placed {
    int32_t model = 0;
    uint32_t texture = 0;
    float x = 0, y = 0, z = 0, scale = 1;
};

struct State {
    std::string file;
    int32_t scene = 0;
    std::vector<Placed> models;
    int32_t frames = 1, frame = 0, triangles = 0;
    float centre[3] = {0, 0, 0}, radius = 1;
    float yaw = 0.7f, pitch = 0.35f, distance = 3;
    bool normals = false, playing = false;
    int playStep = 0;
    int32_t lastMouse[2] = {0, 0};
    bool dragging = false;
    // Indexed by key code, so a key given to pressedOnce() must be below 256.
    std::vector<bool> held = std::vector<bool>(256, false);
    // The normals of the shown frame as line ends, made again when the frame changes.
    std::vector<float> normalLines;
    // -1 is no real frame, so the first draw with normals on makes the lines.
    int32_t linesFrame = -1;
} s;

// True only on the step a key goes down: held for three steps it gives true, false, false. Call it
// once a step for each key, since a second call in the same step sees the key as already held.
bool pressedOnce(int32_t key) {
    const bool down = vx.IsKeyPressed(key);
    const bool once = down && !s.held[size_t(key)];
    s.held[size_t(key)] = down;
    return once;
}

std::string directoryOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// Ignores case, so "HORSE.KMD" counts too; init() takes every other name for a scene. The cast
// matters because tolower is undefined for a negative char.
bool endsWithKmd(const std::string& file) {
    if (file.size() < 4) return false;
    std::string tail = file.substr(file.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".kmd";
}

// The texture the model's material names, looked up beside the model.
uint32_t materialTexture(int32_t model, const std::string& dir) {
    TModelMaterial m{};
    vx.ModelMaterial(&m, model);
    // The name is length-prefixed: byte 0 holds the count and the text starts at byte 1, so the
    // string is built from a length and not from a terminator.
    const std::string name(reinterpret_cast<const char*>(m.Texture1Name + 1), m.Texture1Name[0]);
    if (name == "None") return 0;
    return vx.LoadTextureFromFile((dir + "/" + name).c_str(), 0, -1);
}

// Bounds of everything shown, from the real vertices of frame 0.
void frameTheView() {
    // The box starts inside out, so the first vertex sets both ends. If no vertex comes, lo stays
    // above hi and the default view is kept.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const Placed& p : s.models) {
        TModelGeometry g{};
        vx.GetModelGeometry(p.model, 0, &g);
        for (int32_t v = 0; v < g.NumVerts; ++v) {
            const float w[3] = {p.x + g.Vertices[v * 3] * p.scale, p.y + g.Vertices[v * 3 + 1] * p.scale,
                                p.z + g.Vertices[v * 3 + 2] * p.scale};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], w[i]);
                hi[i] = std::max(hi[i], w[i]);
            }
        }
        vx.FreeModelGeometry(&g);
    }
    if (lo[0] > hi[0]) return;  // nothing loaded
    float r = 0;
    for (int i = 0; i < 3; ++i) {
        s.centre[i] = (lo[i] + hi[i]) / 2;
        // Half the longest side, not a true bounding sphere: a box of 4 by 2 by 2 gives radius 2
        // and distance 6.
        r = std::max(r, (hi[i] - lo[i]) / 2);
    }
    // The zoom limits and the normals' length are multiples of the radius, so a single point must
    // not make it zero.
    s.radius = std::max(r, 0.01f);
    s.distance = s.radius * 3.0f;
}

void makeNormalLines() {
    s.normalLines.clear();
    s.linesFrame = s.frame;
    for (const Placed& p : s.models) {
        TModelGeometry g{};
        // A model with fewer frames than the longest one holds its last: frame 7 of a model with 3
        // gives 2. draw() clamps the same way, which keeps the lines on the drawn shape.
        vx.GetModelGeometry(p.model, std::min(s.frame, vx.ModelFramesCount(p.model) - 1), &g);
        const float length = s.radius * 0.08f;
        for (int32_t v = 0; v < g.NumVerts; ++v) {
            const float* a = &g.Vertices[v * 3];
            const float* n = &g.Normals[v * 3];
            const float start[3] = {p.x + a[0] * p.scale, p.y + a[1] * p.scale, p.z + a[2] * p.scale};
            // Six floats a line, start then end; draw() steps through them in sixes.
            s.normalLines.insert(s.normalLines.end(), {start[0], start[1], start[2], start[0] + n[0] * length,
                                                       start[1] + n[1] * length, start[2] + n[2] * length});
        }
        vx.FreeModelGeometry(&g);
    }
}

}  // namespace

// Adds to the state without clearing it, so it is meant to run once. A lone model keeps Placed's
// defaults: the origin, at scale 1.
bool init(const std::string& file) {
    s.file = file;
    const std::string dir = directoryOf(file);
    if (endsWithKmd(file)) {
        Placed p;
        p.model = vx.LoadModel(file.c_str(), 0, 0);
        if (!p.model) return false;
        p.texture = materialTexture(p.model, dir);
        s.models.push_back(p);
    } else {
        s.scene = vx.LoadScene(file.c_str(), dir.c_str(), dir.c_str());
        if (!s.scene) return false;
        const int32_t count = vx.SceneObjCount(s.scene);
        for (int32_t i = 0; i < count; ++i) {
            TSceneObject o{};
            vx.SceneGetObj(&o, s.scene, i);
            if (o.ModelID) s.models.push_back({o.ModelID, o.Texture1, o.X, o.Y, o.Z, o.Scale});
        }
    }
    for (const Placed& p : s.models) {
        // The slider spans the longest animation. frames starts at 1 and never drops below it, so
        // the remainders in process() can't divide by zero.
        s.frames = std::max(s.frames, vx.ModelFramesCount(p.model));
        s.triangles += vx.ModelTrianglesCount(p.model, 0);
    }
    frameTheView();
    return true;
}

void process() {
    using namespace demo_keys;
    if (vx.IsKeyPressed(kLeft)) s.yaw -= 0.03f;
    if (vx.IsKeyPressed(kRight)) s.yaw += 0.03f;
    // 1.5 stops just short of a quarter turn (about 1.571), where the eye would be straight above
    // the centre and yaw would no longer move it.
    if (vx.IsKeyPressed(kUp)) s.pitch = std::min(1.5f, s.pitch + 0.03f);
    if (vx.IsKeyPressed(kDown)) s.pitch = std::max(-1.5f, s.pitch - 0.03f);
    if (vx.IsKeyPressed(kPageUp)) s.distance = std::max(s.radius * 0.5f, s.distance * 0.97f);
    if (vx.IsKeyPressed(kPageDown)) s.distance = std::min(s.radius * 20.0f, s.distance * 1.03f);
    const int32_t wheel = vx.MouseWheelDelta();
    if (wheel) s.distance = std::clamp(s.distance * (wheel > 0 ? 0.9f : 1.1f), s.radius * 0.5f, s.radius * 20.0f);
    int32_t mouse[2] = {0, 0};
    vx.GetMousePos(mouse);
    if (vx.IsLeftMouseButtonPressed()) {
        // The first step of a drag only records the mouse, so the view doesn't jump by the
        // distance moved before the press. After that 100 pixels turn it by 1 radian.
        if (s.dragging) {
            s.yaw += 0.01f * float(mouse[0] - s.lastMouse[0]);
            s.pitch = std::clamp(s.pitch + 0.01f * float(mouse[1] - s.lastMouse[1]), -1.5f, 1.5f);
        }
        s.dragging = true;
    } else {
        s.dragging = false;
    }
    s.lastMouse[0] = mouse[0];
    s.lastMouse[1] = mouse[1];
    // Adding frames - 1 steps back without going negative: from frame 0 of 10, 9 % 10 gives 9.
    if (pressedOnce(kComma)) s.frame = (s.frame + s.frames - 1) % s.frames;
    if (pressedOnce(kPeriod)) s.frame = (s.frame + 1) % s.frames;
    if (pressedOnce(kSpace)) s.playing = !s.playing;
    if (pressedOnce(kKeyN)) s.normals = !s.normals;
    // One frame every fifth step, and playStep counts only while playing.
    if (s.playing && ++s.playStep % 5 == 0) s.frame = (s.frame + 1) % s.frames;
}

// Headless runs show what a maker would switch on.
void showEverything() {
    s.normals = true;
    s.frame = s.frames / 2;
}

void draw(int screenWidth, int screenHeight) {
    // Pitch lifts the eye and yaw turns it about the vertical axis; with both at 0 it sits at the
    // centre plus distance along x.
    const float ex = s.centre[0] + std::cos(s.pitch) * std::cos(s.yaw) * s.distance;
    const float ey = s.centre[1] + std::sin(s.pitch) * s.distance;
    const float ez = s.centre[2] + std::cos(s.pitch) * std::sin(s.yaw) * s.distance;
    vx.SetCamera(ex, ey, ez, s.centre[0], s.centre[1], s.centre[2]);
    vx.DeactiveFog();
    vx.SetLight(0, ex, ey + s.radius, ez, 0xFFFFFF, -1.0f, 0, 1.0f);  // a lamp on the camera
    for (const Placed& p : s.models) {
        vx.BeginObj3D();
        vx.SetTexture(p.texture);
        vx.Color3D(0xFFFFFF, 255, 0, 20.0f);
        vx.Position3D(p.x, p.y, p.z);
        vx.DrawModel(p.model, std::min(s.frame, vx.ModelFramesCount(p.model) - 1), 1);
        vx.EndObj3D();
    }
    if (s.normals) {
        if (s.linesFrame != s.frame) makeNormalLines();
        vx.DeactiveLight(-1);
        vx.BeginObj3D();
        vx.SetTexture(0);
        vx.Color3D(0x40FF40, 255, 0, 0.0f);
        for (size_t i = 0; i + 6 <= s.normalLines.size(); i += 6) {
            const float* l = &s.normalLines[i];
            vx.DrawLine(l[0], l[1], l[2], l[3], l[4], l[5], 1.0, 0);
        }
        vx.EndObj3D();
    }

    // The frame slider and what the file holds.
    char line[200];
    vx.Begin2D();
    vx.DrawRectangle2D(10, screenHeight - 96, screenWidth - 20, 86, 0x101010, 160, 1);
    std::snprintf(line, sizeof line, "%s: %zu model(s), %d triangles, frame %d of %d, normals %s", s.file.c_str(),
                  s.models.size(), s.triangles, s.frame + 1, s.frames, s.normals ? "on" : "off");
    demo_text::label(20, screenHeight - 90, line);
    const int32_t x0 = 20, x1 = screenWidth - 30, y = screenHeight - 58;
    vx.DrawRectangle2D(x0, y, x1 - x0, 6, 0x808080, 255, 1);
    // With x0 20, x1 770 and frame 5 of 11 the knob is at 20 + 750 * 5 / 10 = 395. Multiplying
    // first keeps the integer division from rounding to 0, and a single frame skips a division by
    // zero.
    const int32_t knob = s.frames > 1 ? x0 + (x1 - x0) * s.frame / (s.frames - 1) : x0;
    vx.DrawRectangle2D(knob - 5, y - 7, 10, 20, 0x40E0FF, 255, 1);
    demo_text::label(20, screenHeight - 36,
                     "Arrows / drag orbit, PgUp PgDn / wheel zoom, , . frame, Space play, N normals, Esc quit",
                     0xC0C0C0);
    vx.End2D();
}

}  // namespace demo_viewer

/*
 * Moves a trolley and a walking camera through a loaded scene and draws it with a status panel.
 * Both movers ask the engine whether their next box would hit a scene object and take the new
 * position only when it is free, so neither has to be pushed back out. The results stay in the
 * shared state s, which draw only reads. init must run first, because the collision tests, the
 * drawing and the object count all use its scene handle.
 */
#include "demo_models.h"

#include <cmath>
#include <cstdio>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_models {

namespace {

constexpr float kTrolleyHalf = 0.6f;     // the trolley is a cube of 1.2
constexpr float kCameraBox = 0.8f;       // the camera's own box for collisions
constexpr int kWaitSteps = 60;           // 1.2 s at a stop before turning back

struct State {
    int32_t scene = 0;
    uint32_t ground = 0;
    float eyeX = -20.0f, eyeZ = 15.0f, heading = -0.62f;  // heading 0 looks along +x
    float trolleyX = -4.0f, trolleyDir = 1.0f;
    int waiting = 0;
    // -1 also stands for the end of the track; draw looks at this only while waiting is above 0.
    int32_t blockedBy = -1;  // the object the trolley stopped at
    bool cameraBlocked = false;
} s;

std::string objectName(int32_t index) {
    // Name is length-prefixed: byte 0 holds the length and the text starts at byte 1. Zeroed
    // first, the struct gives an empty name if the call fills in nothing.
    TSceneObject o{};
    vx.SceneGetObj(&o, s.scene, index);
    return std::string(reinterpret_cast<const char*>(o.Name + 1), o.Name[0]);
}

void moveTrolley() {
    // After a hit, waiting counts from 60 down to 0, the direction flips on the last count, and
    // the trolley tries to move on the step after. If that way is blocked too, it waits and flips
    // again.
    if (s.waiting > 0) {
        if (--s.waiting == 0) s.trolleyDir = -s.trolleyDir;
        return;
    }
    const float next = s.trolleyX + 0.1f * s.trolleyDir;
    const float size = 2 * kTrolleyHalf;
    // The track ends at -16; anything on it stops the trolley.
    if (next < -16.0f || vx.CollideBoxWithScene(s.scene, next, kTrolleyHalf, 0.0f, size, size, size)) {
        // At the end of the track the collision test was skipped, so the engine's last index would
        // belong to an earlier test.
        s.blockedBy = next < -16.0f ? -1 : vx.SceneGetLastCollideObjectIndex();
        s.waiting = kWaitSteps;
        return;
    }
    s.blockedBy = -1;
    s.trolleyX = next;
}

// Walks the camera unless its box would enter an object.
void moveCamera(float forward) {
    // With heading -0.62 and forward 0.15 this is about +0.12 in x and -0.09 in z. A hit refuses
    // the whole step, with no sliding along the object, and cameraBlocked keeps its value until
    // the next attempt to walk.
    const float x = s.eyeX + std::cos(s.heading) * forward, z = s.eyeZ + std::sin(s.heading) * forward;
    s.cameraBlocked = vx.CollideBoxWithScene(s.scene, x, 1.6f, z, kCameraBox, kCameraBox * 3, kCameraBox);
    if (!s.cameraBlocked) {
        s.eyeX = x;
        s.eyeZ = z;
    }
}

// How many objects the frustum keeps: the same box test DrawScene makes.
int visibleObjects() {
    int visible = 0;
    const int32_t count = vx.SceneObjCount(s.scene);
    for (int32_t i = 0; i < count; ++i) {
        TSceneObject o{};
        vx.SceneGetObj(&o, s.scene, i);
        float box[3] = {0, 0, 0};
        vx.ModelBoundingBox(box, o.ModelID, 0);
        if (vx.IsBoxInFrustum(o.X, o.Y, o.Z, box[0] * o.Scale, box[1] * o.Scale, box[2] * o.Scale)) ++visible;
    }
    return visible;
}

}  // namespace

void init(const std::string& dataDir) {
    const std::string models = dataDir + "/demo_models.qpk", textures = dataDir + "/demo_textures.qpk";
    s.scene = vx.LoadScene((dataDir + "/demo_scene.txt").c_str(), models.c_str(), textures.c_str());
    s.ground = vx.LoadTextureFromPackage(textures.c_str(), "checker.bmp", 0, -1);
}

void process(bool cameraKeys) {
    using namespace demo_keys;
    // Comes before the key check, so the trolley keeps running while the console takes the keys.
    moveTrolley();
    if (!cameraKeys) return;
    if (vx.IsKeyPressed(kLeft)) s.heading -= 0.03f;
    if (vx.IsKeyPressed(kRight)) s.heading += 0.03f;
    if (vx.IsKeyPressed(kUp)) moveCamera(0.15f);
    if (vx.IsKeyPressed(kDown)) moveCamera(-0.15f);
}

void draw(int screenWidth, int screenHeight) {
    vx.SetCamera(s.eyeX, 3.0f, s.eyeZ, s.eyeX + std::cos(s.heading) * 10.0f, 1.0f,
                 s.eyeZ + std::sin(s.heading) * 10.0f);
    vx.SetLight(0, 10.0f, 20.0f, 15.0f, 0xFFFFFF, -1.0f, 0, 1.0f);
    vx.SetFog(0x100C08, 30.0f, 70.0f);

    vx.BeginObj3D();  // the ground
    vx.SetTexture(s.ground);
    vx.Color3D(0xFFFFFF, 255, 0, 0.0f);
    vx.RotateX(90.0f);
    vx.DrawPlane(120.0f, 120.0f);
    vx.EndObj3D();

    vx.CalculateFrustum();  // DrawScene skips what lies outside
    vx.DrawScene(s.scene);

    vx.BeginObj3D();  // the trolley: yellow on the move, red while it stands at an object
    vx.SetTexture(0);
    // Colours are written 0xBBGGRR, so 0x2020E0 is red. Only waiting decides, so the end of the
    // track turns the trolley red too.
    vx.Color3D(s.waiting > 0 ? 0x2020E0 : 0x20D0F0, 255, 0, 20.0f);
    vx.Position3D(s.trolleyX, kTrolleyHalf, 0.0f);
    vx.DrawCube(kTrolleyHalf, kTrolleyHalf, kTrolleyHalf);
    vx.EndObj3D();

    const int32_t count = vx.SceneObjCount(s.scene);
    const int visible = visibleObjects();
    char line[160];
    vx.Begin2D();
    vx.DrawRectangle2D(10, 70, 430, 84, 0x101010, 150, 1);
    std::snprintf(line, sizeof line, "Scene from demo_models.qpk: %d objects, %d in view, %d culled", count, visible,
                  count - visible);
    demo_text::label(18, 76, line);
    if (s.waiting > 0)
        std::snprintf(line, sizeof line, "Trolley: stopped at %s",
                      s.blockedBy >= 0 ? (objectName(s.blockedBy) + " #" + std::to_string(s.blockedBy)).c_str()
                                       : "the end of the track");
    else
        std::snprintf(line, sizeof line, "Trolley: running at x = %.1f", s.trolleyX);
    demo_text::label(18, 96, line, s.waiting > 0 ? 0x6060FF : 0x80FF80);
    demo_text::label(18, 116, s.cameraBlocked ? "Camera: blocked by an object" : "Camera: free",
                     s.cameraBlocked ? 0x6060FF : 0xFFFFFF);
    demo_text::label(18, 136, "Arrows walk and turn", 0xC0C0C0);
    vx.End2D();
    (void)screenWidth;
    (void)screenHeight;
}

}  // namespace demo_models

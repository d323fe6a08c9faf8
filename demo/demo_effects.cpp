#include "demo_effects.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_effects {

namespace {

constexpr float kLamp[3] = {-3.0f, 16.0f, 2.0f};  // the lamp that casts the shadows
constexpr float kLoopRadius = 9.0f;
constexpr float kPi = 3.14159265f;

struct State {
    uint32_t shadowMap = 0, ground = 0, wood = 0, headlight = 0;
    float locoAngle = 0.0f;  // position on the loop, radians
    float spin = 0.0f;
    // The projector's last step pops one modelview matrix that the host
    // holds for it; the host pushes it with OpenGL, as a simulator does.
    void(*glPushMatrix)() = nullptr;
} s;

// The ground stays inside the lamp's view (90 degrees from 16 up), where
// the shadow map has depths to compare with.
void ground() {
    vx.RotateX(90.0f);
    vx.DrawPlane(28.0f, 28.0f);
}

// Everything that throws a shadow, with or without its textures (the depth
// pass draws without).
void casters(bool textured) {
    for (int i = 0; i < 5; ++i) {
        vx.BeginObj3D();
        if (textured) vx.SetTexture(s.wood);
        vx.Color3D(0xFFFFFF, 255, 0, 10.0f);
        vx.Position3D(-4.0f + 2.5f * float(i), 0.8f + 0.4f * float(i % 2), -1.0f + float(i % 3));
        vx.RotateY(s.spin + float(i) * 25.0f);
        vx.DrawCube(0.8f, 0.8f + 0.4f * float(i % 2), 0.8f);
        vx.EndObj3D();
    }
    vx.BeginObj3D();  // a tower
    if (textured) vx.SetTexture(0);
    vx.Color3D(0xC89678, 255, 0, 40.0f);
    vx.Position3D(3.0f, 0.0f, 3.0f);
    vx.RotateX(90.0f);  // the cylinder's axis from z to y
    vx.DrawCylinder(0.6f, 4.0f);
    vx.EndObj3D();
}

// The locomotive: a red body and cab, heading along the loop.
void loco(float x, float z, float headingDegrees) {
    vx.BeginObj3D();
    vx.SetTexture(0);
    vx.Color3D(0x3028C8, 255, 0, 60.0f);
    vx.Position3D(x, 0.8f, z);
    vx.RotateY(headingDegrees);
    vx.DrawCube(1.6f, 0.6f, 0.7f);
    vx.Position3D(-1.0f, 0.9f, 0.0f);
    vx.DrawCube(0.6f, 0.5f, 0.7f);
    vx.EndObj3D();
}

}  // namespace

void init(const std::string& dataDir) {
    const std::string textures = dataDir + "/demo_textures.qpk";
    s.shadowMap = vx.CreateShadowMap(512);  // no larger than the window: the copy path reads it from there
    s.ground = vx.LoadTextureFromPackage(textures.c_str(), "checker.bmp", 0, -1);
    s.wood = vx.LoadTextureFromPackage(textures.c_str(), "wood.bmp", 0, -1);
    s.headlight = vx.LoadTextureFromPackage(textures.c_str(), "mask.bmp", 0, -1);  // a round soft spot
    // Clamped, so that the spot is thrown once and not repeated across the
    // ground beyond the projector's view (the spot's edges are dark).
    vx.TextureParametrs(s.headlight, 1);
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (gl) s.glPushMatrix = reinterpret_cast<void (*)()>(dlsym(gl, "glPushMatrix"));
}

void process() {
    s.locoAngle += 0.012f;
    if (s.locoAngle > 2 * kPi) s.locoAngle -= 2 * kPi;
    s.spin += 0.8f;
}

void draw(int screenWidth, int screenHeight) {
    const float eye[3] = {14.0f, 11.0f, 16.0f}, target[3] = {0.0f, 0.0f, 0.0f};

    // 1. Depth from the lamp into the shadow map.
    vx.StartRenderToTexture(s.shadowMap);
    vx.SetCamera(kLamp[0], kLamp[1], kLamp[2], 0.0f, 0.0f, 0.0f);
    casters(false);
    vx.EndRenderToTexture();

    // 2. The scene as the camera sees it: the casters in the lamp's light,
    //    the ground only dimly lit for now.
    vx.SetCamera(eye[0], eye[1], eye[2], target[0], target[1], target[2]);
    vx.DeactiveFog();
    vx.SetLight(0, kLamp[0], kLamp[1], kLamp[2], 0xE0F0FF, -1.0f, 0, 1.0f);
    casters(true);
    const float lx = std::cos(s.locoAngle) * kLoopRadius, lz = -std::sin(s.locoAngle) * kLoopRadius;
    const float heading = s.locoAngle * 180.0f / kPi + 90.0f;
    loco(lx, lz, heading);
    vx.SetLight(0, kLamp[0], kLamp[1], kLamp[2], 0x282828, -1.0f, 0, 1.0f);
    vx.BeginObj3D();
    vx.SetTexture(s.ground);
    vx.Color3D(0xFFFFFF, 255, 0, 0.0f);
    ground();
    vx.EndObj3D();

    // 3. The lamp's light added to the ground wherever the map says it
    //    reaches: what lies behind a caster keeps the dim first pass.
    vx.SetLight(0, kLamp[0], kLamp[1], kLamp[2], 0x8098A8, -1.0f, 0, 1.0f);
    vx.CastShadowMap(s.shadowMap, kLamp[0], kLamp[1], kLamp[2], 0.0f, 0.0f, 0.0f);
    vx.Color3D(0xFFFFFF, 254, 1, 0.0f);  // added on top
    ground();
    vx.DisableProjector();

    // 4. The headlight: the soft spot projected ahead of the locomotive and
    //    added to the ground (nothing behind the lamp is lit).
    if (s.glPushMatrix) {
        const float ahead = s.locoAngle + 0.4f;
        const float hx = lx - 1.7f * std::sin(s.locoAngle), hz = lz - 1.7f * std::cos(s.locoAngle);
        s.glPushMatrix();
        vx.SetupProjector();
        vx.PrepareSceneForProjecting();
        vx.RenderProjectedTexture(s.headlight, hx, 2.6f, hz, std::cos(ahead) * kLoopRadius, 0.0f,
                                  -std::sin(ahead) * kLoopRadius, 0);
        vx.Color3D(0x90F0FF, 255, 0, 0.0f);
        ground();
        vx.EndDrawingProjectedScene();
        vx.DisableProjector();
    }

    vx.Begin2D();
    vx.DrawRectangle2D(10, 70, 430, 44, 0x101010, 150, 1);
    demo_text::label(18, 76, "Shadow map from the lamp; projected headlight on the loco");
    demo_text::label(18, 94, "The lamp stands high on the left; the loco runs a loop", 0xC0C0C0);
    vx.End2D();
    (void)screenWidth;
    (void)screenHeight;
}

}  // namespace demo_effects

// The 3D toolkit drawn on the real context: one table of scenes and the
// pixels each must leave, read by one driver. The camera sits at the origin
// looking down -z with the engine's 45-degree perspective on 256 x 256.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace {

using vx::test::Rgba;
using namespace vx::test;  // colours

struct Textures {
    GLuint quadrants = 0;  // 2 x 2: red green / blue yellow (row 0 first)
    GLuint sheet = 0;      // 4 x 2: red green blue yellow / cyan magenta white grey
    GLuint white = 0;
    GLuint yellow = 0;
};

struct Probe {
    int x, y;  // screen pixels, origin top-left
    Rgba expected;
    int tolerance = 2;
};

struct SceneCase {
    std::string name;
    std::function<void(const Textures&)> draw;
    std::vector<Probe> probes;
};
void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

// Probes 50 pixels from the centre towards each corner.
std::vector<Probe> quarters(Rgba topLeft, Rgba topRight, Rgba bottomLeft, Rgba bottomRight) {
    return {{78, 78, topLeft}, {178, 78, topRight}, {78, 178, bottomLeft}, {178, 178, bottomRight}};
}

// The lit colour of a white, colour-tracking surface: the scene ambient of
// 0.2 plus the light's diffuse share. Lighting is computed at the corners of
// the 2 x 2 plane 3 units ahead, where the light at the eye falls in at
// cos = 3 / sqrt(11) from sqrt(11) away.
uint8_t litGrey(float lightGrey, float attenuation) {
    const float cosine = 3.0f / std::sqrt(11.0f);
    return static_cast<uint8_t>(std::lround(255.0f * (0.2f + lightGrey * cosine * attenuation)));
}

const std::vector<SceneCase>& sceneCases() {
    static const std::vector<SceneCase> cases = {
        // DrawPlane puts texture row 0 at the top.
        {"PlaneTexture",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         [] {
             std::vector<Probe> p = quarters(kRed, kGreen, kBlue, kYellow);
             p.push_back({10, 10, kBlack});
             return p;
         }()},
        // A sprite's t grows upwards: row 0 at the bottom.
        {"SpriteWholeSheet",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -3);
             DrawSprite(2, 2, 0, 0, 1);
         },
         quarters(kBlue, kYellow, kRed, kGreen)},
        {"SpriteFrameFiveIsColumnZeroRowOne",
         [](const Textures& t) {
             SetTexture(t.sheet);
             Position3D(0, 0, -3);
             DrawSprite(2, 2, 4, 2, 5);
         },
         quarters(kCyan, kCyan, kCyan, kCyan)},
        {"SpriteFrameFourIsColumnThreeRowZero",
         [](const Textures& t) {
             SetTexture(t.sheet);
             Position3D(0, 0, -3);
             DrawSprite(2, 2, 4, 2, 4);
         },
         quarters(kYellow, kYellow, kYellow, kYellow)},
        {"SpriteFrameZeroDrawsNothing",
         [](const Textures& t) {
             SetTexture(t.sheet);
             Position3D(0, 0, -3);
             DrawSprite(2, 2, 4, 2, 0);
             DrawSprite_BillBoard(2, 2, 4, 2, 0);
         },
         quarters(kBlack, kBlack, kBlack, kBlack)},
        // Turned edge-on, a sprite vanishes; a billboard still faces the camera.
        {"SpriteEdgeOn",
         [](const Textures& t) {
             SetTexture(t.white);
             Position3D(0, 0, -3);
             RotateY(90);
             DrawSprite(2, 2, 1, 1, 1);
         },
         {{128, 128, kBlack}, {60, 128, kBlack}}},
        {"BillboardFacesCamera",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -3);
             RotateY(90);
             DrawSprite_BillBoard(2, 2, 1, 1, 1);
         },
         quarters(kBlue, kYellow, kRed, kGreen)},
        {"BillboardTurnedAboutX",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -3);
             RotateX(60);
             DrawSprite_BillBoard(2, 2, 1, 1, 1);
         },
         quarters(kBlue, kYellow, kRed, kGreen)},
        // The front face (+z, towards the camera): (0, 0) at its bottom-left.
        {"CubeFrontFace",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -5);
             DrawCube(1, 1, 1);
         },
         {{88, 88, kBlue}, {168, 88, kYellow}, {88, 168, kRed}, {168, 168, kGreen}}},
        // Turned 90 degrees (clockwise seen from +y) the right face (+x) looks
        // at the camera, its texture the same way up as the front's.
        {"CubeRightFace",
         [](const Textures& t) {
             SetTexture(t.quadrants);
             Position3D(0, 0, -5);
             RotateY(90);
             DrawCube(1, 1, 1);
         },
         {{88, 88, kBlue}, {168, 88, kYellow}, {88, 168, kRed}, {168, 168, kGreen}}},
        // s runs from 1 to 0 around, 0.75 facing +z; t from 0 at the south pole.
        {"SphereTexture",
         [](const Textures& t) {
             SetTexture(t.sheet);
             Position3D(0, 0, -4);
             DrawSphere(1);
         },
         {{103, 103, kWhite}, {153, 103, kGrey}, {103, 153, kBlue}, {153, 153, kYellow}, {128, 20, kBlack}}},
        {"EllipsoidIsScaledSphere",
         [](const Textures& t) {
             SetTexture(t.white);
             Position3D(0, 0, -4);
             DrawEllipse(2, 0.5f, 1);
         },
         {{128, 128, kWhite}, {20, 128, kWhite}, {236, 128, kWhite}, {128, 80, kBlack}}},
        {"PolygonOfFirstThreeVertices",
         [](const Textures& t) {
             SetTexture(t.white);
             const TVertex3D v[4] = {{-1, -1, -3, 0x0000FF, 255, {}, 0, 0},
                                     {1, -1, -3, 0x00FF00, 255, {}, 1, 0},
                                     {-1, 1, -3, 0xFF0000, 255, {}, 0, 1},
                                     {1, 1, -3, 0xFFFFFF, 255, {}, 1, 1}};
             DrawPolygon3D(v, 2);
         },
         {{30, 228, kRed, 20}, {215, 220, kGreen, 20}, {30, 40, kBlue, 20}, {200, 60, kBlack}}},
        {"DepthTestKeepsTheNearerPlane",
         [](const Textures& t) {
             SetTexture(t.white);
             Color3D(0x00FF00, 255, 0, 0);
             Position3D(0, 0, -3);
             DrawPlane(1, 1);
             Color3D(0x0000FF, 255, 0, 0);
             Position3D(0, 0, -1);
             DrawPlane(4, 4);
         },
         {{128, 128, kGreen}, {128, 30, kRed}}},
        {"DepthTestOff",
         [](const Textures& t) {
             SetTexture(t.white);
             ZBuffer(0);
             Color3D(0x00FF00, 255, 0, 0);
             Position3D(0, 0, -3);
             DrawPlane(1, 1);
             Color3D(0x0000FF, 255, 0, 0);
             Position3D(0, 0, -1);
             DrawPlane(4, 4);
             ZBuffer(1);
         },
         {{128, 128, kRed}}},
        {"CullBackFaces",
         [](const Textures& t) {
             SetTexture(t.white);
             CullFace(2);
             Position3D(0, 0, -3);
             RotateY(180);
             DrawPlane(2, 2);
             CullFace(0);
         },
         {{128, 128, kBlack}}},
        {"CullFrontFaces",
         [](const Textures& t) {
             SetTexture(t.white);
             CullFace(1);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
             CullFace(0);
         },
         {{128, 128, kBlack}}},
        {"CullingOff",
         [](const Textures& t) {
             SetTexture(t.white);
             CullFace(2);
             CullFace(0);
             Position3D(0, 0, -3);
             RotateY(180);
             DrawPlane(2, 2);
         },
         {{128, 128, kWhite}}},
        {"LightWithoutFallOff",
         [](const Textures& t) {
             SetTexture(t.white);
             SetLight(0, 0, 0, 0, 0x808080, -1, 0, 1);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         [] {
             const uint8_t g = litGrey(128 / 255.0f, 1.0f);
             return std::vector<Probe>{{128, 128, Rgba{g, g, g, 255}, 3}};
         }()},
        // Radius 20: linear attenuation 0.5, so 1 / (0.5 d) at distance d.
        {"LightWithFallOff",
         [](const Textures& t) {
             SetTexture(t.white);
             SetLight(0, 0, 0, 0, 0x808080, 20, 0, 1);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         [] {
             const uint8_t g = litGrey(128 / 255.0f, 1.0f / (0.5f * std::sqrt(11.0f)));
             return std::vector<Probe>{{128, 128, Rgba{g, g, g, 255}, 3}};
         }()},
        {"LightSwitchedOff",
         [](const Textures& t) {
             SetTexture(t.white);
             SetLight(0, 0, 0, 0, 0x808080, -1, 0, 1);
             DeactiveLight(0);  // lighting stays on: only the scene ambient is left
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         [] {
             const uint8_t g = litGrey(0.0f, 0.0f);
             return std::vector<Probe>{{128, 128, Rgba{g, g, g, 255}, 3}};
         }()},
        {"LightMarker",
         [](const Textures& t) {
             SetTexture(t.white);
             SetLight(1, 0, 0, -3, 0x00FF00, -1, 1, 9);
         },
         {{128, 128, kGreen}, {131, 131, kGreen}, {140, 140, kBlack}}},
        // Fog from 1 to 5 at distance 3: half fragment, half fog.
        {"LinearFog",
         [](const Textures& t) {
             SetTexture(t.white);
             SetFog(0x0000FF, 1, 5);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
             DeactiveFog();
         },
         {{128, 128, Rgba{255, 128, 128, 255}, 3}}},
        {"FogSwitchedOff",
         [](const Textures& t) {
             SetTexture(t.white);
             SetFog(0x0000FF, 1, 5);
             DeactiveFog();
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         {{128, 128, kWhite}}},
        {"AlphaBlendedColour",
         [](const Textures& t) {
             SetTexture(t.white);
             Color3D(0x0000FF, 128, 0, 0);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
         },
         {{128, 128, Rgba{128, 0, 0, 255}, 2}}},
        // Unit 1 modulates unit 0 and gets the fan-out's shifted coordinates.
        {"TwoUnitsWithLayerOffset",
         [](const Textures& t) {
             ActivateMultitexturingLayer(0);
             SetTexture(t.yellow);
             ActivateMultitexturingLayer(1);
             SetTexture(t.quadrants);
             SetMultytexturingLayerOffset(1, 0.5f, 0);
             Position3D(0, 0, -3);
             DrawPlane(2, 2);
             DeactiveMultytexturing();
         },
         quarters(kGreen, kRed, kYellow, kBlack)},
    };
    return cases;
}

class Draw3DRenderTest : public DrawingTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        textures_.quadrants = makeTexture(2, 2, {kRed, kGreen, kBlue, kYellow});
        textures_.sheet = makeTexture(4, 2, {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite, kGrey});
        textures_.white = makeTexture(1, 1, {kWhite});
        textures_.yellow = makeTexture(1, 1, {kYellow});
    }
    void TearDown() override {
        DeactiveLight(-1);
        while (glGetError() != GL_NO_ERROR) {
        }  // lights past the implementation's 8 are refused by OpenGL
        DrawingTest::TearDown();
    }
    Textures textures_;
};

TEST_P(Draw3DRenderTest, LeavesExpectedPixels) {
    const SceneCase& c = GetParam();
    glLoadIdentity();
    c.draw(textures_);
    for (const Probe& p : c.probes) EXPECT_TRUE(pixelIs(p.x, p.y, p.expected, p.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Draw3D, Draw3DRenderTest, ::testing::ValuesIn(sceneCases()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

}  // namespace

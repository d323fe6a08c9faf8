// Render targets, shaders and screen/world positions through a whole engine
// run, from a host that binds the exports by name: what the shutdown
// teardown leaves in the log, and picking a point of a drawn object under
// the real mouse pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/host_harness.h"
#include "host/x11_util.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

struct EffectsApi {
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(int32_t, LoadShader, uint32_t, const char*)
    VX_FN(void, FreeShader, int32_t)
    VX_FN(void, SetShader, int32_t)
    VX_FN(uint32_t, CreateTextureToRenderIn, int32_t, int32_t)
    VX_FN(uint32_t, CreateShadowMap, int32_t)
    VX_FN(void, StartRenderToTexture, uint32_t)
    VX_FN(void, EndRenderToTexture)
    VX_FN(void, SetCamera, float, float, float, float, float, float)
    VX_FN(void, DrawCube, float, float, float)
    VX_FN(void, Get3DPos, float*)
    VX_FN(void, Get3DPosFree, float*, int32_t, int32_t)
    VX_FN(void, Get2DPos, int32_t*, float, float, float)
#undef VX_FN
    void bind(Vornix& vx) {
        vx.bind(LoadShader, "LoadShader");
        vx.bind(FreeShader, "FreeShader");
        vx.bind(SetShader, "SetShader");
        vx.bind(CreateTextureToRenderIn, "CreateTextureToRenderIn");
        vx.bind(CreateShadowMap, "CreateShadowMap");
        vx.bind(StartRenderToTexture, "StartRenderToTexture");
        vx.bind(EndRenderToTexture, "EndRenderToTexture");
        vx.bind(SetCamera, "SetCamera");
        vx.bind(DrawCube, "DrawCube");
        vx.bind(Get3DPos, "Get3DPos");
        vx.bind(Get3DPosFree, "Get3DPosFree");
        vx.bind(Get2DPos, "Get2DPos");
    }
};

Vornix* api = nullptr;
EffectsApi fx;
int frames = 0;

// ---- Teardown ---------------------------------------------------------------

constexpr const char* kFragment = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
constexpr const char* kVertex =
    "!!ARBvp1.0\nDP4 result.position.x, state.matrix.mvp.row[0], vertex.position;\n"
    "DP4 result.position.y, state.matrix.mvp.row[1], vertex.position;\n"
    "DP4 result.position.z, state.matrix.mvp.row[2], vertex.position;\n"
    "DP4 result.position.w, state.matrix.mvp.row[3], vertex.position;\nMOV result.color, vertex.color;\nEND\n";

int shadersToFree = 0;  // how many of the three shaders the host frees itself
uint32_t target = 0, shadowMap = 0;

void VX_CALL teardownInit() {
    const int32_t shaders[3] = {fx.LoadShader(VX_FRAGMENT_PROGRAM, kFragment),
                                fx.LoadShader(VX_VERTEX_PROGRAM, kVertex),
                                fx.LoadShader(VX_FRAGMENT_PROGRAM, kFragment)};
    fact("shaders", std::to_string(shaders[0]) + "," + std::to_string(shaders[1]) + "," + std::to_string(shaders[2]));
    for (int i = 0; i < shadersToFree; ++i) fx.FreeShader(shaders[i]);
    target = fx.CreateTextureToRenderIn(64, 64);
    shadowMap = fx.CreateShadowMap(64);
    fact("targets", std::to_string(target != 0) + std::to_string(shadowMap != 0));
}

void VX_CALL teardownDraw() {
    // Both kinds of target are really used: a colour pass and a depth pass.
    fx.StartRenderToTexture(target);
    fx.SetCamera(0, 0, 5, 0, 0, 0);
    fx.DrawCube(1, 1, 1);
    fx.EndRenderToTexture();
    fx.StartRenderToTexture(shadowMap);
    fx.SetCamera(0, 5, 5, 0, 0, 0);
    fx.DrawCube(1, 1, 1);
    fx.EndRenderToTexture();
    if (++frames == 3) api->QuitEngine();
}

HostRun runTeardown(int freeSelf) {
    return runHost([freeSelf](Vornix& vx) {
        api = &vx;
        fx.bind(vx);
        shadersToFree = freeSelf;
        vx.SetEngineInitParametrs(320, 240, 32, 60, false, false, false, true);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_INIT, teardownInit);
        vx.RegProcedure(VX_CALLBACK_DRAW, teardownDraw);
        fact("result", vx.StartEngine());
    });
}

// Index of the first line equal to `line`, or -1; and how often it stands.
std::pair<long, long> find(const HostRun& run, const std::string& line) {
    const std::vector<std::string> lines = run.logLines();
    const auto it = std::find(lines.begin(), lines.end(), line);
    return {it == lines.end() ? -1 : long(it - lines.begin()), long(std::count(lines.begin(), lines.end(), line))};
}

TEST(EffectsHostTest, ShutdownFreesShadersBeforeTexturesAndCountsRenderTargetsAmongTheTextures) {
    struct Case {
        int freeSelf;
        const char* shaderLine;  // nullptr: no tally expected
    };
    for (const Case& c : {Case{1, "2 Shaders has been freed."}, Case{0, "3 Shaders has been freed."},
                          Case{3, nullptr}}) {
        SCOPED_TRACE(c.freeSelf);
        const HostRun run = runTeardown(c.freeSelf);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        // Handles count from 1 and are never reused.
        EXPECT_EQ(run["shaders"], "1,2,3");
        EXPECT_EQ(run["targets"], "11");
        // The render target and the shadow map are textures of the table:
        // the texture teardown deletes them, after the shaders.
        const auto textures = find(run, "2 Textures has been freed.");
        // The last line, after its time stamp.
        const std::vector<std::string> lines = run.logLines();
        const auto closedAt = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.size() >= 14 && l.compare(l.size() - 14, 14, "Engine Closed.") == 0;
        });
        const std::pair<long, long> closed{closedAt == lines.end() ? -1 : long(closedAt - lines.begin()), 1};
        EXPECT_EQ(textures.second, 1) << run.log;
        ASSERT_GE(closed.first, 0) << run.log;
        EXPECT_LT(textures.first, closed.first);
        if (c.shaderLine) {
            const auto shaders = find(run, c.shaderLine);
            EXPECT_EQ(shaders.second, 1) << run.log;
            EXPECT_GE(shaders.first, 0);
            EXPECT_LT(shaders.first, textures.first) << run.log;
        } else {
            EXPECT_EQ(run.log.find("Shaders has been freed"), std::string::npos) << run.log;
        }
        // Nothing failed on the way: no message box, no GL trouble logged.
        EXPECT_EQ(run.stderrText.find("Error"), std::string::npos) << run.stderrText;
    }
}

// ---- Positions -----------------------------------------------------------------

constexpr int kWidth = 400, kHeight = 300;
int32_t target2D[2] = {-1, -1};
int mouseFrame = -1;

void VX_CALL positionsDraw() {
    ++frames;
    // A cube of 2 at the origin seen from z = 10: its front face is the plane z = 1.
    fx.SetCamera(0, 0, 10, 0, 0, 0);
    fx.DrawCube(1, 1, 1);
    if (frames == 3) {
        // A point of the front face, off its centre, to its pixel and back.
        fx.Get2DPos(target2D, 0.4f, -0.3f, 1.0f);
        fact("pixel", std::to_string(target2D[0]) + "," + std::to_string(target2D[1]));
        float free3D[3] = {0, 0, 0};
        fx.Get3DPosFree(free3D, target2D[0], target2D[1]);
        fact("free", std::to_string(free3D[0]) + " " + std::to_string(free3D[1]) + " " + std::to_string(free3D[2]));
        int32_t back[2] = {-1, -1};
        fx.Get2DPos(back, free3D[0], free3D[1], free3D[2]);
        fact("roundTrip", std::to_string(back[0]) + "," + std::to_string(back[1]));
        float empty[3] = {0, 0, 0};
        fx.Get3DPosFree(empty, 3, 3);  // a corner where nothing is drawn
        fact("emptyZ", empty[2]);
        vx::host::fakeMotion(api->GetWindowHandle(), target2D[0], target2D[1]);
    }
    if (frames > 3 && mouseFrame < 0) {
        int32_t mouse[2] = {-1, -1};
        api->GetMousePos(mouse);
        if (mouse[0] == target2D[0] && mouse[1] == target2D[1]) {
            mouseFrame = frames;
            float picked[3] = {0, 0, 0}, free3D[3] = {0, 0, 0};
            fx.Get3DPos(picked);
            fx.Get3DPosFree(free3D, mouse[0], mouse[1]);
            fact("picked", std::to_string(picked[0]) + " " + std::to_string(picked[1]) + " " +
                               std::to_string(picked[2]));
            fact("pickedSameAsFree", int(picked[0] == free3D[0] && picked[1] == free3D[1] && picked[2] == free3D[2]));
        }
    }
    if (mouseFrame > 0 || frames == 200) api->QuitEngine();
}

std::vector<float> floats(const std::string& text) {
    std::vector<float> out;
    std::istringstream in(text);
    float f;
    while (in >> f) out.push_back(f);
    return out;
}

TEST(EffectsHostTest, PickingAPixelOfADrawnObjectGivesItsPointOnTheSurface) {
    const HostRun run = runHost([](Vornix& vx) {
        api = &vx;
        fx.bind(vx);
        frames = 0;
        vx.SetEngineInitParametrs(kWidth, kHeight, 32, 60, false, false, false, true);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_DRAW, positionsDraw);
        fact("result", vx.StartEngine());
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Right of and below the centre (window y grows downwards).
    const std::vector<int> pixel = [&] {
        std::vector<int> p;
        for (float f : floats(std::string(run["pixel"]).replace(run["pixel"].find(','), 1, " "))) p.push_back(int(f));
        return p;
    }();
    ASSERT_EQ(pixel.size(), 2u);
    EXPECT_GT(pixel[0], kWidth / 2);
    EXPECT_GT(pixel[1], kHeight / 2 - 1);
    // The depth read puts the point on the face: z = 1, and x, y within a
    // pixel's width there (about 0.03 scene units at this distance).
    const std::vector<float> free3D = floats(run["free"]);
    ASSERT_EQ(free3D.size(), 3u);
    EXPECT_NEAR(free3D[0], 0.4f, 0.03f);
    EXPECT_NEAR(free3D[1], -0.3f, 0.03f);
    EXPECT_NEAR(free3D[2], 1.0f, 0.01f);
    EXPECT_EQ(run["roundTrip"], run["pixel"]);
    // Nothing drawn: the far plane, 200 from the eye at z = 10.
    EXPECT_NEAR(std::stof(run["emptyZ"]), -190.0f, 0.5f);
    // The real pointer over that pixel: Get3DPos picks the same point.
    ASSERT_NE(run["picked"], "<missing>") << "the pointer never arrived";
    EXPECT_EQ(run["pickedSameAsFree"], "1");
    const std::vector<float> picked = floats(run["picked"]);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_NEAR(picked[2], 1.0f, 0.01f);
}

}  // namespace

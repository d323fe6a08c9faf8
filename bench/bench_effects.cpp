// Render to texture and shadow maps against the same work in bare OpenGL,
// in one run:
//   - a colour pass into a 256 x 256 texture through StartRenderToTexture /
//     EndRenderToTexture on the frame-buffer path, against a bare frame
//     buffer object with a depth renderbuffer doing the same draw (target:
//     at most 1.1);
//   - a frame with one shadow map (the depth pass through the render-target
//     pair, then CastShadowMap, the receivers and DisableProjector) against
//     the same passes written in bare OpenGL (target: at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "engine_window.h"
#include "ratio_reporter.h"
#include "scene/render_target.h"
#include "vornix.h"

namespace {

constexpr int kWindow = 256;
// Same size as the window, so the colour pass covers as many pixels as the window does.
constexpr int kTarget = 256;
constexpr int kMapSize = 512;
constexpr float kLight[3] = {0, 10, 5};
// Eye position in the first three numbers, the point looked at in the last three.
constexpr float kCamera[6] = {0, 8, 12, 0, 0, -2};

// The window comes first because the calls after it need a current context. On failure nothing
// else is set up and main ends with code 1.
bool makeContext() {
    if (!vx::bench::makeEngineWindow(kWindow)) return false;
    vx::updateRenderRect(kWindow, kWindow);
    vx::setInitialGLState();
    vx::initRenderTargets();
    return true;
}

// The same scene for both sides: a grid of coloured quads 5 units ahead.
void drawScene() {
    // Texturing is off so that the vertex colours alone decide the result, and on again at the end
    // for whatever is drawn next.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            glColor3f(x / 16.0f, y / 16.0f, 0.5f);
            // The 16 steps of 0.25 span -2 to 2: column 15 starts at 1.75 and ends at 2, so
            // neighbouring quads share edges without overlapping.
            const float x0 = -2 + x * 0.25f, y0 = -2 + y * 0.25f;
            glVertex3f(x0, y0, -5); glVertex3f(x0 + 0.25f, y0, -5);
            glVertex3f(x0 + 0.25f, y0 + 0.25f, -5); glVertex3f(x0, y0 + 0.25f, -5);
        }
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// Eight level plates above the ground, 0.5 wide and 1 deep, at heights cycling through 1, 2 and 3:
// i = 5 gives x = 1 and h = 1 + 2 = 3. Only the depth passes draw them.
void drawCasters() {
    glBegin(GL_QUADS);
    for (int i = 0; i < 8; ++i) {
        const float x = -4 + i, h = 1 + (i % 3);
        glVertex3f(x, h, 0.5f); glVertex3f(x + 0.5f, h, 0.5f); glVertex3f(x + 0.5f, h, -0.5f); glVertex3f(x, h, -0.5f);
    }
    glEnd();
}
// A 20 x 20 square at height 0, drawn twice in a shadow frame: into the depth map and then as the
// receiver.
void drawGround() {
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glVertex3f(-10, 0, 10); glVertex3f(10, 0, 10); glVertex3f(10, 0, -10); glVertex3f(-10, 0, -10);
    glEnd();
}

// Texture, frame buffer and depth buffer are made once before the loop, so the timing covers the
// pass itself and not the allocation.
void BM_BareFboPass(benchmark::State& state) {
    GLuint texture = 0, fbo = 0, depth = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer reserves storage without filling it; the clear in each pass gives it
    // defined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTarget, kTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffersEXT(1, &fbo);
    glGenRenderbuffersEXT(1, &depth);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kTarget, kTarget);
    // The depth buffer stays attached for the whole run, while the colour texture is attached and
    // detached in every pass.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    for (auto _ : state) {
        // Saves the modelview matrix, which the identity load below overwrites; the matching pop
        // restores it after the pass.
        glPushMatrix();
        glViewport(0, 0, kTarget, kTarget);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawScene();
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // The viewport is not part of the frame buffer object, so it has to be set back by hand
        // for the window.
        glViewport(0, 0, kWindow, kWindow);
        glPopMatrix();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    glDeleteFramebuffersEXT(1, &fbo);
    glDeleteRenderbuffersEXT(1, &depth);
    glDeleteTextures(1, &texture);
}

// The scene is the one the bare pass draws; everything around it is left to the start and end
// calls, whose cost is what the ratio shows.
void BM_EngineFboPass(benchmark::State& state) {
    // Chosen before the texture is created, so that creation and passes run under the same
    // setting.
    vx::engine().settings.useFBO = true;
    const uint32_t texture = CreateTextureToRenderIn(kTarget, kTarget);
    for (auto _ : state) {
        StartRenderToTexture(texture);
        drawScene();
        EndRenderToTexture();
        glFinish();
    }
    FreeTexture(texture);
}

// Two passes per frame: the scene's depth as seen from the light goes into a texture, then the
// ground is drawn from the camera with that texture projected from the light's place.
void BM_BareShadowFrame(benchmark::State& state) {
    GLuint map = 0, fbo = 0;
    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The next three settings turn a lookup into a test: the r coordinate is compared with the
    // stored depth, giving 1 where it is less or equal (lit) and 0 where it is greater (shadowed).
    // Intensity mode spreads that value over colour and alpha, so it darkens the ground directly.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_INTENSITY);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffersEXT(1, &fbo);
    // Q is generated along with S, T and R because the light's projection is a perspective one and
    // needs the division by q.
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (GLenum c : coords) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    for (auto _ : state) {
        // Depth pass.
        glPushMatrix();
        glViewport(0, 0, kMapSize, kMapSize);
        glDisable(GL_TEXTURE_2D);
        // Only depth matters in this pass, so colour writes are switched off until it ends.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Pushes the stored depths slightly away from the light. The ground is in the map and is
        // also tested against it; without the offset, rounding would speckle it with its own
        // shadow.
        glPolygonOffset(5.0f, 4.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90, 1, 0.5, 200);
        glMatrixMode(GL_MODELVIEW);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, map, 0);
        // No colour image is attached, so drawing and reading colour must be off for the frame
        // buffer to count as complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glLoadIdentity();
        glClear(GL_DEPTH_BUFFER_BIT);
        gluLookAt(kLight[0], kLight[1], kLight[2], 0, 0, 0, 0, 1, 0);
        drawCasters();
        drawGround();
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, kWindow, kWindow);
        glEnable(GL_TEXTURE_2D);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The light's projection was loaded over the old one without a push, so the camera's is
        // built afresh here.
        gluPerspective(45, 1, 0.5, 200);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glClear(GL_DEPTH_BUFFER_BIT);
        // Receivers.
        glLoadIdentity();
        gluLookAt(kCamera[0], kCamera[1], kCamera[2], kCamera[3], kCamera[4], kCamera[5], 0, 1, 0);
        glPushMatrix();
        glBindTexture(GL_TEXTURE_2D, map);
        for (GLenum g : gens) glEnable(g);
        // GL multiplies an eye plane by the inverse of the modelview matrix current at this call.
        // With the camera already set, the identity planes therefore yield world positions; made
        // before gluLookAt, they would not.
        for (int i = 0; i < 4; ++i) glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The last call acts on a vertex first: light view, light projection, then scale and
        // shift, which take -1..1 to 0..1. The point the light looks at lands at 0 * 0.5 + 0.5 =
        // 0.5, the middle of the map.
        glTranslatef(0.5f, 0.5f, 0.5f);
        glScalef(0.5f, 0.5f, 0.5f);
        // Must match the projection of the depth pass, or the lookups would miss the places where
        // the depths were stored.
        gluPerspective(90, 1, 0.5, 200);
        gluLookAt(kLight[0], kLight[1], kLight[2], 0, 0, 0, 0, 1, 0);
        glMatrixMode(GL_MODELVIEW);
        drawGround();
        glPopMatrix();
        for (GLenum g : gens) glDisable(g);
        glMatrixMode(GL_TEXTURE);
        // Back to identity, so that later texture coordinates are not sent through the light's
        // transform.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDeleteFramebuffersEXT(1, &fbo);
    glDeleteTextures(1, &map);
}

void BM_EngineShadowFrame(benchmark::State& state) {
    vx::engine().settings.useFBO = true;
    const uint32_t map = CreateShadowMap(kMapSize);
    for (auto _ : state) {
        StartRenderToTexture(map);
        // The camera stands at the light while the map is filled. CastShadowMap below gets the
        // same position and target, and the two must stay equal for shadows to fall in place.
        SetCamera(kLight[0], kLight[1], kLight[2], 0, 0, 0);
        drawCasters();
        drawGround();
        EndRenderToTexture();
        ResetMatrix();
        SetCamera(kCamera[0], kCamera[1], kCamera[2], kCamera[3], kCamera[4], kCamera[5]);
        CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
        drawGround();
        DisableProjector();
        glFinish();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    FreeTexture(map);
}

// Real time: llvmpipe rasterises on threads of its own. Medians of repeated runs are compared.
BENCHMARK(BM_BareFboPass)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineFboPass)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareShadowFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineShadowFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

// The context has to exist before the benchmarks run, since none of them creates one. The bare
// side goes first in each printRatio call and the engine second.
int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    vx::engine().settings.logEnabled = false;  // nothing here is worth a log file in the current folder
    benchmark::Initialize(&argc, argv);
    if (!makeContext()) {
        std::fprintf(stderr, "bench_effects: no OpenGL context\n");
        return 1;
    }
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_BareFboPass", "BM_EngineFboPass", "Render to texture (frame buffer)", "<= 1.1");
    vx::bench::printRatio(reporter, "BM_BareShadowFrame", "BM_EngineShadowFrame", "Frame with one shadow map", "<= 1.2");
    benchmark::Shutdown();
    return 0;
}

// The 2D layer's cost: frames of 10,000 DrawTexture2D calls against the same
// quads drawn with bare immediate-mode OpenGL and the same state changes
// (blend on and off, blend function, texture bind and unbind, matrix push,
// translate, colour, rotate, pop), on one context, measured in one run.
// Prints the ratio engine / bare (target: at most 1.10).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

// Each quad is drawn 16 pixels wide from a 32-texel texture, so both sides sample it at half size.
constexpr int kWidth = 640, kHeight = 480, kQuads = 10000, kSize = 16;

struct Quad {
    int32_t x, y, angle;
    uint8_t alpha;
    uint32_t color;
};

struct Scene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint texture = 0;
    std::vector<Quad> quads;
};

// Builds the window, context, texture and quads on the first call and returns the same object
// afterwards. Both benchmarks and main share it, so the two sides draw the same list with the same
// texture.
Scene& scene() {
    static Scene s;
    if (s.window) return s;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s.window = SDL_CreateWindow("draw2d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL);
    s.context = SDL_GL_CreateContext(s.window);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_TEXTURE_2D);

    // Both sides draw the same 32 x 32 texture.
    std::vector<uint8_t> texels(32 * 32 * 4);
    // The product is cut to its low byte, so byte 7 becomes 259 - 256 = 3. The pattern runs
    // through the alpha channel too.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 37);
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    // The default minifying filter reads mipmaps; with level 0 alone the texture would be
    // incomplete and texturing would have no effect.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    // Spread over the screen, a quarter of them turned, alphas and colours varied.
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 2^32 give the same quads on each run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < kQuads; ++i) {
        Quad q;
        // The remainder is at most 623, so an unturned quad ends at 623 + 16 = 639, inside the
        // window.
        q.x = static_cast<int32_t>(next() % (kWidth - kSize));
        q.y = static_cast<int32_t>(next() % (kHeight - kSize));
        // Three quads out of four take no number here, so changing this condition shifts all the
        // values drawn after it.
        q.angle = i % 4 == 0 ? static_cast<int32_t>(next() % 360) : 0;
        q.alpha = static_cast<uint8_t>(128 + next() % 128);
        // Red sits in the lowest byte, as the bare loop unpacks it: 0x3278C8 is red 200, green
        // 120, blue 50.
        q.color = next() & 0xFFFFFF;
        s.quads.push_back(q);
    }

    // The engine draws into this context as into its own.
    vx::EngineContext& e = vx::engine();
    // The context was made here, not by the engine, so its ready flag is set by hand; main clears
    // it before the context goes.
    e.run.glReady = true;
    e.settings.screenResX = kWidth;
    e.settings.screenResY = kHeight;
    return s;
}

void BM_EngineDrawTexture2D(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        Begin2D();
        for (const Quad& q : s.quads) DrawTexture2D(s.texture, q.x, q.y, kSize, kSize, q.angle, q.alpha, q.color, 0, 0, 0);
        End2D();
        // Waits until the frame is really drawn; otherwise queued work could be charged to a later
        // iteration.
        glFinish();
    }
}

void BM_BareImmediateMode(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Bottom is 480 and top is 0, so y grows downwards from the upper left corner.
        gluOrtho2D(0, kWidth, kHeight, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Corners lie at -8 and +8 around the origin, so the rotation turns a quad about its
        // centre: x = 100 translates to 108 and covers 100 to 116.
        const float h = kSize / 2.0f;
        for (const Quad& q : s.quads) {
            // Repeated for each quad on purpose: moving these state calls out of the loop would
            // make the baseline cheaper and the ratio meaningless.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glPushMatrix();
            glTranslatef(q.x + h, q.y + h, 0);
            glColor4ub(static_cast<uint8_t>(q.color), static_cast<uint8_t>(q.color >> 8),
                       static_cast<uint8_t>(q.color >> 16), q.alpha);
            if (q.angle != 0) glRotatef(static_cast<float>(q.angle), 0, 0, 1);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-h, -h);
            glTexCoord2f(1, 0);
            glVertex2f(h, -h);
            glTexCoord2f(1, 1);
            glVertex2f(h, h);
            glTexCoord2f(0, 1);
            glVertex2f(-h, h);
            glEnd();
            glPopMatrix();
            glDisable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // The modelview matrix is still selected here, so it is popped first, then the projection.
        // A missing pop would fill the matrix stacks over the iterations.
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glFinish();
    }
}

// Medians of several repetitions: the machine's other work moves single runs a lot.
BENCHMARK(BM_BareImmediateMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineDrawTexture2D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_BareImmediateMode", "BM_EngineDrawTexture2D",
                          "DrawTexture2D (10,000 quads a frame)", "<= 1.10");
    // If a filter left both benchmarks out, this call builds the scene just so that the teardown
    // below has valid objects.
    Scene& s = scene();
    glDeleteTextures(1, &s.texture);
    vx::engine().run.glReady = false;
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    benchmark::Shutdown();
    return 0;
}

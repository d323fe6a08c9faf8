// Frame-loop overhead: frames of the engine's own loop (StartEngine with a
// draw callback) against a bare SDL2 + OpenGL loop doing the same clear,
// finish and swap on a window of the same size, measured in one run.
// Prints the ratio engine / bare (target: at most 1.05).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "core/engine_core.h"
#include "core/gl.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 300;
using Clock = std::chrono::steady_clock;

int framesLeft = 0;
Clock::time_point firstFrame, lastFrame;

void VX_CALL onDraw() {
    if (framesLeft == kFrames) firstFrame = Clock::now();
    if (--framesLeft == 0) {
        lastFrame = Clock::now();
        QuitEngine();
    }
}

// Per frame, from the first draw callback to the last: start-up and shutdown
// are not part of the loop.
void BM_EngineLoop(benchmark::State& state) {
    SetEngineInitParametrs(kWidth, kHeight, 32, 60, false, false, false, false);
    PleaseNoLogo();
    RegProcedure(VX_CALLBACK_DRAW, onDraw);
    for (auto _ : state) {
        framesLeft = kFrames;
        StartEngine();
        state.SetIterationTime(std::chrono::duration<double>(lastFrame - firstFrame).count() / (kFrames - 1));
    }
}

// The same frames with SDL2 and OpenGL alone: a fresh window and context for
// every run, as StartEngine makes them, and the same moment of each frame
// timed (after the clear, where the engine calls the draw callback).
void BM_BareSdlLoop(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (auto _ : state) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The pixel format the engine asks for by default.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                              kHeight, SDL_WINDOW_OPENGL);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        glViewport(0, 0, kWidth, kHeight);
        vx::setInitialGLState();  // the state the engine's frames start from
        Clock::time_point first{}, last{};
        for (int i = 0; i < kFrames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            if (i == 0) first = Clock::now();
            if (i == kFrames - 1) last = Clock::now();
            glFlush();
            glFinish();
            SDL_GL_SwapWindow(window);
        }
        state.SetIterationTime(std::chrono::duration<double>(last - first).count() / (kFrames - 1));
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Medians of several repetitions: the machine's other work moves single runs a lot.
BENCHMARK(BM_BareSdlLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3)->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3)->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_BareSdlLoop", "BM_EngineLoop", "frame loop", "<= 1.05");
    benchmark::Shutdown();
    return 0;
}

// Bitmap text's cost: frames of 1,000 DrawText2D calls of 20 characters
// against the same glyph quads drawn with bare immediate-mode OpenGL and the
// same state changes per glyph (blend on and off, texture bind and unbind,
// matrix push, translate, colour, pop), on one context, in one run.
// Prints the ratio engine / bare (target: at most 1.15).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "ratio_reporter.h"
#include "resources/font_file.h"
#include "resources/fonts.h"
#include "vornix.h"

namespace {

// Draws one fixed set of random texts in two ways, through the engine and with plain OpenGL calls,
// and times whole frames. scene() builds the window, the context, the font and the texts on its
// first call and hands out the same Scene afterwards, so both sides share one context, one font
// texture and the same strings. Each benchmark calls it before its timed loop, which keeps the
// setup out of the measurement. main calls it once more to take everything down.
constexpr int kWidth = 640, kHeight = 480, kTexts = 1000, kLength = 20;

struct Text {
    int32_t x, y;
    uint32_t color;
    uint8_t alpha;
    std::string chars;
};

struct Scene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int32_t font = -1;
    vx::FontFile file;
    GLuint texture = 0;
    std::vector<Text> texts;
};

// 224 glyphs 6 to 13 pixels wide and 16 high in a 16 x 14 grid of 16 x 18 cells.
vx::FontFile makeFont() {
    vx::FontFile f;
    f.width = 256;
    f.height = 14 * 18;
    f.atlas.resize(size_t(f.width) * size_t(f.height));
    for (size_t i = 0; i < f.atlas.size(); ++i) f.atlas[i] = static_cast<uint8_t>(i * 7);
    // Each glyph starts one pixel inside its cell: glyph 17 is in column 1 of row 1, so it gets x
    // 17, y 19 and width 7. The widest, 13 pixels, ends at 14 of the cell's 16, so neighbours
    // never overlap.
    for (int i = 0; i < vx::kGlyphCount; ++i)
        f.glyphs[size_t(i)] = {(i % 16) * 16 + 1, (i / 16) * 18 + 1, 6 + i % 8, 16};
    return f;
}

Scene& scene() {
    static Scene s;
    // The window doubles as the mark that the scene has been built.
    if (s.window) return s;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s.window = SDL_CreateWindow("text", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL);
    s.context = SDL_GL_CreateContext(s.window);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_TEXTURE_2D);

    vx::EngineContext& e = vx::engine();
    // Set only once the context is current, and before the font is loaded, because creating its
    // texture needs a context.
    e.run.glReady = true;
    e.settings.screenResX = kWidth;
    e.settings.screenResY = kHeight;
    e.settings.logEnabled = false;

    // The engine loads the font from a file; the bare side uses its texture.
    s.file = makeFont();
    const std::string path = (std::filesystem::temp_directory_path() / "vx_bench_text.fnt").string();
    std::ofstream(path, std::ios::binary) << vx::encodeFontFile(s.file);
    s.font = LoadFontFromFile(path.c_str());
    std::filesystem::remove(path);
    // The texture belongs to the engine's font and is only borrowed here. It stays 0 if the font
    // did not load, which the engine benchmark reports as an error.
    s.texture = e.fonts.loaded(s.font) ? e.fonts.loaded(s.font)->Texture : 0;

    // A fixed seed gives the same texts on every run.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < kTexts; ++i) {
        Text t;
        // x stays below 640 - 400 = 240, and 20 glyphs of at most 13 pixels take 260, so a text
        // ends before pixel 500 and is never clipped at the right edge.
        t.x = static_cast<int32_t>(next() % (kWidth - 20 * kLength));
        t.y = static_cast<int32_t>(next() % (kHeight - 16));
        t.color = next() & 0xFFFFFF;
        t.alpha = static_cast<uint8_t>(128 + next() % 128);
        // Codes run from 32 to 255, one for each of the 224 glyphs. None is zero, so c_str()
        // passes on all 20 characters.
        for (int c = 0; c < kLength; ++c) t.chars.push_back(static_cast<char>(32 + next() % 224));
        s.texts.push_back(std::move(t));
    }
    return s;
}

void BM_EngineDrawText2D(benchmark::State& state) {
    Scene& s = scene();
    if (!s.texture) state.SkipWithError("font not loaded");
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        Begin2D();
        for (const Text& t : s.texts) DrawText2D(s.font, t.x, t.y, t.chars.c_str(), t.color, t.alpha, 1.0);
        End2D();
        // Waits until the frame is really drawn; otherwise the loop would time little more than
        // queueing the commands.
        glFinish();
    }
}

void BM_BareImmediateMode(benchmark::State& state) {
    Scene& s = scene();
    const float texW = static_cast<float>(s.file.width), texH = static_cast<float>(s.file.height);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Passing the height as the bottom edge puts the origin at the top left with y growing
        // downwards, so text coordinates are window pixels.
        gluOrtho2D(0, kWidth, kHeight, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (const Text& t : s.texts) {
            int32_t pen = t.x;
            // Unsigned matters here: codes from 128 up may be negative as plain char, and c - 32
            // would then index outside the glyph table.
            for (unsigned char c : t.chars) {
                const vx::GlyphRect& g = s.file.glyphs[c - 32];
                const float hw = g.w / 2.0f, hh = g.h / 2.0f;
                glEnable(GL_BLEND);
                glBindTexture(GL_TEXTURE_2D, s.texture);
                glPushMatrix();
                // The quad is drawn around its own centre: with pen at 100 and a width of 7, the
                // centre is 103.5 and the corners fall on 100 and 107.
                glTranslatef(pen + hw, t.y + hh, 0);
                // Red is in the lowest byte of the colour, so 0x0000FF is pure red.
                glColor4ub(static_cast<uint8_t>(t.color), static_cast<uint8_t>(t.color >> 8),
                           static_cast<uint8_t>(t.color >> 16), t.alpha);
                const float s0 = g.x / texW, s1 = (g.x + g.w) / texW, t0 = g.y / texH, t1 = (g.y + g.h) / texH;
                glBegin(GL_QUADS);
                glTexCoord2f(s0, t0);
                glVertex2f(-hw, -hh);
                glTexCoord2f(s1, t0);
                glVertex2f(hw, -hh);
                glTexCoord2f(s1, t1);
                glVertex2f(hw, hh);
                glTexCoord2f(s0, t1);
                glVertex2f(-hw, hh);
                glEnd();
                glPopMatrix();
                glDisable(GL_BLEND);
                glBindTexture(GL_TEXTURE_2D, 0);
                pen += g.w;
            }
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        // Leaves the modelview matrix selected, as the per-glyph push and translate of the next
        // frame expect.
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glFinish();
    }
}

// Medians of several repetitions: the machine's other work moves single runs a lot.
BENCHMARK(BM_BareImmediateMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(9)
    ->ReportAggregatesOnly(true);
// Each repetition draws 10 frames of 20,000 glyphs. Real time also counts what glFinish spends
// waiting, which CPU time would miss.
BENCHMARK(BM_EngineDrawText2D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_BareImmediateMode", "BM_EngineDrawText2D",
                          "DrawText2D (1,000 texts of 20 characters a frame)", "<= 1.15");
    // If a command-line filter ran neither benchmark, this call builds the scene, so the lines
    // below always have a window and a context to release.
    Scene& s = scene();
    // The fonts go while the context still exists, since their textures live in it; then come the
    // context, its window and the video subsystem.
    vx::freeAllFonts();
    vx::engine().run.glReady = false;
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    benchmark::Shutdown();
    return 0;
}

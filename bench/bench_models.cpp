// Models and scenes, each against the raw work done by hand in one run:
//  - loading a KMD of 200,000 faces (texture mapping included) against
//    parsing the same numbers with std::from_chars into the same arrays
//    (target: at most 1.5); the load also computes the face and smooth
//    normals, sizes and tangent space, which the baseline leaves out;
//  - drawing a scene of 1,000 objects with culling against a hand-written
//    loop issuing the same box tests and buffer-object draws (target: at most 1.2);
//  - memory the allocator holds per loaded model against the size of its
//    arrays (target: at most 1.3).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "scene/kmd_writer.h"
#include "scene/mesh.h"
#include "scene/model_table.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

// A grid of (n + 1)^2 vertices and 2 n^2 faces, textured, with a small wave.
vx::KmdModelData gridModel(int n) {
    vx::KmdModelData m;
    vx::KmdFrameData f;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            f.vertices.push_back({float(x) / n, float(y) / n, 0.05f * float((x * 7 + y * 3) % 11) / 11});
            m.texVerts.push_back({float(x) / n, float(y) / n, 0});
        }
    auto at = [n](int x, int y) { return int32_t(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            f.faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            f.faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    m.texFaces = f.faces;
    m.frames = {f};
    return m;
}

const std::string& bigKmd() {
    static const std::string text = vx::writeKmd(gridModel(316));  // 199,712 faces
    return text;
}

// The hand-written side: the same numbers, after the same headings, into
// arrays of the same types.
struct RawModel {
    std::vector<vx::Vec3> texVerts, vertices;
    std::vector<vx::Face> texFaces, faces;
};

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    return p;
}
template <typename T>
const char* number(const char* p, const char* end, T* out) {
    p = skipBlanks(p, end);
    return std::from_chars(p, end, *out).ptr;
}
const char* afterLine(const std::string& text, const char* heading) {
    return text.data() + text.find(heading) + std::strlen(heading);
}
void rawParse(const std::string& text, RawModel* m) {
    const char* end = text.data() + text.size();
    auto counts = [&](const char* heading, int32_t* a, int32_t* b) {
        const char* p = number(afterLine(text, heading), end, a);
        number(p, end, b);
    };
    int32_t ntv = 0, ntf = 0, nv = 0, nf = 0;
    counts("numtverts numtfaces", &ntv, &ntf);
    counts("numverts numfaces", &nv, &nf);
    auto vecs = [&](const char* heading, int32_t n, std::vector<vx::Vec3>* out) {
        out->resize(size_t(n));
        const char* p = afterLine(text, heading);
        for (vx::Vec3& v : *out)
            for (float& c : v) p = number(p, end, &c);
    };
    auto faces = [&](const char* heading, int32_t n, std::vector<vx::Face>* out) {
        out->resize(size_t(n));
        const char* p = afterLine(text, heading);
        for (vx::Face& f : *out)
            for (int32_t& c : f) {
                p = number(p, end, &c);
                --c;
            }
    };
    vecs("Texture vertices:", ntv, &m->texVerts);
    faces("Texture faces:", ntf, &m->texFaces);
    vecs("Mesh vertices:", nv, &m->vertices);
    faces("Mesh faces:", nf, &m->faces);
}

void BM_RawFromChars(benchmark::State& state) {
    const std::string& text = bigKmd();
    for (auto _ : state) {
        RawModel m;
        rawParse(text, &m);
        benchmark::DoNotOptimize(m.faces.data());
    }
}

// Loading and its memory are measured on the engine's arrays alone: the
// buffer objects of a rendering context (built and held by the driver; on
// Mesa's software renderer in this process) are measured on their own below.
struct WithoutBufferObjects {
    bool saved = vx::engine().settings.useVBO;
    WithoutBufferObjects() { vx::engine().settings.useVBO = false; }
    ~WithoutBufferObjects() { vx::engine().settings.useVBO = saved; }
};

void BM_EngineLoadModel(benchmark::State& state) {
    const std::string& text = bigKmd();
    vx::engine().settings.logEnabled = false;
    const WithoutBufferObjects arraysOnly;
    vx::ModelTable table;
    for (auto _ : state) {
        const int32_t id = table.loadText("big.kmd", text, 0, false);
        if (!id) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table.find(id));
        table.free(id);
    }
}

// ---- Memory per model ----------------------------------------------------

size_t arrayBytes(const vx::TGLMultyMesh& m) {
    size_t n = m.TexVerts.size() * sizeof(vx::Vec3) + m.TexFaces.size() * sizeof(vx::Face);
    for (const auto& f : m.Frames)
        n += (f->Vertices.size() + f->FaceNormals.size() + f->Normals.size()) * sizeof(vx::Vec3) +
             f->Faces.size() * sizeof(vx::Face) + f->Tangents.size() * sizeof(TTangentSpace);
    return n;
}

void BM_MemoryPerModel(benchmark::State& state) {
    const std::string text = vx::writeKmd(gridModel(100));
    vx::engine().settings.logEnabled = false;
    const WithoutBufferObjects arraysOnly;
    double ratio = 0;
    for (auto _ : state) {
        vx::ModelTable table;
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        const int32_t id = table.loadText("m.kmd", text, 0, false);
        const size_t held = mallinfo2().uordblks - before;
        ratio = double(held) / double(arrayBytes(*table.find(id)));
        table.free(id);
    }
    state.counters["memory_ratio"] = ratio;
}

// ---- Drawing a scene -------------------------------------------------------

constexpr int kWidth = 640, kHeight = 480, kObjects = 1000;

struct GLScene {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int32_t scene = 0;
    std::filesystem::path dir;
};

void setCameraAndFrustum() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetCamera(0, 20, -40, 0, 0, 0);
    CalculateFrustum();
}

GLScene& glScene() {
    static GLScene s;
    if (s.window) return s;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    s.window = SDL_CreateWindow("models", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL);
    s.context = SDL_GL_CreateContext(s.window);
    vx::EngineContext& e = vx::engine();
    e.caps.vertexBufferObject = true;
    e.run.glReady = true;
    e.settings.screenResX = kWidth;
    e.settings.screenResY = kHeight;
    e.settings.logEnabled = false;
    vx::updateRenderRect(kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    // 1,000 small boxes on a 40 x 25 grid around the camera's target; the
    // camera sees about half of them.
    s.dir = std::filesystem::temp_directory_path() / ("vx-bench-models-" + std::to_string(getpid()));
    std::filesystem::create_directories(s.dir / "m");
    vx::KmdModelData box;
    vx::KmdFrameData f;
    f.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    f.faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
               {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    box.frames = {f};
    box.material = vx::KmdMaterialData{};
    box.material->color = {200, 120, 40};
    std::ofstream((s.dir / "m" / "box.kmd").string(), std::ios::binary) << vx::writeKmd(box);
    std::string sceneText;
    for (int i = 0; i < kObjects; ++i) {
        const float x = float(i % 40) * 3 - 60, z = float(i / 40) * 6 - 75;
        sceneText += "Entity()\na\nb\nc\nbox\npos\n" + std::to_string(x) + " 0 " + std::to_string(z) +
                     "\nscale\n0.5\n";
    }
    std::ofstream((s.dir / "scene.txt").string(), std::ios::binary) << sceneText;
    s.scene = LoadScene((s.dir / "scene.txt").string().c_str(), (s.dir / "m").string().c_str(),
                        (s.dir / "t").string().c_str());
    return s;
}

// For the record: the same load in a rendering context, buffer objects
// built (80 bytes per face corner in the engine's layout) and uploaded.
void BM_EngineLoadModelWithBuffers(benchmark::State& state) {
    glScene();
    const std::string& text = bigKmd();
    vx::ModelTable table;
    for (auto _ : state) {
        const int32_t id = table.loadText("big.kmd", text, 0, false);
        if (!id || !table.find(id)->Frames[0]->UsesVBO) state.SkipWithError("load without buffer objects");
        glFinish();
        table.free(id);
    }
}

void BM_EngineDrawScene(benchmark::State& state) {
    GLScene& s = glScene();
    const uint64_t before = vx::engine().models.framesDrawn;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setCameraAndFrustum();
        DrawScene(s.scene);
        glFinish();
    }
    state.counters["drawn_per_frame"] =
        double(vx::engine().models.framesDrawn - before) / double(state.iterations());
}

// The same work by hand: the same box test against the same planes, the
// same material state, matrix, buffer bindings and draw call per object.
void BM_HandWrittenLoop(benchmark::State& state) {
    GLScene& s = glScene();
    vx::EngineContext& e = vx::engine();
    const vx::TScene* scene = e.scenes.find(s.scene);
    std::vector<const vx::TGLMesh*> frames;
    for (const TSceneObject& o : scene->Objects) frames.push_back(e.models.find(o.ModelID)->Frames[0].get());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setCameraAndFrustum();
        glPushAttrib(GL_CURRENT_BIT);
        for (size_t i = 0; i < scene->Objects.size(); ++i) {
            const TSceneObject& o = scene->Objects[i];
            const vx::TGLMesh& f = *frames[i];
            if (!e.frustum.boxInside(o.X, o.Y, o.Z, f.Size[0] * o.Scale, f.Size[1] * o.Scale, f.Size[2] * o.Scale))
                continue;
            glPushMatrix();
            glTranslatef(o.X, o.Y, o.Z);
            glScalef(o.Scale, o.Scale, o.Scale);
            glBindTexture(GL_TEXTURE_2D, o.Texture1);
            glColor4ub(o.Material.Color[0], o.Material.Color[1], o.Material.Color[2], 255);
            glPushMatrix();
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, f.VertexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.IndexBuffer);
            glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(size_t(24 * f.BufferCorners)));
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glDrawElements(GL_TRIANGLES, 3 * f.NumFaces, GL_UNSIGNED_INT, nullptr);
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glPopMatrix();
            glPopMatrix();
        }
        glPopAttrib();
        glFinish();
    }
}

BENCHMARK(BM_RawFromChars)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineLoadModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MemoryPerModel)->Iterations(1);
BENCHMARK(BM_EngineLoadModelWithBuffers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineDrawScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    // Freed memory stays with the process: a load frees some 14 MB, which
    // glibc would hand back to the system, so that the next benchmark (in
    // random order) pays the page faults of taking it again; on this virtual
    // machine those faults cost more than the work measured. Both sides of
    // every ratio run under the same rule.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_RawFromChars", "BM_EngineLoadModel", "LoadModel (200,000 faces)", "<= 1.5");
    vx::bench::printRatio(reporter, "BM_HandWrittenLoop", "BM_EngineDrawScene", "DrawScene (1,000 objects, culled)",
                          "<= 1.2");
    std::printf("Memory per model / its arrays: %.3f (target <= 1.3)\n", reporter.counter("memory_ratio"));
    std::printf("LoadModel (200,000 faces) with buffer objects: %.1f ms (for the record)\n",
                reporter.medianTime("BM_EngineLoadModelWithBuffers"));
    GLScene& s = glScene();
    FreeScene(s.scene);
    std::filesystem::remove_all(s.dir);
    vx::engine().run.glReady = false;
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    benchmark::Shutdown();
    return 0;
}

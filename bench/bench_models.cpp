// Models and scenes, each against the raw work done by hand in one run:
//  - loading a KMD of 200,000 faces (texture mapping included) against
//    parsing the same numbers with std::from_chars into the same arrays
//    (target: at most 1.5); the load also computes the face and smooth
//    normals, sizes and tangent space, which the baseline leaves out;
//  - drawing a scene of 1,000 and of 10,000 objects with culling against a
//    hand-written loop issuing the same box tests and buffer-object draws
//    (target: at most 1.0: the engine knows which state is current already);
//  - the scene operations per object at 1,000 and 50,000 objects: a missed
//    collision, drawing with every object culled, the scene's extent, loading
//    with a distinct texture per object, and freeing (target: the larger
//    scene at most 1.5 times the smaller's cost per object);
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
#include <map>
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

constexpr int kWidth = 640, kHeight = 480;

struct GLWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::filesystem::path dir;
};

void setCameraAndFrustum() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetCamera(0, 20, -40, 0, 0, 0);
    CalculateFrustum();
}

GLWindow& glWindow() {
    static GLWindow s;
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
    s.dir = std::filesystem::temp_directory_path() / ("vx-bench-models-" + std::to_string(getpid()));
    std::filesystem::create_directories(s.dir);
    return s;
}

vx::KmdModelData boxModel() {
    vx::KmdModelData box;
    vx::KmdFrameData f;
    f.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    f.faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
               {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    box.frames = {f};
    box.material = vx::KmdMaterialData{};
    box.material->color = {200, 120, 40};
    return box;
}

// n small boxes, each with a model of its own, on a grid around the camera's
// target whose spacing shrinks with n, so that the camera sees about half
// of them at every size (1,000: a 40 x 25 grid 3 and 6 units apart).
// Model i names texture "t<i>.tga" when textured (all distinct).
std::string sceneText(int n, bool textured) {
    const float k = std::sqrt(1000.0f / float(n));
    const int columns = int(std::lround(40 / k));
    std::string text;
    for (int i = 0; i < n; ++i) {
        const float x = (float(i % columns) * 3 - 60) * k, z = (float(i / columns) * 6 - 75) * k;
        text += "Entity()\na\nb\nc\n" + (textured ? "m" + std::to_string(i) : std::string("box")) + "\npos\n" +
                std::to_string(x) + " 0 " + std::to_string(z) + "\nscale\n" + std::to_string(0.5f * k) + "\n";
    }
    return text;
}

struct SceneFiles {
    std::string scene, models, textures;
};

// The files of a scene of n objects, written once per size.
const SceneFiles& sceneFiles(int n, bool textured) {
    static std::map<std::pair<int, bool>, SceneFiles> made;
    auto it = made.find({n, textured});
    if (it != made.end()) return it->second;
    const std::filesystem::path root =
        glWindow().dir / ((textured ? "textured-" : "plain-") + std::to_string(n));
    std::filesystem::create_directories(root / "m");
    std::filesystem::create_directories(root / "t");
    vx::KmdModelData box = boxModel();
    if (!textured) {
        std::ofstream((root / "m" / "box.kmd").string(), std::ios::binary) << vx::writeKmd(box);
    } else {
        // A 2 x 2 24-bit TGA per texture.
        std::string tga(18, '\0');
        tga[2] = 2;
        tga[12] = tga[14] = 2;
        tga[16] = 24;
        tga += std::string(12, char(0x7f));
        for (int i = 0; i < n; ++i) {
            box.material->textures = {"t" + std::to_string(i) + ".tga", "None", "None"};
            std::ofstream((root / "m" / ("m" + std::to_string(i) + ".kmd")).string(), std::ios::binary)
                << vx::writeKmd(box);
            std::ofstream((root / "t" / ("t" + std::to_string(i) + ".tga")).string(), std::ios::binary) << tga;
        }
    }
    std::ofstream((root / "scene.txt").string(), std::ios::binary) << sceneText(n, textured);
    return made[{n, textured}] = SceneFiles{(root / "scene.txt").string(), (root / "m").string(),
                                            (root / "t").string()};
}

int32_t loadScene(int n, bool textured) {
    const SceneFiles& f = sceneFiles(n, textured);
    return LoadScene(f.scene.c_str(), f.models.c_str(), f.textures.c_str());
}

// The untextured scene of n objects, loaded once and kept.
int32_t keptScene(int n) {
    static std::map<int, int32_t> scenes;
    auto it = scenes.find(n);
    if (it != scenes.end()) return it->second;
    return scenes[n] = loadScene(n, false);
}

// For the record: the same load in a rendering context, buffer objects
// built (80 bytes per face corner in the engine's layout) and uploaded.
void BM_EngineLoadModelWithBuffers(benchmark::State& state) {
    glWindow();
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
    const int32_t scene = keptScene(int(state.range(0)));
    const uint64_t before = vx::engine().models.framesDrawn;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setCameraAndFrustum();
        DrawScene(scene);
        glFinish();
    }
    state.counters["drawn_per_frame"] =
        double(vx::engine().models.framesDrawn - before) / double(state.iterations());
}

// The same work by hand: the same box test against the same planes, the
// same material state, matrix, buffer bindings and draw call per object.
void BM_HandWrittenLoop(benchmark::State& state) {
    vx::EngineContext& e = vx::engine();
    const vx::TScene* scene = e.scenes.find(keptScene(int(state.range(0))));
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

// ---- Scene operations per object ------------------------------------------
// Each must cost the same per object at 1,000 and 50,000 objects (every
// object has a model of its own, and in the textured scene a texture too).

void perObject(benchmark::State& state) {
    state.counters["objects"] = double(state.range(0));
}

void BM_SceneCollideMiss(benchmark::State& state) {
    const int32_t scene = keptScene(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CollideBoxWithScene(scene, 0, 5000, 0, 1, 1, 1));
    perObject(state);
}

void BM_SceneDrawAllCulled(benchmark::State& state) {
    const int32_t scene = keptScene(int(state.range(0)));
    const uint64_t before = vx::engine().models.framesDrawn;
    for (auto _ : state) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        SetCamera(0, 5000, 0, 0, 6000, 1);  // far above, looking up
        CalculateFrustum();
        DrawScene(scene);
    }
    if (vx::engine().models.framesDrawn != before) state.SkipWithError("objects were drawn");
    perObject(state);
}

void BM_SceneBoundingBox(benchmark::State& state) {
    const int32_t scene = keptScene(int(state.range(0)));
    float box[3];
    for (auto _ : state) {
        SceneBoundingBox(box, scene);
        benchmark::DoNotOptimize(box[0]);
    }
    perObject(state);
}

void BM_SceneLoadDistinctTextures(benchmark::State& state) {
    const int n = int(state.range(0));
    sceneFiles(n, true);
    for (auto _ : state) {
        const int32_t scene = loadScene(n, true);
        state.PauseTiming();
        if (SceneObjCount(scene) != n) state.SkipWithError("scene not loaded");
        FreeScene(scene);
        state.ResumeTiming();
    }
    perObject(state);
}

void BM_SceneFree(benchmark::State& state) {
    const int n = int(state.range(0));
    sceneFiles(n, true);
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t scene = loadScene(n, true);
        state.ResumeTiming();
        FreeScene(scene);
    }
    perObject(state);
}

// The driver's share of a scene's free: the same OpenGL objects (per object
// two buffers of the box model's sizes and one 2 x 2 texture) deleted in the
// same order with the raw calls.
void BM_RawGLFree(benchmark::State& state) {
    glWindow();
    const size_t n = size_t(state.range(0));
    const std::vector<uint8_t> texels(12, 0x7f);
    const std::vector<uint8_t> vertices(36 * 36, 0), indices(36 * 4, 0);
    std::vector<GLuint> textures(n), buffers(2 * n);
    for (auto _ : state) {
        state.PauseTiming();
        glGenTextures(GLsizei(n), textures.data());
        glGenBuffersARB(GLsizei(2 * n), buffers.data());
        for (size_t i = 0; i < n; ++i) {
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[2 * i]);
            glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptr(vertices.size()), vertices.data(), GL_STATIC_DRAW_ARB);
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers[2 * i + 1]);
            glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptr(indices.size()), indices.data(),
                            GL_STATIC_DRAW_ARB);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        }
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        state.ResumeTiming();
        for (size_t i = 0; i < n; ++i) {
            glDeleteBuffersARB(2, &buffers[2 * i]);
            glDeleteTextures(1, &textures[i]);
        }
    }
    perObject(state);
}

BENCHMARK(BM_RawFromChars)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineLoadModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MemoryPerModel)->Iterations(1);
BENCHMARK(BM_EngineLoadModelWithBuffers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HandWrittenLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(20)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineDrawScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(20)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneCollideMiss)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneDrawAllCulled)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneBoundingBox)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneLoadDistinctTextures)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneFree)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawGLFree)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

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
    const std::pair<const char*, const char*> drawSizes[] = {{"1000", "1,000"}, {"10000", "10,000"}};
    for (const auto& [arg, label] : drawSizes) {
        const std::string what = std::string("DrawScene (") + label + " objects, culled)";
        vx::bench::printRatio(reporter, std::string("BM_HandWrittenLoop/") + arg,
                              std::string("BM_EngineDrawScene/") + arg, what.c_str(), "<= 1.0");
    }
    std::printf("Memory per model / its arrays: %.3f (target <= 1.3)\n", reporter.counter("memory_ratio"));
    std::printf("LoadModel (200,000 faces) with buffer objects: %.1f ms (for the record)\n",
                reporter.medianTime("BM_EngineLoadModelWithBuffers"));
    // Per object: the time at 50,000 objects over the time at 1,000, each divided by its count.
    for (const char* op : {"BM_SceneCollideMiss", "BM_SceneDrawAllCulled", "BM_SceneBoundingBox",
                           "BM_SceneLoadDistinctTextures", "BM_SceneFree"}) {
        const double small = reporter.medianTime(std::string(op) + "/1000") / 1000;
        const double large = reporter.medianTime(std::string(op) + "/50000") / 50000;
        if (small > 0 && large > 0)
            std::printf("%s per object, 50,000 / 1,000 objects: %.3f (target <= 1.5)\n", op + 3, large / small);
    }
    // Freeing touches every model's and texture's memory, the driver's
    // included, which for 1,000 objects is still in the cache from their load.
    const double free10k = reporter.medianTime("BM_SceneFree/10000") / 10000;
    const double free50k = reporter.medianTime("BM_SceneFree/50000") / 50000;
    if (free10k > 0 && free50k > 0)
        std::printf("SceneFree per object, 50,000 / 10,000 objects: %.3f (for the record)\n", free50k / free10k);
    // What is left of a free without the driver's deletes, per object.
    const double raw1k = reporter.medianTime("BM_RawGLFree/1000") / 1000;
    const double raw50k = reporter.medianTime("BM_RawGLFree/50000") / 50000;
    const double free1k = reporter.medianTime("BM_SceneFree/1000") / 1000;
    if (raw1k > 0 && raw50k > 0) {
        std::printf("Raw OpenGL deletes per object, 50,000 / 1,000 objects: %.3f (for the record)\n", raw50k / raw1k);
        if (free1k > raw1k && free50k > raw50k)
            std::printf("SceneFree without the driver's deletes, 50,000 / 1,000 objects: %.3f (for the record)\n",
                        (free50k - raw50k) / (free1k - raw1k));
    }
    GLWindow& s = glWindow();
    vx::engine().scenes.freeAll();
    std::filesystem::remove_all(s.dir);
    vx::engine().run.glReady = false;
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    benchmark::Shutdown();
    return 0;
}

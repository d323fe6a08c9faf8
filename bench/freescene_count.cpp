// One FreeScene of a textured scene of N objects (argument; default 1,000),
// built as bench_models builds it (every object a box model of its own
// naming a 2 x 2 texture of its own), for counting instructions under
// callgrind: instrumentation starts just before the call and stops after
// it, so the load's cost stays out of the counts. See
// freescene_instructions.sh.
#include <SDL.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/context.h"
#include "core/gl.h"
#include "scene/kmd_writer.h"
#include "vornix.h"

namespace {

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

// Model i is "m<i>.kmd", naming texture "t<i>.tga"; the objects stand on a grid.
void writeScene(const std::filesystem::path& root, int n) {
    std::filesystem::create_directories(root / "m");
    std::filesystem::create_directories(root / "t");
    vx::KmdModelData box = boxModel();
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 2;
    tga[16] = 24;
    tga += std::string(12, char(0x7f));
    std::string scene;
    for (int i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        box.material->textures = {"t" + index + ".tga", "None", "None"};
        std::ofstream((root / "m" / ("m" + index + ".kmd")).string(), std::ios::binary) << vx::writeKmd(box);
        std::ofstream((root / "t" / ("t" + index + ".tga")).string(), std::ios::binary) << tga;
        scene += "Entity()\na\nb\nc\nm" + index + "\npos\n" + std::to_string((i % 200) * 3) + " 0 " +
                 std::to_string((i / 200) * 6) + "\nscale\n0.5\n";
    }
    std::ofstream((root / "scene.txt").string(), std::ios::binary) << scene;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    // The allocator keeps what is freed, as in bench_models.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n < 1) {
        std::fprintf(stderr, "freescene_count: the object count must be at least 1\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "freescene_count: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("freescene", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "freescene_count: no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    vx::EngineContext& e = vx::engine();
    e.caps.vertexBufferObject = true;
    e.run.glReady = true;
    e.settings.logEnabled = false;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vx-freescene-count-" + std::to_string(getpid()));
    writeScene(root, n);
    const int32_t scene = LoadScene((root / "scene.txt").c_str(), (root / "m").c_str(), (root / "t").c_str());
    const int32_t loaded = SceneObjCount(scene);
    const size_t models = e.models.size(), textures = e.textures.size();
    // libepoxy resolves an entry point on its first call; a running host's
    // deletes are resolved long before it frees a scene.
    const GLuint none = 0;
    glDeleteTextures(1, &none);
    glDeleteBuffersARB(1, &none);
    CALLGRIND_START_INSTRUMENTATION;
    FreeScene(scene);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::filesystem::remove_all(root);
    int status = 0;
    if (loaded != n || models < size_t(n) || textures < size_t(n) || e.models.size() != models - size_t(n) ||
        e.textures.size() != textures - size_t(n)) {
        std::fprintf(stderr, "freescene_count: %d of %d objects loaded, %zu models and %zu textures left\n", loaded,
                     n, e.models.size(), e.textures.size());
        status = 1;
    }
    e.run.glReady = false;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return status;
}

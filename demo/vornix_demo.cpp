// The demo host: loads libvornix and binds its exports by name at run time,
// as the simulator does, then shows the loop, timers and input at work.
//
//   vornix_demo [--library PATH] [--data DIR] [--frames N] [--screenshot]
//
// With --frames it draws N frames, optionally saves a screenshot, and quits.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vornix.h"

namespace {

struct Api {
    void* lib = nullptr;
    template <typename F>
    void bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(lib, name));
        if (!fn) {
            std::fprintf(stderr, "vornix_demo: the library has no export %s\n", name);
            std::exit(1);
        }
    }
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(void, SetEngineInitParametrs, int32_t, int32_t, int32_t, int32_t, vx_bool, vx_bool, vx_bool, vx_bool)
    VX_FN(void, ApplicationName, const char*)
    VX_FN(void, SetGameProcessInterval, uint8_t)
    VX_FN(void, RegProcedure, uint16_t, TVxProc)
    VX_FN(int32_t, StartEngine)
    VX_FN(void, QuitEngine)
    VX_FN(int32_t, AddTimer, TVxProc, int32_t)
    VX_FN(int32_t, GetFPS)
    VX_FN(vx_bool, IsKeyPressed, int32_t)
    VX_FN(void, GetMousePos, int32_t*)
    VX_FN(int32_t, MouseWheelDelta)
    VX_FN(int32_t, PrintScreen, const char*)
    VX_FN(void, AddToLogFile, const char*, const char*, vx_bool, vx_bool, vx_bool)
#undef VX_FN
};

Api api;
int framesWanted = 0;
int framesDrawn = 0;
bool screenshotWanted = false;
int steps = 0;
int wheel = 0;

void VX_CALL onInit() { api.AddToLogFile("Vornix_Log.txt", "Demo: init callback", false, false, false); }

void VX_CALL onProcess() {
    ++steps;
    if (api.IsKeyPressed(0x1B)) api.QuitEngine();  // Escape
    wheel += api.MouseWheelDelta();
}

void VX_CALL onDraw() {
    ++framesDrawn;
    if (framesWanted > 0 && framesDrawn == framesWanted) {
        if (screenshotWanted) api.PrintScreen("");
        api.QuitEngine();
    }
}

// Twice a second of game time: the caption shows what the engine measures.
void VX_CALL onTimer() {
    int32_t mouse[2] = {0, 0};
    api.GetMousePos(mouse);
    char caption[160];
    std::snprintf(caption, sizeof caption, "Vornix demo - %d FPS, step %d, mouse %d,%d, wheel %d%s", api.GetFPS(),
                  steps, mouse[0], mouse[1], wheel, api.IsKeyPressed(0x20) ? ", space held" : "");
    api.ApplicationName(caption);
}

void VX_CALL onQuit() {
    char line[96];
    std::snprintf(line, sizeof line, "Demo: quit after %d frames and %d process steps", framesDrawn, steps);
    api.AddToLogFile("Vornix_Log.txt", line, false, false, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = "libvornix.so";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) library = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) framesWanted = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot")) screenshotWanted = true;
        else {
            std::fprintf(stderr, "usage: vornix_demo [--library PATH] [--frames N] [--screenshot]\n");
            return 2;
        }
    }
    api.lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api.lib) {
        std::fprintf(stderr, "vornix_demo: %s\n", dlerror());
        return 1;
    }
    api.bind(api.SetEngineInitParametrs, "SetEngineInitParametrs");
    api.bind(api.ApplicationName, "ApplicationName");
    api.bind(api.SetGameProcessInterval, "SetGameProcessInterval");
    api.bind(api.RegProcedure, "RegProcedure");
    api.bind(api.StartEngine, "StartEngine");
    api.bind(api.QuitEngine, "QuitEngine");
    api.bind(api.AddTimer, "AddTimer");
    api.bind(api.GetFPS, "GetFPS");
    api.bind(api.IsKeyPressed, "IsKeyPressed");
    api.bind(api.GetMousePos, "GetMousePos");
    api.bind(api.MouseWheelDelta, "MouseWheelDelta");
    api.bind(api.PrintScreen, "PrintScreen");
    api.bind(api.AddToLogFile, "AddToLogFile");

    api.SetEngineInitParametrs(800, 600, 32, 60, false, false, false, true);
    api.ApplicationName("Vornix demo");
    api.RegProcedure(VX_CALLBACK_INIT, onInit);
    api.RegProcedure(VX_CALLBACK_PROCESS, onProcess);
    api.RegProcedure(VX_CALLBACK_DRAW, onDraw);
    api.RegProcedure(VX_CALLBACK_QUIT, onQuit);
    api.AddTimer(onTimer, 500);

    int result = api.StartEngine();
    std::printf("vornix_demo: %d frames, %d process steps\n", framesDrawn, steps);
    return result;
}

// Start-up, the frame loop, the window procedure and shutdown.
#pragma once

#include <cstdint>

#include "platform/winmsg.h"
#include "vornix.h"

namespace vx {

struct StartupInputs {
    int32_t resX = 800, resY = 600;
    bool fullscreen = false;
    int32_t pixelDepth = 32;
    int32_t frequency = 60;
    bool vsync = false;
};

// Window, rendering context, settings file, system block, initial GL state,
// logo and the init callback. False when start-up failed; an exception in
// the engine's own work is logged under `exportName` and fails it too.
bool runStartup(StartupInputs in, const char* exportName);
// Frees everything in the fixed order and logs the tallies.
void runShutdown(bool fullscreen);
// Pumps messages, runs process steps and draws frames until quit; returns
// the wParam of the last message retrieved.
uintptr_t runFrameLoop();

// Calls a host procedure (callback, timer, console command; null: nothing)
// outside every guard, its errors being the host's. While it runs, a plug-in
// it may belong to is not unloaded under it.
void callHostProcedure(TVxProc proc);
void processStep();
// One frame. False when the engine's own part of it failed (logged).
bool mainDraw();
void oneSecondTick();
void updateRenderRect(int32_t width, int32_t height);
// The OpenGL state every run starts from: depth test, smooth shading, texturing.
void setInitialGLState();
intptr_t windowProc(const Message& message);
// Delivers the engine's own pending timer messages of a panel.
void pumpPanelMessages();

// The loop clock: milliseconds from the high-resolution counter, 32 bits.
uint32_t loopClockMs();

}  // namespace vx

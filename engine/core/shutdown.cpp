// Frees everything in a fixed order, logging a tally for each table.
#include "core/context.h"
#include "core/engine_core.h"
#include "core/hooks.h"
#include "platform/platform.h"
#include "util/log.h"

namespace vx {

void runShutdown(bool fullscreen) {
    EngineContext& e = engine();
    RunState& run = e.run;
    if (!run.active) return;

    if (e.callbacks.quit) e.callbacks.quit();
    hooks::freePlugins();
    if (run.glReady) {
        hooks::teardownDrawingState();
        hooks::teardownRenderTargets();
        hooks::teardownObjectStack();
        hooks::teardownAviTextures();
        hooks::teardownFonts3D();
        hooks::teardownScenes();
        hooks::teardownShaders();
        hooks::teardownModels();
        if (e.settings.showLogo) hooks::teardownLogo(run.logoTexture);
        run.logoTexture = 0;
        hooks::teardownTextures();
        hooks::teardownFonts();
    }
    hooks::clearConsole();
    e.timers.clear();
    hooks::shutdownSound();

    if (fullscreen && !run.panelMode) platform::restoreDisplayMode();
    if (!run.panelMode) platform::showCursor(true);

    if (run.context) {
        if (!platform::makeCurrent(run.window, nullptr)) boxThenLog("Release of DC and RC failed!", "Error");
        platform::deleteContext(run.context);
        run.context = nullptr;
    }
    if (run.window) {
        platform::destroyWindow(run.window);
        run.window = nullptr;
    }
    platform::shutdownVideo();
    run.glReady = false;
    run.fullscreenActive = false;
    run.active = false;

    int32_t samples = e.stats.fpsSamples ? e.stats.fpsSamples : 1;
    logLine("Avarage FPS:" + std::to_string(e.stats.fpsSum / samples));
    logLineWithTime("Engine Closed.");
}

}  // namespace vx

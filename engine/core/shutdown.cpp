// Frees everything in a fixed order, logging a tally for each table.
#include "core/context.h"
#include "core/engine_core.h"
#include "core/hooks.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "util/log.h"

namespace vx {

namespace {

// Each step is the engine's own work: one that fails is logged and the
// shutdown goes on, so that the window, the context and the display mode are
// always given back.
template <typename Body>
void step(Body&& body) {
    guardWork("Shutdown", body);
}

}  // namespace

void runShutdown(bool fullscreen) {
    EngineContext& e = engine();
    RunState& run = e.run;
    // Once per run: a quit callback that calls QuitEngine (panel mode) must
    // not start the shutdown again from inside it.
    if (!run.active || run.shuttingDown) return;
    run.shuttingDown = true;

    callHostProcedure(e.callbacks.quit);  // the host's code: not guarded
    hooks::freePlugins();
    if (run.glReady) {
        step([] { hooks::teardownDrawingState(); });
        step([] { hooks::teardownRenderTargets(); });
        step([] { hooks::teardownObjectStack(); });
        step([] { hooks::teardownAviTextures(); });
        step([] { hooks::teardownFonts3D(); });
        step([] { hooks::teardownScenes(); });
        step([] { hooks::teardownShaders(); });
        step([] { hooks::teardownModels(); });
        if (e.settings.showLogo) step([&run] { hooks::teardownLogo(run.logoTexture); });
        run.logoTexture = 0;
        step([] { hooks::teardownTextures(); });
        step([] { hooks::teardownFonts(); });
    }
    step([] { hooks::clearConsole(); });
    e.timers.clear();
    step([] { hooks::shutdownSound(); });

    if (fullscreen && !run.panelMode) platform::restoreDisplayMode();
    if (!run.panelMode) platform::showCursor(true);

    if (run.context) {
        if (!platform::makeCurrent(run.window, nullptr))
            step([] { boxThenLog("Release of DC and RC failed!", "Error"); });
        platform::deleteContext(run.context);
        run.context = nullptr;
    }
    if (run.window) {
        platform::destroyWindow(run.window);
        run.window = nullptr;
    }
    step([] { platform::shutdownVideo(); });
    run.glReady = false;
    run.fullscreenActive = false;
    run.active = false;
    run.shuttingDown = false;

    step([&e] {
        int32_t samples = e.stats.fpsSamples ? e.stats.fpsSamples : 1;
        logLine("Avarage FPS:" + std::to_string(e.stats.fpsSum / samples));
        logLineWithTime("Engine Closed.");
    });
}

}  // namespace vx

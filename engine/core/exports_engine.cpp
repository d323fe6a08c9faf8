// Exports: start-up, the frame loop, timers and quitting.
#include "core/context.h"
#include "core/engine_core.h"
#include "util/export_guard.h"
#include "util/log.h"
#include "vornix.h"

using vx::engine;

namespace {

// One engine per process: a second start while one runs (from a callback)
// is refused as a second window class would be, without starting a new log
// over the running engine's.
bool refuseSecondStart(const char* exportName) {
    if (!engine().run.active) return false;
    vx::guardWork(exportName, [] {
        vx::boxThenLog("Failed to register the window class! May be one Vornix instance is already opened.", "Error");
    });
    return true;
}

}  // namespace

VX_API int32_t VX_CALL StartEngine(void) {
    vx::EngineContext& e = engine();
    if (refuseSecondStart("StartEngine")) return 0;
    e.run.quitRequested = false;
    e.run.panelMode = false;
    e.run.paused = false;
    e.run.lastMessageWParam = 0;
    e.run.active = true;
    const vx::Settings& s = e.settings;
    // Start-up, the loop and shutdown guard the engine's own work piece by
    // piece; the host's callbacks run outside those guards (their errors are
    // the host's).
    if (!vx::runStartup({s.screenResX, s.screenResY, s.fullscreen, s.pixelDepth, s.displayFrequency, s.vsync},
                        "StartEngine")) {
        e.run.active = false;
        e.run.quitRequested = true;
        return 0;
    }
    return static_cast<int32_t>(vx::runFrameLoop());
}

VX_API vx_bool VX_CALL StartEngine_DrawToPanel(void* Panel) {
    vx::EngineContext& e = engine();
    if (refuseSecondStart("StartEngine_DrawToPanel")) return 0;
    e.run.panelMode = true;
    e.run.quitRequested = false;
    e.run.paused = false;
    e.run.panelHandle = Panel;
    e.run.active = true;
    const vx::Settings& s = e.settings;
    if (!vx::runStartup({s.screenResX, s.screenResY, false, s.pixelDepth, 0, false}, "StartEngine_DrawToPanel")) {
        e.run.active = false;
        e.run.quitRequested = true;
        return 0;
    }
    return 1;
}

VX_API void VX_CALL UpdateRenderRect(int32_t Width, int32_t Height) { vx::updateRenderRect(Width, Height); }

VX_API int32_t VX_CALL AddTimer(TVxProc Proc, int32_t Interval) {
    return vx::guardExport("AddTimer", int32_t{-1}, [&] { return engine().timers.add(Proc, Interval); });
}
VX_API void VX_CALL EnableTimer(int32_t Timer) { engine().timers.setEnabled(Timer, true); }
VX_API void VX_CALL DisableTimer(int32_t Timer) { engine().timers.setEnabled(Timer, false); }
VX_API void VX_CALL SetTimerInterval(int32_t Timer, int32_t Interval) { engine().timers.setInterval(Timer, Interval); }

// A failure of the engine's part of the frame is logged; the host decides what follows.
VX_API void VX_CALL EngineMainDraw(void) { vx::mainDraw(); }

VX_API void VX_CALL QuitEngine(void) {
    vx::EngineContext& e = engine();
    e.run.quitRequested = true;
    // The shutdown runs once even when the quit callback quits again.
    if (e.run.panelMode) vx::runShutdown(e.settings.fullscreen);
}

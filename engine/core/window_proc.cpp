// The engine's window procedure: plug-ins first, then input state, focus and
// pause, closing, resizing, the screenshot key and the engine's two timers.
#include "core/context.h"
#include "core/engine_core.h"
#include "core/hooks.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "util/screenshot.h"

namespace vx {

namespace {

// What the engine itself does with a message: input state, focus and pause,
// closing, resizing, the screenshot key and the one-second tick.
intptr_t engineMessage(const Message& m) {
    EngineContext& e = engine();
    RunState& run = e.run;
    switch (m.message) {
        case wm::SIZE:
            if (!run.panelMode && run.glReady) updateRenderRect(loWord(m.lParam), hiWord(m.lParam));
            return 0;
        case wm::SETFOCUS:
            run.paused = false;
            platform::setWindowCaption(run.window, e.settings.appCaption);
            return 0;
        case wm::KILLFOCUS:
            if (e.settings.autoPauseEnabled) {
                run.paused = true;
                platform::setWindowCaption(run.window, e.settings.appCaption + " [Paused]");
            }
            return 0;
        case wm::CLOSE:
            if (!run.panelMode) platform::postQuitMessage(0);
            return 0;
        case wm::KEYUP:
            // A screenshot that fails must not lose the key's release.
            if (m.wParam == static_cast<uintptr_t>(vk::SNAPSHOT))
                guardExport("PrintScreen", int32_t{-1}, [] { return saveScreenshot(""); });
            e.input.handle(m);
            return 0;
        case wm::CHAR:
            e.input.typeCharacter(static_cast<unsigned>(m.wParam));
            hooks::consoleCharacter(m.wParam);
            return 0;
        case wm::TIMER:
            if (m.wParam == 1) oneSecondTick();
            return 0;
        case wm::LBUTTONDOWN:
        case wm::RBUTTONDOWN:
        case wm::MBUTTONDOWN:
            platform::releaseCapture();
            platform::setCapture(run.window);
            e.input.handle(m);
            return 0;
        case wm::LBUTTONUP:
        case wm::RBUTTONUP:
        case wm::MBUTTONUP:
            platform::releaseCapture();
            e.input.handle(m);
            return 0;
        case wm::KEYDOWN:
        case wm::MOUSEMOVE:
        case wm::MOUSEWHEEL:
            e.input.handle(m);
            return 0;
        default:
            return platform::defaultWindowProc(m);
    }
}

}  // namespace

intptr_t windowProc(const Message& m) {
    hooks::pluginsOnMessage(m);  // plug-ins are the host's code: not guarded
    // The panel's process timer runs the host's process callback and timers.
    if (m.message == wm::TIMER && m.wParam == 2) {
        if (engine().run.panelMode) processStep();
        return 0;
    }
    return guardExport("Window procedure", intptr_t{0}, [&m] { return engineMessage(m); });
}

}  // namespace vx

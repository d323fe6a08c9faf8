// The frame loop: one message at a time, and when none waits, the process
// steps that game time asks for and one frame.
#include <algorithm>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "core/hooks.h"
#include "core/startup_rules.h"
#include "platform/platform.h"
#include "util/export_guard.h"

namespace vx {

uint32_t loopClockMs() {
    // Whole seconds and the rest apart: counter * 1000 would overflow 64 bits,
    // and 32-bit targets have no 128-bit integers.
    const uint64_t count = platform::performanceCounter(), frequency = platform::performanceFrequency();
    const uint64_t ms = count / frequency * 1000u + count % frequency * 1000u / frequency;
    return static_cast<uint32_t>(ms);
}

uintptr_t runFrameLoop() {
    EngineContext& e = engine();
    uint32_t lastTime = loopClockMs() - e.settings.stepInterval();
    while (!e.run.quitRequested) {
        Message m;
        bool got = false;
        // A failure of the engine's own work ends the run in order (logged,
        // then the shutdown) rather than leaving the host mid-frame.
        if (!guardWork("StartEngine", [&] { got = platform::peekMessage(&m); })) break;
        if (got) {
            e.run.lastMessageWParam = m.wParam;
            if (m.message == wm::QUIT)
                e.run.quitRequested = true;
            else if (e.run.window && m.window == platform::nativeHandle(e.run.window))
                windowProc(m);
            continue;
        }
        StepPlan plan = planSteps(lastTime, loopClockMs(), e.settings.stepInterval());
        for (uint32_t i = 0; i < plan.steps; ++i)
            if (!e.run.paused) processStep();
        lastTime = plan.lastTime;
        if (!mainDraw()) break;
    }
    e.run.quitRequested = true;
    runShutdown(e.settings.fullscreen);
    return e.run.lastMessageWParam;
}

void callHostProcedure(TVxProc proc) {
    if (!proc) return;
    PluginTable::Call call(engine().plugins, PluginTable::address(proc));
    proc();
}

void processStep() {
    EngineContext& e = engine();
    if (e.settings.showLogo && e.run.logoCounter != 0) --e.run.logoCounter;
    callHostProcedure(e.callbacks.process);
    hooks::pluginsProcess();
    e.timers.step(static_cast<int32_t>(e.settings.stepInterval()), callHostProcedure);
}

// The engine's parts of a frame are guarded; plug-ins and the host's draw
// callback between them are not (their errors are the host's).
bool mainDraw() {
    EngineContext& e = engine();
    if (!e.run.glReady) return true;  // no rendering context: nothing to draw into
    const bool begun = guardWork("EngineMainDraw", [&e] {
        ++e.stats.frameCount;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        e.run.frustumValid = false;
        hooks::resetFrameState();
        e.run.multitexturingActive = false;
    });
    if (!begun) return false;
    hooks::pluginsDrawPre();
    callHostProcedure(e.callbacks.draw);
    hooks::pluginsDrawPost();
    // A host in panel mode may have quit from its draw callback: nothing is left to draw with.
    if (!e.run.glReady) return true;
    return guardWork("EngineMainDraw", [&e] {
        if (e.settings.showLogo && e.run.logoCounter != 0)
            hooks::drawLogo(e.run.logoTexture, std::min<int32_t>(e.run.logoCounter, 200));
        glFlush();
        glFinish();
        if (e.run.paused) platform::sleepMs(1);
        platform::swapBuffers(e.run.window);
    });
}

void oneSecondTick() {
    FrameStats& st = engine().stats;
    hooks::musicRepeatCheck();
    st.fps = st.frameCount;
    st.fpsSum += st.fps;
    st.fpsSamples += 1;
    st.frameCount = 0;
}

void pumpPanelMessages() {
    EngineContext& e = engine();
    // The host forwards its own window's input; here only the engine's timers count.
    while (e.run.active && e.run.panelMode) {
        Message m;
        bool got = false;
        if (!guardWork("EngineProcessMessages", [&] { got = platform::peekMessage(&m); }) || !got) return;
        if (m.message == wm::TIMER && e.run.window && m.window == platform::nativeHandle(e.run.window))
            windowProc(m);
    }
}

}  // namespace vx

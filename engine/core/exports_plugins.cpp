// Exports: plug-in libraries. The table lives in the engine context; the
// frame loop, the window procedure and shutdown call into it at their fixed
// points (core/hooks.cpp). A plug-in's own code, like the host's, runs
// outside the engine's guards.
#include <string>

#include "core/context.h"
#include "core/plugins.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "util/log.h"
#include "vornix.h"

namespace vx {

namespace {

class EnginePluginSystem final : public PluginSystem {
public:
    std::string findFile(const std::string& fileName) override { return platform::findLibraryFile(fileName); }
    void* load(const std::string& path) override { return platform::loadLibrary(path); }
    void* entry(void* module, const char* name) override { return platform::libraryProc(module, name); }
    bool unload(void* module) override { return platform::freeLibrary(module); }
    std::string loadError() override { return platform::lastLibraryError(); }
    bool contains(void* module, const void* address) override { return platform::libraryContains(module, address); }
    void forget(void* module) override {
        EngineContext& e = engine();
        const auto inModule = [module](const void* address) { return platform::libraryContains(module, address); };
        e.console.forget(inModule);
        e.timers.forget(inModule);
        for (TVxProc* slot : {&e.callbacks.draw, &e.callbacks.process, &e.callbacks.init, &e.callbacks.quit})
            if (*slot && inModule(reinterpret_cast<const void*>(*slot))) *slot = nullptr;
    }
    void box(const std::string& text) override { platform::messageBox(text, "Plugin Unit", platform::BoxIcon::NoIcon); }
    void log(const std::string& text) override { logLine(text); }
};

}  // namespace

PluginSystem& enginePluginSystem() {
    static EnginePluginSystem system;
    return system;
}

}  // namespace vx

namespace {

std::string text(const char* s) { return s ? s : ""; }
std::string_view view(const char* s) { return s ? std::string_view(s) : std::string_view(); }

}  // namespace

VX_API const char* VX_CALL LoadPlugin(const char* FileName, void* Param) {
    static const char empty[] = "";
    vx::EngineContext& e = vx::engine();
    using Loaded = std::optional<vx::PluginTable::Loaded>;
    // The message while the frame loop runs only: a plug-in loaded before
    // StartEngine would land in a log that start-up begins anew.
    const Loaded loaded = vx::guardExport("LoadPlugin", Loaded{}, [&] {
        return e.plugins.load(text(FileName), !e.run.quitRequested);
    });
    if (!loaded) {
        e.results.pluginName.clear();
        return empty;
    }
    void* window = e.run.window ? vx::platform::nativeHandle(e.run.window) : nullptr;
    // "Init" may load further plug-ins (which reuse this result's buffer):
    // the name is taken into the buffer once it has returned.
    e.plugins.init(loaded->index, Param, window, e.settings.processInterval);
    return vx::guardExport("LoadPlugin", empty, [&] {
        e.results.pluginName = loaded->name;
        return e.results.pluginName.c_str();
    });
}

// The table's own work in these never throws (it allocates only for log
// lines, and drops a line it cannot make); the plug-in's "Free" is its own.
VX_API void VX_CALL FreePlugin(const char* Name) { vx::engine().plugins.free(view(Name)); }

VX_API vx_bool VX_CALL IsPluginLoaded(const char* Name) { return vx::engine().plugins.isLoaded(view(Name)) ? 1 : 0; }

VX_API void* VX_CALL GetPluginHandle(const char* Name) { return vx::engine().plugins.handle(view(Name)); }

// The plug-in table: libraries that export up to six entry points under fixed
// names, loaded on the host's request and called at fixed points of the frame
// loop and the window procedure until they are freed or the engine shuts down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vornix_plugin.h"

namespace vx {

// A plug-in's name from the file name a host gives: without its extension
// (the last four characters, or ".so" whole) and without its directories
// (up to the last backslash or slash). Four characters or fewer give "".
std::string pluginName(std::string_view fileName);

// What the table needs from the system. The engine's goes to the platform
// layer, the message box and the log; tests give their own.
class PluginSystem {
public:
    virtual ~PluginSystem() = default;
    // The file a host's file name stands for on this system; "" when none exists.
    virtual std::string findFile(const std::string& fileName) = 0;
    virtual void* load(const std::string& path) = 0;  // null on failure
    virtual void* entry(void* module, const char* name) = 0;
    virtual bool unload(void* module) = 0;
    virtual std::string loadError() = 0;  // why the last load failed
    // Whether an address (code or data) lies in the module's own image.
    virtual bool contains(void* module, const void* address) = 0;
    // The module is being freed: the engine's tables drop every host procedure
    // and variable in its image (console commands and values, timers,
    // callbacks), so that nothing calls into the library once it is gone.
    virtual void forget(void* module) = 0;
    virtual void box(const std::string& text) = 0;
    virtual void log(const std::string& text) = 0;
};

// The platform layer's libraries, the "Plugin Unit" message box and the engine log.
PluginSystem& enginePluginSystem();

struct TPlugin {
    std::string PluginName;
    bool Loaded = false;
    void* Module = nullptr;
    TVxPluginInit Init = nullptr;
    TVxPluginProc Free = nullptr;
    TVxPluginProc DrawPre = nullptr;
    TVxPluginProc DrawPost = nullptr;
    TVxPluginProc Process = nullptr;
    TVxPluginOnMessage OnMessage = nullptr;
};

class PluginTable {
public:
    explicit PluginTable(PluginSystem& system) : system_(system) {}
    PluginTable(const PluginTable&) = delete;
    PluginTable& operator=(const PluginTable&) = delete;

    struct Loaded {
        size_t index;
        std::string name;
    };
    // Finds and loads the library and appends its record; nullopt after the
    // box and log line of a missing file or a library that does not load.
    // `logLoaded`: the success line is written (while the frame loop runs).
    // The plug-in's "Init" is not called yet: that is init(), outside the
    // engine's own guarded work.
    std::optional<Loaded> load(const std::string& fileName, bool logLoaded);
    // Calls "Init" of the record `load` just appended, when it has one.
    void init(size_t index, void* param, void* window, int32_t processInterval);

    // Frees the first loaded record of exactly this name (letter case
    // included): its "Free", then what the engine keeps of its procedures,
    // then the library. The table's own work never throws; what the
    // plug-in's "Free" does is its own.
    void free(std::string_view name);
    // The first record of the name, ignoring ASCII letter case.
    bool isLoaded(std::string_view name) const;
    void* handle(std::string_view name) const;

    // The fixed points: every loaded plug-in that has the entry, in table order.
    void process();
    void drawPre();
    void drawPost();
    void onMessage(const TVxMessage& message);

    // Shutdown: frees every loaded record by its own name, then empties the table.
    void freeAll();

    const std::vector<TPlugin>& records() const { return records_; }

    // Marks a call of a host or plug-in procedure (callback, timer, console
    // command, entry point) for as long as it runs. A library freed while
    // plug-in code may be on the stack (a plug-in that frees itself from its
    // command or timer, a panel shutdown from inside a plug-in) is unloaded
    // only once the engine's outermost such call has returned: unloading it
    // earlier would pull the code out from under the running call.
    class Call {
    public:
        Call(PluginTable& t, const void* procedure) noexcept;
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        PluginTable& t_;
        bool recorded_ = false;
    };
    template <typename Procedure>
    static const void* address(Procedure p) {
        return reinterpret_cast<const void*>(p);
    }

private:
    struct PendingUnload {
        void* module;
        std::string name;
    };

    void callEach(TVxPluginProc TPlugin::*entry);
    void freeRecord(size_t index);
    void unload(void* module, const std::string& name) noexcept;
    void unloadPending() noexcept;
    // Whether a running call's procedure lies in a plug-in's image: a loaded
    // one, one whose unload waits, or `freeing`.
    bool pluginCodeRunning(void* freeing) const noexcept;
    // Logs a line; a line that cannot be made for lack of memory is dropped.
    template <typename MakeText>
    void note(MakeText&& makeText) noexcept {
        try {
            system_.log(makeText());
        } catch (...) {
        }
    }
    const TPlugin* findIgnoringCase(std::string_view name) const;

    PluginSystem& system_;
    std::vector<TPlugin> records_;
    std::vector<const void*> running_;  // the procedures of the calls in progress, innermost last
    int unrecorded_ = 0;                // calls in progress that found no memory to be noted
    std::vector<PendingUnload> pending_;
};

}  // namespace vx

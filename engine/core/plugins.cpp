#include "core/plugins.h"

#include <algorithm>

namespace vx {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool endsWithIgnoringCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && equalIgnoringCase(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

std::string pluginName(std::string_view fileName) {
    // A Linux library's ".so" is one character shorter than ".dll".
    const size_t extension = endsWithIgnoringCase(fileName, ".so") ? 3 : 4;
    if (fileName.size() <= extension) return "";
    std::string_view stem = fileName.substr(0, fileName.size() - extension);
    const size_t separator = stem.find_last_of("\\/");
    if (separator != std::string_view::npos) stem = stem.substr(separator + 1);
    return std::string(stem);
}

std::optional<PluginTable::Loaded> PluginTable::load(const std::string& fileName, bool logLoaded) {
    const std::string path = system_.findFile(fileName);
    if (path.empty()) {
        const std::string text = "File \"" + fileName + "\" not found!";
        system_.box(text);
        system_.log(text);
        return std::nullopt;
    }
    TPlugin record;
    record.PluginName = pluginName(fileName);
    record.Module = system_.load(path);
    if (!record.Module) {
        const std::string reason = system_.loadError();
        const std::string text = "Error loading plugin \"" + record.PluginName + "\"!";
        system_.box(text);
        system_.log(text);
        if (!reason.empty()) system_.log(reason);
        return std::nullopt;
    }
    // The system's look-up also searches the libraries the plug-in links: a
    // dependency's "Init" or "Free" is not the plug-in's, and stays null.
    auto entry = [this, module = record.Module](const char* name) {
        void* p = system_.entry(module, name);
        return p && system_.contains(module, p) ? p : nullptr;
    };
    record.Init = reinterpret_cast<TVxPluginInit>(entry("Init"));
    record.DrawPre = reinterpret_cast<TVxPluginProc>(entry("DrawPre"));
    record.DrawPost = reinterpret_cast<TVxPluginProc>(entry("DrawPost"));
    record.Process = reinterpret_cast<TVxPluginProc>(entry("Process"));
    record.Free = reinterpret_cast<TVxPluginProc>(entry("Free"));
    record.OnMessage = reinterpret_cast<TVxPluginOnMessage>(entry("OnMessage"));
    record.Loaded = true;
    const size_t index = records_.size();
    try {
        Loaded result{index, record.PluginName};
        records_.push_back(record);
        if (logLoaded) system_.log("Plugin \"" + result.name + "\" loaded successfully.");
        return result;
    } catch (...) {
        // Without its record nothing could ever free the library.
        if (records_.size() > index) records_.resize(index);
        system_.unload(record.Module);
        throw;
    }
}

void PluginTable::init(size_t index, void* param, void* window, int32_t processInterval) {
    if (index >= records_.size() || !records_[index].Loaded) return;
    const TVxPluginInit init = records_[index].Init;
    if (!init) return;
    Call call(*this, address(init));
    init(param, window, processInterval);
}

void PluginTable::free(std::string_view name) {
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].Loaded && records_[i].PluginName == name) return freeRecord(i);
    note([name] { return "Plugin \"" + std::string(name) + "\" is not loaded!"; });
}

void PluginTable::freeRecord(size_t index) {
    TPlugin& r = records_[index];
    r.Loaded = false;
    void* module = r.Module;
    const TVxPluginProc freeEntry = r.Free;
    // "Free" may change the table (load a plug-in, end a panel run): nothing
    // of the record is used after it.
    std::string name;
    try {
        name = r.PluginName;
    } catch (...) {
    }
    if (freeEntry) {
        Call call(*this, address(freeEntry));
        freeEntry();
    }
    system_.forget(module);
    if (!pluginCodeRunning(module)) return unload(module, name);
    try {
        pending_.push_back({module, std::move(name)});
    } catch (...) {
        // Without memory to remember it the library stays loaded: never
        // unloaded under the code that runs now.
    }
}

void PluginTable::unload(void* module, const std::string& name) noexcept {
    if (system_.unload(module))
        note([&name] { return "Plugin \"" + name + "\" has been freed properly."; });
    else
        note([&name] { return "Error unloading plugin \"" + name + "\"!"; });
}

PluginTable::Call::Call(PluginTable& t, const void* procedure) noexcept : t_(t) {
    try {
        t_.running_.push_back(procedure);
        recorded_ = true;
    } catch (...) {
        ++t_.unrecorded_;  // counted still: a call of unknown code defers every unload
    }
}

PluginTable::Call::~Call() {
    if (recorded_)
        t_.running_.pop_back();
    else
        --t_.unrecorded_;
    if (t_.running_.empty() && t_.unrecorded_ == 0) t_.unloadPending();
}

bool PluginTable::pluginCodeRunning(void* freeing) const noexcept {
    if (unrecorded_ > 0) return true;
    // A few calls deep at most, checked only when a plug-in is freed.
    for (const void* procedure : running_) {
        if (system_.contains(freeing, procedure)) return true;
        for (const TPlugin& r : records_)
            if (r.Loaded && system_.contains(r.Module, procedure)) return true;
        for (const PendingUnload& p : pending_)
            if (system_.contains(p.module, procedure)) return true;
    }
    return false;
}

void PluginTable::unloadPending() noexcept {
    while (!pending_.empty()) {
        PendingUnload p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        unload(p.module, p.name);
    }
}

const TPlugin* PluginTable::findIgnoringCase(std::string_view name) const {
    for (const TPlugin& r : records_)
        if (equalIgnoringCase(r.PluginName, name)) return &r;
    return nullptr;
}

bool PluginTable::isLoaded(std::string_view name) const {
    const TPlugin* r = findIgnoringCase(name);
    return r && r->Loaded;
}

void* PluginTable::handle(std::string_view name) const {
    const TPlugin* r = findIgnoringCase(name);
    return r ? r->Module : nullptr;
}

// Plug-ins may load or free plug-ins, or end a panel-mode run, from inside
// their calls: the pass reaches only the records that were there when it
// began and are still loaded when their turn comes, and never holds a
// reference into the table across a call.
void PluginTable::callEach(TVxPluginProc TPlugin::*entry) {
    const size_t count = records_.size();
    for (size_t i = 0; i < count && i < records_.size(); ++i) {
        const TPlugin& r = records_[i];
        const TVxPluginProc fn = r.*entry;
        if (r.Loaded && fn) {
            Call call(*this, address(fn));
            fn();
        }
    }
}

void PluginTable::process() { callEach(&TPlugin::Process); }
void PluginTable::drawPre() { callEach(&TPlugin::DrawPre); }
void PluginTable::drawPost() { callEach(&TPlugin::DrawPost); }

void PluginTable::onMessage(const TVxMessage& message) {
    const size_t count = records_.size();
    for (size_t i = 0; i < count && i < records_.size(); ++i) {
        const TPlugin& r = records_[i];
        const TVxPluginOnMessage fn = r.OnMessage;
        if (r.Loaded && fn) {
            const TVxMessage copy = message;  // what one plug-in does to it, the next does not see
            Call call(*this, address(fn));
            fn(&copy);
        }
    }
}

void PluginTable::freeAll() {
    // A plug-in's "Free" may load another one: it is freed in this pass too.
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].Loaded) freeRecord(i);
    records_.clear();
}

}  // namespace vx

// Host timers that count game time in whole process steps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vornix.h"

namespace vx {

class TimerTable {
public:
    struct Timer {
        bool enabled = true;
        int32_t interval = 0;
        int32_t elapsed = 0;
        TVxProc proc = nullptr;
    };

    int32_t add(TVxProc proc, int32_t interval);
    void setEnabled(int32_t handle, bool enabled);
    void setInterval(int32_t handle, int32_t interval);
    // Advances every enabled timer by one process step and calls those that
    // are due, each through call(proc). Timers added by a called procedure
    // wait for the next step.
    template <typename Call>
    void step(int32_t processInterval, Call&& call);
    void step(int32_t processInterval) {
        step(processInterval, [](TVxProc proc) { proc(); });
    }
    // Lets go of every procedure for which `inModule` holds: its timer stays
    // in the table (handles never move) but never fires again.
    void forget(const std::function<bool(const void*)>& inModule);
    void clear() { timers_.clear(); }
    size_t size() const { return timers_.size(); }
    const Timer* find(int32_t handle) const;

private:
    Timer* at(int32_t handle);
    std::vector<Timer> timers_;
};

template <typename Call>
void TimerTable::step(int32_t processInterval, Call&& call) {
    // Index, not iterator: a procedure may add timers (and so grow the table).
    const size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        if (!timers_[i].enabled) continue;
        timers_[i].elapsed += processInterval;
        if (timers_[i].elapsed >= timers_[i].interval) {
            timers_[i].elapsed = 0;
            if (TVxProc proc = timers_[i].proc) call(proc);
        }
    }
}

}  // namespace vx

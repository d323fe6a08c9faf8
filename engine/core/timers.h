// Host timers that count game time in whole process steps.
#pragma once

#include <cstdint>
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
    // are due. Timers added by a called procedure wait for the next step.
    void step(int32_t processInterval);
    void clear() { timers_.clear(); }
    size_t size() const { return timers_.size(); }
    const Timer* find(int32_t handle) const;

private:
    Timer* at(int32_t handle);
    std::vector<Timer> timers_;
};

}  // namespace vx

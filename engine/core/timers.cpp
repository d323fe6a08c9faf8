/*
 * Keeps host timers in a growing table whose indexes serve as handles; entries are never removed
 * singly, so a handle stays valid until the table is cleared, and unknown handles are ignored.
 */
#include "core/timers.h"

namespace vx {

int32_t TimerTable::add(TVxProc proc, int32_t interval) {
    timers_.push_back(Timer{true, interval, 0, proc});
    return static_cast<int32_t>(timers_.size() - 1);
}

TimerTable::Timer* TimerTable::at(int32_t handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= timers_.size()) return nullptr;
    return &timers_[static_cast<size_t>(handle)];
}

const TimerTable::Timer* TimerTable::find(int32_t handle) const {
    return const_cast<TimerTable*>(this)->at(handle);
}

void TimerTable::setEnabled(int32_t handle, bool enabled) {
    if (Timer* t = at(handle)) t->enabled = enabled;
}

void TimerTable::setInterval(int32_t handle, int32_t interval) {
    if (Timer* t = at(handle)) t->interval = interval;
}

void TimerTable::step(int32_t processInterval) {
    // Index, not iterator: a procedure may add timers (and so grow the table).
    const size_t count = timers_.size();
    // The second test ends the loop if a procedure clears the table.
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        if (!timers_[i].enabled) continue;
        timers_[i].elapsed += processInterval;
        if (timers_[i].elapsed >= timers_[i].interval) {
            // Overshoot is dropped: interval 50 with steps of 20 fires every 60.
            timers_[i].elapsed = 0;
            if (TVxProc proc = timers_[i].proc) proc();
        }
    }
}

}  // namespace vx

/*
 * Keeps timers in a vector whose indices are the handles, so entries are switched off rather than
 * erased. The setters go through at() and ignore a handle outside the table.
 */
#include "core/timers.h"

namespace vx {

int32_t TimerTable::add(TVxProc proc, int32_t interval) {
    timers_.push_back(Timer{true, interval, 0, proc});
    return static_cast<int32_t>(timers_.size() - 1);
}

// The pointer holds only until add() grows the vector or clear() empties it.
TimerTable::Timer* TimerTable::at(int32_t handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= timers_.size()) return nullptr;
    return &timers_[static_cast<size_t>(handle)];
}

const TimerTable::Timer* TimerTable::find(int32_t handle) const {
    return const_cast<TimerTable*>(this)->at(handle);
}

void TimerTable::setEnabled(int32_t handle, bool enabled) {
    // The elapsed count is kept, so a re-enabled timer resumes where it stopped.
    if (Timer* t = at(handle)) t->enabled = enabled;
}

void TimerTable::setInterval(int32_t handle, int32_t interval) {
    if (Timer* t = at(handle)) t->interval = interval;
}

void TimerTable::forget(const std::function<bool(const void*)>& inModule) {
    for (Timer& t : timers_)
        if (t.proc && inModule(reinterpret_cast<const void*>(t.proc))) {
            t.proc = nullptr;
            t.enabled = false;
        }
}

}  // namespace vx

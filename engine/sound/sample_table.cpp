/*
 * Keeps samples in a vector whose positions are their indexes, so freeing one never moves another.
 * Adding may reallocate the vector, so record pointers from slot or sample must not be kept across
 * it.
 */
#include "sound/sample_table.h"

#include <algorithm>
#include <climits>

namespace vx {

int32_t SampleTable::add(WavSound&& sound) {
    int32_t index = static_cast<int32_t>(slots_.size());
    if (!freeSlots_.empty()) {
        index = freeSlots_.top();
        freeSlots_.pop();
    } else {
        slots_.emplace_back();
    }
    SampleRecord& r = slots_[static_cast<size_t>(index)];
    r = SampleRecord{};
    r.used = true;
    r.rate = sound.rate;
    r.bits = sound.bits;
    r.stereo = sound.channels == 2;
    r.seconds = sound.seconds;
    // Taken before the move below empties pcm; the count is capped at INT32_MAX.
    r.size = static_cast<int32_t>(std::min<size_t>(sound.pcm.size(), INT32_MAX));
    r.data = std::move(sound.pcm);
    return index;
}

platform::AudioBuffer* SampleTable::free(int32_t index) {
    SampleRecord* r = sample(index);
    if (!r) return nullptr;
    platform::AudioBuffer* buffer = r->buffer;
    r->used = false;
    r->buffer = nullptr;
    r->data = {};
    // Free slots before the last stay: of slots 0 to 2, freeing 1 then 2 leaves two, and the next
    // add reuses 1.
    if (static_cast<size_t>(index) == slots_.size() - 1)
        slots_.pop_back();
    else
        freeSlots_.push(index);
    return buffer;
}

void SampleTable::clear() {
    slots_.clear();
    freeSlots_ = {};
}

SampleRecord* SampleTable::slot(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
    return &slots_[static_cast<size_t>(index)];
}

SampleRecord* SampleTable::sample(int32_t index) {
    SampleRecord* r = slot(index);
    return r && r->used ? r : nullptr;
}

int32_t SampleTable::volumeFromPercent(uint8_t percent) {
    // 100 gives 0, 75 gives -2500, 0 gives -10000; 150 is capped to 100 first.
    return (std::min<int32_t>(percent, 100) - 100) * 100;
}

}  // namespace vx

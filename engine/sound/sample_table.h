// The sample table: loaded WAV samples by index, free slots reused from the
// front, the table shrinking only when its last slot is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "sound/wav_reader.h"

namespace vx {

namespace platform {
struct AudioBuffer;
}

struct SampleRecord {
    bool used = false;
    uint32_t rate = 0;
    uint16_t bits = 0;
    bool stereo = false;
    int32_t seconds = 0;
    int32_t volume = 0;  // hundredths of a decibel: 0 full volume, -10000 silence
    double x = 0, y = 0, z = 0;
    int32_t size = 0;           // PCM bytes
    std::vector<uint8_t> data;  // the PCM, kept to upload again to a new device
    platform::AudioBuffer* buffer = nullptr;  // shared by every play of the sample
};

class SampleTable {
public:
    // Stores the sound in the first free slot, or a new one at the end.
    int32_t add(WavSound&& sound);
    // Empties a used slot and hands back its buffer for the caller to release
    // (null when it had none). Other indexes are ignored.
    platform::AudioBuffer* free(int32_t index);
    // The slot at an index inside the table, used or not; null outside it.
    SampleRecord* slot(int32_t index);
    // The slot when it holds a sample.
    SampleRecord* sample(int32_t index);
    size_t size() const { return slots_.size(); }
    void clear();

    // DirectSound's attenuation for a volume of 0 to 100 percent; more than 100 is full volume.
    static int32_t volumeFromPercent(uint8_t percent);

private:
    std::vector<SampleRecord> slots_;
    // The free slots below the last, smallest first: a load takes the first
    // free slot without looking at the others.
    std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>> freeSlots_;
};

}  // namespace vx

// Reading WAV samples as the engine always has: the format fields of a
// canonical 44-byte header, then the "data" chunk found by scanning byte by
// byte. Nothing else of the file is consulted; the sound is taken as PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct WavSound {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    // Whole seconds from the canonical header's data size, plus one: it only
    // sized the play buffer and now only shows in the log.
    int32_t seconds = 0;
    std::vector<uint8_t> pcm;
};

enum class WavError {
    None,
    NoData,             // no "data" chunk (or not even a header)
    DataPastEnd,        // the chunk's size runs past the end of the file
    UnplayableFormat,   // not 1 or 2 channels of 8 or 16 bits at a positive rate
};

WavError readWav(const uint8_t* bytes, size_t size, WavSound* sound);

// The log line for a failed load; `name` is the file or the package entry.
std::string wavErrorText(WavError error, const std::string& name, const WavSound& header);

}  // namespace vx

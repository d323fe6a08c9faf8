// The MIDI music sniffer: a Standard MIDI File, or the "data" chunk of a RIFF
// "RMID" file, found in any bytes without reading past them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sdl/audio_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<std::vector<uint8_t>> smf = vx::platform::midiFileContents(data, size);
    if (smf && (smf->size() < 14 || std::memcmp(smf->data(), "MThd", 4) != 0)) __builtin_trap();
    return 0;
}

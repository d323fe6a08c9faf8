// WAV samples: any bytes either fail with a reason or yield PCM that lies
// inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sound/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::WavSound sound;
    vx::WavError error = vx::readWav(data, size, &sound);
    if (error == vx::WavError::None) {
        if (sound.pcm.size() + 32 > size) std::abort();  // "data" is found at offset 24 at the earliest
        if (sound.channels < 1 || sound.channels > 2 || sound.seconds < 1) std::abort();
    } else {
        (void)vx::wavErrorText(error, "fuzz.wav", sound);
    }
    return 0;
}

/*
 * Turns the bytes of a WAV file into format fields and a copy of its PCM, or an error that can be
 * worded for the log. The format comes from fixed header offsets, while the sound data is searched
 * for, so extra chunks before it are passed over.
 */
#include "sound/wav_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include "util/little_endian.h"

namespace vx {

namespace {

constexpr size_t kHeaderSize = 44;
constexpr size_t kScanStart = 24;

}  // namespace

WavError readWav(const uint8_t* bytes, size_t size, WavSound* sound) {
    if (size < kHeaderSize) return WavError::NoData;
    // The fields are stored before they are checked, because wavErrorText prints them for an
    // unplayable format.
    sound->channels = readLE16(bytes + 22);
    sound->rate = readLE32(bytes + 24);
    sound->bits = readLE16(bytes + 34);
    const bool playable = (sound->channels == 1 || sound->channels == 2) && (sound->bits == 8 || sound->bits == 16) &&
                          sound->rate > 0 && sound->rate <= INT32_MAX;
    if (!playable) return WavError::UnplayableFormat;

    // The checks above keep this at 1 or more, so the division holds. Mono 16-bit at 22050 Hz
    // gives 44100; a data size of 88200 then gives 2 + 1 = 3 seconds.
    const uint64_t bytesPerSecond = uint64_t{sound->channels} * sound->rate * sound->bits / 8;
    const uint64_t seconds = readLE32(bytes + 40) / bytesPerSecond + 1;
    sound->seconds = static_cast<int32_t>(std::min<uint64_t>(seconds, INT32_MAX));

    size_t p = kScanStart;
    while (p + 4 <= size && std::memcmp(bytes + p, "data", 4) != 0) ++p;
    if (p + 4 > size) return WavError::NoData;
    if (p + 8 > size) return WavError::DataPastEnd;
    const uint32_t length = readLE32(bytes + p + 4);
    // The check before keeps this subtraction from wrapping below zero. A length of 0 passes and
    // gives empty PCM.
    if (length > size - (p + 8)) return WavError::DataPastEnd;
    sound->pcm.assign(bytes + p + 8, bytes + p + 8 + length);
    return WavError::None;
}

std::string wavErrorText(WavError error, const std::string& name, const WavSound& header) {
    switch (error) {
        case WavError::None:
            return {};
        case WavError::NoData:
            return "Sound \"" + name + "\" has no data chunk.";
        case WavError::DataPastEnd:
            return "Sound \"" + name + "\" is cut short: its data chunk runs past the end of the file.";
        case WavError::UnplayableFormat:
            return "Sound \"" + name + "\" cannot be played: " + std::to_string(header.channels) + " channels, " +
                   std::to_string(header.rate) + " Hz, " + std::to_string(header.bits) + " bits.";
    }
    return {};
}

}  // namespace vx

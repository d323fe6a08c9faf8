// WAV files made by the tests: a canonical 44-byte header with a data chunk,
// optionally with extra chunks in between or a data size that lies.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::test {

inline void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

inline void putText(std::vector<uint8_t>& out, const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
}

struct WavFormat {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::string extraChunk;         // bytes of a "LIST" chunk put before "data"
    int64_t declaredDataSize = -1;  // the data chunk's size field; -1: the real size
};

inline std::vector<uint8_t> makeWav(const WavFormat& wavFormat, const std::vector<uint8_t>& pcm) {
    const uint32_t blockAlign = wavFormat.channels * wavFormat.bits / 8;
    const uint32_t dataSize = wavFormat.declaredDataSize >= 0 ? static_cast<uint32_t>(wavFormat.declaredDataSize)
                                                         : static_cast<uint32_t>(pcm.size());
    std::vector<uint8_t> out;
    putText(out, "RIFF");
    putU32(out, static_cast<uint32_t>(36 + pcm.size() + (wavFormat.extraChunk.empty() ? 0 : 8 + wavFormat.extraChunk.size())));
    putText(out, "WAVE");
    putText(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, wavFormat.channels);
    putU32(out, wavFormat.rate);
    putU32(out, wavFormat.rate * blockAlign);
    putU16(out, blockAlign);
    putU16(out, wavFormat.bits);
    if (!wavFormat.extraChunk.empty()) {
        putText(out, "LIST");
        putU32(out, static_cast<uint32_t>(wavFormat.extraChunk.size()));
        out.insert(out.end(), wavFormat.extraChunk.begin(), wavFormat.extraChunk.end());
    }
    putText(out, "data");
    putU32(out, dataSize);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// 16-bit signed samples as little-endian bytes.
inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) putU16(out, static_cast<uint16_t>(s));
    return out;
}

// A mono 16-bit sine: `frames` samples of `amplitude` (0..1) at `hz`.
inline std::vector<int16_t> sine(int frames, int rate, double hz, double amplitude) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

}  // namespace vx::test

/*
 * Builds each sound in memory as the complete bytes of a WAV file. Every sample is computed on its
 * own from its time, brought to 16 bits by `clip`, and the finished vector gets its header from
 * `wav`. Nothing is random or kept between calls, so a sound comes out the same each time.
 */
#include "demo_sounds.h"

#include <cmath>
#include <cstdint>
#include <vector>
#include "util/little_endian.h"

namespace vx::demo {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

std::string wav(const std::vector<int16_t>& samples, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    vx::appendLE32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    vx::appendLE32(s, 16);
    vx::appendLE16(s, 1);  // PCM
    vx::appendLE16(s, static_cast<uint32_t>(channels));
    vx::appendLE32(s, kRate);
    vx::appendLE32(s, static_cast<uint32_t>(kRate * channels * 2));
    vx::appendLE16(s, static_cast<uint32_t>(channels * 2));
    vx::appendLE16(s, 16);
    s += "data";
    vx::appendLE32(s, dataBytes);
    for (int16_t v : samples) vx::appendLE16(s, static_cast<uint16_t>(v));
    return s;
}

// Clamping comes first because a larger value would not fit int16_t: 1.5 gives 32767, -1.5 gives
// -32767.
int16_t clip(double v) { return static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0)); }

}  // namespace

std::string hornWav() {
    // A locomotive's horn: two reedy tones a minor third apart, swelling in
    // and fading out.
    const int n = kRate * 6 / 5;
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The 1.2 is the length that `n` sets (26460 samples), so the two change together. At t =
        // 1.075 the fade has reached 0.5.
        const double envelope = std::fmin(1.0, t / 0.08) * std::fmin(1.0, (1.2 - t) / 0.25);
        double v = 0;
        for (double f : {311.1, 370.0})
            for (int h = 1; h <= 4; ++h) v += std::sin(kTwoPi * f * h * t) / (h * 1.6);
        out[static_cast<size_t>(i)] = clip(0.22 * envelope * v);
    }
    return wav(out, 1);
}

std::string musicWav() {
    // An arpeggio over four chords, a quarter note each beat at 120 beats a
    // minute, bass on the left and melody a little to the right.
    const double chords[4][3] = {{261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6},
                                 {196.0, 246.9, 293.7}};
    const double beat = 0.25;
    const int n = kRate * 8;
    std::vector<int16_t> out(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // At t = 2.6 the step is 10 and `inBeat` 0.1: second chord, second note, doubled to 523.2
        // Hz.
        const int step = static_cast<int>(t / beat);
        const double inBeat = t - step * beat;
        const double* chord = chords[(step / 8) % 4];
        const double note = chord[step % 3] * 2.0;
        // Without the 5 ms rise a note could start mid-wave at full strength and click.
        const double decay = std::exp(-inBeat * 9.0) * std::fmin(1.0, inBeat / 0.005);
        const double melody = std::sin(kTwoPi * note * t) * decay;
        const double bass = std::sin(kTwoPi * chord[0] / 2.0 * t) * 0.6;
        out[static_cast<size_t>(i) * 2] = clip(0.25 * (bass + 0.5 * melody));
        out[static_cast<size_t>(i) * 2 + 1] = clip(0.25 * (0.4 * bass + melody));
    }
    return wav(out, 2);
}

}  // namespace vx::demo

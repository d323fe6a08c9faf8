// A test fixture whose engine plays into memory: the engine's sound uses a
// loopback device, and render() mixes what it plays into stereo floats. The
// test runs in a fresh directory where the engine log lands.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "platform/platform.h"
#include "test_support/resource_test_support.h"
#include "test_support/wav_file.h"
#include "vornix.h"

namespace vx::test {

inline constexpr int kRate = 48000;

// Stereo frames as rendered: left, right, left, ...
struct Heard {
    std::vector<float> samples;

    int frames() const { return static_cast<int>(samples.size() / 2); }
    float at(int frame, int channel) const { return samples[static_cast<size_t>(2 * frame + channel)]; }

    float peak(int channel, int begin = 0, int end = -1) const {
        float p = 0;
        for (int i = begin; i < (end < 0 ? frames() : end); ++i) p = std::max(p, std::fabs(at(i, channel)));
        return p;
    }
    float rms(int channel, int begin = 0, int end = -1) const {
        end = end < 0 ? frames() : end;
        double sum = 0;
        for (int i = begin; i < end; ++i) sum += double{at(i, channel)} * at(i, channel);
        return end > begin ? static_cast<float>(std::sqrt(sum / (end - begin))) : 0.0f;
    }
    // First and one past the last frame where either channel is above the threshold; -1 when silent.
    int firstSound(float threshold = 1e-4f) const {
        for (int i = 0; i < frames(); ++i)
            if (std::fabs(at(i, 0)) > threshold || std::fabs(at(i, 1)) > threshold) return i;
        return -1;
    }
    int endOfSound(float threshold = 1e-4f) const {
        for (int i = frames() - 1; i >= 0; --i)
            if (std::fabs(at(i, 0)) > threshold || std::fabs(at(i, 1)) > threshold) return i + 1;
        return -1;
    }
    int soundLength(float threshold = 1e-4f) const {
        int first = firstSound(threshold);
        return first < 0 ? 0 : endOfSound(threshold) - first;
    }
    bool silent() const { return firstSound(1e-6f) < 0; }
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioDevice* device = platform::openLoopbackAudioDevice(kRate);
        ASSERT_NE(device, nullptr);
        engine().sound.useDevice(device);
        DirectSoundInit();
        ASSERT_TRUE(engine().sound.initialised());
    }
    void TearDown() override { engine().sound.useDevice(nullptr); }

    Heard render(int frames) {
        Heard h;
        h.samples.resize(static_cast<size_t>(2 * frames));
        platform::renderAudio(engine().sound.device(), h.samples.data(), frames);
        return h;
    }

    std::string writeWav(const std::string& name, const WavFormat& wavFormat, const std::vector<uint8_t>& pcm) {
        std::vector<uint8_t> bytes = makeWav(wavFormat, pcm);
        writeFileBytes(work.path(name), std::string(bytes.begin(), bytes.end()));
        return name;
    }

    // A mono 16-bit sample at 48 kHz: a square wave of `level` (0..1) with a
    // period of 48 frames, so every frame of it sounds.
    int32_t loadSquare(const std::string& name, int frames, double level = 0.5) {
        std::vector<int16_t> pcm(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            pcm[static_cast<size_t>(i)] = static_cast<int16_t>((i / 24 % 2 ? -1 : 1) * std::lround(32767 * level));
        WavFormat wavFormat;
        wavFormat.rate = kRate;
        return LoadSample(writeWav(name, wavFormat, pcm16(pcm)).c_str(), 0, "");
    }

    size_t countInLog(const std::string& line) const {
        const std::string log = work.log(), needle = line + "\r\n";
        size_t n = 0;
        for (size_t p = log.find(needle); p != std::string::npos; p = log.find(needle, p + 1))
            if (p == 0 || log[p - 1] == '\n') ++n;
        return n;
    }

    WorkDir work;
};

}  // namespace vx::test

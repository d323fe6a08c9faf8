// The sample table's per-sample costs at 1,000 and 30,000 samples: freeing
// a sample, the shutdown's teardown of every sample, and a play while a
// freed sample still sounds. Each is one slot of the table, so the cost per
// sample at 30,000 must stay within 1.5 of the cost at 1,000 (the ratio
// lines). Everything plays on a loopback device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/hooks.h"
#include "platform/platform.h"
#include "test_support/temp_dir.h"
#include "test_support/wav_file.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRate = 48000;
constexpr int kPlays = 200;
const int kCounts[] = {1000, 30000};

using Clock = std::chrono::steady_clock;

vx::platform::AudioDevice* openLoopback() { return vx::platform::openLoopbackAudioDevice(kRate); }

std::string writeWav(const std::string& name, int frames) {
    static vx::test::TempDir dir;
    vx::test::WavFormat wavFormat;
    wavFormat.rate = kRate;
    std::vector<uint8_t> wav = vx::test::makeWav(wavFormat, vx::test::pcm16(vx::test::sine(frames, kRate, 1000, 0.5)));
    const std::string path = dir.path(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    return path;
}

const std::string& clickFile() {
    static const std::string path = writeWav("click.wav", 48);  // 1 ms
    return path;
}

const std::string& longFile() {
    static const std::string path = writeWav("long.wav", 10 * kRate);
    return path;
}

// A fresh sound with `count` samples loaded (and uploaded to its device).
bool freshTable(int count) {
    vx::EngineContext& e = vx::engine();
    e.settings.logEnabled = false;
    e.sound.setDeviceOpener(openLoopback);
    vx::hooks::shutdownSound();
    DirectSoundInit();
    for (int i = 0; i < count; ++i)
        if (LoadSample(clickFile().c_str(), 0, "") != i) return false;
    return e.sound.initialised();
}

void drain() {
    static std::vector<float> out(2 * 1024);
    vx::platform::renderAudio(vx::engine().sound.device(), out.data(), 1024);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Nanoseconds per sample of `measure` over rounds, each on a fresh table.
template <typename Measure>
void perSample(benchmark::State& state, const char* counter, Measure measure) {
    const int count = static_cast<int>(state.range(0));
    std::vector<double> perSampleNs;
    for (auto _ : state) {
        if (!freshTable(count)) return state.SkipWithError("no loopback device");
        const double seconds = measure(count);
        state.SetIterationTime(seconds);
        perSampleNs.push_back(seconds * 1e9 / count);
    }
    state.counters[std::string(counter) + std::to_string(count)] = median(perSampleNs);
}

// FreeSample of every sample, from the front (no slot is the table's last
// but the final one).
void BM_FreeSample(benchmark::State& state) {
    perSample(state, "free_ns_", [](int count) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) FreeSample(i);
        return std::chrono::duration<double>(Clock::now() - start).count();
    });
}

// The shutdown's sound teardown with every sample loaded.
void BM_ShutdownTeardown(benchmark::State& state) {
    perSample(state, "shutdown_ns_", [](int count) {
        PlaySample(count / 2);
        const auto start = Clock::now();
        vx::hooks::shutdownSound();
        return std::chrono::duration<double>(Clock::now() - start).count();
    });
}

// Plays of one click while a freed sample's voice still sounds; the cost per
// play (the table's size is what differs).
void BM_PlayWhileAFreedSampleSounds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<double> perPlayNs;
    for (auto _ : state) {
        if (!freshTable(count)) return state.SkipWithError("no loopback device");
        const int32_t freed = LoadSample(longFile().c_str(), 0, "");
        PlaySample(freed);
        FreeSample(freed);
        double seconds = 0;
        for (int round = 0; round < 10; ++round) {
            const auto start = Clock::now();
            for (int i = 0; i < kPlays; ++i) PlaySample(count / 2);
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            drain();  // the clicks end; the freed sound goes on
        }
        state.SetIterationTime(seconds);
        perPlayNs.push_back(seconds * 1e9 / (10 * kPlays));
    }
    state.counters["play_ns_" + std::to_string(count)] = median(perPlayNs);
}

void counts(benchmark::internal::Benchmark* b) {
    for (int n : kCounts) b->Arg(n);
    b->UseManualTime()->Iterations(7)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FreeSample)->Apply(counts);
BENCHMARK(BM_ShutdownTeardown)->Apply(counts);
BENCHMARK(BM_PlayWhileAFreedSampleSounds)->Apply(counts);

void printRatio(const vx::bench::RatioReporter& reporter, const char* counter, const char* what) {
    const double small = reporter.counter(std::string(counter) + std::to_string(kCounts[0]));
    const double large = reporter.counter(std::string(counter) + std::to_string(kCounts[1]));
    if (small > 0 && large > 0)
        std::printf("%s ratio per sample %d/%d: %.3f (%.0f ns against %.0f ns; target <= 1.5)\n", what, kCounts[1],
                    kCounts[0], large / small, large, small);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "free_ns_", "FreeSample");
    printRatio(reporter, "shutdown_ns_", "Sound shutdown");
    printRatio(reporter, "play_ns_", "PlaySample beside a freed sound");
    vx::engine().sound.useDevice(nullptr);
    vx::engine().sound.setDeviceOpener(nullptr);
    benchmark::Shutdown();
    return 0;
}

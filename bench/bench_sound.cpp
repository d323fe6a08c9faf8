// PlaySample against the same plays made directly with OpenAL on a prepared
// buffer: 1,000 plays of a short sample at a volume and a position, on the
// same loopback device, reported as the ratio engine / raw (target: at most
// 1.5). Between batches the device renders until every play has ended, so
// each batch starts with idle voices, as a running game's would.
#include <AL/al.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/context.h"
#include "platform/platform.h"
#include "test_support/temp_dir.h"
#include "test_support/wav_file.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

constexpr int kPlays = 1000;
constexpr int kRate = 48000;
constexpr int kSampleFrames = 48;  // 1 ms: the plays end within one rendered slice

struct Setup {
    int32_t sample = -1;
    ALuint buffer = 0;
    std::vector<ALuint> sources;
    bool ok = false;
};

Setup& setup() {
    static Setup s = [] {
        Setup made;
        vx::platform::AudioDevice* device = vx::platform::openLoopbackAudioDevice(kRate);
        if (!device) return made;
        vx::engine().settings.logEnabled = false;
        vx::engine().sound.useDevice(device);
        DirectSoundInit();

        vx::test::WavFormat wavFormat;
        wavFormat.rate = kRate;
        std::vector<uint8_t> pcm = vx::test::pcm16(vx::test::sine(kSampleFrames, kRate, 1000, 0.5));
        std::vector<uint8_t> wav = vx::test::makeWav(wavFormat, pcm);
        static vx::test::TempDir dir;
        const std::string path = dir.path("click.wav");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
        made.sample = LoadSample(path.c_str(), 0, "");
        SetSampleVolume(made.sample, 80);
        SetSample3DPosition(made.sample, -1.0, 0.5, 2.0);

        alGenBuffers(1, &made.buffer);
        alBufferData(made.buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size()), kRate);
        made.sources.resize(kPlays);
        alGenSources(kPlays, made.sources.data());
        made.ok = made.sample >= 0 && alGetError() == AL_NO_ERROR;
        return made;
    }();
    return s;
}

// Lets every play end.
void drain() {
    static std::vector<float> out(2 * 1024);
    vx::platform::renderAudio(vx::engine().sound.device(), out.data(), 1024);
}

void engineBatch(const Setup& s) {
    for (int i = 0; i < kPlays; ++i) PlaySample(s.sample);
}

// What PlaySample amounts to, written directly: a voice per play, the
// buffer, the position (turned to OpenAL's frame), the gain, play.
void rawBatch(const Setup& s) {
    const float gain = 0.1f;  // volume 80: -20 dB
    for (int i = 0; i < kPlays; ++i) {
        const ALuint source = s.sources[static_cast<size_t>(i)];
        alSourcei(source, AL_BUFFER, static_cast<ALint>(s.buffer));
        alSource3f(source, AL_POSITION, -1.0f, 0.5f, -2.0f);
        alSourcef(source, AL_GAIN, gain);
        alSourcePlay(source);
    }
}

template <void (*Batch)(const Setup&)>
void BM_Plays(benchmark::State& state) {
    const Setup& s = setup();
    if (!s.ok) return state.SkipWithError("no loopback device");
    for (auto _ : state) {
        Batch(s);
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlays);
}

// The ratio: batches of both kinds in alternation, so that whatever else the
// machine does falls on both alike; the median of the rounds' ratios.
void BM_EngineOverRaw(benchmark::State& state) {
    const Setup& s = setup();
    if (!s.ok) return state.SkipWithError("no loopback device");
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    bool engineFirst = true;
    for (auto _ : state) {
        double engineTime = 0, rawTime = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool throughEngine = (pass == 0) == engineFirst;
            const auto start = Clock::now();
            throughEngine ? engineBatch(s) : rawBatch(s);
            (throughEngine ? engineTime : rawTime) = std::chrono::duration<double>(Clock::now() - start).count();
            drain();
        }
        engineFirst = !engineFirst;
        ratios.push_back(engineTime / rawTime);
        state.SetIterationTime(engineTime + rawTime);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["engine_over_raw"] = ratios[ratios.size() / 2];
}

BENCHMARK_TEMPLATE(BM_Plays, engineBatch)->Name("BM_PlaySample1000")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Plays, rawBatch)->Name("BM_RawOpenAL1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOverRaw)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.counter("engine_over_raw") > 0)
        std::printf("PlaySample ratio engine/raw: %.3f (target <= 1.5)\n", reporter.counter("engine_over_raw"));
    vx::engine().sound.useDevice(nullptr);
    benchmark::Shutdown();
    return 0;
}

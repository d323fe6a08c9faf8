// Sound through a whole engine run, from a host that binds the sound
// exports by name: on OpenAL's null device (no sound card needed) and with
// no device at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "host/host_harness.h"
#include "test_support/wav_file.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

struct SoundApi {
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(void, DirectSoundInit)
    VX_FN(int32_t, LoadSample, const char*, vx_bool, const char*)
    VX_FN(void, PlaySample, int32_t)
    VX_FN(void, PlayMusic, const char*, vx_bool)
    VX_FN(vx_bool, IsMusicPlaying)
#undef VX_FN
    void bind(Vornix& vx) {
        vx.bind(DirectSoundInit, "DirectSoundInit");
        vx.bind(LoadSample, "LoadSample");
        vx.bind(PlaySample, "PlaySample");
        vx.bind(PlayMusic, "PlayMusic");
        vx.bind(IsMusicPlaying, "IsMusicPlaying");
    }
};

Vornix* api = nullptr;
SoundApi sound;

void VX_CALL playEverything() {
    sound.DirectSoundInit();
    sound.DirectSoundInit();  // once is enough; without a device it tries again
    const int32_t sample = sound.LoadSample("beep.wav", 0, "");
    fact("sample", sample);
    sound.PlaySample(sample);
    sound.PlayMusic("music.wav", 1);
    fact("musicPlaying", int{sound.IsMusicPlaying()});
}

void VX_CALL quit() { api->QuitEngine(); }

// Runs the engine for 1.5 s of game time, so that the one-second tick with
// the music check comes at least once, with the OpenAL drivers given.
HostRun runWithDrivers(const char* drivers) {
    return runHost(
        [drivers](Vornix& vx) {
            setenv("ALSOFT_DRIVERS", drivers, 1);  // read when sound is first used
            api = &vx;
            sound.bind(vx);
            vx.SetEngineInitParametrs(320, 240, 32, 60, false, false, false, true);
            vx.PleaseNoLogo();
            vx.RegProcedure(VX_CALLBACK_INIT, playEverything);
            vx.AddTimer(quit, 1500);
            vx.StartEngine();
        },
        [](const std::string& dir) {
            vx::test::WavFormat wavFormat;  // mono 16-bit 22050 Hz
            std::vector<uint8_t> beep = vx::test::makeWav(wavFormat, vx::test::pcm16(vx::test::sine(2205, 22050, 800, 0.5)));
            std::vector<uint8_t> music = vx::test::makeWav(wavFormat, vx::test::pcm16(vx::test::sine(6615, 22050, 300, 0.5)));
            std::ofstream(dir + "/beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(beep.data()), beep.size());
            std::ofstream(dir + "/music.wav", std::ios::binary)
                .write(reinterpret_cast<const char*>(music.data()), music.size());
        });
}

size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(SoundHostTest, PlaysOnTheDefaultDeviceAndClosesAtShutdown) {
    HostRun run = runWithDrivers("null");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["sample"], "0");
    EXPECT_EQ(run["musicPlaying"], "1");
    const std::vector<std::string> lines = run.logLines();
    EXPECT_EQ(count(lines, "Direct Sound has been initialized."), 1u) << run.log;
    const size_t loaded = indexOf(lines, "Sound \"beep.wav\" (~1 sec.) loaded successfully.");
    const size_t opened = indexOf(lines, "MCI device opened.");
    const size_t closed = indexOf(lines, "Direct Sound has been freed and closed.");
    EXPECT_LT(indexOf(lines, "Direct Sound has been initialized."), loaded);
    EXPECT_LT(loaded, opened);
    EXPECT_LT(opened, closed);
    ASSERT_LT(closed + 1, lines.size());
    EXPECT_EQ(lines[closed + 1].rfind("Avarage FPS:", 0), 0u);  // sound closes last but the display
}

TEST(SoundHostTest, WithoutADeviceSoundStaysOffAndTheEngineRunsOn) {
    HostRun run = runWithDrivers("none");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["sample"], "0");  // samples still load; they cannot play
    EXPECT_EQ(run["musicPlaying"], "0");
    const std::vector<std::string> lines = run.logLines();
    EXPECT_EQ(count(lines, "Failed to create IDirectSound object!"), 2u) << run.log;
    EXPECT_EQ(count(lines, "Error while openning MCI device!"), 1u);
    EXPECT_EQ(count(lines, "Direct Sound has been initialized."), 0u);
    EXPECT_EQ(count(lines, "Direct Sound has been freed and closed."), 0u);
    EXPECT_NE(lines.back().find("Engine Closed."), std::string::npos);
}

}  // namespace

// Samples as heard: length, volume, position, overlapping plays, freeing a
// sample that still sounds, loading from files and packages, shutdown.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "core/hooks.h"
#include "loopback_test.h"
#include "resources/qpk_format.h"

namespace {

using vx::engine;
using vx::test::Heard;
using vx::test::kRate;
using vx::test::WavFormat;

class SamplePlayback : public vx::test::LoopbackTest {};

TEST_F(SamplePlayback, PlayedSampleIsHeardForItsLengthOnTheRightChannels) {
    struct Case {
        const char* what;
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        int frames;
        int heardFrames;  // at 48 kHz
        int tolerance;    // resampler tails
    };
    const Case cases[] = {
        {"mono 16-bit at the device rate", 1, 48000, 16, 4800, 4800, 0},
        {"mono 16-bit at 24 kHz", 1, 24000, 16, 2400, 4800, 4},
        {"stereo 8-bit at 22050 Hz", 2, 22050, 8, 2205, 4800, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A tone on the left channel only (for stereo; mono is centred).
        std::vector<uint8_t> pcm;
        for (int i = 0; i < c.frames; ++i) {
            const bool high = i / 4 % 2 == 0;
            for (int ch = 0; ch < c.channels; ++ch) {
                const bool loud = ch == 0;
                if (c.bits == 8)
                    pcm.push_back(static_cast<uint8_t>(loud ? (high ? 192 : 64) : 128));
                else
                    vx::test::putU16(pcm, static_cast<uint16_t>(loud ? (high ? 16000 : -16000) : 0));
            }
        }
        WavFormat wavFormat;
        wavFormat.channels = c.channels;
        wavFormat.rate = c.rate;
        wavFormat.bits = c.bits;
        int32_t sample = LoadSample(writeWav("tone.wav", wavFormat, pcm).c_str(), 0, "");
        ASSERT_GE(sample, 0);
        PlaySample(sample);
        Heard h = render(2 * c.heardFrames);
        EXPECT_EQ(h.firstSound(), 0);
        EXPECT_NEAR(h.soundLength(), c.heardFrames, c.tolerance);
        if (c.channels == 2) {
            EXPECT_GT(h.peak(0), 0.3f);
            EXPECT_EQ(h.peak(1), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(h.peak(0), h.peak(1));
        }
        FreeSample(sample);
    }
}

TEST_F(SamplePlayback, VolumeSetsTheLevelOfTheNextPlays) {
    const int32_t s = loadSquare("square.wav", 4800);
    PlaySample(s);
    const float full = render(4800).peak(0);
    ASSERT_GT(full, 0.1f);

    const std::pair<int, float> cases[] = {{100, 1.0f}, {50, 0.0031623f}, {0, 0.0f}, {200, 1.0f}, {255, 1.0f}};
    for (auto [volume, gain] : cases) {
        SCOPED_TRACE(volume);
        SetSampleVolume(s, static_cast<uint8_t>(volume));
        PlaySample(s);
        EXPECT_NEAR(render(4800).peak(0), full * gain, full * gain * 0.01f + 1e-7f);
    }
    EXPECT_EQ(countInLog("Couldn't set volume of sample 0!"), 0u);

    // A sound already playing keeps the level it started with.
    SetSampleVolume(s, 100);
    PlaySample(s);
    Heard start = render(1000);
    SetSampleVolume(s, 0);
    Heard rest = render(3800);
    EXPECT_FLOAT_EQ(start.peak(0), full);
    EXPECT_FLOAT_EQ(rest.peak(0), full);
}

TEST_F(SamplePlayback, PositionMovesTheSoundBetweenTheChannels) {
    const int32_t s = loadSquare("square.wav", 4800);
    double x = 0, y = 0, z = 0;
    SetSample3DPosition(s, 1.25, -2.5, 1e10);
    GetSample3DPosition(s, &x, &y, &z);
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(z, 1e10);

    struct Case {
        const char* where;
        double x, y, z;
        int louder;  // channel: 0 left, 1 right, -1 neither
    };
    const Case cases[] = {
        {"left", -2, 0, 0, 0},    {"right", 2, 0, 0, 1},   {"ahead", 0, 0, 2, -1},
        {"behind", 0, 0, -2, -1}, {"left again", -2, 0, 0, 0},
        {"nowhere", NAN, 0, 0, -1},  // refused: the sound plays at the listener, not where the voice last was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SetSample3DPosition(s, c.x, c.y, c.z);
        PlaySample(s);
        Heard h = render(4800);
        const float left = h.rms(0), right = h.rms(1);
        ASSERT_GT(left + right, 0.01f);
        if (c.louder == 0) {
            EXPECT_LT(right, 0.1f * left);
        } else if (c.louder == 1) {
            EXPECT_LT(left, 0.1f * right);
        } else {
            EXPECT_NEAR(left, right, 0.01f * left);
        }
    }
    EXPECT_EQ(countInLog("Failed to set IDirectSound3D Position!"), 1u);

    // The z axis counts: two units ahead or behind is twice the reference
    // distance away (half the level at the listener), and a stereo mix
    // hears a source ahead louder than one as far behind.
    auto level = [&](double z) {
        SetSample3DPosition(s, 0, 0, z);
        PlaySample(s);
        return render(4800).rms(0);
    };
    const float atListener = level(0), ahead = level(2), behind = level(-2);
    EXPECT_NEAR(ahead, atListener / 2, atListener * 0.01f);
    EXPECT_LT(behind, 0.9f * ahead);
    EXPECT_GT(behind, 0.1f * ahead);
}

TEST_F(SamplePlayback, PlaysOverlapOnVoicesThatAreReusedOnceIdle) {
    const int32_t s = loadSquare("square.wav", 4800);
    PlaySample(s);
    const float single = render(1200).peak(0);
    PlaySample(s);  // 1200 frames later: in phase with the first (period 48)
    Heard h = render(9600);
    EXPECT_EQ(vx::platform::audioVoiceCount(engine().sound.device()), 2u);
    EXPECT_NEAR(h.peak(0, 0, 3600), 2 * single, 1e-4f);    // both
    EXPECT_NEAR(h.peak(0, 3600, 4800), single, 1e-4f);     // the second alone
    EXPECT_EQ(h.endOfSound(), 4800);

    PlaySample(s);
    PlaySample(s);
    render(100);
    EXPECT_EQ(vx::platform::audioVoiceCount(engine().sound.device()), 2u);
    PlaySample(s);
    EXPECT_EQ(vx::platform::audioVoiceCount(engine().sound.device()), 3u);
}

TEST_F(SamplePlayback, FreeingASoundingSampleLetsItFinish) {
    const int32_t s = loadSquare("square.wav", 4800);
    PlaySample(s);
    Heard before = render(1000);
    FreeSample(s);
    vx::hooks::musicRepeatCheck();  // the tick reclaims buffers whose plays have ended
    Heard after = render(8000);
    EXPECT_EQ(before.soundLength() + after.soundLength(), 4800);

    // The slot is free again; a new sample there plays its own sound.
    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(loadSquare("quiet.wav", 480, 0.1), s);
    PlaySample(s);
    Heard next = render(1000);
    EXPECT_EQ(next.soundLength(), 480);
    EXPECT_LT(next.peak(0), before.peak(0) / 2);
}

TEST_F(SamplePlayback, LoadingReportsSuccessAndEveryFailure) {
    WavFormat oneSecond;  // mono 16-bit 22050 Hz: 44100 bytes are one second
    writeWav("ok.wav", oneSecond, std::vector<uint8_t>(44100));
    std::vector<uint8_t> noData = vx::test::makeWav(oneSecond, std::vector<uint8_t>(64));
    noData[36] = 'D';
    vx::test::writeFileBytes(work.path("nodata.wav"), std::string(noData.begin(), noData.end()));
    WavFormat cut;
    cut.declaredDataSize = 1000;
    writeWav("cut.wav", cut, std::vector<uint8_t>(64));
    WavFormat deep;
    deep.bits = 24;
    writeWav("deep.wav", deep, std::vector<uint8_t>(60));

    struct Case {
        const char* file;
        int32_t result;
        const char* logLine;
    };
    const Case cases[] = {
        {"ok.wav", 0, "Sound \"ok.wav\" (~2 sec.) loaded successfully."},
        {"missing.wav", -1, "File not found \"missing.wav\"."},
        {"nodata.wav", -1, "Sound \"nodata.wav\" has no data chunk."},
        {"cut.wav", -1, "Sound \"cut.wav\" is cut short: its data chunk runs past the end of the file."},
        {"deep.wav", -1, "Sound \"deep.wav\" cannot be played: 1 channels, 22050 Hz, 24 bits."},
        // A file that exists but whose reading fails (even for root): the
        // process's memory from address 0.
        {"/proc/self/mem", -1, "Sound \"/proc/self/mem\" cannot be read."},
        {"OK.WAV", 1, "Sound \"OK.WAV\" (~2 sec.) loaded successfully."},  // any letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(LoadSample(c.file, 0, ""), c.result);
        EXPECT_EQ(countInLog(c.logLine), 1u) << work.log();
    }
    EXPECT_EQ(engine().sound.samples().size(), 2u);

    // Indexes outside the table change nothing and play nothing.
    double x = 7, y = 8, z = 9;
    for (int32_t bad : {-1, 2, 1000}) {
        SetSampleVolume(bad, 50);
        SetSample3DPosition(bad, 1, 2, 3);
        GetSample3DPosition(bad, &x, &y, &z);
        PlaySample(bad);
        FreeSample(bad);
    }
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(engine().sound.samples().size(), 2u);
    EXPECT_TRUE(render(2000).silent());
}

TEST_F(SamplePlayback, ASampleLoadedBeforeDirectSoundInitPlaysOnceTheDeviceExists) {
    engine().sound.useDevice(vx::platform::openLoopbackAudioDevice(kRate));  // not initialised yet
    ASSERT_FALSE(engine().sound.initialised());
    const int32_t s = loadSquare("early.wav", 4800);
    ASSERT_EQ(s, 0);
    PlaySample(s);  // no sound before DirectSoundInit
    EXPECT_TRUE(render(4800).silent());

    DirectSoundInit();
    PlaySample(s);
    Heard h = render(9600);
    EXPECT_EQ(h.firstSound(), 0);
    EXPECT_EQ(h.soundLength(), 4800);
}

// OpenAL Soft 1.19 cannot unplug a loopback device, so the loss is told by
// the platform's connected query put in place; the device that takes its
// place is another loopback device, made by the opener put in place.
vx::platform::AudioDevice* lostDevice = nullptr;
bool connectedUnlessLost(vx::platform::AudioDevice* device) { return device != lostDevice; }
vx::platform::AudioDevice* openAnotherLoopback() { return vx::platform::openLoopbackAudioDevice(kRate); }

TEST_F(SamplePlayback, ALostDeviceIsNoticedOnceAndReplacedAtTheNextTick) {
    struct Restore {
        ~Restore() {
            vx::platform::setAudioConnectedQuery(nullptr);
            engine().sound.setDeviceOpener(nullptr);
            lostDevice = nullptr;
        }
    } restore;
    vx::platform::setAudioConnectedQuery(connectedUnlessLost);
    engine().sound.setDeviceOpener(openAnotherLoopback);

    const int32_t s = loadSquare("square.wav", 4800);
    PlaySample(s);
    EXPECT_EQ(render(9600).soundLength(), 4800);
    WavFormat wavFormat;
    wavFormat.rate = kRate;
    PlayMusic(writeWav("music.wav", wavFormat, vx::test::pcm16(vx::test::sine(2 * kRate, kRate, 300, 0.3))).c_str(), 1);
    ASSERT_EQ(IsMusicPlaying(), 1);

    lostDevice = engine().sound.device();
    const size_t voices = vx::platform::audioVoiceCount(lostDevice);
    for (int i = 0; i < 3; ++i) PlaySample(s);  // no voice is taken on a lost device
    EXPECT_EQ(vx::platform::audioVoiceCount(lostDevice), voices);
    EXPECT_EQ(countInLog("Sound device lost!"), 1u);
    EXPECT_EQ(IsMusicPlaying(), 0);  // its feed stopped
    EXPECT_TRUE(render(4800).silent());

    vx::hooks::musicRepeatCheck();  // the once-a-second check opens a new device
    EXPECT_NE(engine().sound.device(), lostDevice);
    EXPECT_FALSE(engine().sound.deviceLost());
    EXPECT_EQ(countInLog("Sound device restored."), 1u);
    EXPECT_EQ(countInLog("Sound device lost!"), 1u);
    EXPECT_EQ(IsMusicPlaying(), 1);  // the looped track starts again
    EXPECT_GT(render(4800).rms(0), 0.1f);
    StopMusic();

    PlaySample(s);  // its buffer made again from the PCM the table keeps
    Heard h = render(9600);
    EXPECT_EQ(h.firstSound(), 0);
    EXPECT_EQ(h.soundLength(), 4800);
}

// A device lost and not yet replaced when sound shuts down: the next run
// opens a new device and plays on it.
TEST_F(SamplePlayback, ARunAfterAShutdownWithALostDevicePlaysOnItsNewDevice) {
    struct Restore {
        ~Restore() {
            vx::platform::setAudioConnectedQuery(nullptr);
            engine().sound.setDeviceOpener(nullptr);
            lostDevice = nullptr;
        }
    } restore;
    vx::platform::setAudioConnectedQuery(connectedUnlessLost);
    engine().sound.setDeviceOpener(openAnotherLoopback);
    const int32_t s = loadSquare("square.wav", 480);
    lostDevice = engine().sound.device();
    PlaySample(s);
    ASSERT_EQ(countInLog("Sound device lost!"), 1u);
    vx::hooks::shutdownSound();
    lostDevice = nullptr;  // closed: a new device may come at its address
    EXPECT_FALSE(engine().sound.deviceLost());

    DirectSoundInit();
    ASSERT_NE(engine().sound.device(), nullptr);
    const int32_t again = loadSquare("again.wav", 480);
    PlaySample(again);
    EXPECT_EQ(render(960).soundLength(), 480);
    EXPECT_EQ(countInLog("Sound device lost!"), 1u);
}

// An export never lets an exception out to its host: a sample too large for
// the memory left makes LoadSample fail with -1 and a log line, instead of
// ending the process. The memory is limited in a child process.
TEST_F(SamplePlayback, LoadSampleOutOfMemoryFailsWithMinusOneAndALogLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs the address space a limit would take away";
#else
    {
        std::ofstream(work.path("huge.wav"), std::ios::binary);  // 256 MB of holes: no disk is used
    }
    ASSERT_EQ(truncate(work.path("huge.wav").c_str(), 256 << 20), 0);
    GTEST_FLAG_SET(death_test_style, "fast");
    auto loadUnderALimit = [this] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
        const int32_t result = LoadSample("huge.wav", 0, "");
        _exit(result == -1 && countInLog("LoadSample failed: out of memory") == 1 ? 0 : 1);
    };
    EXPECT_EXIT(loadUnderALimit(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(SamplePlayback, LoadsAndPlaysASampleFromAPackage) {
    WavFormat wavFormat;
    wavFormat.rate = kRate;
    std::vector<uint8_t> wav = vx::test::makeWav(wavFormat, vx::test::pcm16(vx::test::sine(2400, kRate, 1000, 0.5)));
    std::optional<std::string> package =
        vx::qpk::encode({{"readme.txt", "not a sound"}, {"Sounds\\Horn.wav", std::string(wav.begin(), wav.end())}});
    ASSERT_TRUE(package);
    vx::test::writeFileBytes(work.path("sounds.qpk"), *package);

    const int32_t s = LoadSample("sounds.qpk", 1, "sounds\\HORN.wav");
    ASSERT_EQ(s, 0);
    EXPECT_EQ(countInLog("Sound \"sounds\\HORN.wav\" (~1 sec.) loaded successfully from package \"sounds.qpk\"."), 1u);
    PlaySample(s);
    EXPECT_EQ(render(4800).endOfSound(), 2400);

    vx::test::BoxCapture boxes;
    EXPECT_EQ(LoadSample("sounds.qpk", 1, "whistle.wav"), -1);
    EXPECT_EQ(countInLog("Record \"whistle.wav\" not found in \"sounds.qpk\"!"), 1u);
    EXPECT_EQ(LoadSample("sounds.qpk", 1, "readme.txt"), -1);
    EXPECT_EQ(countInLog("Sound \"readme.txt\" has no data chunk."), 1u);
    EXPECT_EQ(LoadSample("other.qpk", 1, "Sounds\\Horn.wav"), -1);
    EXPECT_EQ(countInLog("File not found \"other.qpk\"."), 1u);
    boxes.take();
    EXPECT_EQ(engine().sound.samples().size(), 1u);
}

TEST_F(SamplePlayback, ShutdownSilencesEverythingFreesTheSamplesAndLogs) {
    const int32_t a = loadSquare("a.wav", 48000);
    loadSquare("b.wav", 480);
    PlaySample(a);
    WavFormat wavFormat;
    wavFormat.rate = kRate;
    PlayMusic(writeWav("music.wav", wavFormat, vx::test::pcm16(vx::test::sine(kRate, kRate, 300, 0.3))).c_str(), 1);
    ASSERT_EQ(IsMusicPlaying(), 1);
    render(480);
    vx::hooks::shutdownSound();
    EXPECT_EQ(countInLog("Direct Sound has been freed and closed."), 1u);
    EXPECT_EQ(engine().sound.samples().size(), 0u);
    EXPECT_EQ(IsMusicPlaying(), 0);  // the music went with the device
    StopMusic();
    EXPECT_EQ(countInLog("Error while stoping MCI device!"), 1u);
    // The device is closed by the shutdown itself, not left to the library's
    // unloading, when the device's own threads may be gone.
    EXPECT_EQ(engine().sound.device(), nullptr);
    EXPECT_FALSE(engine().sound.initialised());
    PlaySample(a);  // nothing to play on
    vx::hooks::shutdownSound();  // a second shutdown finds nothing to close
    EXPECT_EQ(countInLog("Direct Sound has been freed and closed."), 1u);

    // A later run opens a device again and plays.
    struct Restore {
        ~Restore() { engine().sound.setDeviceOpener(nullptr); }
    } restore;
    engine().sound.setDeviceOpener(openAnotherLoopback);
    DirectSoundInit();
    EXPECT_EQ(countInLog("Direct Sound has been initialized."), 2u);
    const int32_t c = loadSquare("c.wav", 480);
    EXPECT_EQ(c, 0);
    PlaySample(c);
    EXPECT_EQ(render(960).soundLength(), 480);
}

// What the device keeps of freed samples: a buffer no voice holds goes at
// once; one that still sounds goes with its voice, when that voice plays
// something else or when the once-a-second tick finds it has ended.
TEST_F(SamplePlayback, AFreedSamplesBufferGoesAtOnceOrWithItsLastVoice) {
    vx::platform::AudioDevice* device = engine().sound.device();
    auto buffers = [device] { return vx::platform::audioBufferCount(device); };
    const int32_t first = loadSquare("first.wav", 4800);
    const int32_t second = loadSquare("second.wav", 4800);
    const int32_t idle = loadSquare("idle.wav", 480);
    const int32_t click = loadSquare("click.wav", 480, 0.1);
    ASSERT_EQ(buffers(), 4u);  // uploaded at the load
    FreeSample(idle);          // nobody plays it
    EXPECT_EQ(buffers(), 3u);

    PlaySample(first);   // the first voice
    PlaySample(second);  // the second
    render(480);
    FreeSample(first);
    FreeSample(second);
    EXPECT_EQ(buffers(), 3u);  // both still sound
    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(buffers(), 3u);  // and the tick leaves them
    EXPECT_EQ(render(4800).endOfSound(), 4320);  // heard to their ends

    PlaySample(click);  // on the first voice: the first sample's buffer goes with it
    EXPECT_EQ(buffers(), 2u);
    vx::hooks::musicRepeatCheck();  // the second's voice has ended: its buffer goes
    EXPECT_EQ(buffers(), 1u);
    EXPECT_EQ(render(960).soundLength(), 480);
    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(buffers(), 1u);  // the click's sample lives on: its buffer stays
    FreeSample(click);  // its ended voice still holds the buffer, until the tick looks
    EXPECT_EQ(buffers(), 1u);
    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(buffers(), 0u);
}

// Many samples, some freed while they sound: every free, replay and the
// shutdown's teardown keep their meaning at any count.
TEST_F(SamplePlayback, FreedSoundsFinishWhileOthersPlayAndTheirVoicesAreReused) {
    const int32_t longOne = loadSquare("long.wav", 4800);
    std::vector<int32_t> clicks;
    for (int i = 0; i < 200; ++i) clicks.push_back(loadSquare("click" + std::to_string(i) + ".wav", 480, 0.1));
    PlaySample(longOne);
    const float square = render(480).peak(0);
    const float click = square / 5;  // a fifth of its level
    ASSERT_GT(square, 0.1f);
    FreeSample(longOne);  // its voice sounds on
    for (int i = 0; i < 100; ++i) FreeSample(clicks[static_cast<size_t>(2 * i)]);  // never played: gone at once
    PlaySample(clicks[1]);  // on a second voice: the first is busy
    Heard both = render(480);
    EXPECT_EQ(vx::platform::audioVoiceCount(engine().sound.device()), 2u);
    EXPECT_NEAR(both.peak(0), square + click, 0.01f * square);  // the freed sound and the click together

    Heard rest = render(4800);
    EXPECT_EQ(rest.endOfSound(), 3840);  // the freed sound to its end: 4800 frames in all
    // Its voice is the first idle one again: the next play takes it and the
    // freed sound's buffer goes; nothing of it is heard again.
    PlaySample(clicks[3]);
    PlaySample(clicks[5]);
    EXPECT_EQ(vx::platform::audioVoiceCount(engine().sound.device()), 2u);
    Heard again = render(960);
    EXPECT_EQ(again.soundLength(), 480);
    EXPECT_NEAR(again.peak(0), 2 * click, 0.01f * square);

    // Freed slots are taken again smallest first, then the table grows.
    EXPECT_EQ(loadSquare("new0.wav", 480), longOne);
    EXPECT_EQ(loadSquare("new1.wav", 480), clicks[0]);
    EXPECT_EQ(loadSquare("new2.wav", 480), clicks[2]);

    vx::hooks::shutdownSound();
    EXPECT_EQ(countInLog("Direct Sound has been freed and closed."), 1u);
    EXPECT_EQ(engine().sound.samples().size(), 0u);
}

}  // namespace

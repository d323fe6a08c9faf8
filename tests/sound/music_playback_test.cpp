// Music as heard: decoded from common formats, looped by the once-a-second
// check, stopped, and a second track over a first.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "core/hooks.h"
#include "loopback_test.h"
#include "platform/sdl/audio_internal.h"

namespace {

using vx::test::Heard;
using vx::test::kRate;
using vx::test::WavFormat;

class MusicPlayback : public vx::test::LoopbackTest {
protected:
    // A mono 16-bit sine tone as a WAV file.
    std::string toneWav(const std::string& name, double seconds, double hz, double level = 0.5) {
        WavFormat wavFormat;
        wavFormat.rate = kRate;
        const int frames = static_cast<int>(seconds * kRate);
        return writeWav(name, wavFormat, vx::test::pcm16(vx::test::sine(frames, kRate, hz, level)));
    }

    // A tone in any format the ffmpeg command writes, chosen by the file's extension.
    std::string toneByFfmpeg(const std::string& name, double seconds, int channels) {
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                    std::to_string(seconds) + " -ac " + std::to_string(channels) + " '" +
                                    work.path(name) + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return name;
    }

    void TearDown() override {
        StopMusic();
        LoopbackTest::TearDown();
    }
};

TEST_F(MusicPlayback, LoopedMusicRestartsFromItsStartAtTheNextCheck) {
    const std::string file = toneWav("tone.wav", 0.25, 1000);
    PlayMusic(file.c_str(), 1);
    EXPECT_EQ(countInLog("MCI device opened."), 1u);
    EXPECT_EQ(IsMusicPlaying(), 1);

    Heard first = render(kRate / 2);
    EXPECT_LE(first.firstSound(), 1);  // a sine starts at 0
    EXPECT_NEAR(first.soundLength(), kRate / 4, 2);
    EXPECT_EQ(IsMusicPlaying(), 0);  // at its end until the check comes

    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(IsMusicPlaying(), 1);
    Heard again = render(kRate / 2);
    EXPECT_EQ(again.firstSound(), first.firstSound());
    EXPECT_NEAR(again.soundLength(), kRate / 4, 2);
    // From the start: the same samples as the first time.
    for (int i : {0, 100, 5000, 11000}) EXPECT_FLOAT_EQ(again.at(i, 0), first.at(i, 0)) << i;
}

TEST_F(MusicPlayback, UnloopedMusicStaysAtItsEnd) {
    PlayMusic(toneWav("tone.wav", 0.25, 1000).c_str(), 0);
    EXPECT_NEAR(render(kRate / 2).soundLength(), kRate / 4, 2);
    EXPECT_EQ(IsMusicPlaying(), 0);
    vx::hooks::musicRepeatCheck();
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_TRUE(render(kRate / 2).silent());
}

TEST_F(MusicPlayback, StopMusicSilencesItAndComplainsWithoutMusic) {
    PlayMusic(toneWav("long.wav", 2, 440).c_str(), 1);
    EXPECT_GT(render(4800).rms(0), 0.1f);
    EXPECT_EQ(IsMusicPlaying(), 1);
    StopMusic();
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_TRUE(render(4800).silent());
    EXPECT_EQ(countInLog("Error while stoping MCI device!"), 0u);
    StopMusic();
    EXPECT_EQ(countInLog("Error while stoping MCI device!"), 1u);
    vx::hooks::musicRepeatCheck();  // a loop flag without music restarts nothing
    EXPECT_TRUE(render(4800).silent());
}

TEST_F(MusicPlayback, ASecondTrackPlaysOverTheFirstWhichPlaysOnToItsEnd) {
    PlayMusic(toneWav("a.wav", 1, 440, 0.3).c_str(), 0);
    const float one = render(9600).rms(0, 4800);
    PlayMusic(toneWav("b.wav", 0.5, 1000, 0.3).c_str(), 0);
    const float both = render(9600).rms(0, 4800);
    EXPECT_NEAR(both, one * std::sqrt(2.0f), one * 0.05f);

    StopMusic();  // stops the newest only
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_NEAR(render(9600).rms(0, 4800), one, one * 0.05f);

    // The first runs out after its second; the check then closes it.
    Heard tail = render(kRate);
    EXPECT_NEAR(tail.endOfSound(), kRate - 3 * 9600, 2);
    vx::hooks::musicRepeatCheck();
    EXPECT_TRUE(render(4800).silent());
}

// A track whose length the container does not tell (a FLAC stream with its
// sample count cleared): its end is known only once it is reached. While it
// plays on (rendered on another thread, as a real device does), every answer
// of IsMusicPlaying must be yes: length and position are one reading.
TEST_F(MusicPlayback, IsMusicPlayingNeverSaysNoWhileATrackOfUnknownLengthPlays) {
    const std::string file = toneByFfmpeg("long.flac", 3, 1);
    std::string flac = vx::test::readFileBytes(work.path(file));
    ASSERT_EQ(flac.compare(0, 4, "fLaC"), 0);
    // STREAMINFO follows the 4-byte block header; the sample count is its
    // last 36 bits before the MD5 (bytes 13 to 17 of the block).
    flac[8 + 13] = static_cast<char>(flac[8 + 13] & 0xF0);
    for (int i = 14; i < 18; ++i) flac[static_cast<size_t>(8 + i)] = 0;
    vx::test::writeFileBytes(work.path(file), flac);

    PlayMusic(file.c_str(), 0);
    ASSERT_EQ(IsMusicPlaying(), 1);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        std::vector<float> out(2 * 512);
        for (int rendered = 0; rendered < 2 * kRate; rendered += 512)
            vx::platform::renderAudio(vx::engine().sound.device(), out.data(), 512);
        done = true;
    });
    int answers = 0, noes = 0;
    while (!done) {
        ++answers;
        if (!IsMusicPlaying()) ++noes;
    }
    renderer.join();
    EXPECT_EQ(noes, 0) << "of " << answers;
    EXPECT_GT(render(kRate / 10).rms(0), 0.02f);  // still playing after 2 of its 3 seconds
    render(2 * kRate);
    EXPECT_EQ(IsMusicPlaying(), 0);
}

// A "music" file that is a playlist names other files or addresses; none of
// them is opened. A listener on loopback sees whether the address is tried.
TEST_F(MusicPlayback, APlaylistIsNotFollowed) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tone.wav";

    toneWav("tone.wav", 0.5, 440);
    struct Case {
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {"concat.mp3", "ffconcat version 1.0\nfile 'tone.wav'\n"},
        {"local.ogg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\ntone.wav\n#EXT-X-ENDLIST\n"},
        {"remote.ogg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\n" + url + "\n#EXT-X-ENDLIST\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vx::test::writeFileBytes(work.path(c.file), c.text);
        PlayMusic(c.file, 0);
        EXPECT_TRUE(render(kRate / 2).silent());
        StopMusic();
    }
    pollfd connection{listener, POLLIN, 0};
    EXPECT_EQ(poll(&connection, 1, 200), 0) << "the playlist's address was tried";
    close(listener);
}

// A Standard MIDI File of one track: an organ (program 19) holds the C
// above middle C for half a second (96 ticks at the default 120 beats a
// minute), then the track ends.
std::string smallMidiFile() {
    const std::string track = std::string("\x00\xC0\x13", 3) + std::string("\x00\x90\x48\x64", 4) +
                              std::string("\x60\x80\x48\x40", 4) + std::string("\x00\xFF\x2F\x00", 4);
    std::string smf = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk";
    for (int shift : {24, 16, 8, 0}) smf += static_cast<char>(track.size() >> shift & 0xFF);
    return smf + track;
}

// The same wrapped in a RIFF "RMID" file, after a chunk of another kind.
std::string smallRmidFile() {
    auto le32 = [](size_t v) {
        std::string b;
        for (int shift : {0, 8, 16, 24}) b += static_cast<char>(v >> shift & 0xFF);
        return b;
    };
    const std::string smf = smallMidiFile();
    std::string body = "RMID";
    body += "INFO" + le32(3) + "abc" + std::string(1, '\0');  // odd size: padded
    body += "data" + le32(smf.size()) + smf;
    if (smf.size() % 2) body += '\0';
    return "RIFF" + le32(body.size()) + body;
}

TEST_F(MusicPlayback, MidiIsChosenByContentHeardAndLoopsAndStopsLikeOtherMusic) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {{"tune.mid", smallMidiFile()}, {"tune.rmi", smallRmidFile()}, {"tune.dat", smallMidiFile()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vx::test::writeFileBytes(work.path(c.file), c.bytes);
        PlayMusic(c.file, 1);
        ASSERT_EQ(IsMusicPlaying(), 1) << work.log();
        Heard first = render(2 * kRate);
        EXPECT_LT(first.firstSound(1e-3f), kRate / 20);
        EXPECT_GT(first.rms(0, kRate / 10, kRate / 2), 0.01f);   // the note, on both sides
        EXPECT_GT(first.rms(1, kRate / 10, kRate / 2), 0.01f);
        EXPECT_LT(first.rms(0, kRate * 3 / 2), 1e-3f);           // over: the note was released
        EXPECT_EQ(IsMusicPlaying(), 0);

        vx::hooks::musicRepeatCheck();  // looped: heard again from its start
        EXPECT_EQ(IsMusicPlaying(), 1);
        Heard again = render(kRate / 2);
        EXPECT_NEAR(again.rms(0, kRate / 10), first.rms(0, kRate / 10, kRate / 2), first.rms(0) * 0.2f);

        StopMusic();
        EXPECT_EQ(IsMusicPlaying(), 0);
        EXPECT_TRUE(render(kRate / 10).silent());
    }
    EXPECT_EQ(countInLog("MCI device opened."), 3u);
    EXPECT_EQ(countInLog("Error while openning MCI device!"), 0u);

    // Without a sound font MIDI cannot play, and says so like any file that cannot.
    setenv("VORNIX_SOUNDFONT", work.path("none.sf2").c_str(), 1);
    PlayMusic("tune.mid", 0);
    unsetenv("VORNIX_SOUNDFONT");
    EXPECT_EQ(countInLog("Error while openning MCI device!"), 1u);
    EXPECT_EQ(IsMusicPlaying(), 0);
}

// The engine's thread never waits for a decoder: here the looped track's
// file has been replaced by a FIFO nobody writes to, so the decoder's thread
// hangs in the open of the restart. StopMusic still returns at once.
TEST_F(MusicPlayback, StopMusicDoesNotWaitForADecoderStuckInAnOpen) {
    const std::string file = toneWav("stuck.wav", 0.25, 1000);
    PlayMusic(file.c_str(), 1);
    render(kRate / 2);
    ASSERT_EQ(IsMusicPlaying(), 0);
    const std::string path = work.path(file);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    auto unblock = [&] {  // a writer that comes and goes ends the reader's open
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        return fd >= 0;
    };

    vx::hooks::musicRepeatCheck();  // the restart reopens the file: the thread now hangs
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Should StopMusic wait for the thread, a watchdog ends the hang after 3 s.
    std::mutex m;
    std::condition_variable cv;
    bool stopped = false;
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(3), [&] { return stopped; })) {
            watchdogFired = true;
            while (!unblock()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    StopMusic();
    {
        std::lock_guard<std::mutex> lock(m);
        stopped = true;
    }
    cv.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "StopMusic waited for the decoder";
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_TRUE(render(kRate / 10).silent());

    // Once the open ends the thread finishes and the next tick frees it.
    EXPECT_TRUE(unblock());
    for (int i = 0; i < 100 && unblock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    vx::hooks::musicRepeatCheck();
}

// Shutdown does not wait for a decoder either: the stopped track's thread
// still hangs in its open when the device is closed, and the watchdog would
// end the hang after a second (twice as long as closing takes on a loaded
// machine, half of what a grace period for the thread would be).
TEST_F(MusicPlayback, ShutdownDoesNotWaitForADecoderStuckInAnOpen) {
    const std::string file = toneWav("stuck.wav", 0.25, 1000);
    PlayMusic(file.c_str(), 1);
    render(kRate / 2);
    ASSERT_EQ(IsMusicPlaying(), 0);
    const std::string path = work.path(file);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    auto unblock = [&] {
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        return fd >= 0;
    };
    vx::hooks::musicRepeatCheck();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StopMusic();

    std::mutex m;
    std::condition_variable cv;
    bool closed = false;
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(1), [&] { return closed; })) {
            watchdogFired = true;
            while (!unblock()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    vx::engine().sound.shutdown();
    {
        std::lock_guard<std::mutex> lock(m);
        closed = true;
    }
    cv.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "closing the device waited for the decoder";
    EXPECT_FALSE(vx::engine().sound.initialised());

    // The thread, left to itself, ends once its open does and frees what it holds.
    EXPECT_TRUE(unblock());
    for (int i = 0; i < 100 && unblock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(MusicPlayback, PlaysCommonFormats) {
    struct Case {
        const char* file;
        int channels;
        int tolerance;  // encoders pad the start or the end
    };
    const Case cases[] = {{"tone.flac", 1, 2}, {"tone.ogg", 2, 480}, {"tone.mp3", 1, 2400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlayMusic(toneByFfmpeg(c.file, 0.5, c.channels).c_str(), 0);
        EXPECT_EQ(IsMusicPlaying(), 1);
        Heard h = render(kRate);
        EXPECT_NEAR(h.soundLength(1e-3f), kRate / 2, c.tolerance);
        EXPECT_NEAR(h.rms(0, 4800, 19200), h.rms(1, 4800, 19200), 1e-3f);
        EXPECT_GT(h.rms(0, 4800, 19200), 0.02f);  // ffmpeg's sine has an amplitude of 1/8
        EXPECT_EQ(IsMusicPlaying(), 0);
    }
    EXPECT_EQ(countInLog("MCI device opened."), 3u);
}

TEST_F(MusicPlayback, MissingAndUndecodableFilesAreLogged) {
    PlayMusic("none.ogg", 1);
    EXPECT_EQ(countInLog("File \"none.ogg\" not found!"), 1u);
    vx::test::writeFileBytes(work.path("notes.mp3"), "these are not sounds");
    PlayMusic("notes.mp3", 1);
    EXPECT_EQ(countInLog("Error while openning MCI device!"), 1u);
    EXPECT_EQ(countInLog("MCI device opened."), 0u);
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_TRUE(render(4800).silent());
}

}  // namespace

namespace {

// FFmpeg's complaints about music files stay off the host's standard error,
// whether they come while a file opens (on the engine's thread) or while its
// stream's thread decodes and closes it; a host's own use of FFmpeg still
// prints as FFmpeg does.
TEST_F(MusicPlayback, FfmpegsComplaintsStayOffStandardError) {
    std::string mp3 = vx::test::readFileBytes(work.path(toneByFfmpeg("tone.mp3", 1, 1)));
    ASSERT_GT(mp3.size(), 1000u);
    // Sixteen bytes overwritten in seven places: the decoder complains at each.
    for (size_t k = 1; k < 8; ++k) std::fill_n(mp3.begin() + long(mp3.size() * k / 8), 16, '\xA5');
    vx::test::writeFileBytes(work.path("damaged.mp3"), mp3);
    vx::test::writeFileBytes(work.path("notes.mp3"), "these are not sounds");
    // The fixtures make ffmpeg itself complain: the damaged frames, and a
    // file it takes for MP3 only with a low score.
    for (const char* name : {"damaged.mp3", "notes.mp3"}) {
        const std::string command = "ffmpeg -nostdin -v warning -i '" + work.path(name) + "' -f null - 2>'" +
                                    work.path("ffmpeg.txt") + "'";
        std::system(command.c_str());
        EXPECT_FALSE(vx::test::readFileBytes(work.path("ffmpeg.txt")).empty()) << name;
    }

    ::testing::internal::CaptureStderr();
    PlayMusic("notes.mp3", 0);
    PlayMusic("damaged.mp3", 0);
    EXPECT_EQ(IsMusicPlaying(), 1);
    EXPECT_GT(render(kRate * 3 / 2).soundLength(), kRate / 2);  // what decodes still plays
    StopMusic();
    vx::platform::AudioDevice* device = vx::engine().sound.device();
    for (int i = 0; i < 300 && !vx::platform::reapClosingMusic(device); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(vx::platform::reapClosingMusic(device));  // every stream's thread has ended
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(countInLog("Error while openning MCI device!"), 1u);

    ::testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_ERROR, "the host's own FFmpeg message\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "the host's own FFmpeg message\n");
}

}  // namespace

/*
 * Builds WAV files in memory, passes them to readWav and checks the result code, format, length
 * and PCM bytes. In the plain layout the data tag stands at offset 36, its size at 40 and the
 * samples from 44 on; several tests alter exactly those places.
 */
#include "sound/wav_reader.h"

#include <gtest/gtest.h>

#include "test_support/wav_file.h"

namespace {

using vx::WavError;
using vx::test::makeWav;
using vx::test::WavFormat;

WavFormat wavFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    WavFormat s;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    return s;
}

std::vector<uint8_t> bytes(size_t n, uint8_t value = 0x11) { return std::vector<uint8_t>(n, value); }

// A wrong result code is recorded without ending the test. The sound is returned after an error
// too, because the test of unplayable formats needs its fields for the message.
vx::WavSound read(const std::vector<uint8_t>& file, WavError expected) {
    vx::WavSound sound;
    EXPECT_EQ(vx::readWav(file.data(), file.size(), &sound), expected);
    return sound;
}

TEST(WavReader, ReadsFormatSecondsAndData) {
    struct Case {
        const char* what;
        WavFormat wavFormat;
        size_t pcmBytes;
        int32_t seconds;
    };
    // The length is the number of whole seconds plus one. Stereo 8-bit at 8000 Hz takes 16000
    // bytes a second, so 48000 bytes give 3 + 1 = 4, and even an empty chunk gives 1.
    const Case cases[] = {
        {"one second of mono 16-bit at 22050 Hz", wavFormat(1, 22050, 16), 44100, 2},
        {"half a second", wavFormat(1, 22050, 16), 22050, 1},
        {"a second less one byte", wavFormat(1, 22050, 16), 44099, 1},
        {"stereo 8-bit", wavFormat(2, 8000, 8), 48000, 4},
        {"an empty data chunk", wavFormat(1, 44100, 16), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> pcm = bytes(c.pcmBytes);
        vx::WavSound s = read(makeWav(c.wavFormat, pcm), WavError::None);
        EXPECT_EQ(s.channels, c.wavFormat.channels);
        EXPECT_EQ(s.rate, c.wavFormat.rate);
        EXPECT_EQ(s.bits, c.wavFormat.bits);
        EXPECT_EQ(s.seconds, c.seconds);
        EXPECT_EQ(s.pcm, pcm);
    }
}

TEST(WavReader, ScansPastOtherChunksAndTakesSecondsFromTheCanonicalOffset) {
    WavFormat wavFormat;
    wavFormat.extraChunk = std::string(300, 'x');  // offset 40 now holds this chunk's size, 300
    std::vector<uint8_t> pcm = vx::test::pcm16({1, -2, 3, -4});
    vx::WavSound s = read(makeWav(wavFormat, pcm), WavError::None);
    EXPECT_EQ(s.pcm, pcm);
    EXPECT_EQ(s.seconds, 1);

    wavFormat.extraChunk = std::string(88200, 'x');  // two seconds' worth of bytes
    // The data chunk holds only 8 bytes, which would give 1. The 3 comes from the 88200 at offset
    // 40: two whole seconds plus one.
    EXPECT_EQ(read(makeWav(wavFormat, pcm), WavError::None).seconds, 3);
}

TEST(WavReader, TakesOnlyTheDeclaredBytesOfALongerFile) {
    WavFormat wavFormat;
    wavFormat.declaredDataSize = 4;
    vx::WavSound s = read(makeWav(wavFormat, vx::test::pcm16({7, 8, 9, 10})), WavError::None);
    EXPECT_EQ(s.pcm, vx::test::pcm16({7, 8}));
}

TEST(WavReader, RejectsFilesWithoutWholeData) {
    std::vector<uint8_t> noTag = makeWav({}, bytes(100));
    noTag[36] = 'D';  // "Data" is not "data"
    read(noTag, WavError::NoData);

    // A header with no samples is still a valid sound; one byte less and it is refused.
    read(makeWav({}, {}) /* 44 bytes */, WavError::None);
    std::vector<uint8_t> shortHeader = makeWav({}, {});
    shortHeader.resize(43);
    read(shortHeader, WavError::NoData);

    WavFormat liar;
    liar.declaredDataSize = 101;
    read(makeWav(liar, bytes(100)), WavError::DataPastEnd);
    // The largest size would wrap a 32-bit sum of offset and size to a small number that looks in
    // range.
    liar.declaredDataSize = 0xFFFFFFFF;
    read(makeWav(liar, bytes(100)), WavError::DataPastEnd);

    std::vector<uint8_t> cutInSize = makeWav({}, {});
    std::copy_n("LIST", 4, cutInSize.begin() + 36);
    std::copy_n("data", 4, cutInSize.begin() + 40);  // the tag, and no room for its size
    read(cutInSize, WavError::DataPastEnd);
}

TEST(WavReader, RejectsFormatsOpenALCannotPlay) {
    // Only one or two channels of 8 or 16 bits pass. The rate must be above 0 and fit a signed
    // 32-bit integer, which 0x80000000 just misses.
    const WavFormat cases[] = {wavFormat(3, 22050, 16), wavFormat(0, 22050, 16), wavFormat(1, 22050, 24), wavFormat(2, 44100, 32),
                             wavFormat(1, 22050, 0),  wavFormat(1, 0, 16),     wavFormat(1, 0x80000000u, 8)};
    for (const WavFormat& c : cases) {
        const std::string format = std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz, " +
                                   std::to_string(c.bits) + " bits.";
        SCOPED_TRACE(format);
        vx::WavSound s = read(makeWav(c, bytes(64)), WavError::UnplayableFormat);
        EXPECT_EQ(vx::wavErrorText(WavError::UnplayableFormat, "a.wav", s), "Sound \"a.wav\" cannot be played: " + format);
    }
}

}  // namespace

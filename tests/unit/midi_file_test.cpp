// Telling MIDI music by content: a Standard MIDI File as it is, or the one in
// a RIFF "RMID" file's "data" chunk; every length is checked.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/audio_internal.h"

namespace {

// Lowest byte first, as RIFF stores its sizes: 14 becomes 0E 00 00 00.
std::string le32(size_t v) {
    std::string b;
    for (int shift : {0, 8, 16, 24}) b += static_cast<char>(v >> shift & 0xFF);
    return b;
}

// The explicit lengths are needed because the literals hold NUL bytes, which would otherwise end
// the string. The whole file is 14 + 4 + 8 = 26 bytes, and its own lengths, 6 and 4, are
// big-endian, unlike those of RIFF.
const std::string kSmf = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "MTrk" + std::string("\0\0\0\4\0\xFF\x2F\0", 8);

// The RIFF size counts the four bytes of "RMID" as well as the chunks: one data chunk holding kSmf
// gives 4 + 8 + 26 = 38.
std::string rmid(const std::string& chunks) { return "RIFF" + le32(4 + chunks.size()) + "RMID" + chunks; }

TEST(MidiFileContents, FindsTheStandardMidiFileAndRefusesEverythingElse) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;  // empty: not MIDI
    };
    // An odd chunk states its real length, 3, and the pad byte after it is not counted. The length
    // 0xFFFFFFF0 tests the bounds check: the first chunk's contents start at offset 20, and the
    // sum of the two would wrap to 4 in 32 bits.
    const Case cases[] = {
        {"a Standard MIDI File", kSmf, kSmf},
        {"a header cut short", kSmf.substr(0, 13), ""},
        {"a header length below 6", std::string("MThd\0\0\0\5", 8) + kSmf.substr(8), ""},
        {"RMID with the file in its data chunk", rmid("data" + le32(kSmf.size()) + kSmf), kSmf},
        {"RMID with an odd chunk before it, padded", rmid("INFO" + le32(3) + "abc" + std::string(1, '\0') + "data" +
                                                          le32(kSmf.size()) + kSmf),
         kSmf},
        {"RMID whose data chunk runs past the end", rmid("data" + le32(kSmf.size() + 1) + kSmf), ""},
        {"RMID whose first chunk runs past the end", rmid("INFO" + le32(0xFFFFFFF0u) + "abc"), ""},
        {"RMID whose data is not a MIDI file", rmid("data" + le32(14) + std::string(14, 'x')), ""},
        {"RMID without a data chunk", rmid("INFO" + le32(2) + "ab"), ""},
        {"RIFF of another kind", "RIFF" + le32(4) + "WAVE", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        std::optional<std::vector<uint8_t>> smf = vx::platform::midiFileContents(bytes, c.bytes.size());
        // No MIDI means no value at all; a present but empty vector fails here.
        if (c.expected.empty()) {
            EXPECT_FALSE(smf);
        } else {
            // ASSERT keeps the next line from dereferencing an empty optional.
            ASSERT_TRUE(smf);
            EXPECT_EQ(std::string(smf->begin(), smf->end()), c.expected);
        }
    }
}

}  // namespace

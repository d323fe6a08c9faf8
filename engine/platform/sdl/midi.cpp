// MIDI music through FluidSynth: a Standard MIDI File (or one wrapped in a
// RIFF "RMID" file) played on a General MIDI sound font and rendered into
// 16-bit stereo PCM for the music stream. The sound font is looked up when a
// MIDI file is opened: VORNIX_SOUNDFONT names one, else the distribution's.
#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/audio_internal.h"

namespace vx::platform {

namespace {

constexpr int kMidiRate = 44100;
// Notes still sounding (releases) when the last event has been played are
// heard out, but not for longer than this.
constexpr int64_t kMaxTailFrames = 3 * kMidiRate;
// Below this (about -72 dB) a fading note counts as over.
constexpr int16_t kSilence = 8;

uint32_t readBE32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t readLE32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::string soundFontPath() {
    if (const char* named = std::getenv("VORNIX_SOUNDFONT"); named && *named)
        return fluid_is_soundfont(named) ? named : "";  // the one named, or none
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (fluid_is_soundfont(path)) return path;
    return {};
}

class MidiSource : public PcmSource {
public:
    ~MidiSource() override { close(); }

    bool open(std::vector<uint8_t> smf) {
        smf_ = std::move(smf);
        const std::string font = soundFontPath();
        if (font.empty()) return false;
        settings_ = new_fluid_settings();
        if (!settings_) return false;
        fluid_settings_setnum(settings_, "synth.sample-rate", kMidiRate);
        // Only the instruments a piece uses are read from the 6 MB font.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        synth_ = new_fluid_synth(settings_);
        if (!synth_ || fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED) return false;
        return startPlayer();
    }

    bool rewind() override {
        if (!synth_) return false;
        delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_system_reset(synth_);
        return startPlayer();
    }

    bool read(std::vector<int16_t>& out, int frames) override {
        if (!player_) return false;
        const size_t start = out.size();
        out.resize(start + static_cast<size_t>(frames) * 2);
        int16_t* dst = out.data() + start;
        fluid_synth_write_s16(synth_, frames, dst, 0, 2, dst, 1, 2);
        // The player reports itself done only a while after its last event.
        const bool lastEventPlayed = fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING ||
                                     fluid_player_get_current_tick(player_) >= fluid_player_get_total_ticks(player_);
        if (lastEventPlayed) {
            // After the last event: on until what still sounds has faded out.
            tailFrames_ += frames;
            const bool faded = std::all_of(dst, dst + 2 * frames, [](int16_t v) { return v > -kSilence && v < kSilence; });
            if (faded || fluid_synth_get_active_voice_count(synth_) == 0 || tailFrames_ >= kMaxTailFrames) return false;
        }
        return true;
    }

    int rate() const override { return kMidiRate; }
    int channels() const override { return 2; }
    int64_t lengthMs() const override { return 0; }  // known once it has been played

private:
    bool startPlayer() {
        tailFrames_ = 0;
        player_ = new_fluid_player(synth_);
        return player_ && fluid_player_add_mem(player_, smf_.data(), smf_.size()) == FLUID_OK &&
               fluid_player_play(player_) == FLUID_OK;
    }

    void close() {
        if (player_) delete_fluid_player(player_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        player_ = nullptr;
        synth_ = nullptr;
        settings_ = nullptr;
    }

    std::vector<uint8_t> smf_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    int64_t tailFrames_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> midiFileContents(const uint8_t* bytes, size_t size) {
    // A Standard MIDI File: "MThd" and a header of at least 6 bytes.
    auto isSmf = [](const uint8_t* p, size_t n) { return n >= 14 && std::memcmp(p, "MThd", 4) == 0 && readBE32(p + 4) >= 6; };
    if (isSmf(bytes, size)) return std::vector<uint8_t>(bytes, bytes + size);
    // RIFF "RMID": the Standard MIDI File is the payload of its "data" chunk.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "RMID", 4) != 0) return std::nullopt;
    size_t p = 12;
    while (size - p >= 8) {
        const uint64_t length = readLE32(bytes + p + 4);
        const size_t body = p + 8;
        if (length > size - body) return std::nullopt;
        if (std::memcmp(bytes + p, "data", 4) == 0) {
            if (!isSmf(bytes + body, static_cast<size_t>(length))) return std::nullopt;
            return std::vector<uint8_t>(bytes + body, bytes + body + length);
        }
        const uint64_t next = body + length + (length & 1);  // chunks are padded to even sizes
        if (next > size) return std::nullopt;
        p = static_cast<size_t>(next);
    }
    return std::nullopt;
}

std::unique_ptr<PcmSource> openMidiSource(std::vector<uint8_t> smf) {
    auto source = std::make_unique<MidiSource>();
    if (!source->open(std::move(smf))) return nullptr;
    return source;
}

}  // namespace vx::platform

// What audio.cpp, music.cpp and midi.cpp share. Private to engine/platform/sdl;
// no OpenAL, FFmpeg or FluidSynth type shows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

// A device keeps its music streams so that closing it closes them and
// rendering a loopback device can top them up.
void attachMusic(AudioDevice* device, MusicStream* stream);
void detachMusic(AudioDevice* device, MusicStream* stream);

// Loopback rendering: returns once the stream's thread has queued what it
// can for the frames about to be rendered.
void topUpMusic(MusicStream* stream);

// A closed stream whose thread may still be finishing (a file open or a read
// on a slow path): the device keeps it until the thread has ended.
void addClosingMusic(AudioDevice* device, MusicStream* stream);
// Frees the closing streams whose threads have ended; true when none is left.
// The engine's thread calls it without waiting for any.
bool reapClosingMusic(AudioDevice* device);
// True once the stream's thread has ended; then freeClosedMusic joins it at
// once and frees the stream.
bool musicThreadEnded(const MusicStream* stream);
void freeClosedMusic(MusicStream* stream);
// Leaves a stream whose thread does not end to that thread, which frees what
// it holds when it ends; the library stays loaded for it.
void abandonClosedMusic(MusicStream* stream);

// Interleaved 16-bit PCM of one or two channels from a music file.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Back to the first sample; false when the source cannot start again.
    virtual bool rewind() = 0;
    // Appends at least `frames` frames to `out` unless the source ends first;
    // false once it has ended (`out` may still have received its last frames).
    virtual bool read(std::vector<int16_t>& out, int frames) = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // 0 when not known before the end.
    virtual int64_t lengthMs() const = 0;
};

// The Standard MIDI File in a file's bytes: the bytes themselves when they
// start "MThd", or the "data" chunk of a RIFF "RMID" file; none otherwise.
std::optional<std::vector<uint8_t>> midiFileContents(const uint8_t* bytes, size_t size);
// MIDI played through FluidSynth on a General MIDI sound font; null when no
// sound font is found or the synthesizer cannot start.
std::unique_ptr<PcmSource> openMidiSource(std::vector<uint8_t> smf);

}  // namespace vx::platform

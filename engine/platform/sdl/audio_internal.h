// What audio.cpp and music.cpp share. Private to engine/platform/sdl; no
// OpenAL or FFmpeg type shows here.
#pragma once

#include "platform/platform.h"

namespace vx::platform {

// A device keeps its music streams so that closing it closes them and
// rendering a loopback device can top them up.
void attachMusic(AudioDevice* device, MusicStream* stream);
void detachMusic(AudioDevice* device, MusicStream* stream);

// Loopback rendering: returns once the stream's thread has queued what it
// can for the frames about to be rendered.
void topUpMusic(MusicStream* stream);

}  // namespace vx::platform

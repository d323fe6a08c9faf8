// The demo's sounds, made from sine waves: a two-tone horn and a short tune
// that loops without a click.
#pragma once

#include <string>

namespace vx::demo {

// A WAV file (PCM, 16-bit): the horn, mono 22050 Hz, about 1.2 s.
std::string hornWav();
// A WAV file (PCM, 16-bit): the tune, stereo 22050 Hz, 8 bars of 2 s.
std::string musicWav();

}  // namespace vx::demo

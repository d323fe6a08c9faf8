// The sound part of the demo: the horn circles the listener, its 3D
// position set every step and played once a second from wherever it is,
// drawn as a marker around the listener, while the music loops.
#pragma once

#include <string>

namespace demo_sound {

// In the init callback, after DirectSoundInit: the sample, and the music
// started looping ("music.ogg" when the data has it, else "music.wav").
void init(const std::string& dataDir);
// Every process step while the part is shown.
void process();
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);

}  // namespace demo_sound

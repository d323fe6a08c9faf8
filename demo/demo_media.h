// The media part of the demo: a video playing on the faces of a turning
// cube, extruded 3D text, and the project's water plug-in joining the frame
// (loaded while the part is shown; W toggles it).
#pragma once

#include <string>

namespace demo_media {

// In the init callback: the video texture and the 3D font.
void init(const std::string& dataDir);
// When the part is shown and when it is left: the plug-in joins and leaves.
void enter();
void leave();
// Every process step while the part is shown.
void process();
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);

}  // namespace demo_media

// The console part of the demo: a row of lit cubes that two console
// variables steer ("cubes" and "spin"). On the first visit the part opens
// the console and types a few commands into it through the engine's message
// entry, as a user would, so that the console shows commands, variables and
// their answers; later visits only open it.
#pragma once

#include <string>

namespace demo_console {

// In the init callback, after demo_text::init (which creates the console).
void init(const std::string& dataDir);
// When the part is shown the console opens (unless it is on screen); when
// the part is left while the console is open, it closes (once it can).
void enter();
void leave();
// Every process step, shown or not (the console closes a while after leaving).
void process();
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);
// Whether the typed commands have all run (a headless run waits for that).
bool ready();
// Whether the console is out of the way: closed and slid out of sight.
bool settled();

}  // namespace demo_console

// The demo's text and console: Latin and Cyrillic in two sizes from fonts
// the font maker makes of DejaVu, and a drop-down console (the ` key) with a
// few commands and variables.
#pragma once

#include <cstdint>
#include <string>

#include "console_watch.h"

namespace demo_text {

// Binds the text and console exports; false when the library lacks one.
bool bind(void* library);
// In the init callback: makes the fonts when missing, loads them, creates the console.
void init(const std::string& dataDir);
// Every process step, before the demo reads any key: the console's step.
void process();
// The console as the demo follows it, up to the last process step or
// followTyping: whether it is on screen and takes the typed keys.
const ConsoleWatch& console();
// Catches console() up with the characters typed since; the demo calls it
// after typing into the engine itself.
void followTyping();
// Every frame, after the rest of the overlay.
void draw(int screenWidth, int screenHeight);
// A line of small text at (x, y), between Begin2D and End2D.
void label(int x, int y, const std::string& text, uint32_t color = 0xFFFFFF);

}  // namespace demo_text

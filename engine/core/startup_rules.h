// The small computations of start-up, kept apart so they can be tested alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// A settings-file value as a decimal integer (optional sign, digits, leading
// blanks allowed); nothing when the text is not one or does not fit.
std::optional<int32_t> parseDecimalInteger(const std::string& text);

// Whether a settings-file width or height can make a window: at least one
// pixel, and no more than the 16-bit signed sizes window messages carry.
bool isWindowSize(int32_t size);

// Megabytes as the system block shows them: bytes / 2^20 + 0.4, ties to even.
int64_t memoryMegabytes(uint64_t bytes);

// Window position: centred on the desktop when x + y is 0.
struct Point { int32_t x, y; };
Point windowPosition(int32_t posX, int32_t posY, int32_t windowWidth, int32_t windowHeight, int32_t desktopWidth,
                     int32_t desktopHeight);

// The last line of the system block.
std::string modeLine(bool panelMode, bool fullscreen, int32_t resX, int32_t resY, int32_t pixelDepth,
                     int32_t frequency, bool vsync);

// Whether a short date names the logo's special day.
bool isSpecialDate(const std::string& shortDate);

// How many process steps a pass runs and the new LastTime.
struct StepPlan { uint32_t steps; uint32_t lastTime; };
StepPlan planSteps(uint32_t lastTime, uint32_t curTime, uint32_t interval);

}  // namespace vx

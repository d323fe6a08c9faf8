// The display modes the system offers, through the engine's platform layer.
#pragma once

#include <vector>

#include "core/display_modes.h"

namespace korvala {

// Empty when there is no display to ask.
std::vector<DisplayMode> systemDisplayModes();

}  // namespace korvala

/*
 * Starts the platform layer's video just long enough to copy its modes into the launcher's own
 * type, and gives an empty list when it can't start.
 */
#include "qt/system_display_modes.h"

#include <string>

#include "platform/platform.h"

namespace korvala {

std::vector<DisplayMode> systemDisplayModes() {
    std::string error;
    if (!vx::platform::initVideo(&error)) return {};
    std::vector<DisplayMode> modes;
    for (const vx::platform::DisplayMode& m : vx::platform::displayModes())
        modes.push_back({m.width, m.height, m.bitsPerPixel, m.frequency});
    vx::platform::shutdownVideo();
    return modes;
}

}  // namespace korvala

// The entries of the display mode list: "width x height x frequency".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvala {

struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0, frequency = 0;
};

std::string displayModeEntry(std::string_view width, std::string_view height, std::string_view frequency);

// The list: `first` (the mode the settings name), then every mode at least
// 1024 pixels wide at one colour depth, leaving out an entry equal to the one
// before it. The depth is 16 bits where the system lists 16-bit modes, as it
// lists every size once per depth; a system that lists none (X11 offers only
// its own depth) gives its modes at the depth it lists first.
std::vector<std::string> displayModeEntries(const std::string& first, const std::vector<DisplayMode>& modes);

// The first, third and fifth words of an entry: width, height, frequency.
struct DisplayModeText {
    std::string width, height, frequency;
};
DisplayModeText splitDisplayModeEntry(std::string_view entry);

}  // namespace korvala

/*
 * Builds the text entries of a mode list and takes such an entry apart again. The numbers are
 * joined by " x ", so the splitter finds them at words 0, 2 and 4; a change of separator must be
 * made on both sides.
 */
#include "core/display_modes.h"

#include "core/text_rules.h"

namespace korvala {

std::string displayModeEntry(std::string_view width, std::string_view height, std::string_view frequency) {
    std::string entry(width);
    entry += " x ";
    entry += height;
    entry += " x ";
    entry += frequency;
    return entry;
}

std::vector<std::string> displayModeEntries(const std::string& first, const std::vector<DisplayMode>& modes) {
    int depth = modes.empty() ? 0 : modes.front().bitsPerPixel;
    // One 16-bit mode anywhere is enough: depths 32, 16, 32 give 16.
    for (const DisplayMode& mode : modes)
        if (mode.bitsPerPixel == 16) depth = 16;

    std::vector<std::string> entries{first};
    for (const DisplayMode& mode : modes) {
        if (mode.width < 1024 || mode.bitsPerPixel != depth) continue;
        std::string entry = displayModeEntry(std::to_string(mode.width), std::to_string(mode.height),
                                             std::to_string(mode.frequency));
        // back() is valid from the first pass because the list starts with `first`.
        if (entry != entries.back()) entries.push_back(std::move(entry));
    }
    return entries;
}

DisplayModeText splitDisplayModeEntry(std::string_view entry) {
    std::vector<std::string> words = splitWords(entry);
    auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
    return {word(0), word(2), word(4)};
}

}  // namespace korvala

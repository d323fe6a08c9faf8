// The viewer's own overlay: the file, its counts, the frame and the box at
// the top, the keys at the bottom, in a small font the viewer makes itself
// (so it needs no data folder).
#pragma once

#include <string>
#include <vector>

namespace vx::viewer {

class Overlay {
public:
    // Makes and loads the font; false with `error` set when no font can be made.
    bool init(std::string* error);
    // Lines in UTF-8, top left; the key help at the bottom.
    void draw(const std::vector<std::string>& lines, int screenWidth, int screenHeight) const;
    // The height of the band at the top with that many lines, and of the one at the bottom.
    static int topHeight(int lines);
    static int bottomHeight();

private:
    int font_ = -1;
};

}  // namespace vx::viewer

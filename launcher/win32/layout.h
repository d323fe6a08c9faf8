// Where each control of the window stands: on the window itself (page 0) or
// on one of the three tab pages, in pixels of its parent's client area.
#pragma once

#include <string_view>

namespace korvala {

struct Place {
    const char* name;
    int page;  // 0 the window, 1 to 3 the tab pages
    int x, y, w, h;
};

// Null for a name without a place.
const Place* placeOf(std::string_view name);

inline constexpr int kPagesX = 4, kPagesY = 132, kPagesW = 420, kPagesH = 282;

}  // namespace korvala

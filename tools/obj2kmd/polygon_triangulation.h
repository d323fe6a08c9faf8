// Triangles of one OBJ polygon, concave ones included: a convex polygon
// keeps its fan, any other is cut by ear clipping in the plane it lies in.
#pragma once

#include <array>
#include <vector>

namespace vx::obj {

struct Triangulation {
    std::vector<std::array<int, 3>> triangles;  // indices into the corners, in the polygon's own turning order
    bool folded = false;  // the polygon crosses or folds over itself: what remained after the ears was fanned
};

Triangulation triangulate(const std::vector<std::array<double, 3>>& corners);

}  // namespace vx::obj

// The arithmetic of shadow maps, projectors, the clip plane and the screen
// conversions, apart from OpenGL so it can be tested alone. Matrices are
// column-major as OpenGL returns them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vx {

using Mat4f = std::array<float, 16>;

// a x b, both column-major.
Mat4f multiply(const Mat4f& a, const Mat4f& b);

// Maps clip coordinates in -1..1 to 0..1 on x, y and z.
Mat4f shadowBiasMatrix();

// The four rows of bias x projection x view, each (m[r], m[r+4], m[r+8], m[r+12]):
// what a vertex program dots with a position to get texture coordinates.
std::array<std::array<float, 4>, 4> textureProjectionRows(const Mat4f& projection, const Mat4f& view);

// The plane through `point` whose normal points at `target`, as
// (n.x, n.y, n.z, d) with n normalised and d = -(n . point): points with
// n . p + d >= 0 lie on the target's side. Nothing when the two points
// coincide (no direction to face).
std::optional<std::array<double, 4>> clipPlaneFacing(const std::array<float, 3>& point,
                                                     const std::array<float, 3>& target);

// Window coordinates of GLU (origin bottom-left) to the engine's (y down
// from the top row of a viewport `height` rows tall), each rounded to the
// nearest integer, ties to even.
std::array<int32_t, 2> windowToScreen(double wx, double wy, int32_t height);

// Where the depth under engine pixel (x, y) (y down from the top row) is
// read, for a viewport (x, y, width, height): the GLU window row, worked
// out in 64 bits (no pixel row overflows) and held as a single float as
// GLU is given it, and whether the pixel lies inside the viewport, where
// there is a depth to read. Outside it nothing is read.
struct DepthProbe {
    float windowY = 0;
    bool inside = false;
    int32_t readY = 0;  // the row to read when inside
};
DepthProbe depthProbe(int32_t x, int32_t y, const std::array<int32_t, 4>& viewport);

}  // namespace vx

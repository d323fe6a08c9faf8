/*
 * Builds the matrices, planes and window coordinates for texture projection, clipping and depth
 * reads. Matrices are column-major, with the element at row r and column c stored at c * 4 + r.
 * The window helpers flip y between top-down and bottom-up rows.
 */
#include "effects/projection_math.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace vx {

// Returns a * b, which applies b to a column vector first, then a.
Mat4f multiply(const Mat4f& a, const Mat4f& b) {
    Mat4f m{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            m[col * 4 + row] = sum;
        }
    return m;
}

// Halves x, y and z and adds half of w, so after the divide by w the range -1..1 becomes 0..1.
Mat4f shadowBiasMatrix() {
    return {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
}

std::array<std::array<float, 4>, 4> textureProjectionRows(const Mat4f& projection, const Mat4f& view) {
    const Mat4f m = multiply(multiply(shadowBiasMatrix(), projection), view);
    std::array<std::array<float, 4>, 4> rows{};
    // Gathers a row across the columns, so each result coordinate is one dot product with a
    // position.
    for (int r = 0; r < 4; ++r) rows[r] = {m[r], m[r + 4], m[r + 8], m[r + 12]};
    return rows;
}

std::optional<std::array<double, 4>> clipPlaneFacing(const std::array<float, 3>& point,
                                                     const std::array<float, 3>& target) {
    const double nx = double(target[0]) - point[0], ny = double(target[1]) - point[1],
                 nz = double(target[2]) - point[2];
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that NaN fails too; coincident points have no direction to
    // normalise.
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    const double x = nx / length, y = ny / length, z = nz / length;
    // The plane passes through point and is positive towards target: point (0,0,5) and target
    // (0,0,0) give (0,0,-1,5).
    return std::array<double, 4>{x, y, z, -(x * point[0] + y * point[1] + z * point[2])};
}

namespace {

// Rounded to the nearest integer, ties to even; a value that has no 32-bit
// integer (a point far off or behind the camera) gives the lowest one, as
// the processor's own conversion does, never undefined behaviour.
int32_t roundToInt32(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

}  // namespace

std::array<int32_t, 2> windowToScreen(double wx, double wy, int32_t height) {
    // At height 600, wy 0 becomes row 599. 64 bits are needed because wy may have become
    // INT32_MIN.
    const int64_t y = int64_t(height) - roundToInt32(wy) - 1;
    return {roundToInt32(wx), y < INT32_MIN || y > INT32_MAX ? INT32_MIN : static_cast<int32_t>(y)};
}

DepthProbe depthProbe(int32_t x, int32_t y, const std::array<int32_t, 4>& viewport) {
    const int64_t row = int64_t(viewport[3]) - y - 1;
    DepthProbe probe;
    probe.windowY = static_cast<float>(row);
    // The sums are widened so an origin plus a size can't overflow; the far edges are exclusive.
    probe.inside = x >= int64_t(viewport[0]) && x < int64_t(viewport[0]) + viewport[2] && row >= viewport[1] &&
                   row < int64_t(viewport[1]) + viewport[3];
    if (probe.inside) probe.readY = static_cast<int32_t>(row);
    return probe;
}

}  // namespace vx

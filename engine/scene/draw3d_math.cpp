/*
 * Computes colours, sprite cells, texture coordinates and vertex positions as plain values,
 * without calling OpenGL or keeping state between calls. The drawing code passes in what it needs,
 * such as a modelview matrix it has read back, and sends the results to GL itself. Cases with
 * nothing sensible to compute are reported in the result: an empty optional for a sprite cell, a
 * single-point flag for a sphere.
 */
#include "scene/draw3d_math.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vx {

std::array<float, 4> colorFloats(uint32_t color, float fourth) {
    return {colorRed(color) / 255.0f, colorGreen(color) / 255.0f, colorBlue(color) / 255.0f, fourth};
}

// Frame 6 on a sheet of 4 columns and 2 rows: 5 % 4 = column 1 and 5 / 4 = row 1, so s runs from
// 0.25 to 0.5 and t from 0.5 to 1.
std::optional<SheetCell> spriteSheetCell(int32_t columns, int32_t rows, int32_t frame) {
    if (frame < 1 || columns < 0 || rows < 0) return std::nullopt;
    // Zero counts are replaced before the remainder and divisions below, which would otherwise
    // divide by zero.
    if (columns == 0) columns = 1;
    if (rows == 0) rows = 1;
    const uint8_t column = static_cast<uint8_t>((frame - 1) % columns);
    const uint8_t row = static_cast<uint8_t>((frame - 1) / columns);
    const float du = 1.0f / static_cast<float>(columns);
    const float dv = 1.0f / static_cast<float>(rows);
    SheetCell cell;
    cell.s0 = column * du;
    cell.t0 = row * dv;
    cell.s1 = cell.s0 + du;
    cell.t1 = cell.t0 + dv;
    return cell;
}

// The offset is added before scaling, so it is scaled too: s = 0.25 with offset 0.5 and factor 2
// gives 1.5.
TexCoord2f layerTexCoord(const TTexCoordLayer& layer, float s, float t) {
    return {(s + layer.offsetU) * layer.multiU, (t + layer.offsetV) * layer.multiV};
}

std::array<Vec3f, 4> billboardCorners(const double m[16], float width, float height) {
    // Rows of the rotation part, not columns: for a pure rotation they are the eye's axes
    // expressed in object space.
    const double right[3] = {m[0], m[4], m[8]};
    const double up[3] = {m[1], m[5], m[9]};
    // 1.41 rather than the square root of 2: the quad comes out 0.3 % larger.
    const float w = width / 1.41f;
    const float h = height / 1.41f;
    const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<Vec3f, 4> corners;
    for (int c = 0; c < 4; ++c) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = signs[c][0] * right[k] + signs[c][1] * up[k];
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        corners[c] = {static_cast<float>(d[0] / length * w), static_cast<float>(d[1] / length * h),
                      static_cast<float>(d[2] / length * w)};
    }
    return corners;
}

SphereMesh buildSphereMesh(int32_t segments, float radius, Vec3f centre) {
    SphereMesh mesh;
    mesh.centre = centre;
    // Widened to 64 bits first, since the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t n = std::llabs(static_cast<int64_t>(segments));
    const double r = std::fabs(static_cast<double>(radius));
    if (n < 4 || r == 0.0) {
        mesh.singlePoint = true;
        return mesh;
    }
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    auto vertex = [&](double theta, double phi, double s, double t) {
        const Vec3f e{static_cast<float>(std::cos(theta) * std::cos(phi)), static_cast<float>(std::sin(theta)),
                      static_cast<float>(std::cos(theta) * std::sin(phi))};
        return SphereVertex{e,
                            {static_cast<float>(s), static_cast<float>(t)},
                            {static_cast<float>(centre.x + r * e.x), static_cast<float>(centre.y + r * e.y),
                             static_cast<float>(centre.z + r * e.z)}};
    };
    // Each band spans one latitude step from the south pole upwards; 48 segments give 24 strips of
    // 2 * 49 = 98 vertices.
    for (int64_t j = 0; j < n / 2; ++j) {
        const double theta1 = j * kTwoPi / n - std::numbers::pi / 2;
        const double theta2 = (j + 1) * kTwoPi / n - std::numbers::pi / 2;
        std::vector<SphereVertex> strip;
        strip.reserve(static_cast<size_t>(2 * (n + 1)));
        // i reaches n so that the first meridian is repeated with s = 0, which closes the band
        // without wrapping the texture back.
        for (int64_t i = 0; i <= n; ++i) {
            const double phi = i * kTwoPi / n;
            const double s = 1.0 - static_cast<double>(i) / n;
            // The upper vertex comes first; swapping the two pushes would reverse the winding that
            // face culling goes by.
            strip.push_back(vertex(theta2, phi, s, 2.0 * (j + 1) / n));
            strip.push_back(vertex(theta1, phi, s, 2.0 * j / n));
        }
        mesh.strips.push_back(std::move(strip));
    }
    return mesh;
}

}  // namespace vx

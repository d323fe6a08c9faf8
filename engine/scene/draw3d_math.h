// The arithmetic of the 3D toolkit, apart from OpenGL so it can be tested
// alone: colours, sprite-sheet cells, the texture-coordinate transform of
// extra units, billboard corners and the unit sphere's vertices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scene/draw3d_state.h"

namespace vx {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

struct TexCoord2f {
    float s = 0, t = 0;
};

// 0x00BBGGRR split into bytes; the high byte is ignored.
inline uint8_t colorRed(uint32_t color) { return static_cast<uint8_t>(color); }
inline uint8_t colorGreen(uint32_t color) { return static_cast<uint8_t>(color >> 8); }
inline uint8_t colorBlue(uint32_t color) { return static_cast<uint8_t>(color >> 16); }
// Red, green and blue as fractions of 255, and the given fourth component.
std::array<float, 4> colorFloats(uint32_t color, float fourth);

// One cell of a sprite sheet: (s0, t0) at the quad's first corner, and
// s1 = s0 + 1 / columns, t1 = t0 + 1 / rows.
struct SheetCell {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// The cell of `frame` (numbered from 1, row-major) on a sheet of `columns`
// by `rows`, 0 counting as 1; column and row are kept to 8 bits. Nothing for
// frames below 1 or negative counts: such cells do not exist.
std::optional<SheetCell> spriteSheetCell(int32_t columns, int32_t rows, int32_t frame);

// (s + offsetU) * multiU, (t + offsetV) * multiV.
TexCoord2f layerTexCoord(const TTexCoordLayer& layer, float s, float t);

// The four corners of a camera-facing quad, in drawing order, from the
// column-major modelview matrix: the camera's right and up vectors give the
// directions, each normalised and scaled by (width, height, width) / 1.41.
std::array<Vec3f, 4> billboardCorners(const double modelview[16], float width, float height);

// The unit sphere as latitude bands, each a quad strip of vertices in
// emission order; or a single point at the centre when the segment count is
// below 4 or the radius 0. Negative counts and radii count as positive.
struct SphereVertex {
    Vec3f normal;
    TexCoord2f tex;
    Vec3f position;
};
struct SphereMesh {
    std::vector<std::vector<SphereVertex>> strips;
    bool singlePoint = false;
    Vec3f centre;
};
SphereMesh buildSphereMesh(int32_t segments, float radius, Vec3f centre);

inline constexpr int32_t kSphereSegments = 48;

}  // namespace vx

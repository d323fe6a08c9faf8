/*
 * Works out what the textured renderers need before they draw: whether a rectangle is visible, and
 * which part of a texture it shows. Sprite frames come straight out as fractions; tiles come out
 * as texels first and are then divided by the texture's size.
 */
#include "resources/draw2d_math.h"

#include <utility>

namespace vx {

bool isOnScreen(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t screenWidth, uint32_t screenHeight) {
    return x < screenWidth && x + w > 0 && y < screenHeight && y + h > 0;
}

TexRect flipped(TexRect r, bool flipX, bool flipY) {
    if (flipX) std::swap(r.s0, r.s1);
    if (flipY) std::swap(r.t0, r.t1);
    return r;
}

std::optional<TexRect> spriteFrameRect(uint8_t frame, uint8_t framesX, uint8_t framesY) {
    // Tested before the zero checks, so a sum of 3 gives the whole texture even when frame is 0.
    if (frame + framesX + framesY == 3) return TexRect{};
    if (frame == 0 || framesX == 0 || framesY == 0) return std::nullopt;
    const int column = (frame - 1) % framesX;
    const int row = (frame - 1) / framesX;
    // The cell size in single precision first, as the sheets were laid out with.
    const float du = 1.0f / static_cast<float>(framesX);
    const float dv = 1.0f / static_cast<float>(framesY);
    return TexRect{column * du, row * dv, (column + 1) * du, (row + 1) * dv};
}

std::optional<SourceRect> tileSourceRect(int32_t frame, int32_t tilesPerRow, int32_t tileWidth, int32_t tileHeight) {
    if (tilesPerRow == 0) return std::nullopt;
    // Counted from 0 and in 64 bits, so the products below cannot overflow. Frame 6 with 4 tiles
    // of 32 by 32 per row is column 1, row 1: texels 32 to 64 both ways.
    const int64_t index = static_cast<int64_t>(frame) - 1;
    const int64_t column = index % tilesPerRow;
    const int64_t row = index / tilesPerRow;
    SourceRect r;
    r.x1 = column * tileWidth;
    r.y1 = row * tileHeight;
    r.x2 = r.x1 + tileWidth;
    r.y2 = r.y1 + tileHeight;
    return r;
}

TexRect sourceTexRect(const SourceRect& source, int32_t texWidth, int32_t texHeight) {
    const double w = texWidth, h = texHeight;
    return TexRect{static_cast<float>(source.x1 / w), static_cast<float>(source.y1 / h),
                   static_cast<float>(source.x2 / w), static_cast<float>(source.y2 / h)};
}

}  // namespace vx

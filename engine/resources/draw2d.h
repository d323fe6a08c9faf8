// The 2D layer: textures, sprites, tiles and untextured primitives in
// screen pixels of the configured resolution (origin top-left, y down),
// drawn between begin2D and end2D in immediate mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "resources/draw2d_math.h"
#include "resources/draw2d_state.h"
#include "vornix.h"

static_assert(sizeof(TVxPoint2D) == 8);
static_assert(sizeof(TVxVertex2D) == 16);
static_assert(offsetof(TVxVertex2D, X) == 0);
static_assert(offsetof(TVxVertex2D, Y) == 4);
static_assert(offsetof(TVxVertex2D, Color) == 8);
static_assert(offsetof(TVxVertex2D, Alpha) == 12);
static_assert(offsetof(TVxVertex2D, Reserved) == 13);

namespace vx {

void begin2D();
void end2D();

// Everything the textured quad renderer takes; the defaults are the plain
// opaque white whole texture.
struct Quad2D {
    uint32_t texture = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0xFFFFFF;
    uint8_t alpha = 255;
    int32_t angle = 0;
    uint8_t frame = 1, framesX = 1, framesY = 1;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool vertexColors = false;
    std::array<uint32_t, 4> colors{};  // top-left, top-right, bottom-right, bottom-left
    std::array<uint8_t, 4> alphas{};
    bool additive = false, flipX = false, flipY = false;
};
void renderTexture2D(const Quad2D& q);

// A texel rectangle of a texture, drawn at its own size times `scale`.
struct SplitQuad2D {
    uint32_t texture = 0;
    int32_t x = 0, y = 0;
    int32_t texWidth = 1, texHeight = 1;
    int32_t angle = 0;
    uint8_t alpha = 255;
    uint32_t color = 0xFFFFFF;
    SourceRect source;
    float scale = 1.0f;
    bool flipX = false, flipY = false;
};
void drawTexture2DSplit(const SplitQuad2D& q);
// Tile `frame` of a sheet; nothing without tiles per row.
void drawSprite2DTile(SplitQuad2D q, int32_t tileWidth, int32_t tileHeight, int32_t tilesPerRow, int32_t frame);

// Untextured primitives. An alpha of exactly 255 draws without blending;
// only the low byte of an alpha reaches the colour.
void putPoint2D(int64_t x, int64_t y, uint32_t color, int32_t alpha);
void drawColorLine2D(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color1, uint32_t color2, int32_t alpha,
                     double lineWidth, bool smooth);
void drawRectangle2D(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, int32_t alpha, bool fill);
void drawRectangle2DFillVertexColor(int32_t x, int32_t y, int32_t w, int32_t h, const std::array<uint32_t, 4>& colors,
                                    const std::array<int32_t, 4>& alphas);
void drawPolygon2D(const TVxPoint2D* points, int32_t last, uint32_t color, uint8_t alpha);
void drawPolygon2DVertexColor(const TVxVertex2D* points, int32_t last);
void drawCircle2D(int32_t x, int32_t y, int32_t radius, uint32_t color, uint8_t alpha);
void drawCircle2DFill(int32_t x, int32_t y, int32_t radius, uint32_t color, uint8_t alpha);
void drawCircleArc2D(int32_t x, int32_t y, int32_t radius, int32_t startAngle, int32_t endAngle, uint32_t color,
                     uint8_t alpha);
void drawEllipse2D(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, int32_t segments, uint32_t color,
                   uint8_t alpha);
void drawEllipse2DFill(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, uint32_t color, uint8_t alpha);

// The start-up logo in the bottom-right corner at the given opacity.
void drawLogo(uint32_t texture, int32_t alpha);

}  // namespace vx

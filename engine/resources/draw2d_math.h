// The arithmetic of the 2D layer, apart from OpenGL so it can be tested
// alone: the visible-area test, texture rectangles of sprite frames, tiles
// and source rectangles, and the points of dotted circles, arcs and ellipses.
// Screen coordinates: pixels, origin top-left, y downwards.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace vx {

struct Point2D {
    int64_t x = 0, y = 0;
    bool operator==(const Point2D&) const = default;
};

// Texture coordinates of a quad's top-left (s0, t0) and bottom-right (s1, t1) corners.
struct TexRect {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// A rectangle of texels, corners (x1, y1) and (x2, y2).
struct SourceRect {
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Whether (x, y, w, h) reaches into a screen of the given size (read as
// unsigned, as the engine reads its resolution).
bool isOnScreen(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t screenWidth, uint32_t screenHeight);

// FlipX exchanges s0 and s1, FlipY t0 and t1.
TexRect flipped(TexRect r, bool flipX, bool flipY);

// The texture rectangle of `frame` (from 1, row-major, row 0 at t = 0) on a
// sheet of framesX by framesY cells: the whole texture when frame + framesX +
// framesY is 3, else the frame's cell. Nothing when the cell is undefined
// (frame 0, or no columns or rows).
std::optional<TexRect> spriteFrameRect(uint8_t frame, uint8_t framesX, uint8_t framesY);

// The texels of tile `frame` (from 1) of a sheet with `tilesPerRow` tiles of
// tileWidth x tileHeight per row; nothing without tiles per row.
std::optional<SourceRect> tileSourceRect(int32_t frame, int32_t tilesPerRow, int32_t tileWidth, int32_t tileHeight);

// The source rectangle as fractions of the texture's size.
TexRect sourceTexRect(const SourceRect& source, int32_t texWidth, int32_t texHeight);

// ---- Dotted circle: one point per pixel of circumference ----

// Larger radii would need more points than the 16-bit count the circle
// has always used; such circles are not drawn.
inline constexpr int64_t kMaxDottedCircleRadius = 10430;

// Calls plot(point) for each point of the circle that lies strictly inside
// the screen (x and y above 0 and below the screen's size).
template <typename Plot>
void forEachCirclePoint(int32_t x, int32_t y, int32_t radius, uint32_t screenWidth, uint32_t screenHeight, Plot plot) {
    const int64_t r = std::llabs(static_cast<int64_t>(radius));
    if (r == 0 || r > kMaxDottedCircleRadius) return;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const float n = static_cast<float>(static_cast<double>(r) * kTwoPi);
    for (uint32_t i = 0; i <= n; ++i) {
        const double a = i * kTwoPi / n;
        const Point2D p{x + static_cast<int64_t>(std::nearbyint(r * std::cos(a))),
                        y - static_cast<int64_t>(std::nearbyint(r * std::sin(a)))};
        if (p.x > 0 && p.y > 0 && p.x < screenWidth && p.y < screenHeight) plot(p);
    }
}

// ---- Arc: a polyline about 3.5 pixels a step ----

// Angles of 256 units to the turn, 0 along +x, counter-clockwise on screen;
// an end below the start wraps through angle 0. Calls line(from, to) for each
// segment whose end lies on the screen; an off-screen end is skipped and the
// next segment starts from the last one drawn.
template <typename Line>
void forEachArcSegment(int32_t x, int32_t y, int32_t radius, int32_t startAngle, int32_t endAngle,
                       uint32_t screenWidth, uint32_t screenHeight, Line line) {
    constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
    float a = static_cast<float>(startAngle * (std::numbers::pi / 128.0));
    const float e = static_cast<float>(endAngle * (std::numbers::pi / 128.0));
    const double r = std::fabs(static_cast<double>(radius));
    const float step = static_cast<float>(22.0 / (2.0 * std::numbers::pi * r));
    bool wrapping = a > e;
    auto pointAt = [&](float angle) {
        return Point2D{x + static_cast<int64_t>(std::nearbyint(r * std::cos(angle))),
                       y - static_cast<int64_t>(std::nearbyint(r * std::sin(angle)))};
    };
    Point2D previous = pointAt(a);
    while (wrapping || a <= e) {
        const Point2D p = pointAt(a);
        if (p.x >= 0 && p.y >= 0 && p.x < screenWidth && p.y < screenHeight) {
            line(previous, p);
            previous = p;
        }
        const float next = a + step;
        // Radii so large that a step no longer moves the angle would never
        // reach the end: stop there.
        if (!(next > a)) return;
        a = next;
        if (wrapping && a > kTwoPi) {
            a -= kTwoPi;
            wrapping = false;
        }
    }
}

// ---- Ellipse outline ----

// The point of segment boundary i of `segments`: each product rounded to the
// nearest integer (halves to even) before it is added to the centre.
inline Point2D ellipsePoint(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, int64_t i, int32_t segments) {
    const double a = static_cast<double>(i) * 2.0 * std::numbers::pi / segments;
    return {x + static_cast<int64_t>(std::nearbyint(radiusX * std::cos(a))),
            y + static_cast<int64_t>(std::nearbyint(radiusY * std::sin(a)))};
}

// Calls line(from, to) for each of the `segments` sides of the closed outline.
template <typename Line>
void forEachEllipseSegment(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, int32_t segments, Line line) {
    if (segments <= 0) return;
    Point2D from = ellipsePoint(x, y, radiusX, radiusY, 0, segments);
    for (int64_t i = 0; i < segments; ++i) {
        const Point2D to = ellipsePoint(x, y, radiusX, radiusY, i + 1, segments);
        line(from, to);
        from = to;
    }
}

}  // namespace vx

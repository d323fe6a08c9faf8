// Untextured 2D primitives: points, lines, rectangles, polygons, circles,
// arcs and ellipses. Each leaves GL_TEXTURE_2D enabled.
#include <optional>

#include "core/context.h"
#include "core/gl.h"
#include "resources/draw2d.h"
#include "scene/draw3d_math.h"

namespace vx {

namespace {

// Every filled disk gets 24 slices of 15 degrees whatever its radius, so a large circle shows its
// straight edges.
constexpr int kDiskSlices = 24;

// Read from the settings at each call, not from the GL viewport. drawCircle2D and drawCircleArc2D
// pass both sizes on to the functions that walk their points and segments.
uint32_t screenWidth() { return static_cast<uint32_t>(engine().settings.screenResX); }
uint32_t screenHeight() { return static_cast<uint32_t>(engine().settings.screenResY); }

// Only the low byte of a 32-bit alpha reaches the colour.
void color4(uint32_t color, int32_t alpha) {
    // An alpha of 256 arrives as 0 and -1 arrives as 255. The blending tests in the callers look
    // at the full value, so 511 is drawn as 255 but still with blending on.
    glColor4ub(colorRed(color), colorGreen(color), colorBlue(color), static_cast<uint8_t>(alpha));
}

// A double holds every integer up to 2^53 exactly, so 32-bit coordinates widened by a width or
// height lose nothing; a float would start rounding above 2^24.
void vertex(int64_t x, int64_t y) { glVertex2d(static_cast<double>(x), static_cast<double>(y)); }

// Blending for an alpha below opaque, switched on while it lives.
class BlendUnlessOpaque {
public:
    explicit BlendUnlessOpaque(bool blend) : blend_(blend) {
        if (blend_) glEnable(GL_BLEND);
    }
    // Blending is switched off, not put back to its earlier state: after a translucent shape it is
    // off even if the caller had enabled it, while an opaque shape leaves the setting alone.
    ~BlendUnlessOpaque() {
        if (blend_) glDisable(GL_BLEND);
    }
    // A copy would run the destructor a second time and end blending while the original still
    // needs it.
    BlendUnlessOpaque(const BlendUnlessOpaque&) = delete;
    BlendUnlessOpaque& operator=(const BlendUnlessOpaque&) = delete;

private:
    bool blend_;
};

// The filled disk of a circle, or of an ellipse squeezed by scaleY, on the shared quadric.
void filledDisk(int32_t x, int32_t y, double radius, std::optional<float> scaleY, uint32_t color, uint8_t alpha) {
    // The quadric belongs to the engine and is only borrowed here. Without it the function returns
    // before touching any GL state, so nothing has to be undone.
    GLUquadric* quadric = engine().draw3d.quadric;
    if (!quadric) return;
    glDisable(GL_TEXTURE_2D);
    // Keeps the move and squeeze below from reaching later draws; it must stay paired with the
    // glPopMatrix after the block.
    glPushMatrix();
    {
        BlendUnlessOpaque blend(alpha != 255);
        color4(color, alpha);
        // gluDisk draws around the origin. GL applies the matrix issued last first, so the disk is
        // squeezed about its own centre and then moved; in the other order the centre's y would be
        // scaled as well.
        glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
        if (scaleY) glScalef(1.0f, *scaleY, 1.0f);
        gluDisk(quadric, 0.0, radius, kDiskSlices, 1);
    }
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

}  // namespace

// Complete in itself: each call switches the state and opens its own glBegin, and drawCircle2D
// repeats all of that for every point of the outline.
void putPoint2D(int64_t x, int64_t y, uint32_t color, int32_t alpha) {
    glDisable(GL_TEXTURE_2D);
    {
        BlendUnlessOpaque blend(alpha != 255);
        color4(color, alpha);
        glBegin(GL_POINTS);
        vertex(x, y);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
}

void drawColorLine2D(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color1, uint32_t color2, int32_t alpha,
                     double lineWidth, bool smooth) {
    glDisable(GL_TEXTURE_2D);
    {
        // Line smoothing works by lowering alpha at the edges, so a smooth line needs blending
        // even at alpha 255.
        BlendUnlessOpaque blend(smooth || alpha != 255);
        if (smooth) {
            glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
            glEnable(GL_LINE_SMOOTH);
        }
        // GL refuses a width change between glBegin and glEnd, so it is set first. The width stays
        // in force after the call, and the outline of drawRectangle2D, which sets none, uses the
        // current one.
        glLineWidth(static_cast<float>(lineWidth));
        glBegin(GL_LINES);
        // Each end has its own colour and GL shades between them; callers wanting a plain line
        // pass the same colour twice.
        color4(color1, alpha);
        vertex(x1, y1);
        color4(color2, alpha);
        vertex(x2, y2);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        if (smooth) glDisable(GL_LINE_SMOOTH);
    }
}

void drawRectangle2D(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, int32_t alpha, bool fill) {
    // Widened before adding, since x = 2147483647 with w = 10 would overflow 32 bits. A negative w
    // or h puts the opposite edge to the left or above.
    const int64_t left = x, top = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
    glDisable(GL_TEXTURE_2D);
    {
        BlendUnlessOpaque blend(alpha != 255);
        color4(color, alpha);
        if (fill) {
            glBegin(GL_QUADS);
            vertex(left, top);
            vertex(right, top);
            vertex(right, bottom);
            vertex(left, bottom);
            glEnd();
        } else {
            // The top edge runs one pixel past the right edge, closing the corner.
            glBegin(GL_LINES);
            // With x = 10 and w = 5 this edge runs from 10 to 16, while the right edge stands at
            // 15.
            vertex(left, top);
            vertex(right + 1, top);
            vertex(right, top);
            vertex(right, bottom);
            vertex(right, bottom);
            vertex(left, bottom);
            vertex(left, bottom);
            vertex(left, top);
            glEnd();
        }
    }
    glEnable(GL_TEXTURE_2D);
}

void drawRectangle2DFillVertexColor(int32_t x, int32_t y, int32_t w, int32_t h, const std::array<uint32_t, 4>& colors,
                                    const std::array<int32_t, 4>& alphas) {
    const int64_t left = x, top = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
    // Four opaque corners add up to 1020 and need no blending; a single corner at 254 makes it
    // 1019 and turns blending on. The sum is 64-bit because four large alphas could overflow 32.
    const int64_t alphaSum = int64_t{alphas[0]} + alphas[1] + alphas[2] + alphas[3];
    // This order ties the arrays to the corners: index 0 is the top left, then top right, bottom
    // right and bottom left.
    const Point2D corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    glDisable(GL_TEXTURE_2D);
    {
        BlendUnlessOpaque blend(alphaSum != 4 * 255);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            color4(colors[i], alphas[i]);
            vertex(corners[i].x, corners[i].y);
        }
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
}

void drawPolygon2D(const TVxPoint2D* points, int32_t last, uint32_t color, uint8_t alpha) {
    // `last` is the index of the final point, not a count: 3 draws four points. A negative value
    // draws none, which is why a null array is let through with it.
    if (!points && last >= 0) return;
    glDisable(GL_TEXTURE_2D);
    {
        BlendUnlessOpaque blend(true);
        color4(color, alpha);
        // GL fills a GL_POLYGON correctly only when the outline is convex.
        glBegin(GL_POLYGON);
        for (int32_t i = 0; i <= last; ++i) vertex(points[i].X, points[i].Y);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
}

void drawPolygon2DVertexColor(const TVxVertex2D* points, int32_t last) {
    if (!points && last >= 0) return;
    glDisable(GL_TEXTURE_2D);
    {
        // Every point brings its own alpha, so blending is simply on instead of being decided from
        // the whole array.
        BlendUnlessOpaque blend(true);
        glBegin(GL_POLYGON);
        for (int32_t i = 0; i <= last; ++i) {
            color4(points[i].Color, points[i].Alpha);
            vertex(points[i].X, points[i].Y);
        }
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
}

void drawCircle2D(int32_t x, int32_t y, int32_t radius, uint32_t color, uint8_t alpha) {
    forEachCirclePoint(x, y, radius, screenWidth(), screenHeight(),
                       [&](Point2D p) { putPoint2D(p.x, p.y, color, alpha); });
}

void drawCircle2DFill(int32_t x, int32_t y, int32_t radius, uint32_t color, uint8_t alpha) {
    filledDisk(x, y, radius, std::nullopt, color, alpha);
}

void drawCircleArc2D(int32_t x, int32_t y, int32_t radius, int32_t startAngle, int32_t endAngle, uint32_t color,
                     uint8_t alpha) {
    forEachArcSegment(x, y, radius, startAngle, endAngle, screenWidth(), screenHeight(), [&](Point2D a, Point2D b) {
        // Plain one-pixel segments without smoothing, so blending depends on alpha alone, unlike
        // the ellipse outline, whose smooth segments always blend.
        drawColorLine2D(a.x, a.y, b.x, b.y, color, color, alpha, 1.0, false);
    });
}

void drawEllipse2D(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, int32_t segments, uint32_t color,
                   uint8_t alpha) {
    forEachEllipseSegment(x, y, radiusX, radiusY, segments, [&](Point2D a, Point2D b) {
        drawColorLine2D(a.x, a.y, b.x, b.y, color, color, alpha, 1.0, true);
    });
}

void drawEllipse2DFill(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, uint32_t color, uint8_t alpha) {
    // A flat ellipse has no area, and its height factor no value.
    if (radiusX == 0) return;
    // The disk takes its radius from radiusX and only its height is scaled: radii of 40 and 10
    // give a disk of radius 40 squeezed by 0.25.
    filledDisk(x, y, radiusX, static_cast<float>(static_cast<double>(radiusY) / radiusX), color, alpha);
}

}  // namespace vx

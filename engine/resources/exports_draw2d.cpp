// Exports: 2D drawing. Without a rendering context the calls do nothing.
#include "core/context.h"
#include "resources/draw2d.h"
#include "vornix.h"

namespace {

// Every export below asks this before calling the renderer, so a new one has to do the same to
// keep GL calls away from a missing context.
bool glReady() { return vx::engine().run.glReady; }

// Fills in only the texture, place, size and flips. Whatever a wrapper does not set afterwards
// keeps the default of Quad2D, so changing those defaults changes the simple wrappers too.
vx::Quad2D quad(uint32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, bool flipX, bool flipY) {
    vx::Quad2D q;
    q.texture = texture;
    q.x = x;
    q.y = y;
    q.w = w;
    q.h = h;
    q.flipX = flipX;
    q.flipY = flipY;
    return q;
}

// The sprite wrappers take 32-bit counts, of which the renderer keeps the
// low byte after 0 has become 1.
uint8_t sheetCount(int32_t n) { return static_cast<uint8_t>(n == 0 ? 1 : n); }

// Only the two counts go through sheetCount; the frame number is already a byte and is passed as
// it came, without a check against framesX times framesY.
void sprite(vx::Quad2D& q, int32_t framesX, int32_t framesY, uint8_t frame) {
    q.frame = frame;
    q.framesX = sheetCount(framesX);
    q.framesY = sheetCount(framesY);
}

// The look the tinted wrappers pass through: turn, opacity, colour, blend.
void tint(vx::Quad2D& q, int32_t angle, uint8_t alpha, uint32_t color, bool additive) {
    q.angle = angle;
    q.alpha = alpha;
    q.color = color;
    q.additive = additive;
}

// Sets the flag together with the values it refers to. The single colour and alpha of the quad
// stay at their defaults, as the wrappers calling this have no parameter for them.
void cornerColors(vx::Quad2D& q, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint8_t a1, uint8_t a2,
                  uint8_t a3, uint8_t a4) {
    q.vertexColors = true;
    q.colors = {c1, c2, c3, c4};
    q.alphas = {a1, a2, a3, a4};
}

// Shared start of the two calls that draw a part of a texture. The source rectangle is left unset:
// DrawTexture2D_Split fills it in, while DrawSprite2D_Tile passes tile numbers to drawSprite2DTile
// instead.
vx::SplitQuad2D split(uint32_t texture, int32_t x, int32_t y, int32_t texWidth, int32_t texHeight, int32_t angle,
                      uint8_t alpha, uint32_t color, float scale, bool flipX, bool flipY) {
    vx::SplitQuad2D q;
    q.texture = texture;
    q.x = x;
    q.y = y;
    q.texWidth = texWidth;
    q.texHeight = texHeight;
    q.angle = angle;
    q.alpha = alpha;
    q.color = color;
    q.scale = scale;
    q.flipX = flipX;
    q.flipY = flipY;
    return q;
}

}  // namespace

// Pairs with End2D, which gives back the colour current here. Draw2DState has room for one saved
// colour, which leaves none for a nested pair.
VX_API void VX_CALL Begin2D(void) {
    if (glReady()) vx::begin2D();
}

VX_API void VX_CALL End2D(void) {
    if (glReady()) vx::end2D();
}

// The full form, and the only export here that can set scaleX and scaleY. The frame counts are
// bytes already and bypass sheetCount, so a 0 reaches the renderer as 0 here, where the sprite
// wrappers would turn it into 1.
VX_API void VX_CALL RenderTexture2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color,
                                    uint8_t Alpha, int32_t Angle, uint8_t Frame, uint8_t FramesX, uint8_t FramesY,
                                    float ScaleX, float ScaleY, vx_bool VertexColors, uint32_t Color1, uint32_t Color2,
                                    uint32_t Color3, uint32_t Color4, uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3,
                                    uint8_t Alpha4, vx_bool Additive, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    // Host booleans are compared with 0, so any other value counts as true, not just 1.
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    q.color = Color;
    q.alpha = Alpha;
    q.angle = Angle;
    q.frame = Frame;
    q.framesX = FramesX;
    q.framesY = FramesY;
    q.scaleX = ScaleX;
    q.scaleY = ScaleY;
    // The single colour and the corner colours are both copied whatever this flag says; it travels
    // with them for the renderer to act on.
    q.vertexColors = VertexColors != 0;
    q.colors = {Color1, Color2, Color3, Color4};
    q.alphas = {Alpha1, Alpha2, Alpha3, Alpha4};
    q.additive = Additive != 0;
    vx::renderTexture2D(q);
}

VX_API void VX_CALL DrawTexture2D_Simple(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, vx_bool FlipX,
                                         vx_bool FlipY) {
    // Colour, alpha, angle, frame and scale are all left to the defaults of Quad2D.
    if (glReady()) vx::renderTexture2D(quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0));
}

VX_API void VX_CALL DrawTexture2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Angle,
                                  uint8_t Alpha, uint32_t Color, vx_bool Additive, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    tint(q, Angle, Alpha, Color, Additive != 0);
    vx::renderTexture2D(q);
}

// Takes no Additive, so the blend mode stays at the default of Quad2D; a host that needs both
// corner colours and additive drawing has to use RenderTexture2D.
VX_API void VX_CALL DrawTexture2D_VertexColor(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H,
                                              int32_t Angle, uint32_t Color1, uint32_t Color2, uint32_t Color3,
                                              uint32_t Color4, uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3,
                                              uint8_t Alpha4, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    q.angle = Angle;
    cornerColors(q, Color1, Color2, Color3, Color4, Alpha1, Alpha2, Alpha3, Alpha4);
    vx::renderTexture2D(q);
}

VX_API void VX_CALL DrawSprite2D_Simple(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t FramesX,
                                        int32_t FramesY, uint8_t Frame, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    // FramesX and FramesY are 32-bit here but only their low byte is used; see sheetCount.
    sprite(q, FramesX, FramesY, Frame);
    vx::renderTexture2D(q);
}

VX_API void VX_CALL DrawSprite2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t FramesX,
                                 int32_t FramesY, uint8_t Frame, int32_t Angle, uint8_t Alpha, uint32_t Color,
                                 vx_bool Additive, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    sprite(q, FramesX, FramesY, Frame);
    // Adds the look to a quad whose frame is already chosen; the two helpers write different
    // fields, so neither undoes the other.
    tint(q, Angle, Alpha, Color, Additive != 0);
    vx::renderTexture2D(q);
}

// Reserved is not read, and no angle is passed on, so the sprite keeps the default one. The
// parameter is still part of the exported signature: taking it out would shift every later
// argument for hosts that call this.
VX_API void VX_CALL DrawSprite2D_VertexColor(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H,
                                             int32_t FramesX, int32_t FramesY, uint8_t Frame, int32_t Reserved,
                                             uint32_t Color1, uint32_t Color2, uint32_t Color3, uint32_t Color4,
                                             uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3, uint8_t Alpha4,
                                             vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::Quad2D q = quad(Texture, X, Y, W, H, FlipX != 0, FlipY != 0);
    sprite(q, FramesX, FramesY, Frame);
    cornerColors(q, Color1, Color2, Color3, Color4, Alpha1, Alpha2, Alpha3, Alpha4);
    vx::renderTexture2D(q);
}

VX_API void VX_CALL DrawTexture2D_Split(uint32_t Texture, int32_t X, int32_t Y, int32_t TexWidth, int32_t TexHeight,
                                        int32_t Angle, uint8_t Alpha, uint32_t Color, int32_t X1, int32_t Y1,
                                        int32_t X2, int32_t Y2, float Scale, vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::SplitQuad2D q = split(Texture, X, Y, TexWidth, TexHeight, Angle, Alpha, Color, Scale, FlipX != 0, FlipY != 0);
    // Two opposite corners in texture pixels, not a corner and a size: a 16 by 16 cell whose left
    // edge is at 32 and top at 0 is 32, 0, 48, 16. drawText2D builds its glyph rectangles the same
    // way.
    q.source = {X1, Y1, X2, Y2};
    vx::drawTexture2DSplit(q);
}

// Here the host names a tile by number instead of giving corners. As in DrawSprite2D_VertexColor,
// Reserved is not read but keeps its place in the signature.
VX_API void VX_CALL DrawSprite2D_Tile(uint32_t Texture, int32_t X, int32_t Y, int32_t TexWidth, int32_t TexHeight,
                                      int32_t TileWidth, int32_t TileHeight, int32_t TilesPerRow, int32_t Reserved,
                                      int32_t Frame, int32_t Angle, uint8_t Alpha, uint32_t Color, float Scale,
                                      vx_bool FlipX, vx_bool FlipY) {
    if (!glReady()) return;
    vx::drawSprite2DTile(split(Texture, X, Y, TexWidth, TexHeight, Angle, Alpha, Color, Scale, FlipX != 0, FlipY != 0),
                         TileWidth, TileHeight, TilesPerRow, Frame);
}

// Alpha is a 32-bit number here and in the line and rectangle calls, while the circles, polygons
// and ellipses take a byte. Only its low byte reaches the colour, though any value other than 255
// turns blending on.
VX_API void VX_CALL PutPoint2D(int32_t X, int32_t Y, uint32_t Color, int32_t Alpha) {
    if (glReady()) vx::putPoint2D(X, Y, Color, Alpha);
}

VX_API void VX_CALL DrawLine2D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color, int32_t Alpha,
                               double LineWidth, vx_bool Smooth) {
    // A line of one colour is the two-colour line with both ends alike, so any change to
    // drawColorLine2D shows up in both exports.
    if (glReady()) vx::drawColorLine2D(X1, Y1, X2, Y2, Color, Color, Alpha, LineWidth, Smooth != 0);
}

VX_API void VX_CALL DrawColorLine2D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color1, uint32_t Color2,
                                    int32_t Alpha, double LineWidth, vx_bool Smooth) {
    if (glReady()) vx::drawColorLine2D(X1, Y1, X2, Y2, Color1, Color2, Alpha, LineWidth, Smooth != 0);
}

// W and H are distances from X and Y and may be negative. LineWidth has no counterpart here: the
// outline is drawn with the line width GL currently holds.
VX_API void VX_CALL DrawRectangle2D(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color, int32_t Alpha,
                                    vx_bool Fill) {
    if (glReady()) vx::drawRectangle2D(X, Y, W, H, Color, Alpha, Fill != 0);
}

VX_API void VX_CALL DrawRectangle2D_Fill_VertexColor(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color1,
                                                     uint32_t Color2, uint32_t Color3, uint32_t Color4, int32_t Alpha1,
                                                     int32_t Alpha2, int32_t Alpha3, int32_t Alpha4) {
    // Colour 1 and Alpha 1 belong to the top left corner, and the others follow by way of the top
    // right and bottom right to the bottom left.
    if (glReady())
        vx::drawRectangle2DFillVertexColor(X, Y, W, H, {Color1, Color2, Color3, Color4}, {Alpha1, Alpha2, Alpha3, Alpha4});
}

// Last is the index of the final point. A host that passes the number of points instead makes the
// loop read one element beyond its array.
VX_API void VX_CALL DrawPolygon2D(const TVxPoint2D* Points, int32_t Last, uint32_t Color, uint8_t Alpha) {
    if (glReady()) vx::drawPolygon2D(Points, Last, Color, Alpha);
}

// The array is read during the call and not kept, so the host may reuse it afterwards. The same
// rule for Last applies.
VX_API void VX_CALL DrawPolygon2D_VertexColor(const TVxVertex2D* Points, int32_t Last) {
    if (glReady()) vx::drawPolygon2DVertexColor(Points, Last);
}

VX_API void VX_CALL DrawCircle2D(int32_t X, int32_t Y, int32_t Radius, uint32_t Color, uint8_t Alpha) {
    if (glReady()) vx::drawCircle2D(X, Y, Radius, Color, Alpha);
}

// Drawn with the engine's shared quadric, so nothing appears while that has not been created; the
// outline in DrawCircle2D does not depend on it.
VX_API void VX_CALL DrawCircle2D_Fill(int32_t X, int32_t Y, int32_t Radius, uint32_t Color, uint8_t Alpha) {
    if (glReady()) vx::drawCircle2DFill(X, Y, Radius, Color, Alpha);
}

VX_API void VX_CALL DrawCircleArc2D(int32_t X, int32_t Y, int32_t Radius, int32_t StartAngle, int32_t EndAngle,
                                    uint32_t Color, uint8_t Alpha) {
    if (glReady()) vx::drawCircleArc2D(X, Y, Radius, StartAngle, EndAngle, Color, Alpha);
}

// Segments is handed on as it came, without a range check here. Unlike the circle and arc
// outlines, this one is smoothed.
VX_API void VX_CALL DrawEllipse2D(int32_t X, int32_t Y, int32_t RadiusX, int32_t RadiusY, int32_t Segments,
                                  uint32_t Color, uint8_t Alpha) {
    if (glReady()) vx::drawEllipse2D(X, Y, RadiusX, RadiusY, Segments, Color, Alpha);
}

// RadiusX of 0 draws nothing, because the height is worked out as RadiusY divided by RadiusX.
VX_API void VX_CALL DrawEllipse2D_Fill(int32_t X, int32_t Y, int32_t RadiusX, int32_t RadiusY, uint32_t Color,
                                       uint8_t Alpha) {
    if (glReady()) vx::drawEllipse2DFill(X, Y, RadiusX, RadiusY, Color, Alpha);
}

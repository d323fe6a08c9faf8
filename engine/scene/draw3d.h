// The immediate-mode 3D toolkit: camera and transforms, depth, culling,
// fog, lights, colour, textures on one or several units, the object bracket
// and simple primitives. Everything acts at once on the current rendering
// context and assumes the modelview matrix is the current one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vornix.h"

static_assert(sizeof(TVertex3D) == 28);
static_assert(offsetof(TVertex3D, X) == 0);
static_assert(offsetof(TVertex3D, Y) == 4);
static_assert(offsetof(TVertex3D, Z) == 8);
static_assert(offsetof(TVertex3D, Color) == 12);
static_assert(offsetof(TVertex3D, Alpha) == 16);
static_assert(offsetof(TVertex3D, Reserved) == 17);
static_assert(offsetof(TVertex3D, U) == 20);
static_assert(offsetof(TVertex3D, V) == 24);

namespace vx {

// Camera and matrices.
void setCamera(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ);
void resetMatrix();
void position3D(float x, float y, float z);  // nothing in 2D-on-3D mode
void scale3D(float s);
void rotateX(float angle);  // about the negative axes: positive turns clockwise seen from the axis' end
void rotateY(float angle);
void rotateZ(float angle);
void adductingMatrix3Dto2D();
void position2D(int32_t x, int32_t y);  // only in 2D-on-3D mode
void returnStandartMatrix3D();

// Depth, culling, fog.
void clearZBuffer();
void zBuffer(bool enable);
void cullFace(int32_t mode);  // 0 off, 1 front, 2 back, others nothing
void setFog(uint32_t color, float start, float end);
void deactiveFog();

// Lights 0 to 20; other identifiers are refused (-1 means all for deactiveLight).
void setLight(int32_t id, float x, float y, float z, uint32_t color, float radius, bool visualize, float pointSize);
void deactiveLight(int32_t id);

// Colour, material and textures.
void color3D(uint32_t color, uint8_t alpha, bool additive, float shininess);
void setTexture(uint32_t texture);
void enableSphereMapping();
void disableSphereMapping();
void activateMultitexturingLayer(int32_t layer);
void deactiveMultytexturing();
// Layers 1 to 5; others are refused.
void setMultytexturingLayerOffset(int32_t layer, float u, float v);
void setMultytexturingLayerTexCoordMulti(int32_t layer, float u, float v);

// The object bracket: saves texture, colour and matrix; an end without a
// begin in this frame does nothing.
void beginObj3D();
void endObj3D();

// Primitives at the current matrix.
void drawPoint(float x, float y, float z);
void drawLine(float x1, float y1, float z1, float x2, float y2, float z2, double width, bool smooth);
void drawPolygon3D(const TVertex3D* vertices, int32_t last);
void drawPlane(float width, float height);
void drawSprite(float width, float height, int32_t columns, int32_t rows, int32_t frame);
void drawSpriteBillBoard(float width, float height, int32_t columns, int32_t rows, int32_t frame);
void drawCube(float sx, float sy, float sz);
void drawSphere(float radius);
void drawEllipse(float rx, float ry, float rz);
void drawCylinder(float radius, float height);
void drawAxes(float length);

// Lifecycle: engine start (needs the rendering context), every frame,
// and shutdown.
void initDrawingState();
void resetDrawingFrame();
void teardownDrawingState();
void releaseObjectStack();
// The unit sphere's display list, through the texture-coordinate fan-out
// as it stands when the list is compiled.
uint32_t buildSphereList(int32_t segments, float radius, float centreX, float centreY, float centreZ);

}  // namespace vx

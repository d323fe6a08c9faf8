// Points, lines, polygons, planes, sprite quads, billboards, cubes,
// spheres, ellipsoids, cylinders and axes, in immediate mode.
#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"
#include "scene/tex_coord.h"

namespace vx {

namespace {

// Shared by the wall and both disks, so that their rims meet at the same points.
constexpr int kCylinderSlices = 24;

// Positions run from -1 to 1, so the factors given to drawCube are half edges: sx = 2 makes a cube
// 4 wide.
struct CubeCorner {
    float x, y, z, s, t;
};
// The corners run counter-clockwise seen from outside, in step with the normal. A new order must
// keep this, or culling would treat the face as its opposite.
struct CubeFace {
    float nx, ny, nz;
    CubeCorner corners[4];
};

// Front, back, top, bottom, right, left.
constexpr CubeFace kCubeFaces[6] = {
    {0, 0, 1, {{-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}, {1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}}},
    {0, 0, -1, {{-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {1, -1, -1, 0, 0}}},
    {0, 1, 0, {{-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}}},
    {0, -1, 0, {{-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0}, {-1, -1, 1, 1, 0}}},
    {1, 0, 0, {{1, -1, -1, 1, 0}, {1, 1, -1, 1, 1}, {1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}}},
    {-1, 0, 0, {{-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}, {-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1}}},
};

// The sheet cell on the four corners in drawing order; t grows upwards.
void sheetCellQuad(const SheetCell& c, const Vec3f corners[4]) {
    const TexCoord2f tex[4] = {{c.s0, c.t0}, {c.s1, c.t0}, {c.s1, c.t1}, {c.s0, c.t1}};
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        _glTexCoord2f(tex[i].s, tex[i].t, -1);
        // Reads three floats starting at x, so Vec3f has to keep x, y and z adjacent and in this
        // order.
        glVertex3fv(&corners[i].x);
    }
    glEnd();
}

// Stretches the shared unit sphere to the given radii; the matrix push and pop keep the scale from
// reaching later drawing. The list must have been built by initDrawingState.
void scaledSphere(float sx, float sy, float sz) {
    glPushMatrix();
    glScalef(sx, sy, sz);
    glCallList(engine().draw3d.sphereList);
    glPopMatrix();
}

}  // namespace

void drawPoint(float x, float y, float z) {
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
}

// A smooth line leaves blending switched off on return, and the width stays set for later lines in
// both cases.
void drawLine(float x1, float y1, float z1, float x2, float y2, float z2, double width, bool smooth) {
    if (smooth) {
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
    }
    // Set before glBegin, because GL refuses a width change between glBegin and glEnd.
    glLineWidth(static_cast<float>(width));
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
    if (smooth) {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }
}

// last is the index of the final vertex, not a count: 3 draws four vertices, and -1 gives an empty
// polygon without touching the pointer. The colour of the final vertex stays current afterwards.
void drawPolygon3D(const TVertex3D* vertices, int32_t last) {
    if (!vertices && last >= 0) return;
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i <= last; ++i) {
        const TVertex3D& v = vertices[i];
        glColor4ub(colorRed(v.Color), colorGreen(v.Color), colorBlue(v.Color), v.Alpha);
        _glTexCoord2f(v.U, v.V, -1);
        glVertex3f(v.X, v.Y, v.Z);
    }
    glEnd();
}

// t is 1 along the bottom edge and 0 along the top, the reverse of sheetCellQuad, where the lower
// corners take the smaller t.
void drawPlane(float width, float height) {
    const float w = width / 2, h = height / 2;
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    _glTexCoord2f(0.0f, 1.0f, -1);
    glVertex3f(-w, -h, 0.0f);
    _glTexCoord2f(1.0f, 1.0f, -1);
    glVertex3f(w, -h, 0.0f);
    _glTexCoord2f(1.0f, 0.0f, -1);
    glVertex3f(w, h, 0.0f);
    _glTexCoord2f(0.0f, 0.0f, -1);
    glVertex3f(-w, h, 0.0f);
    glEnd();
}

// The quad is centred on the current origin: 100 by 50 puts the corners at x = ±50 and y = ±25. A
// frame without a cell draws nothing.
void drawSprite(float width, float height, int32_t columns, int32_t rows, int32_t frame) {
    const std::optional<SheetCell> cell = spriteSheetCell(columns, rows, frame);
    if (!cell) return;
    const float w = width / 2, h = height / 2;
    const Vec3f corners[4] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    sheetCellQuad(*cell, corners);
}

// Turns the quad towards the viewer through its corner positions and leaves the matrix alone. The
// matrix is read only once the cell is known to exist, so a refused frame costs no read from GL.
void drawSpriteBillBoard(float width, float height, int32_t columns, int32_t rows, int32_t frame) {
    const std::optional<SheetCell> cell = spriteSheetCell(columns, rows, frame);
    if (!cell) return;
    double modelview[16];
    // GL returns the matrix column by column, the layout billboardCorners indexes.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const std::array<Vec3f, 4> corners = billboardCorners(modelview, width, height);
    sheetCellQuad(*cell, corners.data());
}

void drawCube(float sx, float sy, float sz) {
    glPushMatrix();
    glScalef(sx, sy, sz);
    glBegin(GL_QUADS);
    for (const CubeFace& face : kCubeFaces) {
        glNormal3f(face.nx, face.ny, face.nz);
        for (const CubeCorner& c : face.corners) {
            _glTexCoord2f(c.s, c.t, -1);
            glVertex3f(c.x, c.y, c.z);
        }
    }
    glEnd();
    glPopMatrix();
}

void drawSphere(float radius) { scaledSphere(radius, radius, radius); }

void drawEllipse(float rx, float ry, float rz) { scaledSphere(rx, ry, rz); }

// Builds the wall from z = 0 to height, then a disk at each end. Without a quadric it returns
// before the translation, so the matrix does not move either. Otherwise callers that need their
// old origin must save the matrix themselves: after a height of 5, drawing continues 5 further
// along z.
void drawCylinder(float radius, float height) {
    GLUquadric* q = engine().draw3d.quadric;
    if (!q) return;
    gluCylinder(q, radius, radius, height, kCylinderSlices, 1);
    // Turns the base disk's normals to face down, away from the wall. The quadric is shared, so
    // the orientation is put back before the top disk and later calls use it.
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0.0, radius, kCylinderSlices, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    // Left in place: the host continues from the cylinder's top.
    glTranslatef(0.0f, 0.0f, height);
    gluDisk(q, 0.0, radius, kCylinderSlices, 1);
}

// The current colour is read before glBegin, where GL still allows queries, and put back at the
// end, so the axis colours do not tint what is drawn next.
void drawAxes(float length) {
    float saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(length, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, length, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, length);
    glEnd();
    glColor4f(saved[0], saved[1], saved[2], saved[3]);
}

}  // namespace vx

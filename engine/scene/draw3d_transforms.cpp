// Camera, matrices, depth, culling and fog.
#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"

namespace vx {

namespace {

// Where AdductingMatrix3Dto2D puts the origin, and the size of the screen on
// that plane, for the default 45-degree view of a 4:3 window; fixed.
constexpr float kScreenLeft = -2.21f, kScreenTop = 1.657f, kScreenDistance = -4.0f;
// The height is 2 * 4.0 * tan(22.5 degrees) = 3.314 and the width is 4/3 of it, so both are twice
// the offsets above; a change of distance means changing them all together.
constexpr double kScreenWidth = 4.42, kScreenHeight = 3.314;

}  // namespace

// Multiplies the current matrix instead of replacing it, so a fresh view needs resetMatrix first.
// Up is +Y, so the view direction must not be parallel to that axis.
void setCamera(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ) {
    gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, 0.0, 1.0, 0.0);
}

void resetMatrix() { glLoadIdentity(); }

void position3D(float x, float y, float z) {
    if (!engine().draw3d.matrix2DMode) glTranslatef(x, y, z);
}

void scale3D(float s) { glScalef(s, s, s); }
// The axis is negated in all three rotations, so a positive angle turns clockwise when seen from
// the positive end of the axis.
void rotateX(float angle) { glRotatef(angle, -1.0f, 0.0f, 0.0f); }
void rotateY(float angle) { glRotatef(angle, 0.0f, -1.0f, 0.0f); }
void rotateZ(float angle) { glRotatef(angle, 0.0f, 0.0f, -1.0f); }

// The push keeps the 3D matrix for returnStandartMatrix3D, so the two calls must be paired.
void adductingMatrix3Dto2D() {
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(kScreenLeft, kScreenTop, kScreenDistance);
    engine().draw3d.matrix2DMode = true;
}

void position2D(int32_t x, int32_t y) {
    const EngineContext& e = engine();
    if (!e.draw3d.matrix2DMode) return;
    // The resolution reads as unsigned, as every screen-size test of the engine does.
    const double resX = static_cast<uint32_t>(e.settings.screenResX);
    const double resY = static_cast<uint32_t>(e.settings.screenResY);
    // At 800x600 the point (400, 300) gives 2.21 and -1.657, which cancels the origin offset and
    // lands on the view axis. Y is negated because pixel rows count downwards.
    glTranslatef(static_cast<float>(x * kScreenWidth / resX), static_cast<float>(-y * kScreenHeight / resY), 0.0f);
}

void returnStandartMatrix3D() {
    glPopMatrix();
    engine().draw3d.matrix2DMode = false;
}

void clearZBuffer() { glClear(GL_DEPTH_BUFFER_BIT); }

void zBuffer(bool enable) {
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

// A mode outside 0 to 2 leaves the culling state as it was.
void cullFace(int32_t mode) {
    switch (mode) {
        case 0: glDisable(GL_CULL_FACE); break;
        case 1: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
        case 2: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
        default: break;
    }
}

void setFog(uint32_t color, float start, float end) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    const std::array<float, 4> rgba = colorFloats(color, 1.0f);
    glFogfv(GL_FOG_COLOR, rgba.data());
}

void deactiveFog() { glDisable(GL_FOG); }

}  // namespace vx

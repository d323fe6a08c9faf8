/*
 * Draws a scene twice, once normally and once with a texture thrown over it from a point, and
 * converts between window pixels and scene points. setupProjector leaves bias x projection on the
 * texture matrix stack; prepareSceneForProjecting covers it with an identity for the normal pass,
 * and the projected pass uncovers it and multiplies a copy by the projector's view. That pass
 * leaves blending, generation and clip plane 0 on, so disableProjector has to follow. The
 * conversions use the matrices and viewport current at the call.
 */
#include "effects/projectors.h"

#include <cmath>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "effects/projection_math.h"
#include "effects/shadow_maps.h"
#include "scene/draw3d.h"

namespace vx {

namespace {

constexpr GLenum kCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kGens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

// All four switch together: the lookup divides s and t by q, so without a generated q the
// perspective would be lost.
void generation(bool on) {
    for (GLenum gen : kGens) on ? glEnable(gen) : glDisable(gen);
}

// Multiplying gives source x scene: 0.5 over 0.8 leaves 0.4, and white changes nothing. Adding
// gives source x alpha + scene: 0.5 at alpha 0.6 over 0.2 makes 0.5.
void projectedBlend(bool multiply) {
    if (multiply)
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// The projector's view on a working copy of the texture matrix: the entry
// below the top is uncovered and duplicated. With the projector matrix as
// the only entry there is nothing to uncover and the push alone duplicates
// it (a pop there would only leave a stack underflow in the error state).
void pushProjectorView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ) {
    glMatrixMode(GL_TEXTURE);
    GLint depth = 0;
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
    if (depth > 1) glPopMatrix();
    glPushMatrix();
    setCamera(eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
    glMatrixMode(GL_MODELVIEW);
}

struct Matrices {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
};
Matrices currentMatrices() {
    Matrices m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    glGetIntegerv(GL_VIEWPORT, m.viewport);
    return m;
}

}  // namespace

void setupProjector() {
    const Settings& s = engine().settings;
    glEnable(GL_BLEND);
    generation(true);
    for (GLenum coord : kCoords) glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The last call acts on a coordinate first: perspective, then halving, then the shift, so
    // after the division by q, -1 lands on 0 and +1 on 1. Depth gets no bias because a 2D lookup
    // ignores r.
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    gluPerspective(s.viewAngle, 1.0, s.zNear, s.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void prepareSceneForProjecting() {
    // OpenGL multiplies eye planes by the inverse of the modelview matrix of this moment, so the
    // camera must be set already and no object transform applied.
    setIdentityEyePlanes();
    glBlendFunc(GL_ONE, GL_ZERO);
    generation(false);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void renderProjectedTexture(uint32_t texture, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                            float targetZ, bool multiply) {
    glDisable(GL_LIGHTING);
    generation(true);
    projectedBlend(multiply);
    glBindTexture(GL_TEXTURE_2D, texture);
    engine().draw3d.projectedPass = true;
    pushProjectorView(eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
    // Behind the projector q is negative, and the division would throw a mirrored second image
    // there; the plane cuts that half away.
    setClipPlane(0, eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
}

void endDrawingProjectedScene() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Nothing resets the modelview matrix between the two draws: the clip plane and the second draw
// start from what the first left, so drawScene should restore what it changes.
void renderProjection(uint32_t texture, TVxProc drawScene, float eyeX, float eyeY, float eyeZ, float targetX,
                      float targetY, float targetZ, bool multiply) {
    glPushMatrix();
    prepareSceneForProjecting();
    // The host's (or a plug-in's) code, tracked like every such call: one
    // that frees its plug-in is not unloaded under itself.
    callHostProcedure(drawScene);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    generation(true);
    projectedBlend(multiply);
    setTexture(texture);
    engine().draw3d.projectedPass = true;
    pushProjectorView(eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
    setClipPlane(0, eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
    callHostProcedure(drawScene);
    glPopMatrix();
}

void disableProjector() {
    EngineContext& e = engine();
    glPopMatrix();
    generation(false);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    // Planes the host enabled under other numbers stay on.
    glDisable(GL_CLIP_PLANE0);
    const TTextureInfo* current = e.textures.find(e.draw3d.currentTexture);
    if (current && current->Kind == VX_TEXTURE_SHADOW_MAP) glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    e.draw3d.projectedPass = false;
}

// From point (0, 0, 0) to target (0, 0, -5) the normal is (0, 0, -1) and d is 0, so z = -3 gives 3
// and is kept, while z = 2 gives -2 and is cut.
void setClipPlane(int32_t plane, float pointX, float pointY, float pointZ, float targetX, float targetY,
                  float targetZ) {
    const auto equation = clipPlaneFacing({pointX, pointY, pointZ}, {targetX, targetY, targetZ});
    if (!equation) return;
    const GLenum which = GL_CLIP_PLANE0 + static_cast<GLenum>(plane);
    glClipPlane(which, equation->data());
    glEnable(which);
}

std::array<float, 3> get3DPosFree(int32_t x, int32_t y) {
    const Matrices m = currentMatrices();
    const DepthProbe probe = depthProbe(x, y, {m.viewport[0], m.viewport[1], m.viewport[2], m.viewport[3]});
    // OpenGL leaves a read outside the window undefined: there the depth
    // stays 0, the near plane, on every driver.
    GLfloat depth = 0.0f;
    if (probe.inside) glReadPixels(x, probe.readY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    GLdouble ox = 0, oy = 0, oz = 0;
    gluUnProject(x, probe.windowY, depth, m.modelview, m.projection, m.viewport, &ox, &oy, &oz);
    return {static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz)};
}

// Under the default rounding mode halves go to the even pixel: 10.5 becomes 10, 11.5 becomes 12.
std::array<float, 3> get3DPos() {
    const InputState& input = engine().input;
    return get3DPosFree(static_cast<int32_t>(std::nearbyint(input.mouseX())),
                        static_cast<int32_t>(std::nearbyint(input.mouseY())));
}

// wz is not returned, and gluProject does not clip, so a point out of view can still yield a
// pixel.
std::array<int32_t, 2> get2DPos(float x, float y, float z) {
    const Matrices m = currentMatrices();
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, m.modelview, m.projection, m.viewport, &wx, &wy, &wz);
    return windowToScreen(wx, wy, m.viewport[3]);
}

}  // namespace vx

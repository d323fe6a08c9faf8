/*
 * Makes depth textures that compare instead of merely sampling, and projects them from a light,
 * either through the fixed pipeline's texture matrix or as four rows for a vertex program. Both
 * ways combine bias, light projection and light view, and share the angle kept in the engine's
 * effects state. The map must have been rendered with the same angle, planes, eye and target, or
 * the shadows will not line up.
 */
#include "effects/shadow_maps.h"

#include "core/context.h"
#include "core/gl.h"
#include "effects/projection_math.h"
#include "resources/texture_create.h"
#include "scene/draw3d.h"
#include "scene/render_target.h"

namespace vx {

namespace {

constexpr GLenum kCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kGens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

}  // namespace

// Each plane is stored multiplied by the inverse of the current modelview matrix. With only the
// camera loaded, a vertex therefore generates its scene position, whatever object transform is
// applied later.
void setIdentityEyePlanes() {
    static const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) glTexGenfv(kCoords[i], GL_EYE_PLANE, planes[i]);
}

uint32_t createShadowMap(int32_t size) {
    const EngineContext& e = engine();
    if (!e.caps.depthTexture) return createBlankTexture(2, 2);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint format = static_cast<GLint>(depthFormatForBits(e.settings.zBufferDepth).value_or(GL_DEPTH_COMPONENT24));
    // Null data only reserves storage; the depths are undefined until something is rendered into
    // the map.
    glTexImage2D(GL_TEXTURE_2D, 0, format, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    writeTextureInfo(name, size, size, 0, VX_TEXTURE_SHADOW_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No mipmaps exist here, and OpenGL's default minifying filter would need them for the texture
    // to be usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_INTENSITY);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    // A fragment is lit when its r is at most the stored depth: with 0.55 stored, 0.40 gives 1 and
    // 0.70 gives 0, or 0.2 where the ambient extension sets the fail value. GL_INTENSITY copies
    // that result into alpha too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    if (e.caps.shadowAmbient) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FAIL_VALUE_ARB, 0.2f);
    // The generation mode belongs to the texture unit, not to the texture; castShadowMap enables
    // generation without choosing a mode.
    for (int i = 0; i < 3; ++i) glTexGeni(kCoords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void setShadowRenderAngle(uint32_t degrees) { engine().effects.shadowRenderAngle = degrees; }

void castShadowMap(uint32_t shadowMap, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                   float targetZ) {
    const EngineContext& e = engine();
    // Both refusals come before the first state change, so a refused call pushes and binds
    // nothing.
    if (!e.caps.shadow) return;
    const TTextureInfo* info = e.textures.find(shadowMap);
    if (!info || info->Kind != VX_TEXTURE_SHADOW_MAP) return;
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    for (GLenum gen : kGens) glEnable(gen);
    setIdentityEyePlanes();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Unlike a plain projector, r is biased as well, because it is compared with depths stored in
    // 0..1: a clip depth of 0.2 becomes 0.6.
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    gluPerspective(e.effects.shadowRenderAngle, 1.0, e.settings.zNear, e.settings.zFar);
    setCamera(eyeX, eyeY, eyeZ, targetX, targetY, targetZ);
    glMatrixMode(GL_MODELVIEW);
}

void giveVShaderTexProjectMatrix(uint32_t firstIndex, uint32_t texture, float eyeX, float eyeY, float eyeZ,
                                 float targetX, float targetY, float targetZ) {
    const EngineContext& e = engine();
    if (!e.caps.vertexProgram) return;
    // Binding a name without a record would make a texture object of it.
    const TTextureInfo* info = e.textures.find(texture);
    if (!info) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    const bool shadowMap = info->Kind == VX_TEXTURE_SHADOW_MAP;
    // A record of no height has no aspect of its own: 1.
    const double aspect = info->Height != 0 ? double(info->Width) / double(info->Height) : 1.0;
    const double angle = shadowMap ? double(e.effects.shadowRenderAngle) : double(e.settings.viewAngle);
    Mat4f projection{}, view{};
    // The matrix stacks serve as a calculator: each result is read back before the pop restores
    // the caller's matrix.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(angle, aspect, e.settings.zNear, e.settings.zFar);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, 0.0, 1.0, 0.0);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    glPopMatrix();
    const auto rows = textureProjectionRows(projection, view);
    // The rows go to the vertex program bound now, so bind it first; firstIndex 4 fills locals 4
    // to 7.
    for (uint32_t r = 0; r < 4; ++r)
        glProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, firstIndex + r, rows[r][0], rows[r][1], rows[r][2],
                                     rows[r][3]);
}

}  // namespace vx

/*
 * Passes texture coordinates to OpenGL for one unit or several, with both functions taking the
 * same branches on the context's multitexturing flag and the layer. The values become current
 * vertex state, so they must be set before the glVertex call they belong to.
 */
#include "scene/tex_coord.h"

#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d_math.h"

namespace vx {

void _glTexCoord2f(float s, float t, int32_t layer) {
    const EngineContext& e = engine();
    if (!e.run.multitexturingActive) {
        glTexCoord2f(s, t);
    } else if (layer == -1) {
        glMultiTexCoord2f(GL_TEXTURE0, s, t);
        for (int unit = kFirstExtraLayer; unit <= kLastExtraLayer; ++unit) {
            // Each unit transforms the original s and t, not the previous unit's result.
            const TexCoord2f c = layerTexCoord(e.draw3d.texCoordLayers[unit], s, t);
            glMultiTexCoord2f(GL_TEXTURE0 + unit, c.s, c.t);
        }
    } else if (layer >= 0) {
        glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(layer), s, t);
    }
}

void _glTexCoord3f(float s, float t, float r, int32_t layer) {
    const EngineContext& e = engine();
    if (!e.run.multitexturingActive) {
        glTexCoord3f(s, t, r);
    } else if (layer == -1) {
        glMultiTexCoord3f(GL_TEXTURE0, s, t, r);
        for (int unit = kFirstExtraLayer; unit <= kLastExtraLayer; ++unit) {
            // The transform takes no r, so only unit 0 receives it.
            const TexCoord2f c = layerTexCoord(e.draw3d.texCoordLayers[unit], s, t);
            glMultiTexCoord3f(GL_TEXTURE0 + unit, c.s, c.t, 0.0f);
        }
    } else if (layer >= 0) {
        glMultiTexCoord3f(GL_TEXTURE0 + static_cast<GLenum>(layer), s, t, r);
    }
}

}  // namespace vx

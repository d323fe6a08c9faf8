// Textures on one or several units, sphere mapping and the object bracket.
#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"

namespace vx {

namespace {

bool isExtraLayer(int32_t layer) { return layer >= kFirstExtraLayer && layer <= kLastExtraLayer; }

}  // namespace

void setTexture(uint32_t texture) {
    Draw3DState& d = engine().draw3d;
    if (d.projectedPass) return;  // the projection owns the texture units meanwhile
    if (!d.insideObj3D) d.currentTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void enableSphereMapping() {
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void disableSphereMapping() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void activateMultitexturingLayer(int32_t layer) {
    EngineContext& e = engine();
    if (!e.caps.multitexture) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(layer));
    glEnable(GL_TEXTURE_2D);
    e.run.multitexturingActive = true;
}

void deactiveMultytexturing() {
    if (!engine().caps.multitexture) return;
    for (int unit = 0; unit < kFanOutUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        if (unit > 0) glDisable(GL_TEXTURE_2D);
        setTexture(0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void setMultytexturingLayerOffset(int32_t layer, float u, float v) {
    if (!isExtraLayer(layer)) return;
    TTexCoordLayer& l = engine().draw3d.texCoordLayers[static_cast<size_t>(layer)];
    l.offsetU = u;
    l.offsetV = v;
}

void setMultytexturingLayerTexCoordMulti(int32_t layer, float u, float v) {
    if (!isExtraLayer(layer)) return;
    TTexCoordLayer& l = engine().draw3d.texCoordLayers[static_cast<size_t>(layer)];
    l.multiU = u;
    l.multiV = v;
}

void beginObj3D() {
    Draw3DState& d = engine().draw3d;
    d.insideObj3D = true;
    TObj3DState saved;
    saved.texture = d.currentTexture;
    glGetFloatv(GL_CURRENT_COLOR, saved.color.data());
    saved.projectionPass = d.projectedPass;
    d.obj3DStack.push_back(saved);
    if (d.projectedPass) glEnable(GL_BLEND);
    glPushMatrix();
}

void endObj3D() {
    Draw3DState& d = engine().draw3d;
    // Nothing was saved in this frame: there is nothing to restore, and the
    // matrix stack is left as it is rather than popped below its bottom.
    if (d.obj3DStack.empty()) return;
    glPopMatrix();
    const TObj3DState saved = d.obj3DStack.back();
    glColor4f(saved.color[0], saved.color[1], saved.color[2], saved.color[3]);
    setTexture(saved.texture);  // still inside: CurrentTexture stays
    d.projectedPass = saved.projectionPass;
    d.obj3DStack.pop_back();
    if (!d.projectedPass) disableSphereMapping();
    glDisable(GL_BLEND);
    d.insideObj3D = false;
}

}  // namespace vx

// The toolkit's state at engine start, every frame and shutdown, and the
// sphere display list made at start.
#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"
#include "scene/tex_coord.h"

namespace vx {

// The list belongs to the caller. GL stores the vertices while compiling, so the mesh may go at
// return.
uint32_t buildSphereList(int32_t segments, float radius, float centreX, float centreY, float centreZ) {
    const SphereMesh mesh = buildSphereMesh(segments, radius, {centreX, centreY, centreZ});
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    if (mesh.singlePoint) {
        glBegin(GL_POINTS);
        glVertex3f(mesh.centre.x, mesh.centre.y, mesh.centre.z);
        glEnd();
    }
    for (const std::vector<SphereVertex>& strip : mesh.strips) {
        glBegin(GL_QUAD_STRIP);
        for (const SphereVertex& v : strip) {
            glNormal3f(v.normal.x, v.normal.y, v.normal.z);
            _glTexCoord2f(v.tex.s, v.tex.t, -1);
            glVertex3f(v.position.x, v.position.y, v.position.z);
        }
        glEnd();
    }
    glEndList();
    return list;
}

// Needs the context current and caps already filled in. The layer transforms go back to their
// defaults before the sphere is compiled, because the list keeps the texture coordinates it was
// compiled with.
void initDrawingState() {
    EngineContext& e = engine();
    Draw3DState& d = e.draw3d;
    if (e.caps.multitexture) {
        for (int unit = kFirstExtraLayer; unit <= kLastExtraLayer; ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
            d.texCoordLayers[static_cast<size_t>(unit)] = TTexCoordLayer{};
        }
        // Unit 0 becomes the active one again, so that later texture calls act on it and not on
        // the last extra unit.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    d.lightsOn.fill(false);
    d.sphereList = buildSphereList(kSphereSegments, 1.0f, 0.0f, 0.0f, 0.0f);
    d.quadric = gluNewQuadric();
    if (d.quadric) gluQuadricNormals(d.quadric, GLU_SMOOTH);
}

// Drops entries of brackets left open in the last frame; clear() keeps the capacity for the next
// one.
void resetDrawingFrame() { engine().draw3d.obj3DStack.clear(); }

// Must run while the context is still current. Clearing both handles lets a second call find
// nothing to delete and makes drawCylinder return early.
void teardownDrawingState() {
    Draw3DState& d = engine().draw3d;
    if (d.quadric) gluDeleteQuadric(d.quadric);
    d.quadric = nullptr;
    if (d.sphereList) glDeleteLists(d.sphereList, 1);
    d.sphereList = 0;
}

// Unlike the clearing at each frame, this also asks for the stack's memory back.
void releaseObjectStack() {
    Draw3DState& d = engine().draw3d;
    d.obj3DStack.clear();
    d.obj3DStack.shrink_to_fit();
}

}  // namespace vx

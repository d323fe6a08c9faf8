/*
 * Puts model frames into OpenGL buffer objects and draws them, either from those buffers or corner
 * by corner in immediate mode. Uploading unrolls the faces so that each corner has its own entry
 * in every block, and FrameBufferLayout gives both the upload and the draw the same offsets.
 * drawFrame picks the frame, settles normals and scale, and follows the frame's UsesVBO flag to
 * one of the two paths. The calls need a current rendering context, and buffers must be released
 * before their frame is destroyed, since the frame does not delete them itself.
 */
#include "scene/mesh_gl.h"

#include <cstring>
#include <vector>

#include "core/gl.h"
#include "scene/tex_coord.h"

namespace vx {

// A corner takes 12 bytes in a three-float block and 8 in the texture coordinate block. Two
// triangles make 6 corners: face normals start at 72, smooth normals at 144, texture coordinates
// at 216, binormals at 264, tangents at 336 and the second normals at 408, with a total of 480.
// Untextured, the total is 216 and the offsets from texCoords on lie outside the buffer, so they
// must not be used.
FrameBufferLayout FrameBufferLayout::of(size_t c, bool textured) {
    FrameBufferLayout l{};
    l.positions = 0;
    l.faceNormals = 12 * c;
    l.smoothNormals = 24 * c;
    l.texCoords = 36 * c;
    l.binormals = 44 * c;
    l.tangents = 56 * c;
    l.normalsAgain = 68 * c;
    l.total = (textured ? 80 : 36) * c;
    return l;
}

namespace {

// While an array buffer is bound, OpenGL reads the pointer argument of the array calls as a byte
// offset into it.
const void* offsetPointer(size_t offset) { return reinterpret_cast<const void*>(offset); }

// One block of the array buffer: N floats per corner, face by face, through
// one staging array for every block (a large model's blocks are megabytes
// each, and fresh memory costs a page fault per page).
template <size_t N, typename Get>
void fillBlock(const TGLMesh& frame, size_t offset, std::vector<float>* staging, Get get) {
    // The vector keeps its capacity when it shrinks, so only a block larger than the earlier ones
    // allocates.
    staging->resize(frame.Faces.size() * 3 * N);
    float* out = staging->data();
    for (size_t f = 0; f < frame.Faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            // The callback gets the face, the corner and the vertex, and uses whichever its block
            // is indexed by.
            const auto value = get(f, k, size_t(frame.Faces[f][size_t(k)]));
            for (size_t i = 0; i < N; ++i) *out++ = value[i];
        }
    // Writes to whatever array buffer is bound, so the caller must have bound the frame's own and
    // given it storage.
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptr(offset), GLsizeiptr(staging->size() * sizeof(float)),
                       staging->data());
}

Vec3 binormal(const TTangentSpace& t) { return {t.Binormal[0], t.Binormal[1], t.Binormal[2]}; }
Vec3 tangent(const TTangentSpace& t) { return {t.Tangent[0], t.Tangent[1], t.Tangent[2]}; }

// (u, 1 - v) of the texture vertex of face f, corner k.
std::array<float, 2> cornerTexCoord(const TGLMultyMesh& model, size_t f, int k) {
    const auto uv = model.texVertex(model.TexFaces[f][size_t(k)]);
    // Turns v upside down: 0.25 becomes 0.75. Both draw paths get their coordinates here and so
    // agree.
    return {uv[0], 1.0f - uv[1]};
}

}  // namespace

void uploadFrameBuffers(TGLMesh* frame, const TGLMultyMesh& model) {
    const size_t corners = frame->Faces.size() * 3;
    const bool textured = model.HasTexture;
    const FrameBufferLayout l = FrameBufferLayout::of(corners, textured);
    GLuint buffers[2] = {0, 0};
    glGenBuffersARB(2, buffers);
    frame->VertexBuffer = buffers[0];
    frame->IndexBuffer = buffers[1];
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    // Reserves the whole size without data; fillBlock can only write into storage that exists.
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptr(l.total), nullptr, GL_STATIC_DRAW_ARB);
    // Out of memory while filling: the buffers go back before the model does.
    try {
        const TGLMesh& m = *frame;
        std::vector<float> staging;
        fillBlock<3>(m, l.positions, &staging, [&](size_t, int, size_t v) { return m.Vertices[v]; });
        // All three corners of a face get the same normal. A vertex shared between faces could not
        // hold several, which is why corners are unrolled.
        fillBlock<3>(m, l.faceNormals, &staging, [&](size_t f, int, size_t) { return m.FaceNormals[f]; });
        fillBlock<3>(m, l.smoothNormals, &staging, [&](size_t, int, size_t v) { return m.Normals[v]; });
        // These blocks need a tangent record per vertex and a texture face per face, both read
        // without a check.
        if (textured) {
            fillBlock<2>(m, l.texCoords, &staging,
                         [&](size_t f, int k, size_t) { return cornerTexCoord(model, f, k); });
            fillBlock<3>(m, l.binormals, &staging, [&](size_t, int, size_t v) { return binormal(m.Tangents[v]); });
            fillBlock<3>(m, l.tangents, &staging, [&](size_t, int, size_t v) { return tangent(m.Tangents[v]); });
            fillBlock<3>(m, l.normalsAgain, &staging, [&](size_t, int, size_t v) { return m.Normals[v]; });
        }
        std::vector<uint32_t> indices(corners);
        // The corners already lie in drawing order, so the indices simply count 0, 1, 2 and so on.
        for (size_t i = 0; i < corners; ++i) indices[i] = uint32_t(i);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers[1]);
        glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptr(corners * sizeof(uint32_t)), indices.data(),
                        GL_STATIC_DRAW_ARB);
    } catch (...) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glDeleteBuffersARB(2, buffers);
        // UsesVBO is still false at this point, so a later releaseFrameBuffers skips this frame
        // and does not delete the names a second time.
        frame->VertexBuffer = frame->IndexBuffer = 0;
        throw;
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    // From here on flat shading has its normals only in the buffer, so this frame can no longer be
    // drawn flat in immediate mode.
    frame->FaceNormals.clear();
    frame->FaceNormals.shrink_to_fit();
    frame->BufferCorners = int32_t(corners);
    frame->UsesVBO = true;
}

void releaseFrameBuffers(TGLMesh* frame) {
    // The flag makes a second call do nothing. The face normals do not come back, so a released
    // frame is ready to be destroyed, not to be drawn flat.
    if (!frame->UsesVBO) return;
    GLuint buffers[2] = {frame->VertexBuffer, frame->IndexBuffer};
    glDeleteBuffersARB(2, buffers);
    frame->VertexBuffer = frame->IndexBuffer = 0;
    frame->UsesVBO = false;
}

namespace {

void drawFromBuffers(const TGLMesh& frame, bool smooth, bool textured, const FrameDrawState& s) {
    // The offsets are worked out again from the corner count, so textured must have the value it
    // had at upload.
    const FrameBufferLayout l = FrameBufferLayout::of(size_t(frame.BufferCorners), textured);
    if (!s.positionArraysOn) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, frame.VertexBuffer);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, frame.IndexBuffer);
    // Both kinds of normal are in the buffer, so switching between flat and smooth only changes
    // this offset.
    glNormalPointer(GL_FLOAT, 0, offsetPointer(smooth ? l.smoothNormals : l.faceNormals));
    glVertexPointer(3, GL_FLOAT, 0, offsetPointer(l.positions));
    const bool bumpLayers = textured && s.multitexturingActive && s.bumpMapping;
    if (textured) {
        if (s.multitexturingActive) glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, offsetPointer(l.texCoords));
        if (bumpLayers) {
            const size_t offsets[3] = {l.binormals, l.tangents, l.normalsAgain};
            // Binormal, tangent and normal travel as three-component texture coordinates on units
            // 1, 2 and 3, the same order drawImmediate uses.
            for (int unit = 1; unit <= 3; ++unit) {
                glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(3, GL_FLOAT, 0, offsetPointer(offsets[unit - 1]));
            }
        }
    }
    // The null pointer means offset 0 in the bound element buffer.
    glDrawElements(GL_TRIANGLES, 3 * frame.NumFaces, GL_UNSIGNED_INT, nullptr);
    if (textured) {
        if (s.multitexturingActive) {
            for (int unit = 1; unit <= 3; ++unit) {
                glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            // Back to unit 0, so that the disable below hits the array enabled first and later
            // callers find unit 0 selected.
            glClientActiveTextureARB(GL_TEXTURE0_ARB);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!s.positionArraysOn) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
}

void drawImmediate(const TGLMultyMesh& model, const TGLMesh& frame, bool smooth, bool textured,
                   const FrameDrawState& s) {
    glBegin(GL_TRIANGLES);
    for (size_t f = 0; f < frame.Faces.size(); ++f) {
        // OpenGL keeps the current normal until it is changed, so one call serves all three
        // corners.
        if (!smooth) glNormal3fv(frame.FaceNormals[f].data());
        for (int k = 0; k < 3; ++k) {
            const size_t v = size_t(frame.Faces[f][size_t(k)]);
            if (smooth) glNormal3fv(frame.Normals[v].data());
            if (textured) {
                const auto tc = cornerTexCoord(model, f, k);
                if (!s.bumpMapping) {
                    _glTexCoord2f(tc[0], tc[1], -1);
                } else {
                    const TTangentSpace& t = frame.Tangents[v];
                    _glTexCoord2f(tc[0], tc[1], 0);
                    _glTexCoord3f(t.Binormal[0], t.Binormal[1], t.Binormal[2], 1);
                    _glTexCoord3f(t.Tangent[0], t.Tangent[1], t.Tangent[2], 2);
                    _glTexCoord3f(frame.Normals[v][0], frame.Normals[v][1], frame.Normals[v][2], 3);
                }
            }
            // Must come last for the corner: glVertex emits the vertex with the normal and texture
            // coordinates current at that moment.
            glVertex3fv(frame.Vertices[v].data());
        }
    }
    glEnd();
}

}  // namespace

bool drawFrame(const TGLMultyMesh& model, const FrameDrawState& state) {
    if (model.Frames.empty()) return false;
    // A frame number outside the model falls back to frame 0.
    const size_t index = model.CurrentFrame >= 0 && size_t(model.CurrentFrame) < model.Frames.size()
                             ? size_t(model.CurrentFrame) : 0;
    const TGLMesh& frame = *model.Frames[index];
    bool smooth = model.SmoothNormals;
    const bool textured = model.HasTexture;
    if (state.bumpMapping) {
        // Bump mapping needs texture coordinates and tangents, and it forces smooth normals
        // because the tangent space was built around the per-vertex ones.
        if (!textured) return false;
        smooth = true;
    }
    // Only a scaled frame changes the matrix: an unscaled one (every scene
    // object's) needs no copy of it.
    const bool scaled = model.ScaleMode >= 1 && model.ScaleMode <= 3;
    if (scaled) {
        glPushMatrix();
        const Vec3 f = model.scaleFactors(frame);
        glScalef(f[0], f[1], f[2]);
    }
    if (frame.UsesVBO)
        drawFromBuffers(frame, smooth, textured, state);
    else
        drawImmediate(model, frame, smooth, textured, state);
    // Tests the same flag as the push, which keeps the matrix stack balanced.
    if (scaled) glPopMatrix();
    return true;
}

}  // namespace vx

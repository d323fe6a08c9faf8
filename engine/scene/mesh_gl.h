// A model's frames on OpenGL: the buffer objects made at load time (one
// array buffer of non-interleaved blocks and one element buffer per frame)
// and the two draw paths, buffer objects or immediate mode.
#pragma once

#include "scene/mesh.h"

namespace vx {

// Block offsets of a frame's array buffer, in bytes, for C corners.
struct FrameBufferLayout {
    size_t positions, faceNormals, smoothNormals, texCoords, binormals, tangents, normalsAgain, total;
    static FrameBufferLayout of(size_t corners, bool textured);
};

// Moves a frame into buffer objects: fills them, releases FaceNormals.
void uploadFrameBuffers(TGLMesh* frame, const TGLMultyMesh& model);
// Deletes the frame's buffer objects, if any.
void releaseFrameBuffers(TGLMesh* frame);

struct FrameDrawState {
    bool bumpMapping = false;
    bool multitexturingActive = false;
    // The caller keeps the vertex and normal arrays enabled around a run of
    // draws (a scene), so each draw need not switch them on and off.
    bool positionArraysOn = false;
};

// Draws Frames[CurrentFrame] with the model's scale mode and normals. False
// when nothing was drawn (bump mapping on an untextured model).
bool drawFrame(const TGLMultyMesh& model, const FrameDrawState& state);

}  // namespace vx

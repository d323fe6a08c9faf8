/*
 * Copies one frame's vertices, normals, tangents, faces and texture mapping into a single zeroed
 * allocation and points the host's record into it. The block's address is kept in a set, and
 * release frees a record's memory only if its Vertices pointer is found there. Vertices must
 * therefore stay the first array in the block.
 */
#include "scene/model_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vx {

void GeometryBlocks::fill(const TGLMultyMesh& model, size_t frameIndex, TModelGeometry* out) {
    const TGLMesh& frame = *model.Frames[frameIndex];
    const size_t nv = frame.Vertices.size(), nf = frame.Faces.size();
    const size_t nTangents = frame.Tangents.size();
    // Takes one texture face per face, so a textured model must hold at least that many.
    const size_t nTexFaces = model.HasTexture ? nf : 0;
    const size_t vec3Bytes = nv * sizeof(Vec3);
    // The three equal parts are vertices, normals and texture vertices. A textured frame of 4
    // vertices, 4 tangents and 2 faces needs 144 + 112 + 48 = 304 bytes.
    const size_t bytes = 3 * vec3Bytes + nTangents * sizeof(TTangentSpace) + (nf + nTexFaces) * sizeof(Face);
    // Zeroed memory matters: normals or texture vertices the model lacks read as zeros. At least
    // one byte is requested so that an empty frame still has a block to remember.
    auto* block = static_cast<uint8_t*>(std::calloc(1, bytes ? bytes : 1));
    if (!block) throw std::bad_alloc();
    blocks_.insert(block);
    uint8_t* p = block;
    auto take = [&](size_t n) {
        uint8_t* here = p;
        p += n;
        return here;
    };
    float* vertices = reinterpret_cast<float*>(take(vec3Bytes));
    float* normals = reinterpret_cast<float*>(take(vec3Bytes));
    auto* tangents = reinterpret_cast<TTangentSpace*>(take(nTangents * sizeof(TTangentSpace)));
    auto* faces = reinterpret_cast<int32_t*>(take(nf * sizeof(Face)));
    float* texVerts = reinterpret_cast<float*>(take(vec3Bytes));
    auto* texFaces = reinterpret_cast<int32_t*>(take(nTexFaces * sizeof(Face)));

    const Vec3 s = model.scaleFactors(frame);
    for (size_t v = 0; v < nv; ++v)
        for (int i = 0; i < 3; ++i) vertices[3 * v + size_t(i)] = frame.Vertices[v][size_t(i)] * s[size_t(i)];
    if (frame.Normals.size() == nv && nv) std::memcpy(normals, frame.Normals.data(), vec3Bytes);
    if (nTangents) std::memcpy(tangents, frame.Tangents.data(), nTangents * sizeof(TTangentSpace));
    if (nf) std::memcpy(faces, frame.Faces.data(), nf * sizeof(Face));
    // The slice has room for one texture vertex per geometric vertex, so further ones are not
    // copied.
    const size_t texCount = std::min(nv, model.TexVerts.size());
    if (texCount) std::memcpy(texVerts, model.TexVerts.data(), texCount * sizeof(Vec3));
    if (nTexFaces) std::memcpy(texFaces, model.TexFaces.data(), nTexFaces * sizeof(Face));

    out->NumVerts = int32_t(nv);
    out->NumFaces = int32_t(nf);
    out->Vertices = vertices;
    out->Normals = normals;
    out->Tangents = tangents;
    out->Faces = faces;
    out->TexVerts = texVerts;
    out->TexFaces = nTexFaces ? texFaces : nullptr;
}

void GeometryBlocks::release(TModelGeometry* g) {
    if (!g) return;
    auto it = blocks_.find(g->Vertices);
    if (it == blocks_.end()) return;
    std::free(*it);
    blocks_.erase(it);
    // With the pointers nulled, a second release of the same record finds no block and returns.
    g->Vertices = g->Normals = g->TexVerts = nullptr;
    g->Tangents = nullptr;
    g->Faces = g->TexFaces = nullptr;
}

void GeometryBlocks::releaseAll() {
    for (void* block : blocks_) std::free(block);
    blocks_.clear();
}

}  // namespace vx

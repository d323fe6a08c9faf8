// A loaded KMD model in memory: the model (TGLMultyMesh) with its frames
// (TGLMesh), the texture mapping all frames share and the material, and
// what is computed at load time: face and smooth normals, sizes and scale
// factors, and the tangent space for bump mapping.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "vornix.h"

namespace vx {

using Vec3 = std::array<float, 3>;
using Face = std::array<int32_t, 3>;

// The material of a model without a material section: white, shininess 10,
// opaque, no textures ("None").
TModelMaterial defaultMaterial();
// Writes `text` (its first 128 characters) as a length-prefixed name.
void setMaterialName(uint8_t (&name)[129], std::string_view text);

struct TGLMultyMesh;

// One frame of a model.
struct TGLMesh {
    std::vector<Vec3> Vertices;
    std::vector<Face> Faces;
    std::vector<Vec3> FaceNormals;   // released once a buffer object holds them
    std::vector<Vec3> Normals;
    Vec3 Size{};
    int32_t NumVerts = 0;
    int32_t NumFaces = 0;
    float InvMaxCoord = 1.0f;
    Vec3 InvMaxAxis{1.0f, 1.0f, 1.0f};
    const TGLMultyMesh* Owner = nullptr;
    std::vector<TTangentSpace> Tangents;
    uint32_t VertexBuffer = 0;
    uint32_t IndexBuffer = 0;
    int32_t BufferCorners = 0;
    bool UsesVBO = false;

    // Largest coordinate of the frame, the search starting from 0.
    float maxCoord() const;
};

struct TGLMultyMesh {
    std::vector<std::unique_ptr<TGLMesh>> Frames;
    int32_t CurrentFrame = 0;
    uint8_t ScaleMode = 0;
    bool SmoothNormals = false;
    float Scale = 1.0f;
    std::vector<Vec3> TexVerts;
    std::vector<Face> TexFaces;
    int32_t NumTexVerts = 0;
    int32_t NumTexFaces = 0;
    bool HasTexture = false;
    TModelMaterial Material = defaultMaterial();
    bool HasMaterial = false;

    TGLMultyMesh() = default;
    TGLMultyMesh(const TGLMultyMesh&) = delete;
    TGLMultyMesh& operator=(const TGLMultyMesh&) = delete;

    // The frame's Size at the scale it is drawn with.
    Vec3 scaledSize(const TGLMesh& frame) const;
    // The factors the frame is drawn with per axis.
    Vec3 scaleFactors(const TGLMesh& frame) const;
    // Texture coordinates (u, v) of texture vertex k; (0, 0) beyond the array.
    std::array<float, 2> texVertex(int32_t k) const;
};

// One pass over the faces. Always: the unit normal of each face,
// (A - B) x (B - C), negated when invert is set (a degenerate face gets a
// zero normal). With sumNormals: per vertex the sum of its faces' normals
// into Normals, for finishSmoothNormals. With sumTangents: per vertex the
// sums of the faces' texture-space directions into Tangents (S into
// Tangent, T into Binormal), for finishTangentSpace; the model's texture
// vertex k goes with geometric vertex k.
void sumFaceVectors(TGLMesh* mesh, const TGLMultyMesh& model, bool invert, bool sumNormals, bool sumTangents);
// Normalises the summed normals: zero for a vertex of no face.
void finishSmoothNormals(TGLMesh* mesh);
// Binormal, tangent and handedness per vertex from the sums and the normals.
void finishTangentSpace(TGLMesh* mesh);
// Size, InvMaxCoord and InvMaxAxis.
void computeSizes(TGLMesh* mesh);

}  // namespace vx

// Records hosts exchange with the engine: their layout is the interface.
static_assert(sizeof(TTangentSpace) == 28);
static_assert(offsetof(TTangentSpace, Tangent) == 12);
static_assert(offsetof(TTangentSpace, Handedness) == 24);
static_assert(sizeof(TModelMaterial) == 396);
static_assert(offsetof(TModelMaterial, Color) == 0);
static_assert(offsetof(TModelMaterial, Shininess) == 4);
static_assert(offsetof(TModelMaterial, Alpha) == 8);
static_assert(offsetof(TModelMaterial, Texture1Name) == 9);
static_assert(offsetof(TModelMaterial, Texture2Name) == 138);
static_assert(offsetof(TModelMaterial, Texture3Name) == 267);
static_assert(offsetof(TModelGeometry, NumVerts) == 0);
static_assert(offsetof(TModelGeometry, NumFaces) == 4);
static_assert(offsetof(TModelGeometry, Vertices) == 8);
static_assert(offsetof(TModelGeometry, Normals) == offsetof(TModelGeometry, Vertices) + sizeof(void*));
static_assert(offsetof(TModelGeometry, Tangents) == offsetof(TModelGeometry, Vertices) + 2 * sizeof(void*));
static_assert(offsetof(TModelGeometry, Faces) == offsetof(TModelGeometry, Vertices) + 3 * sizeof(void*));
static_assert(offsetof(TModelGeometry, TexVerts) == offsetof(TModelGeometry, Vertices) + 4 * sizeof(void*));
static_assert(offsetof(TModelGeometry, TexFaces) == offsetof(TModelGeometry, Vertices) + 5 * sizeof(void*));
static_assert(sizeof(TModelGeometry) == 8 + 6 * sizeof(void*));

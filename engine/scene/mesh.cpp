/*
 * Does the arithmetic on a model's geometry: box sizes and their reciprocals, face normals, smooth
 * normals and the per-vertex tangent space. The order of calls matters: sumFaceVectors leaves raw
 * sums, finishSmoothNormals turns the normal sums into unit vectors, and finishTangentSpace then
 * reads those normals to finish the tangent sums. computeSizes depends on the vertices alone, and
 * its reciprocals are what scaleFactors returns for modes 1 and 2. Face corners are used as
 * indices without a check, so they must already lie within the vertices.
 */
#include "scene/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vx {

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector stays zero rather than becoming NaN.
Vec3 normalised(const Vec3& v) {
    const float len = std::sqrt(dot(v, v));
    // Written as a negated test so that a NaN length also ends here; len <= 0 would let it
    // through.
    if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
    // One division per vector: a load normalises some 600,000 of them.
    const float inverse = 1.0f / len;
    return {v[0] * inverse, v[1] * inverse, v[2] * inverse};
}

}  // namespace

TModelMaterial defaultMaterial() {
    TModelMaterial m;
    std::memset(&m, 0, sizeof m);
    m.Color[0] = m.Color[1] = m.Color[2] = 255;
    m.Shininess = 10.0f;
    m.Alpha = 255;
    setMaterialName(m.Texture1Name, "None");
    setMaterialName(m.Texture2Name, "None");
    setMaterialName(m.Texture3Name, "None");
    return m;
}

void setMaterialName(uint8_t (&name)[129], std::string_view text) {
    std::memset(name, 0, sizeof name);
    const size_t n = std::min<size_t>(text.size(), 128);
    // Byte 0 holds the length and the characters follow, so "None" is stored as 4, N, o, n, e and
    // then zeros. The cap of 128 fills the 129 bytes exactly.
    name[0] = static_cast<uint8_t>(n);
    // A line read past the end of a file is an empty view without storage.
    if (n) std::memcpy(name + 1, text.data(), n);
}

float TGLMesh::maxCoord() const {
    float m = 0.0f;
    for (const Vec3& v : Vertices) m = std::max({m, v[0], v[1], v[2]});
    return m;
}

Vec3 TGLMultyMesh::scaleFactors(const TGLMesh& frame) const {
    // Modes 1 and 2 bring the largest positive coordinate to 1, mode 1 with one factor for all
    // axes and mode 2 per axis, which changes the proportions. With maxima of 2, 4 and 1, mode 1
    // gives 0.25 three times and mode 2 gives 0.5, 0.25 and 1.
    switch (ScaleMode) {
        case 1: return {frame.InvMaxCoord, frame.InvMaxCoord, frame.InvMaxCoord};
        case 2: return frame.InvMaxAxis;
        case 3: return {Scale, Scale, Scale};
        default: return {1.0f, 1.0f, 1.0f};
    }
}

Vec3 TGLMultyMesh::scaledSize(const TGLMesh& frame) const {
    const Vec3 f = scaleFactors(frame);
    return {frame.Size[0] * f[0], frame.Size[1] * f[1], frame.Size[2] * f[2]};
}

std::array<float, 2> TGLMultyMesh::texVertex(int32_t k) const {
    // The sign is tested first, since a negative k cast to size_t would become a huge index.
    if (k < 0 || size_t(k) >= TexVerts.size()) return {0.0f, 0.0f};
    return {TexVerts[size_t(k)][0], TexVerts[size_t(k)][1]};
}

void computeSizes(TGLMesh* mesh) {
    // The box starts at the origin and not at the first vertex, so it always contains the origin:
    // x values from 2 to 5 give a size of 5, not 3.
    Vec3 lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
    for (const Vec3& v : mesh->Vertices)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    const float largest = std::max({hi[0], hi[1], hi[2]});
    for (int i = 0; i < 3; ++i) {
        mesh->Size[i] = hi[i] - lo[i];
        mesh->InvMaxAxis[i] = 1.0f / hi[i];  // infinite when nothing is positive
    }
    mesh->InvMaxCoord = 1.0f / largest;
}

// Normals and tangent sums in one pass: the faces and the vertices they
// name are read once, and every sum adds in face order as separate passes
// would.
void sumFaceVectors(TGLMesh* mesh, const TGLMultyMesh& model, bool invert, bool sumNormals, bool sumTangents) {
    const size_t nv = mesh->Vertices.size();
    mesh->FaceNormals.resize(mesh->Faces.size());
    // Without sumNormals the existing Normals stay as they are, so normals supplied from elsewhere
    // survive this pass.
    if (sumNormals) mesh->Normals.assign(nv, Vec3{0.0f, 0.0f, 0.0f});
    if (sumTangents) mesh->Tangents.assign(nv, TTangentSpace{});
    // The raw pointers are taken after the arrays are sized, because assign may move their
    // storage.
    const Vec3* pos = mesh->Vertices.data();
    Vec3* normals = mesh->Normals.data();
    TTangentSpace* ts = mesh->Tangents.data();
    for (size_t f = 0; f < mesh->Faces.size(); ++f) {
        const Face& face = mesh->Faces[f];
        const Vec3& p1 = pos[size_t(face[0])];
        const Vec3& p2 = pos[size_t(face[1])];
        const Vec3& p3 = pos[size_t(face[2])];
        // The corner order decides the side: (0,0,0), (1,0,0), (0,1,0) gives (-1,0,0) x (1,-1,0) =
        // (0,0,1), so counter-clockwise corners face the viewer.
        Vec3 n = normalised(cross(sub(p1, p2), sub(p2, p3)));
        if (invert) n = {-n[0], -n[1], -n[2]};
        mesh->FaceNormals[f] = n;
        if (sumNormals)
            for (int32_t v : face) {
                // The normals added are of unit length, so a large face weighs no more than a
                // small one.
                Vec3& sum = normals[size_t(v)];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
            }
        if (!sumTangents) continue;
        const auto t1 = model.texVertex(face[0]);
        const auto t2 = model.texVertex(face[1]);
        const auto t3 = model.texVertex(face[2]);
        const float ds1 = t2[0] - t1[0], ds2 = t3[0] - t1[0];
        const float dt1 = t2[1] - t1[1], dt2 = t3[1] - t1[1];
        float det = ds1 * dt2 - ds2 * dt1;
        // Texture corners that coincide or lie on a line give a determinant near zero; dividing by
        // 1 instead keeps the sums from blowing up.
        if (std::fabs(det) < 0.00001f) det = 1.0f;
        const float r = 1.0f / det;
        float sdir[3], tdir[3];
        for (int i = 0; i < 3; ++i) {
            const float e1 = p2[i] - p1[i], e2 = p3[i] - p1[i];
            // Solves the two edge equations for the directions in which u and v grow. With texture
            // corners (0,0), (1,0), (0,1) the determinant is 1, sdir is the edge p1 to p2 and tdir
            // the edge p1 to p3.
            sdir[i] = (dt2 * e1 - dt1 * e2) * r;
            tdir[i] = (ds1 * e2 - ds2 * e1) * r;
        }
        for (int32_t v : face) {
            TTangentSpace& acc = ts[size_t(v)];
            for (int i = 0; i < 3; ++i) {
                acc.Tangent[i] += sdir[i];
                acc.Binormal[i] += tdir[i];
            }
        }
    }
}

void finishSmoothNormals(TGLMesh* mesh) {
    for (Vec3& n : mesh->Normals) n = normalised(n);
}

void finishTangentSpace(TGLMesh* mesh) {
    TTangentSpace* ts = mesh->Tangents.data();
    for (size_t v = 0; v < mesh->Tangents.size(); ++v) {
        // Normals needs an entry for each tangent record, already of unit length, or the
        // projection below is wrong.
        const Vec3& n = mesh->Normals[v];
        const Vec3 s{ts[v].Tangent[0], ts[v].Tangent[1], ts[v].Tangent[2]};
        const Vec3 tsum{ts[v].Binormal[0], ts[v].Binormal[1], ts[v].Binormal[2]};
        const float ns = dot(n, s);
        // Takes away the part of the summed tangent that lies along the normal, which leaves t at
        // right angles to n.
        const Vec3 t = normalised({s[0] - n[0] * ns, s[1] - n[1] * ns, s[2] - n[2] * ns});
        const Vec3 b = cross(n, t);
        std::memcpy(ts[v].Binormal, b.data(), sizeof ts[v].Binormal);
        std::memcpy(ts[v].Tangent, t.data(), sizeof ts[v].Tangent);
        // The summed T serves only for this sign, as the stored binormal is rebuilt from n and t.
        // With n (0,0,1), s (1,0,0) and a T sum of (0,-1,0), n x s is (0,1,0), the dot product is
        // -1 and so is the handedness, which marks a mirrored mapping.
        ts[v].Handedness = dot(cross(n, s), tsum) < 0.0f ? -1.0f : 1.0f;
    }
}

}  // namespace vx

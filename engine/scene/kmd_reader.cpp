/*
 * Turns KMD text into a model in two passes over the same text. The first stores the texture
 * mapping, because each frame needs it for its face check and tangent space; the second reads
 * frames and material in file order. Lines between the data are skipped by count, so the readers
 * depend on the exact layout of a section. The first error is returned at once through all levels.
 */
#include "scene/kmd_reader.h"

#include <algorithm>
#include <cmath>

#include "scene/text_reader.h"

namespace vx {

namespace {

// Every number takes at least one character and one separator: a count of
// records the rest of the text cannot hold is a lie, refused before any
// allocation is made for it.
bool countFits(int32_t count, int perRecord, const TextReader& in) {
    // The product is taken in 64 bits so that a large count cannot wrap. The + 1 allows for a last
    // number with no separator after it: 100 records of 3 numbers need at least 598 remaining
    // characters.
    return count >= 0 && uint64_t(count) * uint64_t(perRecord) <= in.remaining() / 2 + 1;
}

KmdError readVec3s(TextReader& in, int32_t count, std::vector<Vec3>* out) {
    // Filled as read: no zeroing of arrays about to be overwritten.
    out->clear();
    out->reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        Vec3 v;
        if (!in.readFloat(&v[0]) || !in.readFloat(&v[1]) || !in.readFloat(&v[2])) return KmdError::BadNumber;
        in.skipRestOfLine();
        out->push_back(v);
    }
    return KmdError::None;
}

// 1-based indices in the file, 0-based in memory, each below `limit`.
KmdError readFaces(TextReader& in, int32_t count, int32_t limit, KmdError outside, std::vector<Face>* out) {
    // With a limit of 3, the line "1 2 3" is stored as 0, 1, 2, while a 0 or a 4 returns the error
    // passed in `outside`, which tells mesh faces from texture faces.
    out->clear();
    out->reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        Face f;
        for (int32_t& i : f) {
            if (!in.readInt(&i)) return KmdError::BadNumber;
            if (i < 1 || i > limit) return outside;
            --i;
        }
        in.skipRestOfLine();
        out->push_back(f);
    }
    return KmdError::None;
}

KmdError readTextureSection(TextReader& in, TGLMultyMesh* model) {
    in.skipLines(1);
    int32_t nv = 0, nf = 0;
    if (!in.readInt(&nv) || !in.readInt(&nf)) return KmdError::BadNumber;
    in.skipRestOfLine();
    // Must come before any array is sized, and after the counts line is consumed so that only the
    // data is measured.
    if (!countFits(nv, 3, in) || !countFits(nf, 3, in)) return KmdError::BadCount;
    model->NumTexVerts = nv;
    model->NumTexFaces = nf;
    // Without this heading the section still counts: it gets zeroed arrays and clears HasTexture,
    // even if an earlier section had set it.
    if (in.readLine() != "Texture vertices:") {
        model->TexVerts.assign(size_t(nv), Vec3{});
        model->TexFaces.assign(size_t(nf), Face{});
        model->HasTexture = false;
        return KmdError::None;
    }
    if (KmdError e = readVec3s(in, nv, &model->TexVerts); e != KmdError::None) return e;
    in.skipLines(2);
    if (KmdError e = readFaces(in, nf, nv, KmdError::TexFaceIndex, &model->TexFaces); e != KmdError::None) return e;
    model->HasTexture = true;
    return KmdError::None;
}

// Reads one frame; *lastLine is the last line read inside it (the caller
// tests it for a material section). No frame is made when the counts line
// never comes.
KmdError readFrame(TextReader& in, bool invertNormals, TGLMultyMesh* model, std::string_view* lastLine) {
    *lastLine = {};
    if (in.seekLine({"numverts numfaces"}).empty()) return KmdError::None;
    auto mesh = std::make_unique<TGLMesh>();
    mesh->Owner = model;
    int32_t nv = 0, nf = 0;
    if (!in.readInt(&nv) || !in.readInt(&nf)) return KmdError::BadNumber;
    in.skipRestOfLine();
    if (!countFits(nv, 3, in) || !countFits(nf, 3, in)) return KmdError::BadCount;
    // Equal counts pass and spare texture faces are allowed.
    if (model->HasTexture && nf > model->NumTexFaces) return KmdError::TexFacesShort;
    mesh->NumVerts = nv;
    mesh->NumFaces = nf;
    in.skipLines(1);
    if (KmdError e = readVec3s(in, nv, &mesh->Vertices); e != KmdError::None) return e;
    in.skipLines(2);
    if (KmdError e = readFaces(in, nf, nv, KmdError::FaceIndex, &mesh->Faces); e != KmdError::None) return e;
    in.skipLines(1);
    *lastLine = in.readLine();
    // The line after the faces decides where the normals come from: the file's own list, or the
    // ones finished from the face vectors.
    const bool givenNormals = *lastLine == "Smooth normals:";
    sumFaceVectors(mesh.get(), *model, invertNormals, !givenNormals, model->HasTexture);
    if (givenNormals) {
        // Checked again because the vertices and faces have been consumed since the first test,
        // leaving less text.
        if (!countFits(nv, 3, in)) return KmdError::BadCount;
        if (KmdError e = readVec3s(in, nv, &mesh->Normals); e != KmdError::None) return e;
    } else {
        finishSmoothNormals(mesh.get());
    }
    computeSizes(mesh.get());
    if (model->HasTexture)
        finishTangentSpace(mesh.get());
    else
        mesh->Tangents.assign(1, TTangentSpace{});
    // Added only once complete, so a frame that fails midway is freed by its unique_ptr and never
    // joins the model.
    model->Frames.push_back(std::move(mesh));
    return KmdError::None;
}

// The negated comparison also sends NaN to 0. Both limits are tested before the cast, since
// converting an out-of-range double to a byte is undefined.
uint8_t truncatedByte(double v) {
    // Truncated towards zero, then held to the byte's range.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

KmdError readMaterial(TextReader& in, TGLMultyMesh* model) {
    TModelMaterial& m = model->Material;
    in.skipLines(1);
    float rgb[3];
    for (float& c : rgb)
        if (!in.readFloat(&c)) return KmdError::BadNumber;
    in.skipRestOfLine();
    for (int i = 0; i < 3; ++i) m.Color[i] = truncatedByte(std::trunc(double(rgb[i])));
    // Passes over the ambient and specular headings with their values, then the shininess heading.
    in.skipLines(5);
    float shininess = 0, opacity = 0;
    if (!in.readFloat(&shininess)) return KmdError::BadNumber;
    in.skipRestOfLine();
    m.Shininess = shininess;
    in.skipLines(1);
    if (!in.readFloat(&opacity)) return KmdError::BadNumber;
    in.skipRestOfLine();
    // In double, as the percentage always was: 100 % gives 254, which the
    // scene's opacity rules count as opaque.
    m.Alpha = truncatedByte(std::trunc(double(opacity) * 2.55));
    in.skipLines(1);
    setMaterialName(m.Texture1Name, in.readLine());
    in.skipLines(1);
    setMaterialName(m.Texture2Name, in.readLine());
    in.skipLines(1);
    setMaterialName(m.Texture3Name, in.readLine());
    model->HasMaterial = true;
    return KmdError::None;
}

}  // namespace

const char* kmdErrorText(KmdError e) {
    switch (e) {
        case KmdError::None: return "no error";
        case KmdError::BadNumber: return "malformed or missing number";
        case KmdError::BadCount: return "count out of range";
        case KmdError::FaceIndex: return "face index outside the vertices";
        case KmdError::TexFaceIndex: return "texture-face index outside the texture vertices";
        case KmdError::TexFacesShort: return "more faces than texture faces";
    }
    return "unknown error";
}

KmdError readKmd(std::string_view text, bool invertNormals, TGLMultyMesh* model) {
    {
        // A reader of its own, so the second pass starts again at the top and finds frames that
        // stand before the texture section.
        TextReader in(text);
        while (!in.seekLine({"New Texture:"}).empty())
            if (KmdError e = readTextureSection(in, model); e != KmdError::None) return e;
    }
    TextReader in(text);
    while (!in.atEnd()) {
        std::string_view line = in.seekLine({"New object", "Material:"});
        if (line == "New object") {
            if (KmdError e = readFrame(in, invertNormals, model, &line); e != KmdError::None) return e;
        }
        // Not an else: readFrame may already have consumed the "Material:" line as its last one,
        // and seeking again would miss it.
        if (line == "Material:")
            if (KmdError e = readMaterial(in, model); e != KmdError::None) return e;
    }
    float largest = 0.0f;
    for (const auto& frame : model->Frames) largest = std::max(largest, frame->maxCoord());
    // One factor from the largest coordinate of all frames keeps their sizes in proportion; a
    // largest value of 50 gives 0.02.
    model->Scale = 1.0f / largest;
    return KmdError::None;
}

}  // namespace vx

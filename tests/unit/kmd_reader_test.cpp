// The KMD reader on small generated models: geometry, normals (computed,
// given, inverted), tangent space, sizes per scale mode, the texture and
// material sections, line endings, and the files it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/kmd_reader.h"
#include "scene/kmd_writer.h"
#include "scene/scene_file.h"
#include "scene/text_reader.h"

namespace vx {
namespace {

// A unit quad in the z = 0 plane, two triangles, counter-clockwise seen from +z.
KmdFrameData quad(float offset = 0.0f) {
    KmdFrameData f;
    // The offset moves the quad along x only, so frames built with different offsets can be told
    // apart by their first vertex.
    f.vertices = {{offset, 0, 0}, {offset + 1, 0, 0}, {offset + 1, 1, 0}, {offset, 1, 0}};
    // Indices count from 0 here and in the loaded model, while the file text counts from 1: this
    // first face is written as "1 2 3".
    f.faces = {{0, 1, 2}, {0, 2, 3}};
    return f;
}

// The texture coordinates equal the x and y of the corners, and the texture faces pair up with the
// mesh faces one to one. That makes u run along +x and v along +y, which the tangent test relies
// on.
KmdModelData texturedQuad() {
    KmdModelData m;
    m.frames = {quad()};
    m.texVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.texFaces = {{0, 1, 2}, {0, 2, 3}};
    return m;
}

// Used to take away a final line break. An empty string stays empty, as size() - 1 then wraps to
// the largest size_t and substr stops at the end.
std::string withoutLastByte(const std::string& s) { return s.substr(0, s.size() - 1); }

KmdError load(const std::string& text, TGLMultyMesh* model, bool invert = false) {
    return readKmd(text, invert, model);
}

// The tolerance is absolute and applies to each component on its own, so it suits the small
// coordinates and unit vectors used here.
void expectVec(const Vec3& got, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(got[0], x, tol);
    EXPECT_NEAR(got[1], y, tol);
    EXPECT_NEAR(got[2], z, tol);
}

// The same model is written with both line endings and has to load identically, since a CR left on
// a line would keep the keyword lines from matching.
TEST(KmdReader, ReadsGeometryFromCrLfAndLfAlike) {
    for (bool crlf : {true, false}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        TGLMultyMesh m;
        // This is an ASSERT because the lines below index into Frames and Vertices, which a failed
        // load need not have filled.
        ASSERT_EQ(load(writeKmd(texturedQuad(), crlf), &m), KmdError::None);
        ASSERT_EQ(m.Frames.size(), 1u);
        const TGLMesh& f = *m.Frames[0];
        EXPECT_EQ(f.NumVerts, 4);
        EXPECT_EQ(f.NumFaces, 2);
        expectVec(f.Vertices[2], 1, 1, 0);
        EXPECT_EQ(f.Faces[1], (Face{0, 2, 3}));
        EXPECT_TRUE(m.HasTexture);
        EXPECT_EQ(m.NumTexVerts, 4);
        EXPECT_EQ(m.TexFaces[1], (Face{0, 2, 3}));
        EXPECT_FALSE(m.HasMaterial);
        // Each frame points back to the model it was read into, so the frame's Owner is only good
        // while that model stays alive at the same address.
        EXPECT_EQ(f.Owner, &m);
    }
}

TEST(KmdReader, RecordsMayRunOverLinesAndTheRestOfALineIsSkipped) {
    // The two counts stand on separate lines, the first vertex breaks after its second number and
    // the third has one number per line. The words after a completed record ("trailing words",
    // "comment", "ignored") are passed over, so numbers are taken by count and not by line.
    const std::string text =
        "New object\nnumverts numfaces\n3\n1 trailing words\nMesh vertices:\n0 0\n0 comment\n2 0 0\n0\n2\n0\n"
        "end\nfaces:\n1 2 3 ignored\nend faces\nend mesh\n";
    TGLMultyMesh m;
    ASSERT_EQ(load(text, &m), KmdError::None);
    ASSERT_EQ(m.Frames.size(), 1u);
    const TGLMesh& f = *m.Frames[0];
    ASSERT_EQ(f.NumVerts, 3);
    expectVec(f.Vertices[0], 0, 0, 0);
    expectVec(f.Vertices[1], 2, 0, 0);
    expectVec(f.Vertices[2], 0, 2, 0);
    // The file's "1 2 3" turns into 0, 1, 2: loading subtracts one from each index.
    EXPECT_EQ(f.Faces[0], (Face{0, 1, 2}));
}

TEST(KmdReader, KeywordLinesMatchExactly) {
    // A keyword with a trailing blank or in other case is an ordinary line.
    for (const char* keyword : {"New object ", "new object", " New object"}) {
        std::string text = writeKmd(KmdModelData{{quad()}, {}, {}, {}}, false);
        // Ten is the length of "New object". If the writer stopped producing that line, find would
        // return npos and replace would throw, so the test cannot pass on unedited text.
        text.replace(text.find("New object"), 10, keyword);
        TGLMultyMesh m;
        // A text without a recognised object is not an error: the load succeeds and leaves the
        // model with no frames, so callers must check for an empty Frames themselves.
        ASSERT_EQ(load(text, &m), KmdError::None);
        EXPECT_TRUE(m.Frames.empty()) << keyword;
    }
}

TEST(KmdReader, ComputedNormalsAreUnitAndPointTheOtherWayWhenInverted) {
    KmdModelData data;
    // Two faces meeting at a right angle along the edge x = 0: the shared
    // vertices get the normalised sum of both face normals.
    KmdFrameData f;
    // Vertices 0 and 1 belong to both faces, vertex 2 only to the first and vertex 3 only to the
    // second, so the expected normals cover shared and unshared corners.
    f.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    f.faces = {{0, 2, 1}, {0, 1, 3}};
    data.frames = {f};
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "as read");
        // Inverting flips the sign of face and vertex normals alike, so a single factor covers
        // both passes.
        const float s = invert ? -1.0f : 1.0f;
        TGLMultyMesh m;
        ASSERT_EQ(load(writeKmd(data), &m, invert), KmdError::None);
        const TGLMesh& mesh = *m.Frames[0];
        // (A - B) x (B - C): face 0 is in z = 0, face 1 in x = 0.
        expectVec(mesh.FaceNormals[0], 0, 0, s * 1);
        expectVec(mesh.FaceNormals[1], s * 1, 0, 0);
        // The two face normals add up to (1, 0, 1), whose length is the square root of 2; dividing
        // by it leaves about 0.7071 in x and z, which is the square root of 0.5.
        const float h = std::sqrt(0.5f);
        expectVec(mesh.Normals[0], s * h, 0, s * h);
        expectVec(mesh.Normals[1], s * h, 0, s * h);
        expectVec(mesh.Normals[2], 0, 0, s * 1);
        expectVec(mesh.Normals[3], s * 1, 0, 0);
    }
}

TEST(KmdReader, GivenNormalsAreUsedUnchangedEvenWhenInverting) {
    KmdModelData data{{quad()}, {}, {}, {}};
    // One normal per vertex, with lengths 2 and 3 among them and one pointing backwards. Had the
    // reader normalised, recomputed or flipped them, the checks below would see other values.
    data.frames[0].normals = {{0, 0, 2}, {0, 3, 0}, {1, 0, 0}, {0, 0, -1}};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(data), &m, true), KmdError::None);
    const TGLMesh& mesh = *m.Frames[0];
    expectVec(mesh.Normals[0], 0, 0, 2);
    expectVec(mesh.Normals[1], 0, 3, 0);
    expectVec(mesh.Normals[3], 0, 0, -1);
    // The face normals are still computed, inverted.
    expectVec(mesh.FaceNormals[0], 0, 0, -1);
}

TEST(KmdReader, TangentSpaceOfAQuadFollowsItsTextureAxes) {
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(texturedQuad()), &m), KmdError::None);
    const TGLMesh& f = *m.Frames[0];
    // A textured frame has one tangent record per vertex, not per face corner: four here, although
    // the two faces have six corners.
    ASSERT_EQ(f.Tangents.size(), 4u);
    for (const TTangentSpace& t : f.Tangents) {
        // u runs along +x, v along +y, the normal is +z.
        EXPECT_NEAR(t.Tangent[0], 1, 1e-5);
        EXPECT_NEAR(t.Tangent[1], 0, 1e-5);
        EXPECT_NEAR(t.Tangent[2], 0, 1e-5);
        EXPECT_NEAR(t.Binormal[0], 0, 1e-5);
        EXPECT_NEAR(t.Binormal[1], 1, 1e-5);
        EXPECT_NEAR(t.Binormal[2], 0, 1e-5);
        EXPECT_EQ(t.Handedness, 1.0f);
    }
    // A mirrored mapping (u runs along -x) flips the handedness.
    KmdModelData mirrored = texturedQuad();
    // The u values of the left and right corners are swapped while v stays as it was. On the first
    // face the determinant is then -1 * 1 - (-1) * 0 = -1, which turns the tangent to -x.
    mirrored.texVerts = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    TGLMultyMesh mm;
    ASSERT_EQ(load(writeKmd(mirrored), &mm), KmdError::None);
    for (const TTangentSpace& t : mm.Frames[0]->Tangents) {
        EXPECT_NEAR(t.Tangent[0], -1, 1e-5);
        EXPECT_EQ(t.Handedness, -1.0f);
    }
}

// Without texture coordinates the tangent array holds a single record instead of one per vertex.
// Code that indexes Tangents by vertex number has to check HasTexture first, or it reads past the
// end from vertex 1 on.
TEST(KmdReader, AnUntexturedFrameHasOneZeroedTangentRecord) {
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(KmdModelData{{quad()}, {}, {}, {}}), &m), KmdError::None);
    ASSERT_EQ(m.Frames[0]->Tangents.size(), 1u);
    EXPECT_EQ(m.Frames[0]->Tangents[0].Handedness, 0.0f);
    EXPECT_FALSE(m.HasTexture);
}

TEST(KmdReader, SizesAndScaleFactorsPerScaleMode) {
    KmdModelData data;
    KmdFrameData a;
    // Along x the frame reaches from -1 to 2, so its extent (3) and its largest coordinate (2)
    // differ; that tells apart the factors built on the one and on the other.
    a.vertices = {{-1, 0, 0}, {2, 4, 0}, {0, 1, 0.5f}};
    a.faces = {{0, 1, 2}};
    KmdFrameData b = a;
    b.vertices[1] = {8, 1, 0};  // the largest coordinate of all frames
    data.frames = {a, b};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(data), &m), KmdError::None);
    ASSERT_EQ(m.Frames.size(), 2u);
    const TGLMesh& f = *m.Frames[0];
    // Size is the extent per axis: 2 - (-1) = 3, 4 - 0 = 4 and 0.5 - 0 = 0.5.
    expectVec(f.Size, 3, 4, 0.5f);
    // One over the frame's largest coordinate on any axis, which is 4.
    EXPECT_FLOAT_EQ(f.InvMaxCoord, 0.25f);
    // One over the largest coordinate of each axis, not over its extent: 1/2, 1/4 and 1/0.5. That
    // is why mode 2 below gives 1.5 along x rather than 1.
    expectVec(f.InvMaxAxis, 0.5f, 0.25f, 2.0f);
    // The model's scale looks at all frames, so the 8 in the second frame sets it even though the
    // first frame reaches only 4.
    EXPECT_FLOAT_EQ(m.Scale, 1.0f / 8.0f);
    struct Case { uint8_t mode; Vec3 box; };
    // Mode 0 leaves the size (3, 4, 0.5) alone, mode 1 multiplies it by InvMaxCoord, mode 2 by
    // InvMaxAxis axis by axis, and mode 3 by the model's Scale. Mode 7 stands for values without a
    // meaning of their own, which act like mode 0.
    const Case cases[] = {
        {0, {3, 4, 0.5f}}, {1, {0.75f, 1, 0.125f}}, {2, {1.5f, 1, 1}}, {3, {3.0f / 8, 0.5f, 0.5f / 8}},
        {7, {3, 4, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The mode is looked up when scaledSize is called, so it can change between calls without
        // loading the model again.
        m.ScaleMode = c.mode;
        const Vec3 box = m.scaledSize(f);
        expectVec(box, c.box[0], c.box[1], c.box[2]);
    }
}

TEST(KmdReader, AllNegativeCoordinatesGiveAnInfiniteAxisFactor) {
    KmdFrameData f;
    f.vertices = {{-3, 1, 1}, {-1, 2, 1}, {-2, 1, 2}};
    f.faces = {{0, 1, 2}};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(KmdModelData{{f}, {}, {}, {}}), &m), KmdError::None);
    // The x values run from -3 to -1, an extent of 2, yet the size is 3: the search for the
    // maximum starts from 0, so it ends at 0 - (-3).
    EXPECT_FLOAT_EQ(m.Frames[0]->Size[0], 3.0f);
    // With 0 as the largest x the factor is 1/0, which is infinite in floating point. Code that
    // multiplies by InvMaxAxis has to expect this for a frame with no positive coordinate on an
    // axis.
    EXPECT_TRUE(std::isinf(m.Frames[0]->InvMaxAxis[0]));
}

// The model's scale is 1 over the largest coordinate of all frames, the
// search starting from 0: a small model is scaled up, one with nothing
// positive gets an infinite scale.
TEST(KmdReader, TheModelScaleSearchStartsFromZero) {
    struct Case { Vec3 corner; float scale; };
    // In the first case 0.125 wins and gives 8; had the -1 counted by its size, the scale would be
    // 1. In the second nothing exceeds 0, so the result is 1/0.
    const Case cases[] = {{{0.125f, 0.0625f, -1}, 8.0f}, {{-1, -0.5f, -0.125f}, INFINITY}};
    for (const Case& c : cases) {
        KmdFrameData f;
        f.vertices = {c.corner, {c.corner[0], 0, c.corner[2]}, {0, c.corner[1], c.corner[2]}};
        f.faces = {{0, 1, 2}};
        TGLMultyMesh m;
        ASSERT_EQ(load(writeKmd(KmdModelData{{f}, {}, {}, {}}), &m), KmdError::None);
        // An exact comparison works for both: 8 comes from a power of two without rounding, and
        // infinity equals itself, whereas a difference of two infinities is NaN.
        EXPECT_EQ(m.Scale, c.scale) << c.corner[0];
    }
}

TEST(KmdReader, TheLastTextureSectionWinsWhereverItStands) {
    KmdModelData first = texturedQuad();
    std::string text = writeKmd(first, false);
    // A second mapping after the objects, with other coordinates.
    text += "New Texture:\nheading\n4 2\nTexture vertices:\n0.5 0 0\n1 0 0\n1 1 0\n0 1 0\nend\nfaces\n"
            "1 2 3\n1 3 4\n";
    TGLMultyMesh m;
    ASSERT_EQ(load(text, &m), KmdError::None);
    EXPECT_TRUE(m.HasTexture);
    EXPECT_FLOAT_EQ(m.TexVerts[0][0], 0.5f);
}

TEST(KmdReader, ATextureSectionWithoutTheVerticesLineLeavesTheModelUntextured) {
    std::string text = writeKmd(texturedQuad(), false);
    // The count 17 is the length of "Texture vertices:". The changed heading costs the model its
    // texture but does not make the load fail.
    text.replace(text.find("Texture vertices:"), 17, "Texture verts:");
    TGLMultyMesh m;
    ASSERT_EQ(load(text, &m), KmdError::None);
    EXPECT_FALSE(m.HasTexture);
    EXPECT_EQ(m.Frames[0]->Tangents.size(), 1u);
}

TEST(KmdReader, ThreeObjectSectionsAreThreeFrames) {
    KmdModelData data{{quad(0), quad(1), quad(2)}, {}, {}, {}};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(data), &m), KmdError::None);
    ASSERT_EQ(m.Frames.size(), 3u);
    // quad(2) starts at x = 2, so this checks that frames keep the order of the file as well as
    // their number.
    EXPECT_FLOAT_EQ(m.Frames[2]->Vertices[0][0], 2.0f);
}

TEST(KmdReader, MaterialSection) {
    KmdModelData data{{quad()}, {}, {}, KmdMaterialData{}};
    // Colours are written with fractions and stored as whole numbers, cut off rather than rounded:
    // 200.9 becomes 200.
    data.material->color = {200.9f, 10.2f, 0};
    data.material->shininess = 25.5f;
    data.material->opacity = 100;
    data.material->textures = {"wall.tga", "wall_bump.tga", "None"};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(data), &m), KmdError::None);
    ASSERT_TRUE(m.HasMaterial);
    EXPECT_EQ(m.Material.Color[0], 200);
    EXPECT_EQ(m.Material.Color[1], 10);
    EXPECT_EQ(m.Material.Color[2], 0);
    EXPECT_FLOAT_EQ(m.Material.Shininess, 25.5f);
    EXPECT_EQ(m.Material.Alpha, 254);  // 100 % of 2.55, truncated
    // A name is stored with its length in byte 0 and its characters from byte 1 on, so it must be
    // read by that length and not as a C string.
    EXPECT_EQ(m.Material.Texture1Name[0], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Material.Texture1Name + 1), 8), "wall.tga");
    // "None" is stored as an ordinary four-character name; it is not turned into an empty one.
    EXPECT_EQ(m.Material.Texture3Name[0], 4);
    // A name longer than 128 characters keeps its first 128.
    data.material->textures[1] = std::string(200, 'x');
    TGLMultyMesh m2;
    ASSERT_EQ(load(writeKmd(data), &m2), KmdError::None);
    EXPECT_EQ(m2.Material.Texture2Name[0], 128);
}

// A download cut inside the material section: the names past the end read
// as empty lines (the shortest such file is 26 bytes).
TEST(KmdReader, AMaterialSectionCutBeforeItsNamesReadsThemAsEmpty) {
    // After the diffuse colour come five empty lines, where a full section has the ambient and
    // specular headings with their values and the shininess heading. The load still succeeds, so
    // those two colours are passed over without being parsed as numbers.
    const std::string shortest = "Material:\n\n0 0 0\n\n\n\n\n\n0\n\n0";
    ASSERT_EQ(shortest.size(), 26u);
    // The added text ends the opacity line, gives an empty heading and then the first name. The
    // third variant drops the final line break, so that name ends at the end of the text and still
    // has to come out whole.
    const std::string afterFirstName = shortest + "\n\nwall.tga\n";
    for (const std::string& text : {shortest, afterFirstName, withoutLastByte(afterFirstName)}) {
        SCOPED_TRACE(text.size());
        TGLMultyMesh m;
        ASSERT_EQ(load(text, &m), KmdError::None);
        EXPECT_TRUE(m.HasMaterial);
        EXPECT_EQ(m.Material.Alpha, 0);
        // Eight is the length of "wall.tga"; an empty name has length 0.
        EXPECT_EQ(m.Material.Texture1Name[0], text == shortest ? 0 : 8);
        EXPECT_EQ(m.Material.Texture2Name[0], 0);
        EXPECT_EQ(m.Material.Texture3Name[0], 0);
    }
}

TEST(KmdReader, DefaultMaterial) {
    const TModelMaterial d = defaultMaterial();
    EXPECT_EQ(d.Color[0] + d.Color[1] + d.Color[2], 3 * 255);
    EXPECT_EQ(d.Alpha, 255);
    EXPECT_FLOAT_EQ(d.Shininess, 10.0f);
    for (const uint8_t* name : {d.Texture1Name, d.Texture2Name, d.Texture3Name})
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "None");
}

TEST(KmdReader, RefusesFilesThatWouldReadOutsideTheirArrays) {
    const std::string good = writeKmd(texturedQuad(), false);
    struct Case { const char* what; std::string from, to; KmdError error; };
    // Each case changes one spot of a valid file. The quad has 4 vertices, so index 5 is one too
    // far and 0 would become -1. The count 400000000 fits an int32 and is refused as a count,
    // while 4294967300 is 2^32 + 4, which would wrap to a harmless-looking 4, and is refused as a
    // number.
    const Case cases[] = {
        {"face index past the vertices", "Mesh faces:\n1 2 3", "Mesh faces:\n1 2 5", KmdError::FaceIndex},
        {"face index 0", "Mesh faces:\n1 2 3", "Mesh faces:\n0 2 3", KmdError::FaceIndex},
        {"texture face past the texture vertices", "Texture faces:\n1 2 3", "Texture faces:\n1 2 9",
         KmdError::TexFaceIndex},
        {"more faces than texture faces", "numtfaces\n4 2", "numtfaces\n4 1", KmdError::TexFacesShort},
        {"malformed vertex", "Mesh vertices:\n0 0 0", "Mesh vertices:\n0 0x1 0", KmdError::BadNumber},
        {"not a number", "Mesh vertices:\n0 0 0", "Mesh vertices:\n0 nan 0", KmdError::BadNumber},
        {"negative count", "numverts numfaces\n4 2", "numverts numfaces\n-4 2", KmdError::BadCount},
        {"huge count", "numverts numfaces\n4 2", "numverts numfaces\n400000000 2", KmdError::BadCount},
        {"count beyond 32 bits", "numverts numfaces\n4 2", "numverts numfaces\n4294967300 2",
         KmdError::BadNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        const size_t at = text.find(c.from);
        // Without a match the text would stay unedited, so a change in the writer's wording is
        // reported here rather than as a puzzling wrong error code.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        TGLMultyMesh m;
        EXPECT_EQ(load(text, &m), c.error);
    }
    // A file cut inside a record.
    TGLMultyMesh m;
    // "Mesh faces:" and its line break take 12 characters, so 14 keeps "1 " and cuts off the other
    // two indices of the first face. A missing number counts as malformed.
    EXPECT_EQ(load(good.substr(0, good.find("Mesh faces:") + 14), &m), KmdError::BadNumber);
}

TEST(KmdReader, AFrameWithMoreVerticesThanTextureVerticesIsTexturedWithZerosForTheExcess) {
    KmdModelData data = texturedQuad();
    data.texVerts.resize(3);
    // Both texture faces use only indices 0 to 2, which keeps them valid for three texture
    // vertices; the mesh's fourth vertex is the one left without coordinates.
    data.texFaces = {{0, 1, 2}, {0, 2, 1}};
    TGLMultyMesh m;
    ASSERT_EQ(load(writeKmd(data), &m), KmdError::None);
    EXPECT_TRUE(m.HasTexture);
    // Asking for a vertex past the texture vertices yields zeros, so a caller can loop over the
    // frame's vertices without checking the index against NumTexVerts.
    EXPECT_EQ(m.texVertex(3), (std::array<float, 2>{0, 0}));
    EXPECT_EQ(m.Frames[0]->Tangents.size(), 4u);
}

// Texture axes that span no area (a determinant below 0.00001 in size)
// count as a determinant of 1: the tangent stays finite, and a tiny
// negative determinant no longer turns it round.
TEST(KmdReader, DegenerateTextureAxesCountAsADeterminantOfOne) {
    // One triangle (0,0,0) (1,0,0) (0,1,0): e1 = +x, e2 = +y, normal +z.
    struct Case {
        std::array<std::array<float, 3>, 3> uv;
        Vec3 tangent, binormal;
        float handedness;
        const char* what;
    };
    // These are the parts of (2, -1) after division by its length, the square root of 5: about
    // 0.894 and 0.447.
    const float a = 2 / std::sqrt(5.0f), b = 1 / std::sqrt(5.0f);
    // The expected binormal is the normal crossed with the tangent, for example +z with (a, -b, 0)
    // gives (b, a, 0). The handedness is separate: in the last case the binormal is +y while the
    // handedness is -1. In the collinear case tdir has no part along the binormal (-2b + a = 0),
    // and 1 is expected.
    const Case cases[] = {
        // ds = (1, 2), dt = (1, 2): det 0, so sdir = 2 e1 - e2, tdir = e2 - 2 e1.
        {{{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}}, {a, -b, 0}, {b, a, 0}, 1.0f, "collinear texture vertices"},
        // det = dt2 = -0.000005: with 1 in its place sdir = dt2 e1 points along -x.
        {{{{0, 0, 0}, {1, 0, 0}, {1, -0.000005f, 0}}}, {-1, 0, 0}, {0, -1, 0}, -1.0f, "just inside the guard"},
        // det = -0.00002 is used as it is: sdir = e1.
        {{{{0, 0, 0}, {1, 0, 0}, {1, -0.00002f, 0}}}, {1, 0, 0}, {0, 1, 0}, -1.0f, "just outside the guard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KmdModelData data;
        KmdFrameData f;
        f.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        f.faces = {{0, 1, 2}};
        data.frames = {f};
        data.texVerts = {c.uv[0], c.uv[1], c.uv[2]};
        data.texFaces = {{0, 1, 2}};
        TGLMultyMesh m;
        ASSERT_EQ(load(writeKmd(data), &m), KmdError::None);
        // A single triangle feeds all three vertices, so each record must hold the same tangent
        // frame.
        ASSERT_EQ(m.Frames[0]->Tangents.size(), 3u);
        for (const TTangentSpace& t : m.Frames[0]->Tangents) {
            expectVec({t.Tangent[0], t.Tangent[1], t.Tangent[2]}, c.tangent[0], c.tangent[1], c.tangent[2]);
            expectVec({t.Binormal[0], t.Binormal[1], t.Binormal[2]}, c.binormal[0], c.binormal[1], c.binormal[2]);
            EXPECT_EQ(t.Handedness, c.handedness);
        }
    }
}

// Written by hand, not by the project's writer: "Material:" is the line
// right after "end faces", where the reader looks for "Smooth normals:".
TEST(KmdReader, AMaterialRightAfterTheFacesIsRead) {
    const std::string text =
        "KMD model\n"
        "New object\nTriMesh()\nnumverts numfaces\n3 1\nMesh vertices:\n"
        "0 0 0\n2 0 0\n0 2 0\nend vertices\nMesh faces:\n1 2 3\nend faces\n"
        "Material:\nDiffuse color:\n10 20 30\nAmbient color:\n0 0 0\nSpecular color:\n0 0 0\nShininess:\n"
        "33\nOpacity:\n50\nTexture 1:\nhand.tga\nTexture 2:\nNone\nTexture 3:\nNone\n"
        "New object\nTriMesh()\nnumverts numfaces\n3 1\nMesh vertices:\n"
        "0 0 0\n1 0 0\n0 1 0\nend vertices\nMesh faces:\n1 2 3\nend faces\nend mesh\n";
    std::string crlf;
    // Each LF becomes CR LF and other characters are copied, so the two texts differ in nothing
    // but their line endings.
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& t : {text, crlf}) {
        SCOPED_TRACE(t.size());
        TGLMultyMesh m;
        ASSERT_EQ(load(t, &m), KmdError::None);
        ASSERT_TRUE(m.HasMaterial);
        EXPECT_EQ(m.Material.Color[0], 10);
        EXPECT_EQ(m.Material.Color[1], 20);
        EXPECT_EQ(m.Material.Color[2], 30);
        EXPECT_FLOAT_EQ(m.Material.Shininess, 33.0f);
        EXPECT_EQ(m.Material.Alpha, 127);  // 50 % of 2.55, truncated
        const uint8_t* name = m.Material.Texture1Name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "hand.tga");
        ASSERT_EQ(m.Frames.size(), 2u) << "the objects after the material are read too";
        // The first frame's normals are computed, not read from the material lines.
        expectVec(m.Frames[0]->Normals[1], 0, 0, 1);
        // The first triangle is 2 wide and the second 1, so this also shows that the frames did
        // not change places.
        EXPECT_FLOAT_EQ(m.Frames[0]->Size[0], 2.0f);
    }
}

TEST(TextReader, NumbersAndLines) {
    const std::string text = "12 -3 +4\r\n1.5e2 .25 -0\rx\n\r\nlast\r\n";
    TextReader in(text);
    int32_t a, b, c;
    ASSERT_TRUE(in.readInt(&a) && in.readInt(&b) && in.readInt(&c));
    EXPECT_EQ(a + b + c, 13);
    float x, y, z;
    ASSERT_TRUE(in.readFloat(&x) && in.readFloat(&y));
    EXPECT_FLOAT_EQ(x, 150.0f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    // The lone CR was dropped: "-0x" is one malformed token.
    EXPECT_FALSE(in.readFloat(&z));
    // The refused token has been passed over: what is left of its line is empty, and the next call
    // returns the blank line after it.
    EXPECT_EQ(in.readLine(), "");
    EXPECT_EQ(in.readLine(), "");
    EXPECT_EQ(in.readLine(), "last");
    EXPECT_TRUE(in.atEnd());
    int32_t none;
    // Running out of text is reported as a failed read, the same way as a malformed number.
    EXPECT_FALSE(in.readInt(&none));
    TextReader tiny("1e-60 1e60 1.5x");
    float f;
    EXPECT_TRUE(tiny.readFloat(&f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(tiny.readFloat(&f));
    EXPECT_FALSE(tiny.readFloat(&f));
}

// Each token on its own: numbers are parsed where they stand, and what
// that cannot settle (lone CRs, signs, words, ranges) is judged as a token.
// Values too small for a float read as 0, however they are written; values
// too large for one are malformed.
TEST(TextReader, TinyValuesReadAsZeroAndHugeOnesAreRefused) {
    struct Case { std::string token; bool read; };
    // The smallest positive float is about 1.4e-45 and the largest about 3.4e38. 1e-400 and 1e400
    // lie outside the range of double as well, so going through a double does not settle them by
    // itself.
    const Case cases[] = {{"0." + std::string(50, '0') + "1", true}, {"-0." + std::string(60, '0') + "7", true},
                          {"1e-60", true}, {"1e-400", true}, {"1" + std::string(50, '0'), false},
                          {"1e60", false}, {"1e400", false}};
    for (const Case& c : cases) {
        const std::string text = c.token + " 5";
        TextReader in(text);
        // The -1 makes a read that reports success without storing a value visible. The comparison
        // with 0 also accepts the negative zero of the "-0." case.
        float f = -1;
        EXPECT_EQ(in.readFloat(&f), c.read) << c.token;
        if (c.read) EXPECT_EQ(f, 0.0f) << c.token;
    }
}

TEST(TextReader, CarriageReturnsAreDroppedFromWholeTexts) {
    struct Case { std::string in, out; };
    // A lone CR vanishes without becoming a line break, so "b\rc" joins to "bc", and a text made
    // only of CRs ends up empty.
    const Case cases[] = {{"a\r\nb\rc\r", "a\nbc"}, {"two words\r\nand\rmore\r\n", "two words\nandmore\n"},
                          {"no returns\n", "no returns\n"}, {"\r\r", ""}};
    for (const Case& c : cases) {
        std::string text = c.in;
        dropCarriageReturns(&text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(TextReader, TokensJudgedWhole) {
    struct Case {
        const char* text;
        bool isFloat;
        bool ok;
        // A double holds every int32 and every float exactly, so one column serves both kinds of
        // number.
        double value;
    };
    // The int range is checked at both edges: 2147483648 is one too large, -2147483648 just fits.
    // A sign needs its digits directly after it, so "+ 1" fails, and hexadecimal, "inf" and "nan",
    // which the C library's strtof would accept, are refused.
    const Case cases[] = {
        {"7\r8 ", false, true, 78},      {"+5\r\n", false, true, 5},    {"+-1", false, false, 0},
        {"++1", false, false, 0},        {"+ 1", false, false, 0},       {"12abc", false, false, 0},
        {"2147483648", false, false, 0}, {"-2147483648", false, true, -2147483648.0},
        {"3\r", false, true, 3},         {"1.5\r 2", true, true, 1.5},   {"inf", true, false, 0},
        {"-nan", true, false, 0},        {"0x10", true, false, 0},       {"1e5", true, true, 1e5},
        {"1e5x", true, false, 0},        {"1.5e+", true, false, 0},      {"+.5\t", true, true, 0.5},
        {"2.\r5", true, true, 2.5},      {"1e39", true, false, 0},       {"-1e-50", true, true, 0},
    };
    for (const Case& c : cases) {
        TextReader in(c.text);
        bool ok;
        double value = 0;
        if (c.isFloat) {
            float f = -1;
            ok = in.readFloat(&f);
            value = f;
        } else {
            int32_t i = -1;
            ok = in.readInt(&i);
            value = i;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        // The value is compared only where a read was expected to succeed and did; what a failed
        // read leaves in the variable is not tested.
        if (ok && c.ok) {
            EXPECT_FLOAT_EQ(float(value), float(c.value)) << c.text;
        }
    }
    // After a number the reader stands at its end: the next one follows.
    TextReader pair("1.5\r 2\r\n3");
    float a, b;
    int32_t n;
    ASSERT_TRUE(pair.readFloat(&a) && pair.readFloat(&b) && pair.readInt(&n));
    EXPECT_EQ(n, 3);
}

TEST(SceneFile, EntitiesInFileOrder) {
    // Three lines of any content follow "Entity()", then come the name, a heading, the position,
    // another heading and the scale. The last line, "Entity ()", has a blank in it, so it neither
    // starts an entity nor counts as a skipped block.
    const std::string text =
        "Scene\r\nEntity()\r\na\r\nb\r\nc\r\ntree\r\npos\r\n1 2 3\r\nscale\r\n0.5\r\nnoise\r\n"
        "Entity()\na\nb\nc\nhouse big\npos\n-1 0\n7\nscale\n2 extra\nEntity ()\n";
    const SceneFileContents contents = readSceneFile(text);
    const std::vector<SceneEntity>& entities = contents.entities;
    EXPECT_TRUE(contents.skipped.empty());
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].name, "tree");
    EXPECT_FLOAT_EQ(entities[0].y, 2.0f);
    EXPECT_FLOAT_EQ(entities[0].scale, 0.5f);
    EXPECT_EQ(entities[1].name, "house big");
    EXPECT_FLOAT_EQ(entities[1].z, 7.0f);
    EXPECT_FLOAT_EQ(entities[1].scale, 2.0f);
}

std::string block(const std::string& name, const std::string& position, const std::string& scale) {
    return "Entity()\nclass\nid\nname:\n" + name + "\nposition:\n" + position + "\nscale:\n" + scale + "\n";
}

std::string withCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(SceneFile, ABadBlockIsSkippedAndTheCompleteOnesAreKept) {
    const std::string a = block("a", "1 2 3", "1"), b = block("b", "4 5 6", "2"), c = block("c", "7 8 9", "3");
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;                   // of the objects read, in order
        std::vector<std::pair<size_t, size_t>> skipped;   // block number, line of its "Entity()"
    };
    const Case cases[] = {
        {"ends inside the last block's position", a + b + "Entity()\nclass\nid\nname:\nc\nposition:\n7 8",
         {"a", "b"}, {{3, 19}}},
        {"ends before the last block's scale", a + b + "Entity()\nclass\nid\nname:\nc\nposition:\n7 8 9\nscale:\n",
         {"a", "b"}, {{3, 19}}},
        {"ends before the last block's name", a + "Entity()\nclass\nid", {"a"}, {{2, 10}}},
        {"a word in the first block's position", block("a", "1 two 3", "1") + b + c, {"b", "c"}, {{1, 1}}},
        {"a word for the middle block's scale", a + block("b", "4 5 6", "big") + c, {"a", "c"}, {{2, 10}}},
        {"bad numbers in two blocks", "head\n" + block("a", "1 2 3", "x") + b + block("c", "7 8 nine", "3"),
         {"b"}, {{1, 2}, {3, 20}}},
        {"a position cut short by the next block", "Entity()\nclass\nid\nname:\na\nposition:\n1 2\n" + b,
         {"b"}, {{1, 1}}},
        {"a number out of float range", a + block("b", "4 5 1e60", "2"), {"a"}, {{2, 10}}},
    };
    for (const Case& k : cases) {
        // The expected line numbers are the same for both endings, because a CR LF pair counts as
        // one line break.
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (crlf ? ", CR LF" : ", LF"));
            const SceneFileContents got = readSceneFile(crlf ? withCrLf(k.text) : k.text);
            std::vector<std::string> names;
            for (const SceneEntity& e : got.entities) names.push_back(e.name);
            EXPECT_EQ(names, k.names);
            // Copying the fields into pairs lets one comparison check number, line and order
            // together.
            std::vector<std::pair<size_t, size_t>> skipped;
            for (const SkippedSceneBlock& s : got.skipped) skipped.emplace_back(s.block, s.line);
            EXPECT_EQ(skipped, k.skipped);
        }
    }
    // The objects after a skipped block keep their own numbers.
    const SceneFileContents got = readSceneFile(block("a", "1 ? 3", "1") + c);
    ASSERT_EQ(got.entities.size(), 1u);
    // The values 8 and 3 come from block c, so nothing of the abandoned first block has leaked
    // into the entity after it.
    EXPECT_FLOAT_EQ(got.entities[0].y, 8.0f);
    EXPECT_FLOAT_EQ(got.entities[0].scale, 3.0f);
}

}  // namespace
}  // namespace vx

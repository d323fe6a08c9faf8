// A textured model's vertex k and texture vertex k belong to the same corners,
// as the engine's tangent space takes them: each (position, texture vertex)
// pair of the OBJ is one vertex, the texture faces are the faces, and every
// corner keeps its position and texture coordinates. The shading stays that
// of the shared positions (normals written for the split vertices). On a
// quad written here, whose tangent the engine then computes, and on assimp's
// textured spider.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "obj_convert.h"
#include "scene/kmd_reader.h"
#include "scene/mesh.h"
#include "scene/text_reader.h"
#include "test_support/resource_test_support.h"

namespace vx {
namespace {

obj::Result convert(const std::string& text) {
    return obj::convert(text, [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
}

// The corners of an OBJ's faces as (position, texture coordinates), read here
// from the text (triangles with "v/vt" or "v/vt/vn" corners).
struct ObjCorners {
    std::vector<std::array<float, 3>> v, vt;
    std::vector<std::array<int, 2>> corners;  // 0-based
};

ObjCorners readCorners(const std::string& text) {
    ObjCorners o;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        float a = 0, b = 0, c = 0;
        if (std::sscanf(line.c_str(), "v %f %f %f", &a, &b, &c) == 3) o.v.push_back({a, b, c});
        if (line.rfind("vt ", 0) == 0) {
            c = 0;
            if (std::sscanf(line.c_str(), "vt %f %f %f", &a, &b, &c) >= 2) o.vt.push_back({a, b, c});
        }
        if (line.rfind("f ", 0) == 0) {
            std::istringstream corners(line.substr(2));
            for (std::string s; corners >> s;) {
                int p = 0, t = 0;
                EXPECT_EQ(std::sscanf(s.c_str(), "%d/%d", &p, &t), 2) << s;
                o.corners.push_back({p - 1, t - 1});
            }
        }
    }
    return o;
}

void expectCornersKept(const obj::Result& r, const ObjCorners& o) {
    ASSERT_EQ(r.error, "");
    const KmdFrameData& f = r.model.frames.at(0);
    ASSERT_EQ(f.faces.size() * 3, o.corners.size());
    ASSERT_EQ(r.model.texFaces, f.faces);
    ASSERT_EQ(r.model.texVerts.size(), f.vertices.size());
    int agree = 0;
    for (size_t i = 0; i < f.faces.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            const int32_t vertex = f.faces[i][k];
            const auto& want = o.corners[i * 3 + k];
            ASSERT_EQ(f.vertices[size_t(vertex)], o.v[size_t(want[0])]) << "face " << i << " corner " << k;
            ASSERT_EQ(r.model.texVerts[size_t(vertex)], o.vt[size_t(want[1])]) << "face " << i << " corner " << k;
            ++agree;
        }
    EXPECT_EQ(agree, int(o.corners.size()));
}

// A quad in the xy plane whose texture runs along x (u = x, v = y), written
// with the texture vertices in another order than the positions.
const char* kQuad =
    "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\n"
    "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n"
    "f 1/4 2/3 3/2\nf 1/4 3/2 4/1\n";

TEST(ObjTextureVertices, EachVertexCarriesItsOwnTextureVertex) {
    const obj::Result r = convert(kQuad);
    expectCornersKept(r, readCorners(kQuad));
    // No position is split, so no normals are written: the engine computes
    // them, and inverts them for a model loaded with InvertNormals.
    EXPECT_TRUE(r.model.frames.at(0).normals.empty());
    // Read by the engine: its tangent follows u, along +x, at every vertex.
    std::string text = writeKmd(r.model);
    dropCarriageReturns(&text);
    TGLMultyMesh m;
    ASSERT_EQ(readKmd(text, false, &m), KmdError::None);
    ASSERT_TRUE(m.HasTexture);
    const TGLMesh& frame = *m.Frames.at(0);
    ASSERT_EQ(frame.Tangents.size(), size_t(frame.NumVerts));
    for (const TTangentSpace& t : frame.Tangents) {
        EXPECT_NEAR(t.Tangent[0], 1.0f, 1e-5);
        EXPECT_NEAR(t.Tangent[1], 0.0f, 1e-5);
        EXPECT_NEAR(t.Tangent[2], 0.0f, 1e-5);
    }
}

// A texture seam: the two faces share an edge whose corners have different
// texture vertices on either side, so those positions become two vertices
// each, with the same normal, as if unsplit.
TEST(ObjTextureVertices, ASeamSplitsPositionsButNotTheirShading) {
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0.5\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvt 0.25 0.25\n"
        "f 1/1 2/2 3/3\nf 1/6 3/5 4/4\n";
    const obj::Result r = convert(obj);
    expectCornersKept(r, readCorners(obj));
    const KmdFrameData& f = r.model.frames.at(0);
    ASSERT_EQ(f.vertices.size(), 6u);
    ASSERT_EQ(f.normals.size(), 6u);
    // What the engine computes for the model without a seam.
    TGLMultyMesh plain;
    std::string text = writeKmd(KmdModelData{{KmdFrameData{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {0, 1, 0}},
                                                           {{0, 1, 2}, {0, 2, 3}}, {}}},
                                             {}, {}, std::nullopt});
    dropCarriageReturns(&text);
    ASSERT_EQ(readKmd(text, false, &plain), KmdError::None);
    const std::vector<Vec3>& want = plain.Frames.at(0)->Normals;
    for (size_t i = 0; i < f.faces.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            const int32_t vertex = f.faces[i][k];
            const int position = i == 0 ? int(k) : int(std::array<int, 3>{0, 2, 3}[k]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(f.normals[size_t(vertex)][size_t(c)], want[size_t(position)][size_t(c)], 1e-6);
        }
}

TEST(ObjTextureVertices, AnOutsideTexturedModelKeepsEveryCorner) {
    const std::string file = "/usr/share/assimp/models/OBJ/spider.obj";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const std::string text = test::readFileBytes(file);
    const ObjCorners o = readCorners(text);
    ASSERT_GT(o.corners.size(), 4000u);
    expectCornersKept(convert(text), o);
}

}  // namespace
}  // namespace vx

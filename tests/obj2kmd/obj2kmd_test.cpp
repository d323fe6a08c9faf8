// obj2kmd: OBJ files written here by hand (fans, negative and missing
// indices, materials), and an OBJ that assimp wrote, converted and read
// back by the engine's KMD reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "obj_convert.h"
#include "scene/kmd_reader.h"
#include "scene/text_reader.h"
#include "test_support/resource_test_support.h"
#include "test_support/temp_dir.h"

namespace vx {
namespace {

// Feeds small OBJ texts to the converter and checks the model it returns, first by its raw indices
// and then after a trip through the KMD writer and the engine's reader. The map passed here stands
// in for the disk: a material library is looked up by name, and an unknown name yields no file.
// The last test leaves this in-memory path and runs the command-line tools on real files in a
// temporary directory.
obj::Result convert(const std::string& obj, const std::map<std::string, std::string>& files = {}) {
    return obj::convert(obj, [&](const std::string& name) -> std::optional<std::string> {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    });
}

// Through the writer and the engine's reader, as a host would load it.
std::unique_ptr<TGLMultyMesh> reread(const KmdModelData& data) {
    auto m = std::make_unique<TGLMultyMesh>();
    std::string text = writeKmd(data);
    dropCarriageReturns(&text);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failed read the caller still gets a mesh object, never null.
    EXPECT_EQ(readKmd(text, false, m.get()), KmdError::None);
    return m;
}

// A polygon of n corners becomes n - 2 triangles that share its first corner, so the pentagon
// gives 3 and the triangle 1, four faces in all.
TEST(Obj2Kmd, PolygonsBecomeFansAndNegativeIndicesCountBack) {
    const obj::Result r = convert(
        "# a pentagon and a triangle\n"
        "v 0 0 0\nv 1 0 0\nv 1.5 1 0\nv 0.5 2 0\nv -0.5 1 0\n"
        "f 1 2 3 4 5\n"
        "v 3 0 0\nv 4 0 0\nv 3 1 0\n"
        "f -3 -2 -1\n");
    ASSERT_EQ(r.error, "");
    const KmdFrameData& f = r.model.frames[0];
    ASSERT_EQ(f.faces.size(), 4u);
    EXPECT_EQ(f.faces[0], (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(f.faces[2], (std::array<int32_t, 3>{0, 3, 4}));
    // Negative indices count from the vertices read so far. Eight precede this face, so -3 is 8 -
    // 3 = 5 counted from zero.
    EXPECT_EQ(f.faces[3], (std::array<int32_t, 3>{5, 6, 7}));
    EXPECT_TRUE(r.model.texFaces.empty());
    // The owner must stay in a named variable, or the mesh would be destroyed while the reference
    // below still points at it.
    const auto owned = reread(r.model);
    const TGLMultyMesh& m = *owned;
    EXPECT_EQ(m.Frames[0]->NumFaces, 4);
    EXPECT_FALSE(m.HasTexture);
}

TEST(Obj2Kmd, TextureIndicesMissingOnSomeCornersGetABlankTextureVertex) {
    const obj::Result r = convert(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\n"
        "vn 0 0 1\n"
        "f 1/1/1 2/2/1 3/3/1\n"
        "f 1//1 3//1 4//1\n");
    ASSERT_EQ(r.error, "");
    // Three vertices come from the vt lines and one blank is added at index 3. All corners without
    // a texture index share it.
    ASSERT_EQ(r.model.texVerts.size(), 4u);
    EXPECT_EQ(r.model.texFaces[0], (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(r.model.texFaces[1], (std::array<int32_t, 3>{3, 3, 3}));
    const auto owned = reread(r.model);
    const TGLMultyMesh& m = *owned;
    EXPECT_TRUE(m.HasTexture);
    EXPECT_EQ(m.NumTexFaces, 2);
}

TEST(Obj2Kmd, TheFirstMaterialUsedBecomesTheModels) {
    // The input covers a material name with a space, a texture path whose folder is dropped, and a
    // map option (-bm 1) that must not be taken for the file name.
    const std::map<std::string, std::string> files = {
        {"m.mtl",
         "newmtl brick wall\nKd 1 0.470588 0.5\nNs 32\nd 0.5\nmap_Kd textures/Brick.tga\nmap_bump -bm 1 brick_n.tga\n"
         "newmtl other\nKd 0 0 1\n"}};
    const obj::Result r = convert(
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl brick wall\nf 1 2 3\nusemtl other\nf 3 2 1\n", files);
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.model.material);
    EXPECT_EQ(r.warnings.size(), 1u);
    const auto owned = reread(r.model);
    const TGLMultyMesh& m = *owned;
    // The nearest byte: 0.470588 is how tools write 120/255.
    EXPECT_EQ(m.Material.Color[0], 255);
    EXPECT_EQ(m.Material.Color[1], 120);
    EXPECT_EQ(m.Material.Color[2], 128);
    EXPECT_FLOAT_EQ(m.Material.Shininess, 32.0f);
    // Alpha is cut, not rounded like the colours: 0.5 * 255 = 127.5 gives 127 here but 128 for
    // blue.
    EXPECT_EQ(m.Material.Alpha, 127);
    // Texture names are length-prefixed: byte 0 holds the length, 9 for this name, and the text
    // starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Material.Texture1Name + 1), m.Material.Texture1Name[0]),
              "Brick.tga");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Material.Texture2Name + 1), m.Material.Texture2Name[0]),
              "brick_n.tga");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Material.Texture3Name + 1), m.Material.Texture3Name[0]),
              "None");
}

TEST(Obj2Kmd, RefusesIndicesOutsideWhatWasRead) {
    const char* bad[] = {
        "v 0 0 0\nv 1 0 0\nf 1 2 3\n",          // vertex 3 not read yet
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n",  // counts back too far
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n",   // 0 is no index
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2/1 3/1\n",
        "v 0 0 zero\n",
        "v 0 0 0\nv 1 0 0\nf 1 2\n",
    };
    // One defect per text, so each refusal has a single cause. The streamed text tells which one
    // was accepted.
    for (const char* obj : bad) EXPECT_NE(convert(obj).error, "") << obj;
}

TEST(Obj2Kmd, ConvertsAnObjThatAssimpWrote) {
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) GTEST_SKIP() << "assimp is not installed";
    test::TempDir dir;
    // A unit cube as OFF; assimp reads it and writes the OBJ.
    test::writeFileBytes(dir.path("cube.off"),
                         "OFF\n8 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                         "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 2 3 7 6\n4 0 4 7 3\n4 1 2 6 5\n");
    const std::string exportCmd =
        "cd '" + dir.root() + "' && assimp export cube.off cube.obj >/dev/null 2>&1";
    ASSERT_EQ(std::system(exportCmd.c_str()), 0);
    const std::string obj = test::readFileBytes(dir.path("cube.obj"));
    // Checks that the export really contains faces, so that a later failure points at the
    // converter.
    ASSERT_NE(obj.find("\nf "), std::string::npos) << obj;
    const std::string run = std::string(VX_OBJ2KMD_TOOL) + " '" + dir.path("cube.obj") + "' '" + dir.path("cube.kmd") +
                            "' >/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::string kmd = test::readFileBytes(dir.path("cube.kmd"));
    dropCarriageReturns(&kmd);
    TGLMultyMesh m;
    ASSERT_EQ(readKmd(kmd, false, &m), KmdError::None);
    ASSERT_EQ(m.Frames.size(), 1u);
    // Six quads, each split into two triangles.
    EXPECT_EQ(m.Frames[0]->NumFaces, 12);
    for (float s : m.Frames[0]->Size) EXPECT_NEAR(s, 1.0f, 1e-5);
    // The tool refuses a broken OBJ and writes nothing.
    test::writeFileBytes(dir.path("bad.obj"), "v 0 0 0\nf 1 2 3\n");
    const std::string runBad = std::string(VX_OBJ2KMD_TOOL) + " '" + dir.path("bad.obj") + "' '" +
                               dir.path("bad.kmd") + "' 2>/dev/null";
    // The face names vertices 2 and 3 when only one was read. A non-zero exit status is how the
    // tool reports this to a shell.
    EXPECT_NE(std::system(runBad.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("bad.kmd")));
}

}  // namespace
}  // namespace vx

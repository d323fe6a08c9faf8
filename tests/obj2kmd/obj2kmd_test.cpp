// obj2kmd: OBJ files written here by hand (fans, negative and missing
// indices, materials), and an OBJ that assimp wrote, converted and read
// back by the engine's KMD reader.
#include <gtest/gtest.h>

#include <sys/wait.h>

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
    EXPECT_EQ(f.faces[3], (std::array<int32_t, 3>{5, 6, 7}));
    EXPECT_TRUE(r.model.texFaces.empty());
    const auto owned = reread(r.model);
    const TGLMultyMesh& m = *owned;
    EXPECT_EQ(m.Frames[0]->NumFaces, 4);
    EXPECT_FALSE(m.HasTexture);

    // A corner on a straight edge (exporters split edges so) leaves the polygon convex: still the fan.
    const obj::Result straight = convert("v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4 5\n");
    ASSERT_EQ(straight.error, "");
    EXPECT_EQ(straight.model.frames[0].faces,
              (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
}

TEST(Obj2Kmd, TextureIndicesMissingOnSomeCornersGetABlankTextureVertex) {
    const obj::Result r = convert(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\n"
        "vn 0 0 1\n"
        "f 1/1/1 2/2/1 3/3/1\n"
        "f 1//1 3//1 4//1\n");
    ASSERT_EQ(r.error, "");
    // Each (position, texture vertex) pair is a vertex of its own: positions
    // 1 and 3 with and without a texture index are two vertices each.
    ASSERT_EQ(r.model.texVerts.size(), 6u);
    EXPECT_EQ(r.model.frames[0].vertices.size(), 6u);
    EXPECT_EQ(r.model.texFaces[0], (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(r.model.texFaces[1], (std::array<int32_t, 3>{3, 4, 5}));
    for (int k = 3; k < 6; ++k) EXPECT_EQ(r.model.texVerts[size_t(k)], (std::array<float, 3>{0, 0, 0})) << k;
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

std::string materialName(const uint8_t (&name)[129]) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Texture names are the whole rest of the statement after its options,
// without the folder; names the engine cannot load are recorded and warned
// about; a name longer than the material record holds is refused.
TEST(Obj2Kmd, TextureNamesAreKeptWholeAndTheirFormatChecked) {
    struct Case {
        std::string statement;
        int slot;  // 0 base, 1 bump, 2 third
        std::string name;
        bool unloadable;
    };
    const Case cases[] = {
        {"map_Kd my wall.tga", 0, "my wall.tga", false},
        {"map_Kd -s 1 1 1 -o 0.5 0.5 -bm 0.3 textures/my old wall.tga", 0, "my old wall.tga", false},
        {"map_Kd -clamp on .\\SpiderTex.JPG", 0, "SpiderTex.JPG", false},
        {"map_bump -bm 1 brick n.bmp", 1, "brick n.bmp", false},
        {"bump -imfchan l relief.O3TC", 1, "relief.O3TC", false},
        {"map_Ks -t 0.1 shine map.tga", 2, "shine map.tga", false},
        {"map_Kd wall.png", 0, "wall.png", true},
        {"map_Kd wall.jpeg", 0, "wall.jpeg", true},
    };
    for (const Case& c : cases) {
        const obj::Result r =
            convert("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n", {{"m.mtl", "newmtl m\n" + c.statement + "\n"}});
        ASSERT_EQ(r.error, "") << c.statement;
        ASSERT_TRUE(r.model.material) << c.statement;
        EXPECT_EQ(r.model.material->textures[size_t(c.slot)], c.name) << c.statement;
        const std::vector<std::string> warnings =
            c.unloadable ? std::vector<std::string>{"texture \"" + c.name +
                                                    "\" is in a format the engine cannot load (it reads TGA, BMP, JPG and O3TC)"}
                         : std::vector<std::string>{};
        EXPECT_EQ(r.warnings, warnings) << c.statement;
        const auto owned = reread(r.model);
        const std::string stored = c.slot == 0   ? materialName(owned->Material.Texture1Name)
                                   : c.slot == 1 ? materialName(owned->Material.Texture2Name)
                                                 : materialName(owned->Material.Texture3Name);
        EXPECT_EQ(stored, c.name) << c.statement;
    }
    // 128 characters fit the record, 129 do not.
    const std::string fits(124, 'a'), tooLong(125, 'a');
    const std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n";
    EXPECT_EQ(convert(obj, {{"m.mtl", "newmtl m\nmap_Kd " + fits + ".tga\n"}}).error, "");
    EXPECT_EQ(convert(obj, {{"m.mtl", "newmtl m\nmap_Kd " + tooLong + ".tga\n"}}).error,
              "material library \"m.mtl\" line 2: texture name \"" + tooLong + ".tga\" longer than 128 characters");
    // A name the KMD reader would take for the start of a section.
    for (const std::string keyword : {"New Texture:", "New object", "Material:"})
        EXPECT_EQ(convert(obj, {{"m.mtl", "newmtl m\nmap_Kd " + keyword + "\n"}}).error,
                  "material library \"m.mtl\" line 2: texture name \"" + keyword +
                      "\" is a line the KMD reader takes as a section");
}

// Numbers no float holds are "out of range", infinities and NaN are refused
// in coordinates and material values alike (also where scaling makes them),
// tiny numbers are zero, and a file without faces is no model.
TEST(Obj2Kmd, RefusesNumbersNoFloatHoldsAndFilesWithoutFaces) {
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string withMtl = "mtllib m.mtl\n" + tri + "usemtl m\nf 1 2 3\n";
    struct Case {
        std::string obj, mtl, error;
    };
    std::string random(4096, '\0');
    uint32_t seed = 12345;
    for (char& ch : random) ch = char((seed = seed * 1103515245u + 12345u) >> 24);
    const Case cases[] = {
        {"v 1e40 0 0\n" + tri + "f 2 3 4\n", "", "line 1: number \"1e40\" out of range"},
        {"v 0 -3.5e38 0\n", "", "line 1: number \"-3.5e38\" out of range"},
        {"v inf 0 0\n", "", "line 1: number \"inf\" is not finite"},
        {"v 0 0 -inf\n", "", "line 1: number \"-inf\" is not finite"},
        {"v 0 nan 0\n", "", "line 1: number \"nan\" is not finite"},
        {tri + "vt 0 nan\n", "", "line 4: number \"nan\" is not finite"},
        {tri + "vt 1e300 0\n", "", "line 4: number \"1e300\" out of range"},
        {withMtl, "newmtl m\nNs 1e39\n", "material library \"m.mtl\" line 2: number \"1e39\" out of range"},
        {withMtl, "newmtl m\nNs inf\n", "material library \"m.mtl\" line 2: number \"inf\" is not finite"},
        {withMtl, "newmtl m\nd 1e37\n", "material library \"m.mtl\" line 2: number \"1e37\" out of range"},
        {withMtl, "newmtl m\nTr -1e37\n", "material library \"m.mtl\" line 2: number \"-1e37\" out of range"},
        {withMtl, "newmtl m\nKd 1e37 0 0\n", "material library \"m.mtl\" line 2: number \"1e37\" out of range"},
        {withMtl, "newmtl m\nKd 0.5 nan 0\n", "material library \"m.mtl\" line 2: number \"nan\" is not finite"},
        {withMtl, "newmtl m\nKd 0.5 x 0\n", "material library \"m.mtl\" line 2: malformed number \"x\""},
        {withMtl, "newmtl m\nKd 0.5 0.5\n", "material library \"m.mtl\" line 2: Kd needs one or three numbers"},
        {withMtl, "newmtl m\nKd\n", "material library \"m.mtl\" line 2: Kd needs one or three numbers"},
        {withMtl, "newmtl m\nKd 1e37\n", "material library \"m.mtl\" line 2: number \"1e37\" out of range"},
        {"", "", "no faces"},
        {tri, "", "no faces"},
        {random, "", "no faces"},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.obj, {{"m.mtl", c.mtl}}).error, c.error) << c.obj << c.mtl;

    // "Kd r" is a grey: g and b are r.
    const obj::Result grey = convert(withMtl, {{"m.mtl", "newmtl m\nKd 0.470588\n"}});
    ASSERT_EQ(grey.error, "");
    ASSERT_TRUE(grey.model.material);
    EXPECT_EQ(grey.model.material->color, (std::array<float, 3>{120, 120, 120}));

    // The largest float and numbers too small for one are numbers.
    const obj::Result r = convert("v 3.4028234e38 1e-50 -1e-46\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.model.frames[0].vertices[0], (std::array<float, 3>{3.4028234e38f, 0.0f, -0.0f}));
}

// The tool says which texture names it recorded, and refuses an empty file.
TEST(Obj2Kmd, TheToolPrintsTheTexturesRecordedAndRefusesAnEmptyFile) {
    test::TempDir dir;
    test::writeFileBytes(dir.path("m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl m\nf 1/1 2/1 3/1\n");
    test::writeFileBytes(dir.path("m.mtl"), "newmtl m\nmap_Kd my wall.tga\nmap_bump wall n.png\n");
    const std::string out = dir.path("out.txt");
    const std::string run = std::string(VX_OBJ2KMD_TOOL) + " '" + dir.path("m.obj") + "' '" + dir.path("m.kmd") +
                            "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const std::string text = test::readFileBytes(out);
    EXPECT_NE(text.find(dir.path("m.kmd") + ": 3 vertices, 1 triangles, textured\n"), std::string::npos) << text;
    EXPECT_NE(text.find(dir.path("m.kmd") + ": base texture \"my wall.tga\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find(dir.path("m.kmd") + ": bump texture \"wall n.png\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("texture \"wall n.png\" is in a format the engine cannot load"), std::string::npos) << text;

    test::writeFileBytes(dir.path("empty.obj"), "");
    const std::string runEmpty = std::string(VX_OBJ2KMD_TOOL) + " '" + dir.path("empty.obj") + "' '" +
                                 dir.path("empty.kmd") + "' > '" + out + "' 2>&1";
    EXPECT_NE(std::system(runEmpty.c_str()), 0);
    EXPECT_EQ(test::readFileBytes(out), "obj2kmd: " + dir.path("empty.obj") + ": no faces\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("empty.kmd")));

    // A file it cannot read is exit status 1, as for a file it cannot convert; 2 is a wrong command line.
    const std::string runMissing = std::string(VX_OBJ2KMD_TOOL) + " '" + dir.path("missing.obj") + "' '" +
                                   dir.path("missing.kmd") + "' > '" + out + "' 2>&1";
    const int status = std::system(runMissing.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(test::readFileBytes(out), "obj2kmd: cannot read \"" + dir.path("missing.obj") + "\"\n");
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

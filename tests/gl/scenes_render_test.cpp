// Scenes on the real context: objects from folders and packages, textures
// shared by name, culling (pixels and frames drawn), materials and opacity,
// drawing without materials, collision, extents, object access and the
// shutdown tallies.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "core/hooks.h"
#include "resources/qpk_format.h"
#include "scene/scene_table.h"
#include "test_support/drawing_fixture.h"
#include "test_support/image_fixtures.h"
#include "test_support/model_fixtures.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace vx::test {
namespace {

// A 2 x 2 24-bit TGA of one colour.
std::string flatTga(uint8_t r, uint8_t g, uint8_t b) {
    // TGA stores a pixel as blue, green, red, so the arguments go in reversed. Four pixels of
    // three bytes give a 12-byte payload; pure red becomes 0, 0, 255 four times over.
    std::string payload;
    for (int i = 0; i < 4; ++i) payload += {char(b), char(g), char(r)};
    return tgaFile(2, 24, 2, 2, payload);
}

// Builds one object block of a scene file, with CRLF line ends and every value on the line after
// its label. std::to_string writes six decimals, so a scale of 0.5 reaches the parser as
// "0.500000".
std::string entity(const std::string& name, float x, float y, float z, float scale) {
    return "Entity()\r\nclass\r\nid\r\nname:\r\n" + name + "\r\nposition:\r\n" + std::to_string(x) + " " +
           std::to_string(y) + " " + std::to_string(z) + "\r\nscale:\r\n" + std::to_string(scale) + "\r\n";
}

// Gives a test its own folder with "models" and "textures" inside, and a view four units wide and
// high. Tests write model and texture files first, then call scene(), which loads them at once;
// files written after that call are not seen by that scene.
class SceneTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // Engine state is global and outlives a test, so both flags are set here and again in
        // TearDown. A frustum left valid by a culling test would otherwise hide objects in the
        // next one.
        engine().settings.sceneNoMaterial = false;
        engine().run.frustumValid = false;
        std::filesystem::create_directory(dir_.path("models"));
        std::filesystem::create_directory(dir_.path("textures"));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Four units across 256 pixels make 64 pixels per unit, with the origin at pixel (128,
        // 128). Pixel positions in the tests rest on this scale.
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        // Calls FreeScene directly because free() erases from scenes_, which would invalidate the
        // iterators of this loop. It runs before the base TearDown, while the engine is still up.
        for (int32_t id : scenes_) FreeScene(id);
        engine().settings.sceneNoMaterial = false;
        engine().run.frustumValid = false;
        updateRenderRect(256, 256);
        DrawingTest::TearDown();
    }
    void model(const std::string& name, const KmdModelData& m) {
        writeFileBytes(dir_.path("models/" + name + ".kmd"), writeKmd(m));
    }
    void texture(const std::string& name, const std::string& bytes) {
        writeFileBytes(dir_.path("textures/" + name), bytes);
    }
    // Writes the file under dir_ but loads it by its bare name, as with the default folder names,
    // so the working directory must be dir_. The id is recorded for TearDown only if the load
    // succeeds; a failed load returns 0.
    int32_t scene(const std::string& file, const std::string& body, const std::string& models = "models",
                  const std::string& textures = "textures") {
        writeFileBytes(dir_.path(file), "Scene file\r\n" + body);
        const int32_t id = LoadScene(file.c_str(), models.c_str(), textures.c_str());
        if (id) scenes_.push_back(id);
        return id;
    }
    // Frees a scene in the middle of a test and drops its id from scenes_, so TearDown does not
    // free it a second time.
    void free(int32_t id) {
        FreeScene(id);
        scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), id), scenes_.end());
    }
    // Reads a copy of one object. The struct is zeroed first because SceneGetObj leaves it
    // untouched for a refused index, so a bad index reads as zeros and not as stack garbage.
    TSceneObject object(int32_t id, int32_t index) {
        TSceneObject o;
        std::memset(&o, 0, sizeof o);
        SceneGetObj(&o, id, index);
        return o;
    }
    // Converts scene units to pixels: (-1, 0) gives (64, 128) and (1, 0) gives (192, 128). It
    // holds only for the projection set in SetUp.
    static Rgba at(float x, float y) { return pixel(int((x + 2) * 64), int((y + 2) * 64)); }

    WorkDir dir_;
    // Ids of the scenes that TearDown still has to free.
    std::vector<int32_t> scenes_;
};

TEST_F(SceneTest, ObjectsInFileOrderWithTheirDefaults) {
    model("box", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    // The stray "noise" line must be skipped without ending the parse, and an entity whose model
    // file is missing must still take its place, so the count below is 3.
    const int32_t id = scene("s.txt", entity("box", 1, 2, 3, 0.5f) + "noise\r\n" + entity("box", 4, 5, 6, 2) +
                                          entity("missing", 0, 0, 0, 1));
    ASSERT_GT(id, 0);
    ASSERT_EQ(SceneObjCount(id), 3);
    const TSceneObject a = object(id, 0), b = object(id, 1), c = object(id, 2);
    // Names are length-prefixed: byte 0 holds the length and the characters start at byte 1, so
    // "box" is 3, 'b', 'o', 'x'.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.Name + 1), a.Name[0]), "box");
    EXPECT_FLOAT_EQ(a.Z, 3.0f);
    EXPECT_FLOAT_EQ(b.Scale, 2.0f);
    for (const TSceneObject& o : {a, b, c}) {
        EXPECT_EQ(o.Active, 1);
        EXPECT_EQ(o.Smooth, 1);
        EXPECT_EQ(o.Bump, 0);
        EXPECT_EQ(o.Frame, 0);
    }
    EXPECT_GT(a.ModelID, 0);
    EXPECT_NE(a.ModelID, b.ModelID) << "each object loads its own model";
    EXPECT_EQ(c.ModelID, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Material.Texture1Name + 1), 4), "None");
    // Two objects are called "box" and the first index wins. As 0 is a valid index, failure is -1,
    // which also answers a name in the wrong case and an unknown scene.
    EXPECT_EQ(GetSceneObjectIdent(id, "box"), 0);
    EXPECT_EQ(GetSceneObjectIdent(id, "Box"), -1);
    EXPECT_EQ(GetSceneObjectIdent(id + 1000, "box"), -1);
    EXPECT_EQ(LoadScene(dir_.path("nothing.txt").c_str(), "models", "textures"), 0);
    EXPECT_NE(dir_.log().find("\"" + dir_.path("nothing.txt") + "\" scene file not found."), std::string::npos);
    // Indexes outside the objects are refused.
    TSceneObject probe;
    // The fill value is neither 0 nor 1, the values Active takes in this test, so any write to it
    // would show. Index 3 is one past the last object.
    std::memset(&probe, 0x33, sizeof probe);
    SceneGetObj(&probe, id, 3);
    SceneGetObj(&probe, id, -1);
    EXPECT_EQ(probe.Active, 0x33);
    SceneSetObj(id, 3, a);
    SceneSetObjActive(id, -1, 0);
    // Within range they act.
    TSceneObject moved = a;
    moved.X = 9;
    SceneSetObj(id, 1, moved);
    EXPECT_FLOAT_EQ(object(id, 1).X, 9.0f);
    SceneSetObjActive(id, 1, 0);
    EXPECT_EQ(object(id, 1).Active, 0);
    free(id);
    EXPECT_EQ(engine().models.find(a.ModelID), nullptr) << "freeing the scene frees its models";
    EXPECT_EQ(SceneObjCount(id), 0);
}

TEST_F(SceneTest, AMalformedFileLoadsItsCompleteObjects) {
    model("box", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    const std::string good = entity("box", 1, 2, 3, 1);  // 9 lines, CR LF
    struct Case {
        const char* what;
        std::string body;  // after the file's first line
        int32_t objects;
        std::vector<std::string> logged;  // block and line of each skipped one
    };
    const Case cases[] = {
        {"ends inside the last block", good + good + "Entity()\r\nclass\r\nid\r\nname:\r\nbox\r\nposition:\r\n4 5",
         2, {"block 3 at line 20"}},
        {"no number for the first position", "Entity()\r\na\r\nb\r\nc\r\nbox\r\np\r\nx y z\r\ns\r\n1\r\n" + good,
         1, {"block 1 at line 2"}},
        {"a bad scale in the middle and the end cut short",
         good + "Entity()\r\na\r\nb\r\nc\r\nbox\r\np\r\n1 2 3\r\ns\r\nlarge\r\n" + good + "Entity()\r\n", 2,
         {"block 2 at line 11", "block 4 at line 29"}},
        {"LF only", "Entity()\na\nb\nc\nbox\np\n1 2 3\ns\n1\nEntity()\na\nb\nc\nbox\np\n1 2 ,3\ns\n1\n", 1,
         {"block 2 at line 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.clearLog();
        const int32_t id = scene("bad.txt", c.body);
        ASSERT_GT(id, 0) << "a malformed file still gives a scene";
        EXPECT_EQ(SceneObjCount(id), c.objects);
        for (int32_t i = 0; i < c.objects; ++i) EXPECT_GT(object(id, i).ModelID, 0);
        std::string expected;
        for (const std::string& b : c.logged)
            expected += "\"bad.txt\" scene file: Entity() " + b + " is malformed or incomplete and was skipped.\r\n";
        const std::string log = dir_.log();
        EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
        EXPECT_EQ(log.find("scene file:", expected.size()), std::string::npos) << "one line per bad block";
        free(id);
    }
}

TEST_F(SceneTest, TexturesAreSharedByNameWithinAScene) {
    // "a" and "b" name the same first texture, "b" adds a second one, and "c" and "d" differ only
    // in the case of "none".
    model("a", materialQuad({255, 255, 255}, 100, "wall.tga"));
    model("b", materialQuad({255, 255, 255}, 100, "wall.tga", "bump.tga"));
    model("c", materialQuad({255, 255, 255}, 100, "None"));
    model("d", materialQuad({255, 255, 255}, 100, "none"));
    texture("wall.tga", flatTga(255, 0, 0));
    texture("bump.tga", flatTga(0, 0, 255));
    // Counts are compared with this starting size, so textures already in the table do not matter.
    const size_t texturesBefore = engine().textures.size();
    const int32_t first = scene("one.txt", entity("a", 0, 0, 0, 1) + entity("b", 0, 0, 0, 1) +
                                               entity("c", 0, 0, 0, 1) + entity("d", 0, 0, 0, 1));
    const TSceneObject a = object(first, 0), b = object(first, 1), c = object(first, 2), d = object(first, 3);
    EXPECT_NE(a.Texture1, 0u);
    EXPECT_EQ(b.Texture1, a.Texture1);
    EXPECT_NE(b.Texture2, 0u);
    EXPECT_EQ(c.Texture1, 0u) << "\"None\" loads nothing";
    EXPECT_EQ(d.Texture1, 0u) << "\"none\" is a file name, and that file is missing";
    EXPECT_NE(dir_.log().find("none"), std::string::npos) << "the load of \"none\" was attempted";
    // Four models add two textures: wall.tga once for both users, and bump.tga. The failed load of
    // "none" leaves no entry behind.
    EXPECT_EQ(engine().textures.size(), texturesBefore + 2);
    // Loaded while the first scene is still alive, so a different id proves a separate copy and
    // not a reused slot.
    const int32_t second = scene("two.txt", entity("a", 0, 0, 0, 1));
    const uint32_t own = object(second, 0).Texture1;
    EXPECT_NE(own, 0u);
    EXPECT_NE(own, a.Texture1) << "another scene loads its own copy";
    free(first);
    // Both textures of the first scene are gone and the one owned by the second remains, hence one
    // above the start. Sharing across scenes would have broken the second here.
    EXPECT_EQ(engine().textures.size(), texturesBefore + 1);
    EXPECT_NE(engine().textures.find(own), nullptr);
}

TEST_F(SceneTest, TextureSharingGoesByFieldAndTheFirstObjectDecides) {
    // "wall.tga" is a base texture of one object and a bump texture of
    // another: the fields share separately. "gone.tga" fails for the first
    // object that names it, and the later ones keep its 0 without trying again.
    model("base", materialQuad({255, 255, 255}, 100, "wall.tga", "gone.tga"));
    model("bump", materialQuad({255, 255, 255}, 100, "gone.tga", "wall.tga"));
    texture("wall.tga", flatTga(255, 0, 0));
    writeFileBytes(dir_.path("textures/gone.tga"), "not an image");
    const size_t texturesBefore = engine().textures.size();
    std::string body;
    for (int i = 0; i < 3; ++i) body += entity("base", 0, 0, 0, 1) + entity("bump", 0, 0, 0, 1);
    const int32_t id = scene("f.txt", body);
    ASSERT_EQ(SceneObjCount(id), 6);
    const TSceneObject base = object(id, 0), bump = object(id, 1);
    EXPECT_NE(base.Texture1, 0u);
    EXPECT_EQ(base.Texture2, 0u);
    EXPECT_NE(bump.Texture2, 0u);
    EXPECT_NE(bump.Texture2, base.Texture1) << "Texture2 names are not matched against Texture1 names";
    EXPECT_EQ(bump.Texture1, 0u);
    for (int32_t i = 2; i < 6; i += 2) {
        EXPECT_EQ(object(id, i).Texture1, base.Texture1);
        EXPECT_EQ(object(id, i + 1).Texture2, bump.Texture2);
    }
    EXPECT_EQ(engine().textures.size(), texturesBefore + 2);
    const std::string log = dir_.log();
    const std::string failed = "Texture \"textures\\gone.tga\" loaded with errors!";
    size_t attempts = 0;
    for (size_t at = log.find(failed); at != std::string::npos; at = log.find(failed, at + 1)) ++attempts;
    EXPECT_EQ(attempts, 2u) << "one failed load per field:\n" << log;
    // A texture the host copied into another object is still freed once.
    TSceneObject moved = object(id, 5);
    moved.Texture3 = base.Texture1;
    SceneSetObj(id, 5, moved);
    free(id);
    EXPECT_EQ(engine().textures.size(), texturesBefore);
}

// The third name is matched only against third names: "wall.tga" as a
// third texture is loaded once more, and shared among the third fields.
TEST_F(SceneTest, TheThirdTextureIsSharedByItsOwnField) {
    texture("wall.tga", flatTga(255, 0, 0));
    KmdModelData third = materialQuad({255, 255, 255}, 100, "None");
    third.material->textures = {"None", "None", "wall.tga"};
    model("third", third);
    model("first", materialQuad({255, 255, 255}, 100, "wall.tga"));
    model("second", materialQuad({255, 255, 255}, 100, "None", "wall.tga"));
    const size_t texturesBefore = engine().textures.size();
    const int32_t id = scene("t.txt", entity("first", 0, 0, 0, 1) + entity("second", 0, 0, 0, 1) +
                                          entity("third", 0, 0, 0, 1) + entity("third", 0, 0, 0, 1));
    const TSceneObject first = object(id, 0), second = object(id, 1), a = object(id, 2), b = object(id, 3);
    EXPECT_EQ(a.Texture1, 0u);
    EXPECT_EQ(a.Texture2, 0u);
    EXPECT_NE(a.Texture3, 0u);
    EXPECT_NE(a.Texture3, first.Texture1);
    EXPECT_NE(a.Texture3, second.Texture2);
    EXPECT_NE(first.Texture1, second.Texture2);
    EXPECT_EQ(b.Texture3, a.Texture3);
    EXPECT_EQ(engine().textures.size(), texturesBefore + 3);
    free(id);
    EXPECT_EQ(engine().textures.size(), texturesBefore) << "the third textures are freed with the scene";
}

TEST_F(SceneTest, ModelsAndTexturesFromPackagesWithoutATemporaryFile) {
    std::optional<std::string> models = qpk::encode({{"a.kmd", writeKmd(materialQuad({255, 255, 255}, 100, "wall.tga"))}});
    std::optional<std::string> textures = qpk::encode({{"wall.tga", flatTga(0, 255, 0)}});
    ASSERT_TRUE(models && textures);
    writeFileBytes(dir_.path("models.QPK"), *models);
    writeFileBytes(dir_.path("tex.qpk"), *textures);
    const int32_t id = scene("p.txt", entity("a", 0, 0, 0, 1) + entity("missing", 0, 0, 0, 1), "models.QPK",
                             "tex.qpk");
    const TSceneObject a = object(id, 0);
    EXPECT_GT(a.ModelID, 0);
    EXPECT_NE(a.Texture1, 0u);
    EXPECT_EQ(object(id, 1).ModelID, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.path("temp.kmd")));
    const std::string log = dir_.log();
    EXPECT_NE(log.find("Model \"temp.kmd\" loaded successfully."), std::string::npos) << log;
    EXPECT_NE(log.find("Model file \"temp.kmd\" not found!"), std::string::npos) << log;
    DrawScene(id);
    EXPECT_TRUE(pixelIs(128, 128, kGreen, 2));
    // Models from a package are unscaled (scale mode 0), as from a folder:
    // the unit quad covers 64 pixels, not the 128 of scale mode 1.
    float box[3] = {0, 0, 0};
    ModelBoundingBox(box, a.ModelID, 0);
    EXPECT_FLOAT_EQ(box[0], 1.0f);
    EXPECT_TRUE(pixelIs(128 + 40, 128, kBlack, 2));
    // A path that is nothing but the four characters is a package too.
    writeFileBytes(dir_.path(".qpk"), *textures);
    const int32_t bare = scene("p2.txt", entity("a", 0, 0, 0, 1), "models.QPK", ".qpk");
    EXPECT_NE(object(bare, 0).Texture1, 0u) << dir_.log();
}

TEST_F(SceneTest, CullingSkipsObjectsOutsideTheFrustum) {
    model("q", materialQuad({255, 255, 255}, 100, "None"));
    // The view reaches from -2 to 2, so the first object is inside, the second far outside and the
    // third crosses the upper right corner.
    const int32_t id = scene("c.txt", entity("q", 0, 0, 0, 1) + entity("q", 50, 0, 0, 1) +
                                          entity("q", 1.5f, 1.5f, 0, 1));
    ModelTable& models = engine().models;
    // Must follow the matrix set-up, since the frustum is that of the current view. Culling
    // applies only while frustumValid is set.
    CalculateFrustum();
    ASSERT_TRUE(engine().run.frustumValid);
    // framesDrawn is a running counter, so a draw is measured by the difference.
    uint64_t before = models.framesDrawn;
    DrawScene(id);
    EXPECT_EQ(models.framesDrawn - before, 2u) << "the object at x = 50 is culled";
    EXPECT_TRUE(pixelIs(128, 128, kWhite));
    // The object's centre is at column (1.5 + 2) * 64 = 224. Rows count from the top here, so its
    // height of 224 from the bottom is row 256 - 224 = 32.
    EXPECT_TRUE(pixelIs(224, 32, kWhite)) << "the object straddling the corner is drawn";
    // A new frame clears the flag: everything is drawn until the next calculation.
    engine().run.frustumValid = false;
    before = models.framesDrawn;
    DrawScene(id);
    EXPECT_EQ(models.framesDrawn - before, 3u);
    // Inactive objects are skipped too.
    SceneSetObjActive(id, 0, 0);
    // Earlier draws left white at the centre, so without this clear the check for black would fail
    // even when the object is skipped.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(id);
    EXPECT_TRUE(pixelIs(128, 128, kBlack));
}

// Culling and collision take the box of frame 0, whatever frame the
// object draws.
TEST_F(SceneTest, BoxesComeFromFrameZeroWhileAnotherFrameIsDrawn) {
    model("grow", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1), boxFrame(0, 0, 0, 3, 3, 3)}, {}, {}, {}});
    model("shrink", KmdModelData{{boxFrame(0, 0, 0, 3, 3, 3), boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    const int32_t id = scene("f.txt", entity("grow", 3.5f, 0, 0, 1) + entity("shrink", 4, 0, 0, 1));
    for (int32_t i : {0, 1}) {
        TSceneObject o = object(id, i);
        o.Frame = 1;
        SceneSetObj(id, i, o);
    }
    CalculateFrustum();  // x from -2 to 2
    const uint64_t before = engine().models.framesDrawn;
    DrawScene(id);
    // "grow": frame 0's box reaches x = 2.5 only, so it is culled although frame 1 would show;
    // "shrink": frame 0's box reaches back to x = 1, so it is drawn.
    EXPECT_EQ(engine().models.framesDrawn - before, 1u);
    EXPECT_EQ(engine().models.find(object(id, 1).ModelID)->CurrentFrame, 1);
    EXPECT_EQ(engine().models.find(object(id, 0).ModelID)->CurrentFrame, 0) << "the culled object was not drawn";
    engine().run.frustumValid = false;
    // Collision: frame 1 of "grow" would reach x = 3.5 - 1.5, frame 0 only 3.5 - 0.5.
    EXPECT_EQ(CollideBoxWithScene(id, 2.25f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    EXPECT_EQ(CollideBoxWithScene(id, 3.0f, 0, 0, 0.2f, 0.2f, 0.2f), 1);
    EXPECT_EQ(SceneGetLastCollideObjectIndex(), 0);
}

// Every object draws its own frame with its own normals; a frame outside
// the model draws frame 0 and leaves the model's current frame at 0.
TEST_F(SceneTest, EachObjectDrawsItsOwnFrameAndNormals) {
    // Frame 0 on the left half of the object, frame 1 on the right half.
    KmdModelData two{{quadFrame(-0.5f, -0.5f, 0, 0.5f), quadFrame(0, -0.5f, 0.5f, 0.5f)}, {}, {}, {}};
    model("two", two);
    struct Row { int32_t frame; int32_t shown; };
    const Row rows[] = {{1, 1}, {0, 0}, {2, 0}, {1, 1}, {-1, 0}};
    std::string body;
    for (int i = 0; i < 5; ++i) body += entity("two", 0, 1.6f - 0.8f * float(i), 0, 0.7f);
    const int32_t id = scene("fr.txt", body);
    for (int i = 0; i < 5; ++i) {
        TSceneObject o = object(id, i);
        o.Frame = rows[i].frame;
        SceneSetObj(id, i, o);
    }
    DrawScene(id);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].frame);
        const float y = 1.6f - 0.8f * float(i);
        EXPECT_TRUE(near(at(-0.17f, y), rows[i].shown == 0 ? kWhite : kBlack, 3)) << describe(at(-0.17f, y));
        EXPECT_TRUE(near(at(0.17f, y), rows[i].shown == 1 ? kWhite : kBlack, 3)) << describe(at(0.17f, y));
        EXPECT_EQ(engine().models.find(object(id, i).ModelID)->CurrentFrame, rows[i].shown);
    }
    free(id);

    // Given normals point away from the light, the faces towards it: an
    // object with Smooth set is dark, one without is lit.
    KmdModelData away{{quadFrame(-0.5f, -0.5f, 0.5f, 0.5f)}, {}, {}, {}};
    away.frames[0].normals.assign(4, {0, 0, -1});
    model("away", away);
    const bool smooth[4] = {false, true, false, true};
    body.clear();
    for (int i = 0; i < 4; ++i) body += entity("away", -1.5f + float(i), 0, 0, 0.9f);
    const int32_t lit = scene("sm.txt", body);
    for (int i = 0; i < 4; ++i) {
        TSceneObject o = object(lit, i);
        o.Smooth = smooth[i];
        SceneSetObj(lit, i, o);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(lit);
    glDisable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i) {
        const Rgba p = at(-1.5f + float(i), 0);
        if (smooth[i])
            EXPECT_LT(p[0], 100) << i << " " << describe(p);
        else
            EXPECT_GT(p[0], 150) << i << " " << describe(p);
    }
}

// The opacity rule at its edges: 253 opaque, 252 and 221 under the alpha
// test (above 0.3) at full colour, 220 blended. The texture's left column
// has alpha 78 (0.306, kept by the test), its right column 75 (0.294, cut).
TEST_F(SceneTest, OpacityThresholdsAtTheirBoundaries) {
    std::string payload;
    for (int i = 0; i < 4; ++i) payload += {char(255), char(255), char(255), char(i % 2 ? 75 : 78)};
    texture("edge.tga", tgaFile(2, 32, 2, 2, payload));
    model("m", materialQuad({255, 255, 255}, 100, "edge.tga"));
    struct Case { uint8_t alpha; int left, right; };
    const Case cases[] = {{255, 255, 255}, {253, 255, 255}, {252, 255, 0}, {221, 255, 0}, {220, 67, 65}};
    std::string body;
    for (int i = 0; i < 5; ++i) body += entity("m", 0, 1.6f - 0.8f * float(i), 0, 0.7f);
    const int32_t id = scene("o.txt", body);
    for (int i = 0; i < 5; ++i) {
        TSceneObject o = object(id, i);
        o.Material.Alpha = cases[i].alpha;
        SceneSetObj(id, i, o);
    }
    DrawScene(id);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(int(cases[i].alpha));
        const float y = 1.6f - 0.8f * float(i);
        const Rgba l = at(-0.12f, y), r = at(0.12f, y);
        EXPECT_NEAR(l[0], cases[i].left, 3) << describe(l);
        EXPECT_NEAR(r[0], cases[i].right, 3) << describe(r);
    }
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Scene textures take no colour key, from a folder or a package: a BMP's
// black and near-white texels stay, under the alpha test of a 90 %
// material that would cut away any keyed (transparent) texel, and the
// picture keeps its full detail (the texture is filtered: a few levels off).
TEST_F(SceneTest, SceneTexturesHaveNoColourKey) {
    // Top row: (254, 255, 255) and black; bottom row: red and green.
    std::string rows;
    const uint8_t texels[4][3] = {{254, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x) rows += {char(texels[2 * row + x][2]), char(texels[2 * row + x][1]),
                                             char(texels[2 * row + x][0])};
        rows += std::string(2, '\0');
    }
    const std::string bmp = bmpFile({2, -2, 24, 0, 40, {}, {}}, rows);
    texture("key.bmp", bmp);
    std::optional<std::string> package = qpk::encode({{"key.bmp", bmp}});
    ASSERT_TRUE(package);
    writeFileBytes(dir_.path("key.qpk"), *package);
    model("k", materialQuad({255, 255, 255}, 90, "key.bmp"));
    for (const char* textures : {"textures", "key.qpk"}) {
        SCOPED_TRACE(textures);
        const int32_t id = scene("k.txt", entity("k", 0, 0, 0, 3.9f), "models", textures);
        ASSERT_NE(object(id, 0).Texture1, 0u) << dir_.log();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        DrawScene(id);
        EXPECT_TRUE(near(at(-1, 1), Rgba{254, 255, 255, 255}, 10)) << describe(at(-1, 1));
        EXPECT_TRUE(near(at(1, 1), kBlack, 10)) << describe(at(1, 1));
        EXPECT_TRUE(near(at(-1, -1), kRed, 10)) << describe(at(-1, -1));
        EXPECT_TRUE(near(at(1, -1), kGreen, 10)) << describe(at(1, -1));
        free(id);
    }
}

TEST_F(SceneTest, MaterialColourAndOpacityRules) {
    // The blended case draws over cleared black, so red comes out as 255 * 102 / 255 = 102.
    struct Case { float opacity; Rgba expected; bool alphaTestOnWhileDrawing; const char* what; };
    // 100 % reads as 254 (opaque), 90 % as 229 (alpha test, full colour), 40 % as 102 (blended).
    const Case cases[] = {{100, {255, 0, 0, 255}, false, "opaque"},
                          {90, {255, 0, 0, 255}, true, "alpha test"},
                          {40, {102, 0, 0, 255}, false, "blended"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass overwrites the same model file, and the scene made from the former one has
        // been freed by then.
        model("m", materialQuad({255, 0, 0}, c.opacity, "None"));
        const int32_t id = scene("m.txt", entity("m", 0, 0, 0, 2));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Green is in none of the expected colours, so a material that failed to replace the
        // current colour would show.
        glColor4f(0, 1, 0, 1);
        DrawScene(id);
        EXPECT_TRUE(pixelIs(128, 128, c.expected, 3));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the object bracket ends with blending off";
        EXPECT_FALSE(engine().draw3d.insideObj3D);
        free(id);
    }
    // The alpha test is what lets a 90 % object cut out texels of low alpha.
    model("cut", materialQuad({255, 255, 255}, 90, "holes.tga"));
    std::string payload;
    // Even texels get alpha 255 and odd ones 40, about 0.16 of full. With two texels to a row,
    // this makes an opaque left column and a faint right one.
    for (int i = 0; i < 4; ++i) payload += {char(255), char(255), char(255), char(i % 2 ? 40 : 255)};
    texture("holes.tga", tgaFile(2, 32, 2, 2, payload));
    const int32_t cut = scene("cut.txt", entity("cut", 0, 0, 0, 3.9f));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(cut);
    // Left column of texels opaque, right column at alpha 40 (below 0.3).
    EXPECT_TRUE(near(at(-1, 0), kWhite, 3)) << describe(at(-1, 0));
    EXPECT_TRUE(near(at(1, 0), kBlack, 3)) << describe(at(1, 0));
}

// Scene drawing leaves out what the object before has set already; each
// object must still be drawn with its own texture, colour and opacity, and
// the first with its own whatever the host left bound.
TEST_F(SceneTest, EachObjectDrawsWithItsOwnTextureAndMaterialInARow) {
    texture("red.tga", flatTga(255, 0, 0));
    texture("blue.tga", flatTga(0, 0, 255));
    model("plain", materialQuad({255, 255, 255}, 100, "None"));
    model("red", materialQuad({255, 255, 255}, 100, "red.tga"));
    model("blue", materialQuad({255, 255, 255}, 100, "blue.tga"));
    model("green", materialQuad({0, 255, 0}, 100, "None"));
    model("dim", materialQuad({255, 255, 255}, 40, "red.tga"));  // blended at alpha 102
    struct Row { std::vector<const char*> models; std::vector<Rgba> expected; };
    const Rgba dimRed{102, 0, 0, 255};
    const Row rows[] = {
        {{"plain", "red", "red", "blue"}, {kWhite, kRed, kRed, kBlue}},
        {{"red", "plain", "plain", "red"}, {kRed, kWhite, kWhite, kRed}},
        {{"green", "plain", "green", "green"}, {kGreen, kWhite, kGreen, kGreen}},
        {{"dim", "red", "dim", "plain"}, {dimRed, kRed, dimRed, kWhite}},
    };
    for (const Row& r : rows) {
        std::string body;
        for (size_t i = 0; i < 4; ++i) body += entity(r.models[i], -1.5f + float(i), 0, 0, 0.9f);
        const int32_t id = scene("row.txt", body);
        SCOPED_TRACE(std::string(r.models[0]) + " " + r.models[1] + " " + r.models[2] + " " + r.models[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The host leaves a yellow texture bound and its own colour current.
        glBindTexture(GL_TEXTURE_2D, makeTexture(1, 1, {kYellow}));
        glColor4f(0, 1, 1, 1);
        DrawScene(id);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(near(at(-1.5f + float(i), 0), r.expected[i], 3)) << i << " " << describe(at(-1.5f + float(i), 0));
        free(id);
    }
    // The material's shininess reaches OpenGL for every change.
    model("dull", materialQuad({255, 255, 255}, 100, "None"));
    KmdModelData shiny = materialQuad({255, 255, 255}, 100, "None");
    shiny.material->shininess = 77;
    model("shiny", shiny);
    for (const char* last : {"shiny", "dull"}) {
        const int32_t id = scene("s.txt", entity("dull", 0, 0, 0, 1) + entity("shiny", 0, 0, 0, 1) +
                                              entity(last, 0, 0, 0, 1));
        DrawScene(id);
        GLfloat shininess = -1;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, std::string(last) == "shiny" ? 77.0f : 10.0f) << last;
        free(id);
    }
}

TEST_F(SceneTest, TheAlphaTestIsOnForExactlyTheObjectsThatAskForIt) {
    // Left texel column opaque, right one at alpha 40: cut away under the alpha test only.
    std::string payload;
    for (int i = 0; i < 4; ++i) payload += {char(255), char(255), char(255), char(i % 2 ? 40 : 255)};
    texture("holes.tga", tgaFile(2, 32, 2, 2, payload));
    model("cut", materialQuad({255, 255, 255}, 90, "holes.tga"));
    model("solid", materialQuad({255, 255, 255}, 100, "holes.tga"));
    const char* order[] = {"cut", "cut", "solid", "cut", "solid", "solid"};
    std::string body;
    for (int i = 0; i < 6; ++i) body += entity(order[i], 0, 1.5f - 0.6f * float(i), 0, 0.5f);
    const int32_t id = scene("a.txt", body);
    DrawScene(id);
    for (int i = 0; i < 6; ++i) {
        const bool cut = std::string(order[i]) == "cut";
        const float y = 1.5f - 0.6f * float(i);
        EXPECT_TRUE(near(at(-0.12f, y), kWhite, 3)) << i;
        EXPECT_TRUE(near(at(0.12f, y), cut ? kBlack : kWhite, 3)) << i << " " << describe(at(0.12f, y));
    }
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

// A bump-mapped object binds three units and the host's programs, and
// clears them again: the next object, even one with the same base
// texture, draws from unit 0 without programs, and nothing is left on after.
TEST_F(SceneTest, TheBumpStateEndsWithItsObject) {
    const Capabilities& caps = engine().caps;
    if (!caps.multitexture || !caps.vertexProgram || !caps.fragmentProgram) GTEST_SKIP() << "no ARB programs";
    texture("red.tga", flatTga(255, 0, 0));
    texture("blue.tga", flatTga(0, 0, 255));
    model("bumpy", materialQuad({255, 255, 255}, 100, "red.tga", "blue.tga"));
    model("red", materialQuad({255, 255, 255}, 100, "red.tga"));
    const int32_t id = scene("b.txt", entity("red", -1.5f, 0, 0, 0.9f) + entity("bumpy", -0.5f, 0, 0, 0.9f) +
                                          entity("red", 0.5f, 0, 0, 0.9f) + entity("bumpy", 1.5f, 0, 0, 0.9f));
    for (int32_t i : {1, 3}) {
        TSceneObject o = object(id, i);
        o.Bump = 1;
        SceneSetObj(id, i, o);
    }
    // The host's bump programs: here they show unit 1's texture.
    const std::string vp = "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.color, vertex.color;\n"
                           "MOV result.texcoord[0], vertex.texcoord[0];\nEND\n";
    const std::string fp = "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[1], 2D;\nEND\n";
    GLuint programs[2];
    glGenProgramsARB(2, programs);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, programs[0]);
    glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(vp.size()), vp.data());
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, programs[1]);
    glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(fp.size()), fp.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DrawScene(id);
    EXPECT_TRUE(near(at(-1.5f, 0), kRed, 3)) << describe(at(-1.5f, 0));
    EXPECT_TRUE(near(at(-0.5f, 0), kBlue, 3)) << "the bump texture on unit 1: " << describe(at(-0.5f, 0));
    EXPECT_TRUE(near(at(0.5f, 0), kRed, 3)) << "after the bump object: " << describe(at(0.5f, 0));
    EXPECT_TRUE(near(at(1.5f, 0), kBlue, 3)) << describe(at(1.5f, 0));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    EXPECT_FALSE(engine().models.bumpMapping);
    GLint unit = 0, clientUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    EXPECT_EQ(unit, GLint(GL_TEXTURE0));
    EXPECT_EQ(clientUnit, GLint(GL_TEXTURE0));
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
    glDeleteProgramsARB(2, programs);
    deactiveMultytexturing();
}

// The bump set-up binds Texture1, 2 and 3 to layers 0, 1 and 2; the
// host's program here takes red from unit 0, green from unit 1 and blue
// from unit 2, so each texture on its own layer draws white. Afterwards
// the three layers hold no texture, and the next frame draws the same.
TEST_F(SceneTest, TheBumpSetUpBindsEachTextureToItsLayer) {
    const Capabilities& caps = engine().caps;
    if (!caps.multitexture || !caps.vertexProgram || !caps.fragmentProgram) GTEST_SKIP() << "no ARB programs";
    texture("red.tga", flatTga(255, 0, 0));
    texture("green.tga", flatTga(0, 255, 0));
    texture("blue.tga", flatTga(0, 0, 255));
    KmdModelData three = materialQuad({255, 255, 255}, 100, "red.tga", "green.tga");
    three.material->textures[2] = "blue.tga";
    model("three", three);
    model("plain", materialQuad({255, 255, 255}, 100, "None"));
    const int32_t id = scene("l.txt", entity("three", -1, 0, 0, 0.9f) + entity("plain", 1, 0, 0, 0.9f));
    TSceneObject o = object(id, 0);
    o.Bump = 1;
    SceneSetObj(id, 0, o);
    const std::string vp = "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.color, vertex.color;\n"
                           "MOV result.texcoord[0], vertex.texcoord[0];\nEND\n";
    const std::string fp = "!!ARBfp1.0\nPARAM r = {1, 0, 0, 0};\nPARAM g = {0, 1, 0, 0};\nPARAM b = {0, 0, 1, 1};\n"
                           "TEMP a, c, d, o;\nTEX a, fragment.texcoord[0], texture[0], 2D;\n"
                           "TEX c, fragment.texcoord[0], texture[1], 2D;\n"
                           "TEX d, fragment.texcoord[0], texture[2], 2D;\n"
                           "MUL o, a, r;\nMAD o, c, g, o;\nMAD result.color, d, b, o;\nEND\n";
    GLuint programs[2];
    glGenProgramsARB(2, programs);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, programs[0]);
    glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(vp.size()), vp.data());
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, programs[1]);
    glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(fp.size()), fp.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawScene(id);
        EXPECT_TRUE(near(at(-1, 0), kWhite, 3)) << describe(at(-1, 0));
        EXPECT_TRUE(near(at(1, 0), kWhite, 3)) << "the plain object after it: " << describe(at(1, 0));
        for (int unit = 1; unit <= 2; ++unit) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            GLint bound = -1;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(bound, 0) << "unit " << unit;
        }
        glActiveTexture(GL_TEXTURE0);
        EXPECT_FALSE(engine().models.bumpMapping);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
        EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    }
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
    glDeleteProgramsARB(2, programs);
    deactiveMultytexturing();
}

TEST_F(SceneTest, WithoutMaterialsTheCurrentColourIsUsed) {
    model("m", materialQuad({255, 0, 0}, 100, "None"));
    const int32_t id = scene("n.txt", entity("m", 0, 0, 0, 2));
    SceneUseMaterial(0);
    // The material is red and the current colour blue, so the pixel tells which of the two was
    // used.
    glColor4f(0, 0, 1, 1);
    DrawScene(id);
    EXPECT_TRUE(pixelIs(128, 128, kBlue));
    EXPECT_TRUE(engine().draw3d.obj3DStack.empty()) << "no object bracket without materials";
    SceneUseMaterial(1);
    // There is no clear in between, so the red must overwrite the blue quad at the same place and
    // depth.
    DrawScene(id);
    EXPECT_TRUE(pixelIs(128, 128, kRed));
}

TEST_F(SceneTest, CollisionTouchesFaceToFaceAndExtents) {
    // A unit box from the origin, scaled by 2 and centred on its object's position.
    model("box", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    const int32_t id = scene("b.txt", entity("box", 0, 0, 0, 2) + entity("box", 10, 0, 0, 1));
    struct Case { float x, y, z, s; bool hit; int32_t index; };
    // The first object spans -1 to 1 and the second 9.5 to 10.5 along x. The query is a centre and
    // full sizes: at 1.5 with size 1 it starts at 1.0 and touches, at 1.52 it starts at 1.02 and
    // misses. Touching counts as a hit.
    const Case cases[] = {
        {1.5f, 0, 0, 1, true, 0},      // touches the face x = 1 from outside
        {1.52f, 0, 0, 1, false, -1},   // a hair away
        {0, -1.5f, 0, 1, true, 0},     // face to face below
        {10, 0, 0, 0.1f, true, 1},     // inside the second
        {5, 0, 0, 1, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollideBoxWithScene(id, c.x, c.y, c.z, c.s, c.s, c.s), c.hit ? 1 : 0) << c.x << "," << c.y;
        // The index belongs to the latest query, and a miss sets it back to -1 even right after a
        // hit.
        EXPECT_EQ(SceneGetLastCollideObjectIndex(), c.index);
    }
    SceneSetObjActive(id, 0, 0);
    SceneSetObjActive(id, 1, 0);
    // This box would cover both objects, so only their inactive state explains the miss.
    EXPECT_EQ(CollideBoxWithScene(id, 0, 0, 0, 100, 100, 100), 0);
    EXPECT_EQ(SceneGetLastCollideObjectIndex(), -1);
    // The extent from (0, 0, 0) and each position plus the model's size (unscaled).
    float box[3] = {0, 0, 0};
    // Both objects are still inactive, yet they count: x is 10 + 1 = 11. Y is 1 and not 2, which
    // shows that the first object's scale is ignored.
    SceneBoundingBox(box, id);
    EXPECT_FLOAT_EQ(box[0], 11.0f);
    EXPECT_FLOAT_EQ(box[1], 1.0f);
    // Starts at 5 to show that an unknown scene overwrites the result with zero.
    float none[3] = {5, 5, 5};
    SceneBoundingBox(none, id + 1000);
    EXPECT_EQ(none[0], 0.0f);
}

// Per axis: the model's extent differs on each axis, and so do the query
// box's sizes; every face is touched from outside and missed by a hair.
TEST_F(SceneTest, CollisionKeepsEachAxisToItsOwnSizes) {
    // Extent (1, 2, 4) scaled by 2 and centred on the origin: half-sizes 1, 2 and 4.
    model("brick", KmdModelData{{boxFrame(0, 0, 0, 1, 2, 4)}, {}, {}, {}});
    const int32_t id = scene("br.txt", entity("brick", 0, 0, 0, 2));
    struct Case { float x, y, z, sx, sy, sz; bool hit; };
    const Case cases[] = {
        {1.25f, 0, 0, 0.5f, 0.5f, 0.5f, true},   {1.3f, 0, 0, 0.5f, 0.5f, 0.5f, false},
        {-1.25f, 0, 0, 0.5f, 0.5f, 0.5f, true},  {-1.3f, 0, 0, 0.5f, 0.5f, 0.5f, false},
        {0, 2.25f, 0, 0.5f, 0.5f, 0.5f, true},   {0, 2.3f, 0, 0.5f, 0.5f, 0.5f, false},
        {0, -2.25f, 0, 0.5f, 0.5f, 0.5f, true},  {0, -2.3f, 0, 0.5f, 0.5f, 0.5f, false},
        {0, 0, 4.25f, 0.5f, 0.5f, 0.5f, true},   {0, 0, 4.3f, 0.5f, 0.5f, 0.5f, false},
        {0, 0, -4.25f, 0.5f, 0.5f, 0.5f, true},  {0, 0, -4.3f, 0.5f, 0.5f, 0.5f, false},
        // The query's own sizes per axis.
        {3, 0, 0, 4, 0.1f, 0.1f, true},          {3, 0, 0, 3.9f, 8, 8, false},
        {0, 3, 0, 0.1f, 2, 0.1f, true},          {0, 3, 0, 8, 1.9f, 8, false},
        {0, 0, 5, 0.1f, 0.1f, 2, true},          {0, 0, 5, 8, 8, 1.9f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollideBoxWithScene(id, c.x, c.y, c.z, c.sx, c.sy, c.sz), c.hit ? 1 : 0)
            << c.x << "," << c.y << "," << c.z << " sizes " << c.sx << "," << c.sy << "," << c.sz;
        EXPECT_EQ(SceneGetLastCollideObjectIndex(), c.hit ? 0 : -1);
    }
}

// Boxes are looked up by the ModelID the object holds now: a host may put
// another model in, or free the model, after which the object is an empty box.
TEST_F(SceneTest, ObjectBoxesFollowTheModelTheObjectHoldsNow) {
    model("small", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    model("wide", KmdModelData{{boxFrame(0, 0, 0, 4, 1, 1)}, {}, {}, {}});
    const int32_t id = scene("h.txt", entity("small", 0, 0, 0, 1) + entity("wide", 20, 0, 0, 1));
    const int32_t wide = object(id, 1).ModelID;
    // Beside the small box, inside where the wide one would reach.
    EXPECT_EQ(CollideBoxWithScene(id, 1.4f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    TSceneObject o = object(id, 0);
    const int32_t small = o.ModelID;
    o.ModelID = wide;
    SceneSetObj(id, 0, o);
    EXPECT_EQ(CollideBoxWithScene(id, 1.4f, 0, 0, 0.2f, 0.2f, 0.2f), 1);
    EXPECT_EQ(SceneGetLastCollideObjectIndex(), 0);
    float box[3] = {0, 0, 0};
    SceneBoundingBox(box, id);
    EXPECT_FLOAT_EQ(box[0], 24.0f);
    // Moved and scaled by the host: collision, extent and culling go by the new place.
    o.X = -10;
    o.Scale = 0.5f;
    SceneSetObj(id, 0, o);
    EXPECT_EQ(CollideBoxWithScene(id, 1.4f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    EXPECT_EQ(CollideBoxWithScene(id, -9.1f, 0, 0, 0.2f, 0.2f, 0.2f), 1) << "half of 4 times 0.5 from -10";
    EXPECT_EQ(CollideBoxWithScene(id, -8.8f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    SceneBoundingBox(box, id);
    EXPECT_FLOAT_EQ(box[0], 30.0f);  // from -10 + 4 (the size unscaled) to 20 + 4
    CalculateFrustum();  // the fixture's view: x from -2 to 2
    uint64_t drawn = engine().models.framesDrawn;
    DrawScene(id);
    EXPECT_EQ(engine().models.framesDrawn - drawn, 0u) << "both objects lie outside the view now";
    o.X = 0;
    SceneSetObj(id, 0, o);
    drawn = engine().models.framesDrawn;
    DrawScene(id);
    EXPECT_EQ(engine().models.framesDrawn - drawn, 1u);
    engine().run.frustumValid = false;
    // The wide model freed: both objects holding it are empty boxes now.
    FreeModel(wide);
    EXPECT_EQ(CollideBoxWithScene(id, 1.4f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    EXPECT_EQ(CollideBoxWithScene(id, 20.5f, 0, 0, 0.2f, 0.2f, 0.2f), 0);
    EXPECT_EQ(CollideBoxWithScene(id, 20, 0, 0, 0.2f, 0.2f, 0.2f), 1) << "an empty box at its position";
    EXPECT_EQ(SceneGetLastCollideObjectIndex(), 1);
    SceneBoundingBox(box, id);
    EXPECT_FLOAT_EQ(box[0], 20.0f);
    EXPECT_FLOAT_EQ(box[1], 0.0f);
    const uint64_t before = engine().models.framesDrawn;
    DrawScene(id);
    EXPECT_EQ(engine().models.framesDrawn, before) << "objects of a freed model draw nothing";
    FreeModel(small);  // nothing holds it now; the scene's free must not mind
}

TEST_F(SceneTest, ShutdownFreesScenesThenModelsWithTallies) {
    model("box", KmdModelData{{boxFrame(0, 0, 0, 1, 1, 1)}, {}, {}, {}});
    scene("t1.txt", entity("box", 0, 0, 0, 1) + entity("box", 1, 0, 0, 1));
    scene("t2.txt", entity("box", 0, 0, 0, 1));
    const std::string lone = dir_.path("models/box.kmd");
    const int32_t loneId = LoadModel(lone.c_str(), 0, 0);
    ASSERT_GT(loneId, 0);
    // Geometry the host never gave back goes with the models.
    TModelGeometry kept;
    std::memset(&kept, 0, sizeof kept);
    GetModelGeometry(loneId, 0, &kept);
    ASSERT_EQ(kept.NumVerts, 8);
    const size_t blocksBefore = engine().models.geometry.live();
    ASSERT_GE(blocksBefore, 1u);
    const size_t scenesBefore = engine().scenes.size(), modelsBefore = engine().models.size();
    hooks::teardownScenes();
    hooks::teardownModels();
    scenes_.clear();
    const std::string log = dir_.log();
    EXPECT_NE(log.find(std::to_string(scenesBefore) + " Scenes has been freed.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(std::to_string(modelsBefore - 3) + " Models has been freed.\r\n"), std::string::npos) << log;
    EXPECT_EQ(engine().scenes.size(), 0u);
    EXPECT_EQ(engine().models.size(), 0u);
    EXPECT_EQ(engine().models.geometry.live(), 0u);
}

}  // namespace
}  // namespace vx::test

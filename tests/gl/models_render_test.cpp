// Models on the real context: the table's IDs and queries, frames, both
// draw paths giving the same pixels, the bump-mapping layers, and the
// geometry and material records hosts receive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "scene/model_table.h"
#include "test_support/drawing_fixture.h"
#include "test_support/model_fixtures.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace vx::test {
namespace {

// Fixture for the model tests. It sets a plain orthographic view, writes models to files in a work
// folder, loads them through the public LoadModel and remembers the IDs, so that TearDown can free
// them and put back the settings a test changed.
class ModelTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        engine().settings.useVBO = true;
        engine().models.bumpMapping = false;
        // x and y from -2 to 2 across the 256 pixels.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Four units over 256 pixels make 64 pixels a unit, the factor at() relies on; changing
        // one means changing the other.
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        // A test may already have freed one of these IDs, as the ID test does with its first
        // model, so FreeModel has to accept an ID that is gone.
        for (int32_t id : loaded_) FreeModel(id);
        engine().settings.useVBO = true;
        engine().models.bumpMapping = false;
        // Rebuilds the viewport and the perspective projection, replacing the orthographic one
        // from SetUp.
        updateRenderRect(256, 256);
        DrawingTest::TearDown();
    }
    std::string write(const std::string& name, const KmdModelData& m) {
        writeFileBytes(dir_.path(name), writeKmd(m));
        return dir_.path(name);
    }
    // Returns the ID, or 0 when loading failed; a 0 is not recorded for TearDown. The useVBO
    // setting in force at this call decides which draw path the model gets.
    int32_t load(const std::string& name, const KmdModelData& m, uint8_t scaleMode = 0, bool invert = false) {
        const int32_t id = LoadModel(write(name, m).c_str(), scaleMode, invert);
        if (id) loaded_.push_back(id);
        return id;
    }
    // Screen pixel of the world point (x, y) under the fixture's projection.
    static Rgba at(float x, float y) { return pixel(int((x + 2) * 64), int((y + 2) * 64)); }
    static std::vector<uint8_t> frameBuffer() {
        // A row is 256 * 4 = 1024 bytes, a multiple of every pack alignment, so the rows follow
        // each other without padding.
        std::vector<uint8_t> p(256 * 256 * 4);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    WorkDir dir_;
    std::vector<int32_t> loaded_;
};

TEST_F(ModelTest, IdsCountUpAreNeverReusedAndFailedReadsUseOneUp) {
    KmdModelData quad{{quadFrame(0, 0, 1, 1)}, {}, {}, {}};
    const int32_t a = load("a.kmd", quad);
    const int32_t b = load("b.kmd", quad);
    ASSERT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    FreeModel(a);
    EXPECT_EQ(ModelFramesCount(a), 0);
    // The first ID is free by now, yet the next one is a + 2: a freed ID does not come back.
    EXPECT_EQ(load("c.kmd", quad), a + 2);
    // A missing file uses up no ID; a file that fails to read does.
    EXPECT_EQ(LoadModel(dir_.path("missing.kmd").c_str(), 0, 0), 0);
    std::string broken = writeKmd(quad);
    // The text must occur in the written file, since replace() throws when find() gives npos. The
    // replacement has the same length, so nothing after it moves.
    broken.replace(broken.find("1 2 3"), 5, "1 2 9");
    writeFileBytes(dir_.path("broken.kmd"), broken);
    EXPECT_EQ(LoadModel(dir_.path("broken.kmd").c_str(), 0, 0), 0);
    // IDs a to a + 2 went to the good models and a + 3 to the broken one; the file that was not
    // found took none.
    EXPECT_EQ(load("d.kmd", quad), a + 4);
    const std::string log = dir_.log();
    EXPECT_NE(log.find("Model file \"" + dir_.path("missing.kmd") + "\" not found!\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Model \"" + dir_.path("broken.kmd") + "\" not loaded. May be file corrupted or wrong file.\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Model \"" + dir_.path("d.kmd") + "\" loaded successfully.\r\n"), std::string::npos);
}

TEST_F(ModelTest, FramesAreDrawnByIndexAndOutOfRangeFramesDrawTheFirst) {
    KmdModelData m{{quadFrame(-2, -2, -1, -1), quadFrame(-1, -1, 0, 0), quadFrame(0, 0, 1, 1)}, {}, {}, {}};
    const int32_t id = load("frames.kmd", m);
    ASSERT_EQ(ModelFramesCount(id), 3);
    struct Case { int32_t frame; int shown; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 0}, {-1, 0}};
    const float centre[3] = {-1.5f, -0.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        DrawModel(id, c.frame, 0);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(at(centre[f], centre[f])[0], f == c.shown ? 255 : 0) << "frame " << f;
    }
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    // The model's current frame is the one drawn: frames past either end set it to 0.
    const TGLMultyMesh* model = engine().models.find(id);
    const Case afterFrame2[] = {{3, 0}, {7, 0}, {-1, 0}, {1, 1}};
    for (const Case& c : afterFrame2) {
        DrawModel(id, 2, 0);
        ASSERT_EQ(model->CurrentFrame, 2);
        DrawModel(id, c.frame, 0);
        EXPECT_EQ(model->CurrentFrame, c.shown) << c.frame;
    }
    const int32_t single = load("single.kmd", KmdModelData{{quadFrame(0, 0, 1, 1)}, {}, {}, {}});
    DrawModel(single, 1, 0);
    EXPECT_EQ(engine().models.find(single)->CurrentFrame, 0);
}

// Each scale mode as drawn: frame 0 reaches (2, 1) and frame 1 (4, 4), so
// mode 1 halves frame 0 (its largest coordinate is 2), mode 2 takes each
// axis by its own largest value (the quad lies at z = 1), mode 3 takes the
// model's 1/4, and other modes draw it as it is. Both draw paths.
TEST_F(ModelTest, EachScaleModeScalesTheDrawnFrame) {
    KmdModelData m{{quadFrame(0, 0, 2, 1, 1), quadFrame(0, 0, 4, 4, 1)}, {}, {}, {}};
    struct Case { uint8_t mode; float w, h; };
    const Case cases[] = {{0, 2, 1}, {1, 1, 0.5f}, {2, 1, 1}, {3, 0.5f, 0.25f}, {4, 2, 1}};
    for (bool vbo : {true, false}) {
        engine().settings.useVBO = vbo;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(vbo ? "buffers" : "immediate") + " mode " + std::to_string(c.mode));
            const int32_t id = load("scaled.kmd", m, c.mode);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3f(1, 1, 1);
            DrawModel(id, 0, 0);
            // Inside the drawn corner and just beyond it on each axis.
            EXPECT_EQ(at(c.w - 0.05f, c.h - 0.05f)[0], 255);
            EXPECT_EQ(at(c.w + 0.05f, c.h / 2)[0], 0);
            EXPECT_EQ(at(c.w / 2, c.h + 0.05f)[0], 0);
            EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        }
    }
}

// Texture coordinates are (u, 1 - v): a quad mapped with v = 1 at its top
// shows the texture's first row (t = 0) at the top, on both draw paths.
TEST_F(ModelTest, TextureRowsAreDrawnWithVFlipped) {
    KmdModelData m{{quadFrame(-1, -1, 1, 1)}, {}, {}, {}};
    addQuadMapping(&m);
    // Row t = 0 red, row t = 1 blue; left column as bright as the right.
    const uint8_t texels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    for (bool vbo : {true, false}) {
        SCOPED_TRACE(vbo ? "buffers" : "immediate");
        engine().settings.useVBO = vbo;
        const int32_t id = load(vbo ? "flip_vbo.kmd" : "flip_imm.kmd", m);
        ASSERT_EQ(engine().models.find(id)->Frames[0]->UsesVBO, vbo);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        DrawModel(id, 0, 0);
        EXPECT_TRUE(near(at(0, 0.5f), kRed, 2)) << describe(at(0, 0.5f));
        EXPECT_TRUE(near(at(0, -0.5f), kBlue, 2)) << describe(at(0, -0.5f));
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(ModelTest, BufferObjectsAndImmediateModeGiveTheSamePixels) {
    // A lit, textured pyramid: smooth and face normals differ, so both
    // normal blocks are checked, and the texture coordinates with them.
    KmdModelData m;
    KmdFrameData f;
    f.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}};
    // Each side leans 45 degrees towards +z, so the light set below reaches all four and no side
    // stays dark.
    f.faces = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    m.frames = {f};
    m.texVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}};
    m.texFaces = f.faces;
    engine().settings.useVBO = true;
    const int32_t withBuffers = load("vbo.kmd", m);
    engine().settings.useVBO = false;
    const int32_t immediate = load("imm.kmd", m);
    ASSERT_TRUE(withBuffers && immediate);
    // Confirms that the two models really took different paths; otherwise the comparison below
    // would set one path against itself.
    EXPECT_TRUE(engine().models.find(withBuffers)->Frames[0]->UsesVBO);
    EXPECT_TRUE(engine().models.find(withBuffers)->Frames[0]->FaceNormals.empty());
    EXPECT_FALSE(engine().models.find(immediate)->Frames[0]->UsesVBO);
    const GLuint texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kYellow});
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat dir[4] = {0.3f, 0.5f, 1, 0};
    // A fourth component of 0 makes the light directional. The position goes through the current
    // modelview matrix, here the identity.
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "face normals");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawModel(withBuffers, 0, smooth);
        const std::vector<uint8_t> a = frameBuffer();
        // Without this clear the second picture would be drawn over the first, and a model that
        // drew nothing would still appear to match.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawModel(immediate, 0, smooth);
        const std::vector<uint8_t> b = frameBuffer();
        size_t lit = 0, differ = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            lit += (a[i] | a[i + 1] | a[i + 2]) != 0;
            // Counts colour channels, not pixels, and lets them differ by up to 2 steps, for
            // rounding between the two paths.
            for (int k = 0; k < 3; ++k) differ += std::abs(int(a[i + k]) - int(b[i + k])) > 2;
        }
        // The base is 2 units or 128 pixels wide, about 16384 pixels in all, so 10000 rules out
        // two pictures that agree because both are nearly empty.
        EXPECT_GT(lit, 10000u);
        EXPECT_EQ(differ, 0u);
    }
    glDisable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Client state is left as it was found.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

// The array buffer holds one block after the other, per face corner:
// positions, face normals, smooth normals, then for a textured model
// (u, 1 - v), binormals, tangents and the normals again: 80 bytes a corner,
// 36 without a mapping. The element buffer counts the corners up from 0.
TEST_F(ModelTest, TheBufferBlocksFollowEachOtherPerCorner) {
    KmdModelData m{{quadFrame(0, 0, 2, 1)}, {}, {}, {}};
    // Given normals, one of each kind, so that smooth and face normals differ.
    m.frames[0].normals = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}, {-0.6f, 0, 0.8f}};
    m.texVerts = {{0, 0, 0}, {1, 0.25f, 0}, {1, 1, 0}, {0.5f, 0.75f, 0}};
    m.texFaces = {{0, 1, 2}, {0, 2, 3}};
    engine().settings.useVBO = true;
    const int32_t textured = load("layout.kmd", m);
    KmdModelData plain = m;
    plain.texVerts.clear();
    plain.texFaces.clear();
    const int32_t untextured = load("layout_plain.kmd", plain);
    struct Case { int32_t id; bool textured; };
    for (const Case& c : {Case{textured, true}, Case{untextured, false}}) {
        SCOPED_TRACE(c.textured ? "textured" : "untextured");
        const TGLMultyMesh& model = *engine().models.find(c.id);
        const TGLMesh& f = *model.Frames[0];
        ASSERT_TRUE(f.UsesVBO);
        const size_t C = 6;
        EXPECT_EQ(f.BufferCorners, 6);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, f.VertexBuffer);
        GLint size = 0, usage = 0;
        glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
        glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_USAGE_ARB, &usage);
        EXPECT_EQ(size, GLint((c.textured ? 80 : 36) * C));
        EXPECT_EQ(usage, GLint(GL_STATIC_DRAW_ARB));
        std::vector<float> data(size_t(size) / 4);
        glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, size, data.data());
        auto at = [&](size_t byteOffset, size_t corner, size_t n, size_t i) {
            return data[(byteOffset + corner * n * 4) / 4 + i];
        };
        for (size_t corner = 0; corner < C; ++corner) {
            const size_t face = corner / 3, k = corner % 3;
            const size_t v = size_t(f.Faces[face][k]);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(at(0, corner, 3, i), f.Vertices[v][i]) << corner;
                EXPECT_NEAR(at(12 * C, corner, 3, i), i == 2 ? 1.0f : 0.0f, 1e-6) << "face normal " << corner;
                EXPECT_EQ(at(24 * C, corner, 3, i), m.frames[0].normals[v][i]) << "smooth normal " << corner;
            }
            if (!c.textured) continue;
            const auto& uv = m.texVerts[size_t(m.texFaces[face][k])];
            EXPECT_EQ(at(36 * C, corner, 2, 0), uv[0]) << corner;
            EXPECT_EQ(at(36 * C, corner, 2, 1), 1.0f - uv[1]) << corner;
            const TTangentSpace& t = f.Tangents[v];
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(at(44 * C, corner, 3, i), t.Binormal[i]) << "binormal " << corner;
                EXPECT_EQ(at(56 * C, corner, 3, i), t.Tangent[i]) << "tangent " << corner;
                EXPECT_EQ(at(68 * C, corner, 3, i), m.frames[0].normals[v][i]) << "normal again " << corner;
            }
        }
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, f.IndexBuffer);
        glGetBufferParameterivARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
        ASSERT_EQ(size, GLint(4 * C));
        std::vector<uint32_t> indices(C);
        glGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, size, indices.data());
        for (size_t i = 0; i < C; ++i) EXPECT_EQ(indices[i], uint32_t(i));
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    // The tangent space is not trivial here (a tangent along +x turned by the normals).
    const TTangentSpace& t1 = engine().models.find(textured)->Frames[0]->Tangents[1];
    EXPECT_NE(t1.Tangent[0], t1.Binormal[0]);
}

TEST_F(ModelTest, BumpMappingFeedsTangentSpaceToUnitsOneToThree) {
    KmdModelData m{{quadFrame(0, 0, 1, 1)}, {}, {}, {}};
    addQuadMapping(&m);
    // Immediate mode leaves the last vertex's texture coordinates as the current ones, which the
    // loop below reads. After drawing from enabled arrays those values are undefined.
    engine().settings.useVBO = false;
    const int32_t textured = load("bump.kmd", m);
    const int32_t plain = load("plain.kmd", KmdModelData{{quadFrame(0, 0, 1, 1)}, {}, {}, {}});
    engine().run.multitexturingActive = true;
    ModelsBump(1);
    const uint64_t before = engine().models.framesDrawn;
    DrawModel(plain, 0, 0);
    EXPECT_EQ(engine().models.framesDrawn, before) << "an untextured model is not drawn in bump mode";
    DrawModel(textured, 0, 0);
    EXPECT_EQ(engine().models.framesDrawn, before + 1);
    // The last corner drawn is vertex 3 of the quad: binormal +y, tangent +x, normal +z.
    const float expected[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    // Row unit - 1 of the table belongs to the unit: 1 carries the binormal, 2 the tangent, 3 the
    // normal.
    for (int unit = 1; unit <= 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GLfloat tc[4];
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tc[k], expected[unit - 1][k], 1e-5) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    // The buffer-object path leaves unit 0 client-active and no array enabled.
    engine().settings.useVBO = true;
    const int32_t buffered = load("bumpvbo.kmd", m);
    DrawModel(buffered, 0, 0);
    GLint clientUnit = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    EXPECT_EQ(clientUnit, GL_TEXTURE0);
    for (int unit = 0; unit <= 3; ++unit) {
        // The enable flag of the texture coordinate array is kept per unit and read for the
        // client-active one, so each unit has to be selected before asking.
        glClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
    }
    glClientActiveTexture(GL_TEXTURE0);
    ModelsBump(0);
    engine().run.multitexturingActive = false;
}

// On the buffer path in bump mode, units 1, 2 and 3 take binormal, tangent
// and normal per vertex from their blocks: a vertex program shows unit 2
// (the tangent, +x) as the colour, over a current unit-2 coordinate of +z.
TEST_F(ModelTest, BumpMappingOnBuffersFeedsTheTangentBlocks) {
    const Capabilities& caps = engine().caps;
    if (!caps.multitexture || !caps.vertexProgram) GTEST_SKIP() << "no ARB vertex programs";
    KmdModelData m{{quadFrame(-1, -1, 1, 1)}, {}, {}, {}};
    addQuadMapping(&m);
    engine().settings.useVBO = true;
    const int32_t id = load("bumpblocks.kmd", m);
    ASSERT_TRUE(engine().models.find(id)->Frames[0]->UsesVBO);
    GLuint program = 0;
    glGenProgramsARB(1, &program);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, program);
    engine().run.multitexturingActive = true;
    ModelsBump(1);
    struct Case { int unit; Rgba expected; };
    // Binormal +y, tangent +x, normal +z.
    const Case cases[] = {{1, kGreen}, {2, kRed}, {3, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::string vp = "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.color, vertex.texcoord[" +
                               std::to_string(c.unit) + "];\nEND\n";
        glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(vp.size()), vp.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (int u = 1; u <= 3; ++u) glMultiTexCoord4f(GL_TEXTURE0 + GLenum(u), 1, 1, 1, 1);
        glEnable(GL_VERTEX_PROGRAM_ARB);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawModel(id, 0, 0);
        glDisable(GL_VERTEX_PROGRAM_ARB);
        EXPECT_TRUE(near(at(0.3f, 0.3f), c.expected, 2)) << describe(at(0.3f, 0.3f));
    }
    ModelsBump(0);
    engine().run.multitexturingActive = false;
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    glDeleteProgramsARB(1, &program);
}

// Freeing a model deletes its buffer objects.
TEST_F(ModelTest, FreeingAModelDeletesItsBuffers) {
    engine().settings.useVBO = true;
    const int32_t id = LoadModel(write("gone.kmd", KmdModelData{{quadFrame(0, 0, 1, 1)}, {}, {}, {}}).c_str(), 0, 0);
    const TGLMesh& f = *engine().models.find(id)->Frames[0];
    const GLuint buffers[2] = {f.VertexBuffer, f.IndexBuffer};
    ASSERT_TRUE(glIsBufferARB(buffers[0]) && glIsBufferARB(buffers[1]));
    FreeModel(id);
    EXPECT_FALSE(glIsBufferARB(buffers[0]));
    EXPECT_FALSE(glIsBufferARB(buffers[1]));
    EXPECT_EQ(engine().models.find(id), nullptr);
}

TEST_F(ModelTest, QueriesBoxesGeometryAndMaterial) {
    KmdModelData m{{quadFrame(0, 0, 4, 2), quadFrame(0, 0, 1, 1), quadFrame(0, 0, 2, 2)}, {}, {}, {}};
    addQuadMapping(&m);
    const int32_t id = load("q.kmd", m, 3);
    EXPECT_EQ(ModelTrianglesCount(id, 1), 2);
    EXPECT_EQ(ModelTrianglesCount(id, 3), 0);
    EXPECT_EQ(ModelTrianglesCount(id, -1), 0);
    float box[3] = {-7, -7, -7};
    ModelBoundingBox(box, id, 9);  // past the last frame: frame 0, a quarter (largest coordinate 4)
    EXPECT_FLOAT_EQ(box[0], 1.0f);
    EXPECT_FLOAT_EQ(box[1], 0.5f);
    float untouched[3] = {-7, -7, -7};
    ModelBoundingBox(untouched, id, -1);
    ModelBoundingBox(untouched, 999999, 0);
    EXPECT_EQ(untouched[0], -7);
    // Three floats are written, not one more.
    float fenced[4] = {-7, -7, -7, -7};
    ModelBoundingBox(fenced, id, 1);
    EXPECT_FLOAT_EQ(fenced[0], 0.25f);
    EXPECT_EQ(fenced[3], -7);
    // An ID not in the table: frame 0 asked for, nothing answered.
    EXPECT_EQ(ModelTrianglesCount(999999, 0), 0);
    TModelGeometry none;
    std::memset(&none, 0, sizeof none);
    GetModelGeometry(999999, 0, &none);
    EXPECT_EQ(none.NumVerts, 0);
    EXPECT_EQ(none.Vertices, nullptr);

    TModelGeometry g;
    std::memset(&g, 0, sizeof g);
    GetModelGeometry(id, 5, &g);
    EXPECT_EQ(g.Vertices, nullptr) << "a frame outside the model is refused";
    GetModelGeometry(id, 0, &g);
    ASSERT_EQ(g.NumVerts, 4);
    ASSERT_EQ(g.NumFaces, 2);
    EXPECT_FLOAT_EQ(g.Vertices[3 * 2 + 0], 1.0f);  // (4, 2) scaled by 1/4
    EXPECT_FLOAT_EQ(g.Vertices[3 * 2 + 1], 0.5f);
    EXPECT_FLOAT_EQ(g.Normals[2], 1.0f);
    EXPECT_EQ(g.Faces[5], 3);
    EXPECT_FLOAT_EQ(g.TexVerts[3 * 1 + 0], 1.0f);
    ASSERT_NE(g.TexFaces, nullptr);
    EXPECT_EQ(g.TexFaces[4], 2);
    EXPECT_FLOAT_EQ(g.Tangents[0].Tangent[0], 1.0f);
    EXPECT_EQ(engine().models.geometry.live(), 1u);
    FreeModelGeometry(&g);
    EXPECT_EQ(g.Vertices, nullptr);
    // No pointer into the freed block is left behind.
    EXPECT_EQ(g.Normals, nullptr);
    EXPECT_EQ(g.Tangents, nullptr);
    EXPECT_EQ(g.Faces, nullptr);
    EXPECT_EQ(g.TexVerts, nullptr);
    EXPECT_EQ(g.TexFaces, nullptr);
    EXPECT_EQ(engine().models.geometry.live(), 0u);
    FreeModelGeometry(&g);  // a second time: ignored

    TModelMaterial mat;
    std::memset(&mat, 0x5A, sizeof mat);
    ModelMaterial(&mat, id);
    EXPECT_EQ(mat.Color[0], 255);
    EXPECT_EQ(mat.Alpha, 255);
    EXPECT_FLOAT_EQ(mat.Shininess, 10.0f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mat.Texture2Name + 1), mat.Texture2Name[0]), "None");
}

}  // namespace
}  // namespace vx::test

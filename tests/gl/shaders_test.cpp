// ARB programs on the real context: a fragment program colouring by a local
// parameter, the driver's report of a broken program, the special values,
// parameters going to whatever program is bound, and the shutdown tally.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "effects/shaders.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// The output colour is local parameter 3 and nothing else, so a pixel shows exactly what the bound
// program holds at index 3.
constexpr const char* kColourByParam =
    "!!ARBfp1.0\n"
    "MOV result.color, program.local[3];\n"
    "END\n";

// No local parameter is read here, so a test can write index 5 and read it back without affecting
// what the program computes.
constexpr const char* kPassVertex =
    "!!ARBvp1.0\n"
    "DP4 result.position.x, state.matrix.mvp.row[0], vertex.position;\n"
    "DP4 result.position.y, state.matrix.mvp.row[1], vertex.position;\n"
    "DP4 result.position.z, state.matrix.mvp.row[2], vertex.position;\n"
    "DP4 result.position.w, state.matrix.mvp.row[3], vertex.position;\n"
    "MOV result.color, vertex.color;\n"
    "END\n";

class ShadersTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(vx::engine().caps.vertexProgram && vx::engine().caps.fragmentProgram);
    }
    // The programs are switched off and freed while the base fixture is still up.
    // VX_SHADER_OFF_BOTH also works after a test has cleared the capability flags.
    void TearDown() override {
        SetShader(VX_SHADER_OFF_BOTH);
        vx::freeAllShaders();
        EffectsTest::TearDown();
    }

    // Texturing is off for the draw, so that only the current colour or the bound program decides
    // the pixel. It is on afterwards, whatever it was before.
    static void fullQuad() {
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, -3); glVertex3f(2, -2, -3); glVertex3f(2, 2, -3); glVertex3f(-2, 2, -3);
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }
    // OpenGL answers for the program bound to the kind, not for a handle: call SetShader first to
    // choose whose parameter is read.
    static std::array<float, 4> localParameter(GLenum kind, GLuint index) {
        std::array<float, 4> v{};
        glGetProgramLocalParameterfvARB(kind, index, v.data());
        return v;
    }
};

TEST_F(ShadersTest, FragmentProgramColoursByItsLocalParameter) {
    const int32_t shader = LoadShader(VX_FRAGMENT_PROGRAM, kColourByParam);
    ASSERT_GT(shader, 0);
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB)) << "loading does not enable the kind";
    SetShader(shader);
    EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    GiveShaderParams(shader, 3, 0.0f, 1.0f, 1.0f, 1.0f);
    glColor3f(1, 0, 0);
    fullQuad();
    EXPECT_TRUE(pixelIs(128, 128, kCyan));
    // Half of 255 is 127.5, which may be stored as 127 or 128, so this check allows a difference
    // of 1.
    GiveShaderParams(shader, 3, 1.0f, 0.5f, 0.0f, 1.0f);
    fullQuad();
    EXPECT_TRUE(pixelIs(128, 128, Rgba{255, 128, 0, 255}, 1));
    // Switched off, the fixed pipeline's red is back.
    SetShader(VX_SHADER_OFF_FRAGMENT);
    fullQuad();
    EXPECT_TRUE(pixelIs(128, 128, kRed));
    glColor3f(1, 1, 1);
}

TEST_F(ShadersTest, BrokenProgramIsReportedWithTheDriversTextAndStillRegistered) {
    BoxCapture boxes;
    const int32_t shader = LoadShader(VX_FRAGMENT_PROGRAM, "!!ARBfp1.0\nMOV result.color, nonsense;\nEND\n");
    const std::string shown = boxes.take();
    EXPECT_GT(shader, 0) << "a faulty program keeps its handle";
    EXPECT_NE(vx::engine().effects.shaders.find(shader), nullptr);
    // "[Shader Unit] Shader program contains errors:\n\n<driver text>\n\n (pos N)\n"; Mesa's
    // text ends in a line feed of its own.
    const std::regex box(R"(\[Shader Unit\] Shader program contains errors:\n\nline 2, char \d+: error: [^\n]+\n?\n\n \(pos -?\d+\)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(shown, m, box)) << shown;
    // The heading "[Shader Unit] " is 14 characters long. A count of size - 15 from there stops
    // one character before the end, which drops the box's last line feed; the log ends its line
    // with "\r\n" instead.
    const std::string text = shown.substr(std::string("[Shader Unit] ").size(), shown.size() - 15);
    EXPECT_EQ(dir.log(), text + "\r\n");
    // The position is the driver's own, read back here (it holds until the next program string).
    GLint position = -7;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    EXPECT_NE(position, 0) << "the fixture's fault must lie past the start to show a missing read";
    EXPECT_NE(shown.find(" (pos " + std::to_string(position) + ")\n"), std::string::npos) << shown;
    // A rejected program string raises an OpenGL error, so a clean state here means the load has
    // already fetched it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the reported fault stays in OpenGL's error state";
}

TEST_F(ShadersTest, UnsupportedKindsReturnZeroWithoutUsingAHandle) {
    const int32_t first = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    EXPECT_EQ(LoadShader(0x0DE1, kPassVertex), 0);
    vx::engine().caps.fragmentProgram = false;
    EXPECT_EQ(LoadShader(VX_FRAGMENT_PROGRAM, kColourByParam), 0);
    // Two refused loads lie between this one and the first, so first + 1 shows that neither used
    // up a handle.
    EXPECT_EQ(LoadShader(VX_VERTEX_PROGRAM, kPassVertex), first + 1);
    EXPECT_EQ(dir.log(), "") << "refusals say nothing";
}

TEST_F(ShadersTest, SpecialValuesSwitchKindsOffAndUnknownHandlesDoNothing) {
    const int32_t vertex = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    const int32_t fragment = LoadShader(VX_FRAGMENT_PROGRAM, kColourByParam);
    struct Case {
        int32_t value;
        bool vertexOn, fragmentOn;
    };
    // -1 switches off the fragment kind, -2 the vertex kind and -3 both. The values 0, -4 and 999
    // name no program and must leave both kinds on.
    for (const Case& c : {Case{-1, true, false}, Case{-2, false, true}, Case{-3, false, false},
                          Case{0, true, true}, Case{-4, true, true}, Case{999, true, true}}) {
        SCOPED_TRACE(c.value);
        // Both kinds are switched on again in each round, since the case before may have left one
        // off.
        SetShader(vertex);
        SetShader(fragment);
        SetShader(c.value);
        EXPECT_EQ(bool(glIsEnabled(GL_VERTEX_PROGRAM_ARB)), c.vertexOn);
        EXPECT_EQ(bool(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB)), c.fragmentOn);
    }
    // -3 needs no capability.
    vx::engine().caps.vertexProgram = vx::engine().caps.fragmentProgram = false;
    SetShader(vertex);
    // The last case, 999, left both kinds on, so the vertex kind found off below was switched off
    // by this call.
    SetShader(VX_SHADER_OFF_BOTH);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
}

TEST_F(ShadersTest, ParametersGoToTheProgramBoundToTheKind) {
    const int32_t a = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    const int32_t b = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    SetShader(a);
    // The handle says b but a is bound, and the values land in a: the handle only selects the
    // kind.
    GiveShaderParams(b, 5, 1, 2, 3, 4);
    EXPECT_EQ(localParameter(GL_VERTEX_PROGRAM_ARB, 5), (std::array<float, 4>{1, 2, 3, 4}));
    SetShader(b);
    // Local parameters start at zero, so zeros in b show that the earlier write did not reach it.
    EXPECT_EQ(localParameter(GL_VERTEX_PROGRAM_ARB, 5), (std::array<float, 4>{0, 0, 0, 0})) << "b's own is untouched";
    GiveShaderParams(1234, 5, 9, 9, 9, 9);
    EXPECT_EQ(localParameter(GL_VERTEX_PROGRAM_ARB, 5), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(ShadersTest, FreeDeletesTheProgramAndShutdownCountsTheRest) {
    const int32_t a = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    const int32_t b = LoadShader(VX_FRAGMENT_PROGRAM, kColourByParam);
    const int32_t c = LoadShader(VX_FRAGMENT_PROGRAM, kColourByParam);
    // The OpenGL name is read before the free, so that glIsProgramARB can be asked about it
    // afterwards.
    const GLuint programA = vx::engine().effects.shaders.find(a)->program;
    FreeShader(a);
    EXPECT_FALSE(glIsProgramARB(programA));
    FreeShader(a);
    // Handle a is free by now, yet the new program gets c + 1: freed handles are not handed out
    // again.
    EXPECT_EQ(LoadShader(VX_VERTEX_PROGRAM, kPassVertex), c + 1);
    const GLuint programB = vx::engine().effects.shaders.find(b)->program;
    vx::freeAllShaders();
    EXPECT_FALSE(glIsProgramARB(programB));
    // Three of a, b and c less the freed a, plus the program loaded after it, makes 3.
    EXPECT_EQ(dir.log(), "3 Shaders has been freed.\r\n");
    vx::freeAllShaders();
    EXPECT_EQ(dir.log(), "3 Shaders has been freed.\r\n") << "no tally for an empty table";
}

TEST_F(ShadersTest, WithoutAContextTheCallsDoNothingAndALoadReturnsZero) {
    const int32_t shader = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    const GLuint program = vx::engine().effects.shaders.find(shader)->program;
    // With the vertex kind off beforehand, a SetShader that got through below would show as an
    // enabled kind.
    SetShader(VX_SHADER_OFF_BOTH);
    vx::engine().run.glReady = false;
    const int32_t refused = LoadShader(VX_VERTEX_PROGRAM, kPassVertex);
    SetShader(shader);
    GiveShaderParams(shader, 5, 1, 2, 3, 4);
    FreeShader(shader);
    // Only the flag was changed and the context stayed current. It is set again before the checks,
    // because the last load would otherwise be refused.
    vx::engine().run.glReady = true;
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(localParameter(GL_VERTEX_PROGRAM_ARB, 5), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(glIsProgramARB(program));
    EXPECT_NE(vx::engine().effects.shaders.find(shader), nullptr);
    EXPECT_EQ(LoadShader(VX_VERTEX_PROGRAM, kPassVertex), shader + 1) << "a refused load takes no handle";
}

}  // namespace

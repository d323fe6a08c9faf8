// Shadow maps on the real context: a depth pass through the render-target
// pair, a receiver pass that darkens what lies behind a caster by the
// comparison's fail value, and the state each operation leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/projection_math.h"
#include "effects/shaders.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// The depth pass and CastShadowMap must both use this position, aimed at the origin; otherwise the
// stored depths would not match the ones compared with them.
constexpr float kLight[3] = {0, 10, 5};

void groundPlane() {
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glVertex3f(-10, 0, 10); glVertex3f(10, 0, 10); glVertex3f(10, 0, -10); glVertex3f(-10, 0, -10);
    glEnd();
}
// A 2 x 2 square at height 5 above the origin: its shadow from the light
// falls around (0, 0, -5), twice as large.
void caster() {
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    // The ray from (0, 10, 5) through a point at height 5 reaches the ground after twice that
    // distance, so (x, 5, z) lands on (2x, 0, 2z - 5). Corner (1, 5, 1) goes to (2, 0, -3) and
    // (-1, 5, -1) to (-2, 0, -7).
    glVertex3f(-1, 5, 1); glVertex3f(1, 5, 1); glVertex3f(1, 5, -1); glVertex3f(-1, 5, -1);
    glEnd();
}

// Window pixel (origin bottom-left) of a scene point under the current matrices.
std::array<int, 2> project(double x, double y, double z) {
    // Matrices and viewport are read at the moment of the call, so the camera must be set first.
    GLdouble mv[16], pr[16], wx = 0, wy = 0, wz = 0;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
    return {int(std::lround(wx)), int(std::lround(wy))};
}

// The shadow angle is engine state that tests here change, so the fixture sets 90 before and after
// a test. If shadow maps are not supported, SetUp fails and GoogleTest skips the test body.
class ShadowMapsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        ASSERT_TRUE(IsShadowMapsSupported());
        vx::engine().effects.shadowRenderAngle = 90;
    }
    void TearDown() override {
        vx::engine().effects.shadowRenderAngle = 90;
        EffectsTest::TearDown();
    }
    // Leaves texture 0 bound, so a caller's own binding is lost.
    static GLint texParameter(GLuint texture, GLenum name) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }
};

TEST_F(ShadowMapsTest, PixelBehindACasterIsDarkerByTheFailValue) {
    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        const GLuint map = CreateShadowMap(256);
        ASSERT_NE(map, 0u);

        StartRenderToTexture(map);
        SetCamera(kLight[0], kLight[1], kLight[2], 0, 0, 0);
        caster();
        // The ground goes into the depth map too: lit ground is compared with its own depth, while
        // ground behind the caster meets the caster's smaller one.
        groundPlane();
        EndRenderToTexture();

        SetCamera(0, 8, 12, 0, 0, -2);
        // Projected after SetCamera and before CastShadowMap, which pushes a modelview entry. The
        // shadow covers x -2 to 2 and z -7 to -3, so the first point is its centre and the second
        // lies outside.
        const auto shadowed = project(0, 0, -5);
        const auto lit = project(4, 0, 2);
        for (const auto& p : {shadowed, lit}) {
            ASSERT_TRUE(p[0] > 0 && p[0] < 255 && p[1] > 0 && p[1] < 255) << p[0] << "," << p[1];
        }
        // Opens the receiver pass, which lasts until DisableProjector. It holds one pushed
        // modelview entry, so the depth is 2 inside and must be 1 afterwards, or repeated passes
        // would fill the stack.
        CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 2);
        glColor3f(1, 1, 1);
        groundPlane();
        DisableProjector();
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

        // Lit: 1 x white. Shadowed: the fail value, 0 without ambient shadows.
        const float failValue = vx::engine().caps.shadowAmbient ? 0.2f : 0.0f;
        const Rgba litPixel = pixel(lit[0], lit[1]);
        const Rgba darkPixel = pixel(shadowed[0], shadowed[1]);
        EXPECT_TRUE(near(litPixel, kWhite, 2)) << describe(litPixel);
        // A fail value of 0.2 turns white into 51, a difference of 204; a fail value of 0 gives
        // the full 255.
        EXPECT_NEAR(int(litPixel[0]) - int(darkPixel[0]), 255.0 * (1.0f - failValue), 2.0) << describe(darkPixel);
        // Between them the shadow has an edge: the ground just outside the shadow's
        // 4 x 4 square is lit.
        EXPECT_TRUE(near(pixel(project(3, 0, -5)[0], project(3, 0, -5)[1]), kWhite, 2));
        // The second round must not start with the first one's colours, depth or camera.
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

TEST_F(ShadowMapsTest, MapFollowsTheDepthBitsAndCompares) {
    struct Case {
        uint8_t bits;
        GLint format;
    };
    // The format is picked when the map is created, so the setting comes first. 16 and 24 bits
    // keep their size; 8 falls to the 24-bit format.
    for (const Case& c : {Case{16, GL_DEPTH_COMPONENT16_ARB}, Case{24, GL_DEPTH_COMPONENT24_ARB},
                          Case{8, GL_DEPTH_COMPONENT24_ARB}}) {
        vx::engine().settings.zBufferDepth = c.bits;
        const GLuint map = CreateShadowMap(64);
        EXPECT_EQ(levelInternalFormat(map), c.format) << int(c.bits);
        const TTextureInfo* info = vx::engine().textures.find(map);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Width, 64);
        EXPECT_EQ(info->Height, 64);
        EXPECT_EQ(info->Kind, VX_TEXTURE_SHADOW_MAP);
        // These settings make a lookup return a comparison instead of a depth: it passes where the
        // fragment's R is less than or equal to the stored value. GL_INTENSITY copies the result
        // to alpha as well as colour, so an alpha test can use it.
        EXPECT_EQ(texParameter(map, GL_TEXTURE_COMPARE_MODE_ARB), GL_COMPARE_R_TO_TEXTURE_ARB);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_COMPARE_FUNC_ARB), GL_LEQUAL);
        EXPECT_EQ(texParameter(map, GL_DEPTH_TEXTURE_MODE_ARB), GL_INTENSITY);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    }
    GLint mode = 0;
    glGetTexGeniv(GL_R, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(ShadowMapsTest, WithoutDepthTexturesTheMapIsABlankTextureThatCastsNothing) {
    vx::engine().caps.depthTexture = false;
    const GLuint map = CreateShadowMap(512);
    const TTextureInfo* info = vx::engine().textures.find(map);
    ASSERT_NE(info, nullptr);
    // Asked for 512, the call still returns a texture, but a tiny one whose record does not say
    // shadow map.
    EXPECT_EQ(info->Width, 2);
    EXPECT_EQ(info->Kind, VX_TEXTURE_RENDER_TARGET);
    // Neither a blank texture nor an image texture opens a receiver pass.
    for (GLuint texture : {map, solidTexture(4, 4, kRed)}) {
        CastShadowMap(texture, 0, 10, 5, 0, 0, 0);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    }
}

TEST_F(ShadowMapsTest, CastBuildsTheLightProjectionOnTheTextureMatrix) {
    const GLuint map = CreateShadowMap(64);
    SetShadowRenderAngle(60);
    CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(map));
    vx::Mat4f texture{}, projection{}, view{};
    glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
    // The reference matrices are built on pushed stack entries and popped once read, so the open
    // pass keeps its own.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(60, 1, 0.5, 200);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(kLight[0], kLight[1], kLight[2], 0, 0, 0, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    glPopMatrix();
    const vx::Mat4f expected = vx::multiply(vx::multiply(vx::shadowBiasMatrix(), projection), view);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(texture[i], expected[i], 1e-5) << i;
    // The current texture is a shadow map: ending the pass also ends alpha testing.
    vx::engine().draw3d.currentTexture = map;
    glEnable(GL_ALPHA_TEST);
    DisableProjector();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
    EXPECT_EQ(texture[0], 1.0f);
    EXPECT_EQ(texture[12], 0.0f);
}

TEST_F(ShadowMapsTest, VertexProgramGetsTheRowsOfTheLightProjection) {
    struct Case {
        bool shadowMap;
        double angle, aspect;
    };
    const int32_t shader = LoadShader(VX_VERTEX_PROGRAM, "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n");
    SetShader(shader);
    SetShadowRenderAngle(70);
    // An ordinary texture gets 45 degrees and its own aspect, 256 / 128 = 2. A shadow map gets the
    // angle set above, 70, and aspect 1 from its square size.
    for (const Case& c : {Case{false, 45.0, 2.0}, Case{true, 70.0, 1.0}}) {
        const GLuint texture = c.shadowMap ? CreateShadowMap(64) : solidTexture(256, 128, kRed);
        glMatrixMode(GL_MODELVIEW);
        GiveVShaderTexProjectMatrix(shader, 4, texture, 1, 2, 3, 0, 0, -1);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture));
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(stackDepth(GL_PROJECTION_STACK_DEPTH), 1);
        // Expected: bias x perspective(angle, aspect) x lookAt, rows.
        const double f = 1.0 / std::tan(c.angle / 2 * M_PI / 180.0);
        // OpenGL stores matrices column by column, so p[11] is the entry that puts -z into w. For
        // 45 degrees f is about 2.414, which gives p[0] = 1.207 at aspect 2; near 0.5 and far 200
        // give p[10] = -1.005.
        vx::Mat4f p{};
        p[0] = float(f / c.aspect);
        p[5] = float(f);
        p[10] = float((200.0 + 0.5) / (0.5 - 200.0));
        p[11] = -1;
        p[14] = float(2 * 200.0 * 0.5 / (0.5 - 200.0));
        vx::Mat4f v{};
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(1, 2, 3, 0, 0, -1, 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, v.data());
        glPopMatrix();
        const auto rows = vx::textureProjectionRows(p, v);
        for (GLuint r = 0; r < 4; ++r) {
            std::array<float, 4> got{};
            // The 4 passed to the call is the first of four consecutive parameters, 4 to 7, with
            // one matrix row in each.
            glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 4 + r, got.data());
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], rows[r][k], 1e-4) << c.shadowMap << " row " << r;
        }
    }
    // Shaders are switched off before they are freed, and the texture that the last call left
    // bound is released from the binding.
    SetShader(VX_SHADER_OFF_BOTH);
    vx::freeAllShaders();
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

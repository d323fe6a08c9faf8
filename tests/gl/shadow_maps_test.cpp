// Shadow maps on the real context: a depth pass through the render-target
// pair, a receiver pass that darkens what lies behind a caster by the
// comparison's fail value, and the state each operation leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "effects/projection_math.h"
#include "effects/shaders.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// The light's position, aimed at the origin in the depth and receiver passes. The shadow's place
// on the ground, and so the probe points, follow from it.
constexpr float kLight[3] = {0, 10, 5};

// Drawn in both passes: into the map as seen from the light, then as the receiver. It sets no
// colour, so the caller's current one applies.
void groundPlane() {
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glVertex3f(-10, 0, 10); glVertex3f(10, 0, 10); glVertex3f(10, 0, -10); glVertex3f(-10, 0, -10);
    glEnd();
}
// A 2 x 2 square at height 5 above the origin: its shadow from the light
// falls around (0, 0, -5), twice as large.
void caster() {
    // The light is at height 10 and the square at 5, so a ray goes as far again below the square.
    // A corner (x, 5, z) lands at (2x, 0, 2z - 5): (1, 5, 1) goes to (2, 0, -3) and (-1, 5, -1) to
    // (-2, 0, -7).
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glVertex3f(-1, 5, 1); glVertex3f(1, 5, 1); glVertex3f(1, 5, -1); glVertex3f(-1, 5, -1);
    glEnd();
}

// Window pixel (origin bottom-left) of a scene point under the current matrices.
std::array<int, 2> project(double x, double y, double z) {
    // The matrices are read at the time of the call, so the receiver's camera must be set first.
    // The window depth is computed but dropped.
    GLdouble mv[16], pr[16], wx = 0, wy = 0, wz = 0;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
    return {int(std::lround(wx)), int(std::lround(wy))};
}

// Records the float texture parameters OpenGL is given while it lives, by
// standing in for libepoxy's entry point (a function pointer). Mesa has no
// GL_ARB_shadow_ambient: a fail value is then only recorded, not passed on,
// so that faking the extension leaves no error behind.
class TexParameterfSpy {
public:
    struct Call {
        GLenum target, pname;
        GLfloat value;
        GLint binding;  // the 2D texture bound at the call
    };
    // active_ is set before the entry point is replaced, because record() dereferences it on the
    // first call. Only one spy may live at a time, as there is a single active_.
    TexParameterfSpy() : real_(epoxy_glTexParameterf) {
        active_ = this;
        epoxy_glTexParameterf = &record;
    }
    // The entry point goes back first and active_ is cleared second, so record() is never
    // installed without a spy to write to.
    ~TexParameterfSpy() {
        epoxy_glTexParameterf = real_;
        active_ = nullptr;
    }
    // A copy's destructor would put the real entry point back and clear active_ while the first
    // spy was still in use.
    TexParameterfSpy(const TexParameterfSpy&) = delete;
    TexParameterfSpy& operator=(const TexParameterfSpy&) = delete;
    const std::vector<Call>& calls() const { return calls_; }

private:
    // OpenGL's function pointer carries no object, so this is static and finds its spy through
    // active_.
    static void record(GLenum target, GLenum pname, GLfloat value) {
        TexParameterfSpy& spy = *active_;
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        spy.calls_.push_back({target, pname, value, binding});
        // This asks the real context, not the engine's capability flag, which a test may have
        // forced on.
        if (pname == GL_TEXTURE_COMPARE_FAIL_VALUE_ARB && !epoxy_has_gl_extension("GL_ARB_shadow_ambient")) return;
        spy.real_(target, pname, value);
        // The first call through libepoxy resolves the entry point and writes it over ours.
        if (epoxy_glTexParameterf != &record) {
            // The resolved pointer is kept as the real one. Later calls then go straight to the
            // driver, and the destructor restores the resolved function instead of the resolver.
            spy.real_ = epoxy_glTexParameterf;
            epoxy_glTexParameterf = &record;
        }
    }
    static inline TexParameterfSpy* active_ = nullptr;
    decltype(epoxy_glTexParameterf) real_;
    std::vector<Call> calls_;
};

GLint genMode(GLenum coord) {
    GLint mode = 0;
    glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &mode);
    return mode;
}

// Depth maps are made from the light's view, cast on a receiver and checked by pixels or by OpenGL
// state. The render angle is put back to 90 before and after each test, so a test that calls
// SetShadowRenderAngle does not affect the next one.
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
    // This leaves texture 0 bound, not the texture that was bound before. Check what an operation
    // left bound before calling it.
    static GLint texParameter(GLuint texture, GLenum name) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }
};

TEST_F(ShadowMapsTest, PixelBehindACasterIsDarkerByTheFailValue) {
    // The same scene runs through both ways of filling the map, chosen by useFBO before the map is
    // created, and must give the same pixels.
    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        const GLuint map = CreateShadowMap(256);
        ASSERT_NE(map, 0u);

        StartRenderToTexture(map);
        // Eye and target must match those given to CastShadowMap below. Otherwise the receiver
        // would be compared with depths seen from another place.
        SetCamera(kLight[0], kLight[1], kLight[2], 0, 0, 0);
        caster();
        groundPlane();
        EndRenderToTexture();

        SetCamera(0, 8, 12, 0, 0, -2);
        // (0, 0, -5) is the centre of the shadow, while x = 4 lies well outside its range of -2 to
        // 2.
        const auto shadowed = project(0, 0, -5);
        const auto lit = project(4, 0, 2);
        for (const auto& p : {shadowed, lit}) {
            ASSERT_TRUE(p[0] > 0 && p[0] < 255 && p[1] > 0 && p[1] < 255) << p[0] << "," << p[1];
        }
        // CastShadowMap leaves one extra modelview matrix on the stack and DisableProjector takes
        // it off, so the two calls must be paired.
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
        // With a fail value of 0.2 the difference is 255 x 0.8 = 204, leaving the shadow at 51.
        // With 0 it is the full 255 and the shadow is black.
        EXPECT_NEAR(int(litPixel[0]) - int(darkPixel[0]), 255.0 * (1.0f - failValue), 2.0) << describe(darkPixel);
        // Between them the shadow has an edge: the ground just outside the shadow's
        // 4 x 4 square is lit.
        EXPECT_TRUE(near(pixel(project(3, 0, -5)[0], project(3, 0, -5)[1]), kWhite, 2));
        glLoadIdentity();
        // Colour and depth are cleared so that the second round cannot pass on pixels left by the
        // first.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

TEST_F(ShadowMapsTest, ReceiverKeepsItsColourWhereLitAndIsScaledByTheFailValueInTheShadow) {
    // Another environment on the unit first: the map's modulate must replace it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLuint map = CreateShadowMap(256);
    StartRenderToTexture(map);
    SetCamera(kLight[0], kLight[1], kLight[2], 0, 0, 0);
    caster();
    groundPlane();
    EndRenderToTexture();

    SetCamera(0, 8, 12, 0, 0, -2);
    // The shadow covers x -2..2 and z -7..-3 of the ground: points inside
    // near each of its edges, and just outside them.
    struct Probe {
        float x, z;
        bool shadowed;
    };
    // The edges lie at x = -2 and 2 and at z = -7 and -3. Each probe near one keeps 0.4 away from
    // it, because linear filtering blends lit and dark along the edge.
    const Probe probes[] = {
        {0, -5, true},     {1.6f, -5, true},   {-1.6f, -5, true}, {0, -3.4f, true},  {0, -6.6f, true},
        {2.4f, -5, false}, {-2.4f, -5, false}, {0, -2.6f, false}, {0, -7.4f, false}, {4, 2, false},
    };
    std::vector<std::array<int, 2>> at;
    for (const Probe& p : probes) {
        // The pixels are worked out before CastShadowMap pushes a modelview matrix, while the
        // receiver's camera is the current one.
        at.push_back(project(p.x, 0, p.z));
        ASSERT_TRUE(at.back()[0] > 0 && at.back()[0] < 255 && at.back()[1] > 0 && at.back()[1] < 255);
    }
    CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
    // Three different channels, none of them full, tell modulate from replace: a replaced lit
    // pixel would be white. At a fail value of 0.2 the shadowed colour is 40, 24, 8.
    const Rgba receiver{200, 120, 40, 255};
    glColor3ub(receiver[0], receiver[1], receiver[2]);
    groundPlane();
    DisableProjector();

    const float failValue = vx::engine().caps.shadowAmbient ? 0.2f : 0.0f;
    for (size_t i = 0; i < std::size(probes); ++i) {
        SCOPED_TRACE(std::to_string(probes[i].x) + ", " + std::to_string(probes[i].z));
        const float k = probes[i].shadowed ? failValue : 1.0f;
        const Rgba expected{uint8_t(std::lround(receiver[0] * k)), uint8_t(std::lround(receiver[1] * k)),
                            uint8_t(std::lround(receiver[2] * k)), 255};
        const Rgba got = pixel(at[i][0], at[i][1]);
        EXPECT_TRUE(near(got, expected, 2)) << describe(got) << ", expected " << describe(expected);
    }
}

TEST_F(ShadowMapsTest, MapFollowsTheDepthBitsAndCompares) {
    struct Case {
        uint8_t bits;
        GLint format;
    };
    // Only 16 bits gives the 16-bit format here; 8 falls to the 24-bit one, as 24 itself does.
    for (const Case& c : {Case{16, GL_DEPTH_COMPONENT16_ARB}, Case{24, GL_DEPTH_COMPONENT24_ARB},
                          Case{8, GL_DEPTH_COMPONENT24_ARB}}) {
        vx::engine().settings.zBufferDepth = c.bits;
        // The unit's generation modes and environment switched away first, so
        // that the map's own settings show.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        // OpenGL accepts sphere mapping for S and T only, so R and Q are moved off eye-linear with
        // object-linear.
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const GLuint map = CreateShadowMap(64);
        // The binding has to be checked here, before texParameter binds and unbinds textures
        // itself.
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
        for (GLenum coord : {GL_S, GL_T, GL_R}) EXPECT_EQ(genMode(coord), GL_EYE_LINEAR) << coord;
        EXPECT_EQ(genMode(GL_Q), GL_OBJECT_LINEAR) << "Q is left as it was";
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, GL_MODULATE);
        EXPECT_EQ(levelInternalFormat(map), c.format) << int(c.bits);
        const TTextureInfo* info = vx::engine().textures.find(map);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Width, 64);
        EXPECT_EQ(info->Height, 64);
        EXPECT_EQ(info->Kind, VX_TEXTURE_SHADOW_MAP);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_COMPARE_MODE_ARB), GL_COMPARE_R_TO_TEXTURE_ARB);
        // A point no farther from the light than the stored depth passes and gives 1, which is
        // lit. Anything behind it gets the fail value.
        EXPECT_EQ(texParameter(map, GL_TEXTURE_COMPARE_FUNC_ARB), GL_LEQUAL);
        // Intensity puts the comparison's result in red, green and blue alike, so modulating
        // darkens the receiver without tinting it.
        EXPECT_EQ(texParameter(map, GL_DEPTH_TEXTURE_MODE_ARB), GL_INTENSITY);
        // Coordinates past the map's border take the edge texel; repeating would bring in shadows
        // from the opposite side.
        EXPECT_EQ(texParameter(map, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(texParameter(map, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    GLint mode = 0;
    glGetTexGeniv(GL_R, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    // The loop moved Q to object-linear and creating a map does not touch it, so OpenGL's default
    // is put back by hand.
    glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
}

TEST_F(ShadowMapsTest, FailValueIsSetOnlyWithAmbientShadows) {
    for (bool ambient : {false, true}) {
        SCOPED_TRACE(ambient ? "GL_ARB_shadow_ambient" : "no GL_ARB_shadow_ambient");
        // The flag is forced both ways, so both branches run whatever the driver offers. The spy
        // then shows what was asked for.
        vx::engine().caps.shadowAmbient = ambient;
        // The spy must exist before the map is created. A new one in each round starts with an
        // empty list.
        TexParameterfSpy spy;
        const GLuint map = CreateShadowMap(64);
        std::vector<TexParameterfSpy::Call> failValues;
        for (const auto& call : spy.calls())
            if (call.pname == GL_TEXTURE_COMPARE_FAIL_VALUE_ARB) failValues.push_back(call);
        ASSERT_EQ(failValues.size(), ambient ? 1u : 0u);
        if (ambient) {
            EXPECT_EQ(failValues[0].target, static_cast<GLenum>(GL_TEXTURE_2D));
            EXPECT_EQ(failValues[0].value, 0.2f);
            // glTexParameterf acts on the bound texture, so the value reaches the map only if the
            // map is bound at that moment.
            EXPECT_EQ(failValues[0].binding, GLint(map));
        }
        EXPECT_EQ(texParameter(map, GL_TEXTURE_COMPARE_MODE_ARB), GL_COMPARE_R_TO_TEXTURE_ARB);
    }
}

TEST_F(ShadowMapsTest, WithoutDepthTexturesTheMapIsABlankTextureThatCastsNothing) {
    vx::engine().caps.depthTexture = false;
    const GLuint map = CreateShadowMap(512);
    const TTextureInfo* info = vx::engine().textures.find(map);
    ASSERT_NE(info, nullptr);
    // 512 was asked for, but the fallback texture is 2 wide and is recorded as a render target,
    // not as a shadow map.
    EXPECT_EQ(info->Width, 2);
    EXPECT_EQ(info->Kind, VX_TEXTURE_RENDER_TARGET);
    // Neither a blank texture nor an image texture opens a receiver pass.
    for (GLuint texture : {map, solidTexture(4, 4, kRed)}) {
        // A refused cast pushes no matrix, so no DisableProjector follows it.
        CastShadowMap(texture, 0, 10, 5, 0, 0, 0);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    }
}

TEST_F(ShadowMapsTest, CastBuildsTheLightProjectionOnTheTextureMatrix) {
    const GLuint map = CreateShadowMap(64);
    // The angle must equal the one passed to gluPerspective below, where the expected matrix is
    // built.
    SetShadowRenderAngle(60);
    // Whatever the texture matrix held is replaced; the camera is 5 back along z.
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.25f, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -5);
    CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(map));
    // The identity planes given under the camera: OpenGL holds them in eye
    // coordinates, so R picks up the camera's step.
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    // OpenGL multiplies a given plane by the inverse of the modelview matrix. The camera shifts z
    // by -5, so scene z is eye z + 5, and the R plane (0, 0, 1, 0) is held as (0, 0, 1, 5).
    const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        GLfloat plane[4] = {};
        glGetTexGenfv(coords[i], GL_EYE_PLANE, plane);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(plane[k], planes[i][k], 1e-6) << "plane " << i << " element " << k;
    }
    vx::Mat4f texture{}, projection{}, view{};
    glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
    glMatrixMode(GL_PROJECTION);
    // The expected projection and view are built on pushed copies, so the matrices of the open
    // pass are back before DisableProjector runs.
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
    // Read from right to left: a scene point goes into the light's view, then through its
    // projection, and the bias comes last.
    const vx::Mat4f expected = vx::multiply(vx::multiply(vx::shadowBiasMatrix(), projection), view);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(texture[i], expected[i], 1e-5) << i;
    // The current texture is a shadow map: ending the pass also ends alpha testing.
    vx::engine().draw3d.currentTexture = map;
    glEnable(GL_ALPHA_TEST);
    DisableProjector();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
    EXPECT_EQ(texture[0], 1.0f);
    // Matrices are stored by columns, so element 12 is the x shift. A 0 shows that the earlier
    // shift of 0.25 is not brought back.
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
    // The 256 x 128 image is projected at 45 degrees with its own aspect of 2. The shadow map uses
    // the angle of 70 set above and an aspect of 1.
    for (const Case& c : {Case{false, 45.0, 2.0}, Case{true, 70.0, 1.0}}) {
        const GLuint texture = c.shadowMap ? CreateShadowMap(64) : solidTexture(256, 128, kRed);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -5);  // the host's camera: no part of the light's view
        // 4 is the first of four consecutive local parameters: the rows of the matrix go to 4, 5,
        // 6 and 7.
        GiveVShaderTexProjectMatrix(shader, 4, texture, 1, 2, 3, 0, 0, -1);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        EXPECT_EQ(modelview[14], -5.0f) << "the camera is back";
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture));
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(stackDepth(GL_PROJECTION_STACK_DEPTH), 1);
        // Expected: bias x perspective(angle, aspect) x lookAt, rows.
        const double f = 1.0 / std::tan(c.angle / 2 * M_PI / 180.0);
        vx::Mat4f p{};
        // The perspective matrix is written out by hand with near 0.5 and far 200. At 45 degrees f
        // is about 2.414, so aspect 2 gives about 1.207 here and 2.414 in p[5].
        p[0] = float(f / c.aspect);
        p[5] = float(f);
        p[10] = float((200.0 + 0.5) / (0.5 - 200.0));
        p[11] = -1;
        p[14] = float(2 * 200.0 * 0.5 / (0.5 - 200.0));
        vx::Mat4f v{};
        glPushMatrix();
        glLoadIdentity();
        // Only the light's eye and target enter the expected view. The identity loaded above keeps
        // the camera's shift of -5 out of it.
        gluLookAt(1, 2, 3, 0, 0, -1, 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, v.data());
        glPopMatrix();
        const auto rows = vx::textureProjectionRows(p, v);
        for (GLuint r = 0; r < 4; ++r) {
            std::array<float, 4> got{};
            glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 4 + r, got.data());
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], rows[r][k], 1e-4) << c.shadowMap << " row " << r;
        }
    }
    SetShader(VX_SHADER_OFF_BOTH);
    // This fixture's TearDown does not free programs itself, so a test that loads one cleans up at
    // its end.
    vx::freeAllShaders();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// What a call could change: matrices and stacks, the binding, generation and
// the vertex program's parameters 4 to 7.
struct ReceiverState {
    GLint modelviewDepth = 0, textureDepth = 0, matrixMode = 0, binding = 0;
    std::array<GLboolean, 4> generation{};
    vx::Mat4f modelview{}, texture{};
    std::array<std::array<GLfloat, 4>, 4> locals{};
    // Floats are compared exactly, which is right here: a call that does nothing leaves every bit
    // as it was.
    bool operator==(const ReceiverState& o) const {
        return std::tie(modelviewDepth, textureDepth, matrixMode, binding, generation, modelview, texture, locals) ==
               std::tie(o.modelviewDepth, o.textureDepth, o.matrixMode, o.binding, o.generation, o.modelview,
                        o.texture, o.locals);
    }
    bool operator!=(const ReceiverState& o) const { return !(*this == o); }
};

ReceiverState receiverState() {
    ReceiverState s;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.textureDepth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) s.generation[i] = glIsEnabled(gens[i]);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    glGetFloatv(GL_TEXTURE_MATRIX, s.texture.data());
    // These parameters come from the vertex program bound at the time, so a test must bind its
    // program before taking a state.
    for (GLuint i = 0; i < 4; ++i) glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 4 + i, s.locals[i].data());
    return s;
}

TEST_F(ShadowMapsTest, MissingExtensionsOrATextureWithoutARecordLeaveTheStateAlone) {
    const int32_t shader = LoadShader(VX_VERTEX_PROGRAM, "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n");
    SetShader(shader);
    const GLuint map = CreateShadowMap(64);
    const GLuint image = solidTexture(256, 128, kRed);
    // The host's camera and texture matrix, and marked program parameters.
    glTranslatef(0, 0, -5);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.25f, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    // Sevens stand out from both zeros and matrix rows, so a write to any of the four parameters
    // shows up in the comparison.
    for (GLuint i = 4; i < 8; ++i) glProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, i, 7, 7, 7, 7);
    vx::Capabilities& caps = vx::engine().caps;
    struct Case {
        const char* name;
        // Points into the engine's capabilities and is null where no extension is taken away.
        bool* missing;  // the extension taken away for the call
        std::function<void()> call;
        std::string log;
    };
    const Case cases[] = {
        {"a shadow map without GL_ARB_shadow", &caps.shadow,
         [&] { CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0); }, ""},
        {"a shadow map without vertex programs", &caps.vertexProgram,
         [&] { GiveVShaderTexProjectMatrix(shader, 4, map, 1, 2, 3, 0, 0, -1); }, ""},
        {"an image without vertex programs", &caps.vertexProgram,
         [&] { GiveVShaderTexProjectMatrix(shader, 4, image, 1, 2, 3, 0, 0, -1); }, ""},
        {"a name without a record", nullptr, [&] { GiveVShaderTexProjectMatrix(shader, 4, 4711, 1, 2, 3, 0, 0, -1); },
         "GiveVShaderTexProjectMatrix failed: texture 4711 has no record\r\n"},
    };
    // The name must be unused at the start, or the check after each call would prove nothing.
    ASSERT_FALSE(glIsTexture(4711));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.clearLog();
        const ReceiverState before = receiverState();
        if (c.missing) *c.missing = false;
        c.call();
        // The flag goes back on before the next case, so that each call runs with just one
        // extension missing.
        if (c.missing) *c.missing = true;
        EXPECT_TRUE(receiverState() == before);
        EXPECT_EQ(dir.log(), c.log);
        // Binding an unused name would create a texture under it, so this shows that the call
        // stopped before binding.
        EXPECT_FALSE(glIsTexture(4711));
    }
    // With the extensions the same calls do change it.
    const ReceiverState before = receiverState();
    // A counter-check: if receiverState could not see the effects of a working call, the equal
    // states above would mean nothing.
    GiveVShaderTexProjectMatrix(shader, 4, image, 1, 2, 3, 0, 0, -1);
    EXPECT_TRUE(receiverState() != before);
    glBindTexture(GL_TEXTURE_2D, 0);
    CastShadowMap(map, kLight[0], kLight[1], kLight[2], 0, 0, 0);
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 2);
    DisableProjector();
    SetShader(VX_SHADER_OFF_BOTH);
    vx::freeAllShaders();
}

}  // namespace

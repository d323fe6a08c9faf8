// Projected textures, the clip plane and screen/world positions on the real
// context. The camera sits at the origin looking down -z; a wall at z = -8
// fills the view, and a small quad at z = -2 covers the window's left edge,
// behind a projector at (0, 0, -3) that aims down -z.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "effects/projection_math.h"
#include "effects/projectors.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// Serves two callers: projectorFrame calls it by hand once per pass, and RenderProjection takes it
// as its callback. It sets only colour, normal and vertices, so the pass around it decides
// texture, light and blending.
void VX_CALL drawScene() {
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    // Faces the camera. The normal pass runs with lighting on, so this normal feeds the grey that
    // the colour checks measure.
    glNormal3f(0, 0, 1);
    glVertex3f(-10, -10, -8); glVertex3f(10, -10, -8); glVertex3f(10, 10, -8); glVertex3f(-10, 10, -8);
    // The window shows 2 * tan(22.5 degrees) = 0.83 units each side at this depth, so the edge at
    // x = -0.5 lands near pixel column 51. Column 20 is on this quad, columns 128 and beyond are
    // on the wall.
    glVertex3f(-3, -1, -2); glVertex3f(-0.5f, -1, -2); glVertex3f(-0.5f, 1, -2); glVertex3f(-3, 1, -2);
    glEnd();
}

// Eye and target differ only in z, so the projector's axis coincides with the camera's and the
// image is centred on pixel (128, 128).
constexpr float kEye[3] = {0, 0, -3};
constexpr float kTarget[3] = {0, 0, -10};

// Pieces drives the two passes through separate calls with the scene drawn by the caller in
// between; OneCall hands the scene to RenderProjection as a callback.
enum class Form { Pieces, OneCall };

class ProjectorsTest : public EffectsTest {
protected:
    // One projector frame, adding the texture to the scene's own light or
    // multiplying the scene with it.
    void projectorFrame(GLuint texture, Form form, bool multiply = false) {
        glPushMatrix();  // what DisableProjector pops
        SetupProjector();
        if (form == Form::Pieces) {
            // The order matters: the scene is drawn once with its own light, then
            // RenderProjectedTexture switches blending and texture coordinates, and the same scene
            // is drawn again to combine the texture with what is already there.
            PrepareSceneForProjecting();
            drawScene();
            RenderProjectedTexture(texture, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], multiply);
            EXPECT_TRUE(vx::engine().draw3d.projectedPass);
            drawScene();
            EndDrawingProjectedScene();
            EXPECT_EQ(stackDepth(GL_TEXTURE_STACK_DEPTH), 1) << "the working copy is popped";
        } else {
            RenderProjection(texture, drawScene, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2],
                             multiply);
            // The flag outlasts the call that drew the pass; DisableProjector is what clears it,
            // in both forms.
            EXPECT_TRUE(vx::engine().draw3d.projectedPass);
        }
        DisableProjector();
        EXPECT_FALSE(vx::engine().draw3d.projectedPass);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        // The blend factors are read back even though blending is off, because the next user who
        // enables blending inherits them.
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // glPopMatrix works on the current matrix mode, so the texture mode has to be selected
        // first. The loop then brings the texture stack down to its base entry whichever form ran,
        // and modelview mode is set again for later drawing.
        glMatrixMode(GL_TEXTURE);
        while (stackDepth(GL_TEXTURE_STACK_DEPTH) > 1) glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // Lighting is not checked after the frame; it is switched off so that it cannot tint what
        // the next frame or test draws.
        glDisable(GL_LIGHTING);
    }
    // Tells red light from the scene's grey or white: a white pixel has red above 200 too, but its
    // green is 255 and fails the second half.
    static bool reddened(int x, int y) {
        const Rgba p = screenPixel(x, y);
        return p[0] > 200 && p[1] < 100;
    }
};

// At the wall the camera sees 8 * tan(22.5 degrees) = 3.31 units each side and the projector, 5
// units away, covers 2.07. That is 80 pixels each side of the centre, columns 48 to 208, and the
// inner half is columns 88 to 168. So 128 is in the spot, 200 is only within the whole image, and
// 230 is outside it.
TEST_F(ProjectorsTest, ProjectedTextureLandsWhereAimedAndNowhereBehind) {
    // 4 x 4: a red centre of 2 x 2 in a black border, clamped: only the
    // projector's inner half adds red.
    std::vector<Rgba> spot(16, kBlack);
    // Texel (x, y) has index y * 4 + x, so these are (1, 1), (2, 1), (1, 2) and (2, 2).
    for (int i : {5, 6, 9, 10}) spot[i] = kRed;
    const GLuint spotTexture = recordedTexture(4, 4, spot);
    // With a repeating texture the image would tile over the wall and put further spots outside
    // the projector's square.
    vx::setTextureWrap(spotTexture, 1);
    // Solid red: everything the projected pass draws gets red.
    const GLuint solid = solidTexture(2, 2, kRed);
    for (Form form : {Form::Pieces, Form::OneCall}) {
        SCOPED_TRACE(form == Form::Pieces ? "pieces" : "one call");
        // Every frame starts from an empty window and depth buffer, so that no red left by the
        // frame before can satisfy a check.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        projectorFrame(spotTexture, form);
        EXPECT_TRUE(reddened(128, 128)) << describe(screenPixel(128, 128));
        EXPECT_FALSE(reddened(128, 230)) << "beyond the spot";
        EXPECT_FALSE(reddened(230, 128)) << "beyond the spot";
        EXPECT_EQ(screenPixel(230, 128)[0], screenPixel(230, 128)[1]) << "the scene's own grey";
        // Added to the scene's light, not written over it: green and blue
        // keep the scene's grey under the red spot.
        const int grey = screenPixel(230, 128)[1];
        // The checks below are built on this value. A black scene would make the multiplied and
        // the unprojected results look alike and prove nothing.
        ASSERT_GT(grey, 20);
        // Red is grey + 255 and saturates at 255, while the texture's green and blue are zero and
        // add nothing.
        EXPECT_TRUE(pixelIs(128, 128, Rgba{255, uint8_t(grey), uint8_t(grey), 255}));

        // Multiplied: the scene's grey in red only, and nothing behind the projector.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        projectorFrame(solid, form, true);
        // Column 200 lies inside the projector's square. Red is 255/255 of the grey, green and
        // blue are multiplied by zero.
        EXPECT_TRUE(pixelIs(200, 128, Rgba{uint8_t(grey), 0, 0, 255}));
        // Column 20 is on the quad at z = -2, in front of the camera but behind the projector at z
        // = -3. Projective coordinates are divided by q, so without a cut the image would also
        // appear mirrored back there.
        EXPECT_TRUE(pixelIs(20, 128, Rgba{uint8_t(grey), uint8_t(grey), uint8_t(grey), 255}));

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        projectorFrame(solid, form);
        EXPECT_TRUE(reddened(200, 128)) << "in front of the projector";
        EXPECT_FALSE(reddened(20, 128)) << "behind the projector: " << describe(screenPixel(20, 128));
        EXPECT_GT(screenPixel(20, 128)[1], 20) << "the quad behind is drawn, only not projected on";
    }
}

// The scene drawn in the projected pass may set textures and colours of its own. These calls must
// neither replace the projected texture nor the blend function, yet the engine still records what
// was asked for.
TEST_F(ProjectorsTest, SceneTexturesDoNotDisturbTheProjectedPass) {
    const GLuint projected = solidTexture(2, 2, kRed);
    const GLuint other = solidTexture(2, 2, kGreen);
    // Made current before the projector starts, so the checks can tell the engine's record from
    // what is really bound.
    SetTexture(other);
    glPushMatrix();
    SetupProjector();
    PrepareSceneForProjecting();
    RenderProjectedTexture(projected, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 1);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    // Source factor GL_DST_COLOR with destination factor GL_ZERO gives texture times scene, the
    // multiplying form.
    EXPECT_EQ(src, GL_DST_COLOR);
    EXPECT_EQ(dst, GL_ZERO);
    SetTexture(other);
    // The binding stays with the projected texture while currentTexture moves on to the one
    // requested; the two deliberately differ during the pass.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(projected));
    EXPECT_EQ(vx::engine().draw3d.currentTexture, other);
    Color3D(0xFFFFFF, 128, 0, 0);
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(src, GL_DST_COLOR) << "the projector keeps its blend function";
    EndDrawingProjectedScene();
    // An image texture is current: alpha testing stays as it was.
    glEnable(GL_ALPHA_TEST);
    DisableProjector();
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    glDisable(GL_ALPHA_TEST);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    // This is the same texture that was requested during the pass. It must really be bound now, so
    // the record kept from the pass may not make the call look redundant.
    SetTexture(other);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(other));
    glMatrixMode(GL_TEXTURE);
    while (stackDepth(GL_TEXTURE_STACK_DEPTH) > 1) glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
}

// Follows the GL state through the whole sequence: SetupProjector, PrepareSceneForProjecting,
// RenderProjectedTexture, EndDrawingProjectedScene, DisableProjector. After each call the blend
// function, coordinate generation, texture stack or texture matrix it is responsible for is read
// back.
TEST_F(ProjectorsTest, EachStepLeavesItsStateAndTheProjectorMatrixReadsBack) {
    // Settings other than the defaults, so that the matrix shows whose they are.
    vx::Settings& settings = vx::engine().settings;
    settings.viewAngle = 60;
    settings.zNear = 1;
    // Near 1 and far 50 give the matrix its depth terms: -(50 + 1) / (50 - 1) = -51/49 and -2 * 50
    // * 1 / 49 = -100/49.
    settings.zFar = 50;
    // Generation modes as sphere mapping and 3D text leave them, and a
    // texture matrix of the host's.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glMatrixMode(GL_TEXTURE);
    // SetupProjector has to replace this matrix, not multiply onto it; otherwise the shift of 0.25
    // would show in the first comparison.
    glTranslatef(0.25f, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    // translate (0.5, 0.5, 0) x scale (0.5, 0.5, 1) x perspective (60, 1, 1, 50)
    const float f = float(1.0 / std::tan(30.0 * M_PI / 180.0));
    // (column-major: the columns one to a line)
    const vx::Mat4f projector{0.5f * f, 0,        0,              0,
                              0,        0.5f * f, 0,              0,
                              -0.5f,    -0.5f,    -51.0f / 49.0f, -1,
                              0,        0,        -100.0f / 49.0f, 0};
    // GL returns the matrix in column-major order, the same layout as the expected matrices here,
    // so elements compare index by index.
    auto textureMatrix = [] {
        vx::Mat4f m{};
        glGetFloatv(GL_TEXTURE_MATRIX, m.data());
        return m;
    };
    auto expectMatrix = [](const vx::Mat4f& got, const vx::Mat4f& expected, const char* what) {
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5) << what << " element " << i;
    };
    auto blendFunction = [] { return std::array<GLint, 2>{integer(GL_BLEND_SRC), integer(GL_BLEND_DST)}; };
    // The two arrays run in parallel: entry i of one names the coordinate, entry i of the other
    // its enable switch.
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

    glPushMatrix();  // what DisableProjector pops
    SetupProjector();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(glIsEnabled(gens[i])) << i;
        GLint mode = 0;
        glGetTexGeniv(coords[i], GL_TEXTURE_GEN_MODE, &mode);
        // Eye-linear generation takes the coordinates from the vertex position in eye space. The
        // modes left over from before the call must not survive in any of the four coordinates.
        EXPECT_EQ(mode, GL_EYE_LINEAR) << i;
    }
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(stackDepth(GL_TEXTURE_STACK_DEPTH), 1) << "nothing pushed";
    // The offset of 0.5 stands in the third column because the result is divided by w = -z: (0.5 *
    // f * x - 0.5 * z) / -z. A point on the axis, x = 0, gets 0.5, the middle of the texture.
    expectMatrix(textureMatrix(), projector, "after SetupProjector");

    PrepareSceneForProjecting();
    // Source one, destination zero: the normal pass overwrites, so it can run with blending
    // enabled.
    EXPECT_EQ(blendFunction(), (std::array<GLint, 2>{GL_ONE, GL_ZERO}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_EQ(stackDepth(GL_TEXTURE_STACK_DEPTH), 2);
    // The scene's own texture coordinates need an identity matrix, so one is pushed over the
    // projector's matrix, which waits beneath it for the next pass.
    expectMatrix(textureMatrix(), vx::Mat4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "normal pass");

    const GLuint texture = solidTexture(2, 2, kRed);
    RenderProjectedTexture(texture, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 0);
    EXPECT_EQ(blendFunction(), (std::array<GLint, 2>{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_Q));
    // Still two entries: the projected pass reuses the working copy instead of pushing another, so
    // a single pop is enough at the end.
    EXPECT_EQ(stackDepth(GL_TEXTURE_STACK_DEPTH), 2);
    vx::Mat4f view{};
    // GLU builds the projector's view on the modelview stack; the push and pop keep the scene's
    // own modelview out of it and unchanged.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    glPopMatrix();
    // The order of the product counts: a point goes through the projector's view first and then
    // through its projection and offset.
    expectMatrix(textureMatrix(), vx::multiply(projector, view), "projected pass");

    EndDrawingProjectedScene();
    EXPECT_EQ(stackDepth(GL_TEXTURE_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    // The view was multiplied into the copy only, so the pop uncovers exactly what SetupProjector
    // loaded.
    expectMatrix(textureMatrix(), projector, "after EndDrawingProjectedScene");

    DisableProjector();
    EXPECT_EQ(blendFunction(), (std::array<GLint, 2>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    expectMatrix(textureMatrix(), vx::Mat4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "after DisableProjector");
    glDisable(GL_LIGHTING);
}

// Both forms bind the projected texture, but the engine's record of the current texture changes
// only in the one-call form. Code that relies on currentTexture after the projector sees this
// difference.
TEST_F(ProjectorsTest, OnlyTheOneCallFormMakesTheProjectedTextureCurrent) {
    const GLuint projected = solidTexture(2, 2, kRed);
    const GLuint other = solidTexture(2, 2, kGreen);
    for (Form form : {Form::Pieces, Form::OneCall}) {
        SCOPED_TRACE(form == Form::Pieces ? "pieces" : "one call");
        SetTexture(other);
        glPushMatrix();
        SetupProjector();
        if (form == Form::Pieces) {
            PrepareSceneForProjecting();
            RenderProjectedTexture(projected, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 1);
        } else {
            // No scene callback is given: this test looks only at bindings and records, so nothing
            // has to be drawn.
            RenderProjection(projected, nullptr, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 1);
        }
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(projected));
        EXPECT_EQ(vx::engine().draw3d.currentTexture, form == Form::OneCall ? projected : other);
        SetTexture(other);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(projected)) << "the projected pass keeps its texture";
        // Ending the scene belongs to the separate calls; the one-call form goes straight to
        // DisableProjector.
        if (form == Form::Pieces) EndDrawingProjectedScene();
        DisableProjector();
        glMatrixMode(GL_TEXTURE);
        while (stackDepth(GL_TEXTURE_STACK_DEPTH) > 1) glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_LIGHTING);
    }
}

// The plane passes through the first point and faces the second; the half space on the second
// point's side is kept.
TEST_F(ProjectorsTest, ClipPlaneCutsNegativeZAndIgnoresAPointOnItsTarget) {
    // Texturing is off so that the quad comes out plain white and the pixel checks depend on
    // clipping alone.
    auto quadAtMinus3 = [] {
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, -3); glVertex3f(2, -2, -3); glVertex3f(2, 2, -3); glVertex3f(-2, 2, -3);
        glEnd();
        glEnable(GL_TEXTURE_2D);
    };
    SetClipPlane(0, 0, 0, 0, 0, 0, 10);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    GLdouble plane[4];
    glGetClipPlane(GL_CLIP_PLANE0, plane);
    // From (0, 0, 0) towards (0, 0, 10) the normal is (0, 0, 1) with distance 0, so points with z
    // >= 0 are kept and the quad at z = -3 is not.
    EXPECT_EQ(plane[2], 1.0);
    EXPECT_EQ(plane[3], 0.0);
    quadAtMinus3();
    EXPECT_TRUE(pixelIs(128, 128, kBlack, 0)) << "negative z is cut";

    // Point and target coincide, so there is no direction to normalise. The plane set before must
    // stay in force.
    SetClipPlane(0, 1, 2, 3, 1, 2, 3);
    glGetClipPlane(GL_CLIP_PLANE0, plane);
    EXPECT_EQ(plane[2], 1.0) << "unchanged";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    SetClipPlane(0, 0, 0, 0, 0, 0, -10);
    quadAtMinus3();
    EXPECT_TRUE(pixelIs(128, 128, kWhite));
    glDisable(GL_CLIP_PLANE0);
}

TEST_F(ProjectorsTest, Get2DPosOfTheCentreOf800x600) {
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 800.0 / 600.0, 0.5, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Start values no valid answer would have, so an untouched result fails the checks.
    int32_t pos[2] = {-7, -7};
    Get2DPos(pos, 0, 0, -10);
    EXPECT_EQ(pos[0], 400);
    // The centre is 300 rows up from the bottom; counted from the top that is 600 - 300 - 1 = 299.
    EXPECT_EQ(pos[1], 299);
    // A point up and to the left lands up (smaller y) and to the left.
    Get2DPos(pos, -1, 1, -10);
    EXPECT_LT(pos[0], 400);
    EXPECT_LT(pos[1], 299);
    // Puts the 256 x 256 window back after the test's own viewport and projection.
    vx::updateRenderRect(256, 256);
}

TEST_F(ProjectorsTest, Get3DPosFreeFindsDrawnDepthOrTheFarPlane) {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);  // the left half of the window, 5 units ahead
    glVertex3f(-5, -5, -5); glVertex3f(0, -5, -5); glVertex3f(0, 5, -5); glVertex3f(-5, 5, -5);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    float p[3] = {0, 0, 0};
    // Column 64 is on the quad, column 200 further down is right of it, where only cleared depth
    // is found.
    Get3DPosFree(p, 64, 100);
    EXPECT_NEAR(p[2], -5.0f, 0.01f);
    const double tanHalf = std::tan(22.5 * M_PI / 180.0);
    // Column 64 is half way from the centre to the left edge: -5 * 0.414 * 64 / 128 = -1.04. One
    // pixel is about 0.016 units wide here, which the tolerance covers.
    EXPECT_NEAR(p[0], -5.0 * tanHalf * (128 - 64) / 128.0, 0.02);
    Get3DPosFree(p, 200, 128);
    EXPECT_NEAR(p[2], -200.0f, 0.5f) << "nothing drawn: the far plane";
    EXPECT_GT(p[0], 0.0f);
    // A view that cannot be inverted has no point to give: the origin, not
    // what the result held.
    glScalef(0, 0, 0);
    // Sevens in the result show whether the failing call writes the origin or leaves the array
    // alone.
    float q[3] = {7, 7, 7};
    Get3DPosFree(q, 64, 100);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_EQ(q[1], 0.0f);
    EXPECT_EQ(q[2], 0.0f);
}

TEST_F(ProjectorsTest, Get3DPosFreeCountsRowsFromTheTopOfAWindowWiderThanTall) {
    // 256 x 160 with an orthographic view (near 1, far 11) in window pixels:
    // a line of quad along window row 100 from the bottom, at z = -6.
    vx::updateRenderRect(256, 160);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // In this view scene x and y equal window pixels and depth is linear, so the expected points
    // can be written down directly: z = -6 lies midway between -1 and -11.
    glOrtho(0, 256, 0, 160, 1, 11);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glVertex3f(0, 100, -6); glVertex3f(256, 100, -6); glVertex3f(256, 101, -6); glVertex3f(0, 101, -6);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    struct Case {
        int32_t x, y;
        float wx, wy, wz;  // expected scene point
        // Applies to y alone. Near 2^31 neighbouring floats are 256 apart, so the two extreme rows
        // need a tolerance of 1000.
        float tolerance;
    };
    // The row is turned round as height - y - 1. For INT32_MIN that is 160 + 2147483648 - 1 =
    // 2147483807, more than 32 bits hold, so it has to be computed in a wider type.
    const Case cases[] = {
        {30, 59, 30, 100, -6, 1e-3f},   // 160 - 59 - 1 = 100: the quad's row
        {30, 58, 30, 101, -11, 1e-3f},  // the row above it: nothing drawn, far plane
        {30, 60, 30, 99, -11, 1e-3f},
        // Outside the window: the near plane, whatever the distance.
        {-1, 59, -1, 100, -1, 1e-3f},
        {300, 59, 300, 100, -1, 1e-3f},
        {30, 160, 30, -1, -1, 1e-3f},
        {30, INT32_MIN, 30, 2147483807.0f, -1, 1e3f},
        {30, INT32_MAX, 30, -2147483488.0f, -1, 1e3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        float p[3] = {7, 7, 7};
        Get3DPosFree(p, c.x, c.y);
        EXPECT_NEAR(p[0], c.wx, 1e-3f);
        EXPECT_NEAR(p[1], c.wy, c.tolerance);
        EXPECT_NEAR(p[2], c.wz, 1e-3f);
        // Positions outside the window must be answered without raising a GL error.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    vx::updateRenderRect(256, 256);
}

}  // namespace

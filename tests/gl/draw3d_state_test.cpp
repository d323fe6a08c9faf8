// The 3D toolkit's effects that pixels do not show: matrices, enables,
// light and fog parameters, bound textures and texture coordinates per unit,
// the object bracket, and the toolkit's own state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "core/hooks.h"
#include "scene/draw3d.h"
#include "scene/tex_coord.h"
#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

GLint integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// OpenGL hands the matrix over column by column: m[0..3] is where x goes, m[4..7] y, m[8..11] z,
// and m[12..14] is the translation.
std::array<float, 16> modelview() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

std::array<float, 4> floats4(GLenum name) {
    std::array<float, 4> v{};
    glGetFloatv(name, v.data());
    return v;
}

// A light's position comes back in eye coordinates, as OpenGL stored it. Attenuations are single
// values and fill only element 0, so the tests read [0] for them; the rest stays zero.
std::array<float, 4> lightParam(int light, GLenum name) {
    std::array<float, 4> v{};
    glGetLightfv(GL_LIGHT0 + light, name, v.data());
    return v;
}

// The current texture coordinates of one unit.
std::array<float, 4> texCoords(int unit) {
    // OpenGL answers this query for the active unit, so the unit must be selected first. The
    // helper then leaves unit 0 active whatever was active before; a test that checks
    // GL_ACTIVE_TEXTURE has to read it before calling this or the two helpers below.
    glActiveTexture(GL_TEXTURE0 + unit);
    const std::array<float, 4> c = floats4(GL_CURRENT_TEXTURE_COORDS);
    glActiveTexture(GL_TEXTURE0);
    return c;
}

GLint boundTexture(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const GLint name = integer(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE0);
    return name;
}

bool texturingOn(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const bool on = glIsEnabled(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    return on;
}

// Each glGetError call returns and clears one flag, and several may be pending, so the loop runs
// until none is left. Otherwise an expected error would surface in a later check.
void drainErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

class Draw3DStateTest : public DrawingTest {
protected:
    // This is the engine's live state, not a copy: tests read the toolkit's effects through it and
    // also write to it to set up a case.
    vx::Draw3DState& state() { return vx::engine().draw3d; }
};

TEST_F(Draw3DStateTest, CameraMultipliesTheCurrentMatrix) {
    Position3D(1, 0, 0);
    // Looking from z = 5 at the origin moves the world by -5 in z. The view is multiplied onto the
    // matrix rather than loaded, which is why x = 1 from Position3D survives.
    SetCamera(0, 0, 5, 0, 0, 0);
    const std::array<float, 16> m = modelview();
    EXPECT_FLOAT_EQ(m[12], 1.0f);  // the earlier translation is kept
    EXPECT_FLOAT_EQ(m[14], -5.0f);
    ResetMatrix();
    EXPECT_EQ(modelview(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(Draw3DStateTest, RotationsTurnAboutTheNegativeAxes) {
    // Column i of the matrix is where axis i goes.
    RotateZ(90);
    EXPECT_NEAR(modelview()[1], -1.0f, 1e-6);  // x goes to -y
    ResetMatrix();
    RotateX(90);
    // Element 6 is column 1, row 2: the z part of where y goes. A positive quarter turn about x
    // would give +1 here.
    EXPECT_NEAR(modelview()[6], -1.0f, 1e-6);  // y goes to -z
    ResetMatrix();
    RotateY(90);
    EXPECT_NEAR(modelview()[2], 1.0f, 1e-6);  // x goes to +z
    ResetMatrix();
    Scale3D(2);
    const std::array<float, 16> m = modelview();
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 2.0f);
    EXPECT_FLOAT_EQ(m[10], 2.0f);
}

TEST_F(Draw3DStateTest, ScreenPlaneModeTakesPixelMovesOnly) {
    Position2D(10, 10);  // outside the mode: nothing
    EXPECT_FLOAT_EQ(modelview()[12], 0.0f);
    Position3D(1, 2, 3);
    AdductingMatrix3Dto2D();
    EXPECT_TRUE(state().matrix2DMode);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
    // The mode starts from a fixed place, not from the current matrix: x is -2.21 although
    // Position3D had set 1. The outer matrix waits one level down on the stack.
    std::array<float, 16> m = modelview();
    EXPECT_FLOAT_EQ(m[12], -2.21f);
    EXPECT_FLOAT_EQ(m[13], 1.657f);
    EXPECT_FLOAT_EQ(m[14], -4.0f);
    Position3D(5, 5, 5);  // ignored in the mode
    EXPECT_EQ(modelview(), m);
    Position2D(100, 60);
    m = modelview();
    // The 256 pixels of the window span 4.42 units across and 3.314 down, twice the starting
    // offsets. 100 pixels are 1.727 units, so x = -2.21 + 1.727 = -0.483; 60 pixels are 0.777, so
    // y = 1.657 - 0.777 = 0.880. Pixel y grows downwards, hence the minus.
    EXPECT_NEAR(m[12], -2.21 + 100 * 4.42 / 256, 1e-5);
    EXPECT_NEAR(m[13], 1.657 - 60 * 3.314 / 256, 1e-5);
    ReturnStandartMatrix3D();
    EXPECT_FALSE(state().matrix2DMode);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    // The translation (1, 2, 3) from before the mode is back, and the pixel move made inside it
    // has gone with the popped matrix.
    EXPECT_FLOAT_EQ(modelview()[12], 1.0f);
    EXPECT_FLOAT_EQ(modelview()[14], 3.0f);
}

TEST_F(Draw3DStateTest, DepthCullingAndFogSwitches) {
    ZBuffer(0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Any nonzero argument should count as on, so a value other than 1 is used.
    ZBuffer(7);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    CullFace(1);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    CullFace(3);  // not a mode: nothing changes
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    CullFace(2);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    CullFace(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    SetFog(0x336699, 2, 9);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(integer(GL_FOG_MODE), GL_LINEAR);
    EXPECT_EQ(integer(GL_FOG_HINT), GL_DONT_CARE);
    GLfloat start = 0, end = 0;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_FLOAT_EQ(start, 2.0f);
    EXPECT_FLOAT_EQ(end, 9.0f);
    const std::array<float, 4> color = floats4(GL_FOG_COLOR);
    // Colours carry red in the low byte and blue in the third: 0x336699 gives red 0x99 = 0.6,
    // green 0x66 = 0.4 and blue 0x33 = 0.2.
    EXPECT_FLOAT_EQ(color[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(color[1], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(color[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);
    DeactiveFog();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(Draw3DStateTest, ClearZBufferClearsDepthOnly) {
    // The background is painted blue and the clear colour then set to black. If ClearZBuffer
    // cleared colour as well, the corner pixel would turn black and the plane would vanish.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    const GLuint white = makeTexture(1, 1, {kWhite});
    SetTexture(white);
    Position3D(0, 0, -3);
    DrawPlane(2, 2);
    GLfloat depth = 0;
    glReadPixels(128, 128, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_LT(depth, 1.0f);
    ClearZBuffer();
    glReadPixels(128, 128, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_TRUE(pixelIs(128, 128, kWhite));
    EXPECT_TRUE(pixelIs(5, 5, kBlue));
}

TEST_F(Draw3DStateTest, SetLightMakesAPointLight) {
    Position3D(0, 0, -5);  // the position goes through the current matrix
    SetLight(2, 1, 2, 3, 0x0000FF, -1, 0, 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_TRUE(state().lightsOn[2]);
    // OpenGL transforms a light's position by the modelview matrix at the moment it is set: (1, 2,
    // 3) moved by -5 in z becomes (1, 2, -2). Moving the matrix afterwards would not move the
    // light.
    EXPECT_EQ(lightParam(2, GL_POSITION), (std::array<float, 4>{1, 2, -2, 1}));
    EXPECT_EQ(lightParam(2, GL_DIFFUSE), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(lightParam(2, GL_SPECULAR), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(lightParam(2, GL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));
    // A range of -1 means no fall-off: constant term 1, linear term 0. With a real range, as
    // below, the constant term is 0 and the linear term alone dims the light; a range of 20 gives
    // 0.5.
    EXPECT_FLOAT_EQ(lightParam(2, GL_CONSTANT_ATTENUATION)[0], 1.0f);
    EXPECT_FLOAT_EQ(lightParam(2, GL_LINEAR_ATTENUATION)[0], 0.0f);
    std::array<float, 4> specular{};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular.data());
    EXPECT_EQ(specular, (std::array<float, 4>{0, 0, 0, 1}));

    SetLight(2, 0, 0, 0, 0xFFFFFF, 20, 0, 1);
    EXPECT_FLOAT_EQ(lightParam(2, GL_CONSTANT_ATTENUATION)[0], 0.0f);
    EXPECT_FLOAT_EQ(lightParam(2, GL_LINEAR_ATTENUATION)[0], 0.5f);
    SetLight(2, 0, 0, 0, 0xFFFFFF, 0, 0, 1);  // division by zero: no fall-off limit, no fault
    EXPECT_EQ(lightParam(2, GL_LINEAR_ATTENUATION)[0], std::numeric_limits<float>::infinity());
    drainErrors();
}

TEST_F(Draw3DStateTest, LightIdentifiersOutsideTheTableAreRefused) {
    // -1 is in the list because it means "all lights" to DeactiveLight only; SetLight has no such
    // reading. The error check shows that the refusal comes before OpenGL is asked, which would
    // raise an error for a light it does not have.
    for (int id : {-1, 21, 1000, -2}) {
        SCOPED_TRACE(id);
        SetLight(id, 0, 0, 0, 0xFFFFFF, -1, 0, 1);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Light 0 is the witness: neither an identifier past the table nor a negative one other than
    // -1 may switch it off.
    SetLight(0, 0, 0, 0, 0xFFFFFF, -1, 0, 1);
    DeactiveLight(21);
    DeactiveLight(-5);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(state().lightsOn[0]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Draw3DStateTest, DeactivatingOneLightOrAll) {
    SetLight(0, 0, 0, 0, 0xFFFFFF, -1, 0, 1);
    SetLight(3, 0, 0, 0, 0xFFFFFF, -1, 0, 1);
    DeactiveLight(3);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(state().lightsOn[3]);
    // Switching off one light leaves lighting itself on, even for the remaining light; only the
    // call with -1 turns the master switch off too.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    DeactiveLight(-1);
    drainErrors();  // lights past the implementation's own are refused by OpenGL, as expected
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    for (bool on : state().lightsOn) EXPECT_FALSE(on);
}

TEST_F(Draw3DStateTest, LightMarkerRestoresColourAndTexturing) {
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    // The last two arguments ask for a visible marker at the light. Drawing it needs its own
    // colour, point size and untextured state, so the checks below look for each of them being put
    // back.
    SetLight(0, 0, 0, -3, 0x00FF00, -1, 1, 7);
    EXPECT_EQ(floats4(GL_CURRENT_COLOR), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_FLOAT_EQ(size, 1.0f);
}

TEST_F(Draw3DStateTest, Color3DBlendingRules) {
    // Opaque leaves blending as it was, on or off.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    // Mode 1 would choose GL_ONE as the destination factor, as seen further down. GL_ZERO
    // surviving shows that alpha 255 skips the blend setup altogether.
    Color3D(0x0000FF, 255, 1, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);
    glDisable(GL_BLEND);
    Color3D(0x0000FF, 255, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // 254 blends with the chosen function yet draws opaque.
    Color3D(0x00FF00, 254, 0, 32);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(floats4(GL_CURRENT_COLOR), (std::array<float, 4>{0, 1, 0, 1}));
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 32.0f);
    EXPECT_FLOAT_EQ(state().shininess, 32.0f);

    Color3D(0xFFFFFF, 128, 1, 0);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    EXPECT_NEAR(floats4(GL_CURRENT_COLOR)[3], 128 / 255.0f, 1e-6);

    // A projected pass keeps its own blend function.
    state().projectedPass = true;
    glDisable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // Alpha 100 with mode 0 would normally set GL_SRC_ALPHA. During a projected pass blending is
    // still switched on, but the factors set by hand above must survive.
    Color3D(0xFFFFFF, 100, 0, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_COLOR);
}

TEST_F(Draw3DStateTest, SetTextureRemembersOutsideBracketsOnly) {
    const GLuint a = makeTexture(1, 1, {kRed});
    const GLuint b = makeTexture(1, 1, {kGreen});
    SetTexture(a);
    // The remembered name and the real binding are checked separately because they can differ:
    // inside an object bracket SetTexture binds without remembering.
    EXPECT_EQ(state().currentTexture, a);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(a));
    state().projectedPass = true;  // the projection owns the units: nothing at all
    SetTexture(b);
    EXPECT_EQ(state().currentTexture, a);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(a));
    state().projectedPass = false;
    SetTexture(0);
    EXPECT_EQ(state().currentTexture, 0u);
    EXPECT_EQ(boundTexture(0), 0);
}

TEST_F(Draw3DStateTest, ObjectBracketRestoresTextureColourAndMatrix) {
    const GLuint before = makeTexture(1, 1, {kRed});
    const GLuint inside = makeTexture(1, 1, {kGreen});
    SetTexture(before);
    glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
    Position3D(1, 2, 3);
    const std::array<float, 16> outer = modelview();

    BeginObj3D();
    EXPECT_TRUE(state().insideObj3D);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
    // From here to EndObj3D the test disturbs everything the bracket has to undo: binding, colour,
    // matrix, coordinate generation and blending. Color3D with alpha 100 is what turns blending
    // on.
    SetTexture(inside);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(inside));
    EXPECT_EQ(state().currentTexture, before);
    glColor4f(1, 0, 0, 1);
    Position3D(9, 9, 9);
    EnableSphereMapping();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    Color3D(0xFFFFFF, 100, 0, 0);
    EndObj3D();

    EXPECT_FALSE(state().insideObj3D);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(before));
    EXPECT_EQ(floats4(GL_CURRENT_COLOR), (std::array<float, 4>{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ(modelview(), outer);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(state().obj3DStack.empty());
}

TEST_F(Draw3DStateTest, SphereMappingGeneratesSphereMapCoordinates) {
    EnableSphereMapping();
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    DisableSphereMapping();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(Draw3DStateTest, NestedBracketsAndUnbalancedEnds) {
    BeginObj3D();
    BeginObj3D();
    EndObj3D();
    EXPECT_FALSE(state().insideObj3D);  // cleared even with a bracket still open
    EXPECT_EQ(state().obj3DStack.size(), 1u);
    EndObj3D();
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    // An end with nothing saved in this frame touches nothing.
    const std::array<float, 16> before = modelview();
    // OpenGL reports a stack underflow when the last matrix is popped, so EndObj3D has to consult
    // its own stack before popping; the error check below proves that it does.
    EndObj3D();
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(modelview(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A frame start drops brackets left open; the matrix stack is not touched.
    BeginObj3D();
    vx::hooks::resetFrameState();
    EXPECT_TRUE(state().obj3DStack.empty());
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
    // The frame start has emptied the toolkit's stack, so EndObj3D would no longer pop this
    // matrix. It is popped by hand to bring the depth back to 1.
    glPopMatrix();
}

TEST_F(Draw3DStateTest, FanOutCoordinatesPerUnit) {
    ASSERT_TRUE(vx::engine().caps.multitexture);
    ActivateMultitexturingLayer(0);
    EXPECT_TRUE(vx::engine().run.multitexturingActive);
    SetMultytexturingLayerOffset(1, 0.5f, 0);
    SetMultytexturingLayerTexCoordMulti(1, 2, 2);
    SetMultytexturingLayerTexCoordMulti(5, 3, 1);
    _glTexCoord2f(0.5f, 0.5f, -1);
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.5f, 0.5f, 0, 1}));
    // The offset is added before the multiplication: u = (0.5 + 0.5) * 2 = 2 and v = (0.5 + 0) * 2
    // = 1. The other order would give u = 1.5. Unit 2 has no transform set and receives the
    // coordinates as given.
    EXPECT_EQ(texCoords(1), (std::array<float, 4>{2.0f, 1.0f, 0, 1}));
    EXPECT_EQ(texCoords(2), (std::array<float, 4>{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(texCoords(5), (std::array<float, 4>{1.5f, 0.5f, 0, 1}));
    EXPECT_EQ(texCoords(6), (std::array<float, 4>{0, 0, 0, 1}));  // the fan-out stops at unit 5

    // One layer: that unit only, untransformed.
    _glTexCoord2f(0.25f, 0.75f, 1);
    EXPECT_EQ(texCoords(1), (std::array<float, 4>{0.25f, 0.75f, 0, 1}));
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.5f, 0.5f, 0, 1}));

    // The three-coordinate form gives the extra units r = 0.
    vx::_glTexCoord3f(0.5f, 0.5f, 0.75f, -1);
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.5f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(texCoords(1), (std::array<float, 4>{2.0f, 1.0f, 0, 1}));

    // Without multitexturing in this frame: unit 0 alone, the layer ignored.
    vx::engine().run.multitexturingActive = false;
    _glTexCoord2f(0.125f, 0.25f, 3);
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.125f, 0.25f, 0, 1}));
    // Unit 3 still holds what the fan-out left there, since the call naming layer 3 went to unit
    // 0.
    EXPECT_EQ(texCoords(3), (std::array<float, 4>{0.5f, 0.5f, 0, 1}));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(Draw3DStateTest, LayerTransformsOutsideOneToFiveAreRefused) {
    // A copy is taken, so later writes to the live table cannot change what it is compared with.
    // Layer 0 is refused although the table has an entry for it: unit 0 takes its coordinates
    // untransformed.
    const std::array<vx::TTexCoordLayer, vx::kFanOutUnits> before = state().texCoordLayers;
    for (int layer : {0, 6, -1, 100}) {
        SetMultytexturingLayerOffset(layer, 9, 9);
        SetMultytexturingLayerTexCoordMulti(layer, 9, 9);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(state().texCoordLayers[i].offsetU, before[i].offsetU);
        EXPECT_EQ(state().texCoordLayers[i].multiV, before[i].multiV);
    }
}

TEST_F(Draw3DStateTest, DeactivatingMultitexturingUnbindsUnitsZeroToFive) {
    const GLuint texture = makeTexture(1, 1, {kWhite});
    for (int layer = 0; layer <= 5; ++layer) {
        ActivateMultitexturingLayer(layer);
        SetTexture(texture);
    }
    // This must come before texturingOn, which makes unit 0 active again.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
    EXPECT_TRUE(texturingOn(3));
    DeactiveMultytexturing();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_TRUE(texturingOn(0));
    for (int unit = 0; unit <= 5; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(boundTexture(unit), 0);
        if (unit > 0) {
            EXPECT_FALSE(texturingOn(unit));
        }
    }
    EXPECT_EQ(state().currentTexture, 0u);
    EXPECT_TRUE(vx::engine().run.multitexturingActive);  // the frame start clears it
}

TEST_F(Draw3DStateTest, WithoutMultitexturingSupportLayersDoNothing) {
    vx::Capabilities& caps = vx::engine().caps;
    // Support is switched off in the engine's live record, so it must be switched back on at the
    // end. The checks between are EXPECTs, which carry on after a failure and so still reach that
    // line.
    caps.multitexture = false;
    ActivateMultitexturingLayer(1);
    EXPECT_FALSE(vx::engine().run.multitexturingActive);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    _glTexCoord2f(0.75f, 0.25f, -1);
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.75f, 0.25f, 0, 1}));
    EXPECT_EQ(texCoords(1), (std::array<float, 4>{0, 0, 0, 1}));
    caps.multitexture = true;
}

TEST_F(Draw3DStateTest, CylinderLeavesTheOriginAtItsTop) {
    DrawCylinder(1, 5);
    EXPECT_FLOAT_EQ(modelview()[14], 5.0f);
    // A point at the new origin lands where (0, 0, 5) was.
    ResetMatrix();
    // The cylinder moves the origin 5 along z, from -10 to -5. A point drawn there must get the
    // same window depth as one drawn at z = -5 from a fresh matrix.
    Position3D(0, 0, -10);
    DrawCylinder(1, 5);
    const std::vector<FeedbackPrimitive> moved = feedback([] { DrawPoint(0, 0, 0); });
    ResetMatrix();
    const std::vector<FeedbackPrimitive> direct = feedback([] { DrawPoint(0, 0, -5); });
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0].vertices[0].z, direct[0].vertices[0].z);
}

TEST_F(Draw3DStateTest, AxesAreRedGreenBlueAndKeepTheColour) {
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    Position3D(0, 0, -3);
    const std::vector<FeedbackPrimitive> prims = feedback([] { DrawAxes(1); });
    ASSERT_EQ(prims.size(), 3u);
    const std::array<float, 4> colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prims[i].vertices[0].color, colors[i]);
        EXPECT_EQ(prims[i].vertices[1].color, colors[i]);
        EXPECT_NEAR(prims[i].vertices[0].x, 128.0f, 1e-3);  // from the origin, at the screen's centre
    }
    EXPECT_GT(prims[0].vertices[1].x, 128.0f);  // x to the right
    EXPECT_GT(prims[1].vertices[1].y, 128.0f);  // y up (window y grows upwards)
    EXPECT_EQ(floats4(GL_CURRENT_COLOR), (std::array<float, 4>{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(Draw3DStateTest, PolygonLeavesItsLastColourAndLinesTheirWidth) {
    const TVertex3D v[3] = {{0, 0, -3, 0x0000FF, 255, {}, 0, 0},
                            {1, 0, -3, 0x00FF00, 255, {}, 1, 0},
                            {0, 1, -3, 0xFF0000, 51, {}, 0, 1}};
    // The second argument is the last index, not the count: 2 draws all three vertices, so the
    // colour left behind is v[2]'s, blue with alpha 51 / 255 = 0.2. By the same rule -1 draws
    // nothing.
    DrawPolygon3D(v, 2);
    const std::array<float, 4> last = floats4(GL_CURRENT_COLOR);
    EXPECT_EQ(last[0], 0.0f);
    EXPECT_EQ(last[2], 1.0f);
    EXPECT_NEAR(last[3], 51 / 255.0f, 1e-6);
    EXPECT_TRUE(feedback([&] { DrawPolygon3D(v, -1); }).empty());

    // The width and the smoothing hint stay behind after the call, while smoothing and blending
    // are switched off again.
    DrawLine(0, 0, -3, 1, 1, -3, 4.0, 1);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 4.0f);
}

TEST_F(Draw3DStateTest, SpriteTexCoordsThroughTheFanOut) {
    // Frames count from 1, row by row: frame 5 of a 4 x 2 sheet is index 4, so column 4 % 4 = 0
    // and row 4 / 4 = 1. It covers u from 0 to 0.25 and v from 0.5 to 1. Unit 1 doubles both,
    // which turns the last corner (0, 1) into (0, 2).
    ActivateMultitexturingLayer(0);
    SetMultytexturingLayerTexCoordMulti(1, 2, 2);
    Position3D(0, 0, -3);
    // The last corner given is (-W/2, H/2) with (c du, r dv + dv): column 0, row 1 of 4 x 2.
    const std::vector<FeedbackPrimitive> prims = feedback([] { DrawSprite(2, 2, 4, 2, 5); });
    ASSERT_FALSE(prims.empty());
    EXPECT_EQ(texCoords(0), (std::array<float, 4>{0.0f, 1.0f, 0, 1}));
    EXPECT_EQ(texCoords(1), (std::array<float, 4>{0.0f, 2.0f, 0, 1}));
    for (const FeedbackPrimitive& p : prims)
        for (const FeedbackVertex& vertex : p.vertices) {
            EXPECT_FLOAT_EQ(vertex.tex[0], vertex.x < 128 ? 0.0f : 0.25f);
            EXPECT_FLOAT_EQ(vertex.tex[1], vertex.y < 128 ? 0.5f : 1.0f);
        }
}

TEST_F(Draw3DStateTest, StartAndTeardownOfTheDrawingState) {
    EXPECT_TRUE(glIsList(state().sphereList));
    EXPECT_NE(state().quadric, nullptr);
    const GLuint texture = makeTexture(1, 1, {kWhite});
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    SetMultytexturingLayerOffset(3, 1, 1);
    state().lightsOn[4] = true;

    const GLuint oldList = state().sphereList;
    vx::teardownDrawingState();
    EXPECT_EQ(state().quadric, nullptr);
    // The old list is checked before the state is built again, because OpenGL may hand the freed
    // name out once more.
    EXPECT_FALSE(glIsList(oldList));
    vx::initDrawingState();
    EXPECT_TRUE(glIsList(state().sphereList));
    EXPECT_NE(state().quadric, nullptr);
    EXPECT_EQ(boundTexture(3), 0);
    EXPECT_EQ(state().texCoordLayers[3].offsetU, 0.0f);
    EXPECT_FALSE(state().lightsOn[4]);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    BeginObj3D();
    // The matrix pushed by BeginObj3D is popped by hand, leaving just the toolkit's saved entry
    // for releaseObjectStack to drop.
    glPopMatrix();
    vx::releaseObjectStack();
    EXPECT_TRUE(state().obj3DStack.empty());
}

}  // namespace

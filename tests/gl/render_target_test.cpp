// Render to texture on the real context: a pass on each path, the depth
// pass's state, the depth renderbuffer's format, and the three ways of
// combining textures.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/shaders.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// The main projection (45 degrees, aspect 1) sees 1.24 units each side at
// z = -3: red left half, green right half, a blue square in the upper right.
void drawColouredScene() {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex3f(-2, -2, -3); glVertex3f(0, -2, -3); glVertex3f(0, 2, -3); glVertex3f(-2, 2, -3);
    glColor3f(0, 1, 0);
    glVertex3f(0, -2, -3); glVertex3f(2, -2, -3); glVertex3f(2, 2, -3); glVertex3f(0, 2, -3);
    glColor3f(0, 0, 1);
    // At z = -2.9 the square is nearer than the halves at z = -3, so the depth test keeps it. In a
    // 128-texel target it covers about columns and rows 91 to 127, which is why the tests sample
    // (108, 108).
    glVertex3f(0.5f, 0.5f, -2.9f); glVertex3f(1.2f, 0.5f, -2.9f); glVertex3f(1.2f, 1.2f, -2.9f);
    glVertex3f(0.5f, 1.2f, -2.9f);
    glEnd();
    // White and texturing on are what the tests expect to find afterwards; a colour left at blue
    // would tint textures drawn back to the window.
    glColor3f(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

// Holds the shared scene pass and the readers of viewport and matrices. The tests switch
// settings.useFBO to send the same calls through a frame buffer object or through the back buffer
// with a copy.
class RenderTargetTest : public EffectsTest {
protected:
    struct PassResult {
        Texels texels;
        std::vector<uint8_t> screen;  // the texture drawn back over the window
    };

    // Runs one complete colour pass and checks the state at three points: inside the pass, after
    // its end, and in the window. It then returns the texture's texels and a picture of the
    // texture drawn over the window, so that two runs can be compared byte for byte.
    PassResult renderScenePass(bool useFbo) {
        vx::engine().settings.useFBO = useFbo;
        const GLuint target = CreateTextureToRenderIn(128, 128);
        EXPECT_NE(target, 0u);
        // Something on the window beforehand: the pass must not show it.
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Back to transparent black before the pass, because this is the colour the window must
        // show once the pass has ended.
        glClearColor(0, 0, 0, 0);
        StartRenderToTexture(target);
        // A non-zero binding during the pass proves which path ran; without it both runs could
        // take the same one unnoticed.
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT) != 0, useFbo);
        const std::array<GLint, 4> passViewport = viewport();
        EXPECT_EQ(passViewport[2], 128);
        EXPECT_EQ(passViewport[3], 128);
        // The pass pushes one modelview matrix; the depth of 1 checked after EndRenderToTexture
        // shows that it is popped again.
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 2);
        drawColouredScene();
        EndRenderToTexture();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // The window is as the engine left it: whole viewport, one matrix, cleared.
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);
        EXPECT_EQ(viewport()[2], 256);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_TRUE(pixelIs(128, 128, Rgba{0, 0, 0, 0}, 0)) << "the window was not cleared";

        PassResult r;
        // Read as RGB because the copy path leaves a level without alpha; an alpha channel in the
        // comparison could differ between the paths although the picture is the same.
        r.texels = readTexels(target, GL_RGB);
        drawBack(target);
        r.screen.resize(256 * 256 * 4);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, r.screen.data());
        return r;
    }

    static std::array<GLint, 4> viewport() {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }

    static std::array<GLdouble, 16> matrix(GLenum which) {
        std::array<GLdouble, 16> m{};
        glGetDoublev(which, m.data());
        return m;
    }

    // The projection is gluPerspective(angle, aspect) with the engine's near
    // and far planes.
    static void expectPerspective(double angle, double aspect) {
        const vx::Settings& s = vx::engine().settings;
        const std::array<GLdouble, 16> m = matrix(GL_PROJECTION_MATRIX);
        // Half the angle in radians: angle * pi / 360, so 70 degrees gives the cotangent of 35
        // degrees.
        const double f = 1.0 / std::tan(angle * M_PI / 360.0);
        // Only the horizontal scale carries the aspect. For a window twice as wide as tall it is
        // half the vertical one.
        EXPECT_NEAR(m[0], f / aspect, 1e-5);
        EXPECT_NEAR(m[5], f, 1e-5);
        EXPECT_NEAR(m[10], (s.zFar + s.zNear) / (s.zNear - s.zFar), 1e-5);
        EXPECT_NEAR(m[14], 2.0 * s.zFar * s.zNear / (s.zNear - s.zFar), 1e-4);
        // This element puts -z into w; an orthographic matrix would have 0 here.
        EXPECT_EQ(m[11], -1.0);
    }

    // A window filled with yellow and a clear colour of magenta: a clear
    // shows as magenta, drawing left alone as yellow.
    static void fillWindowYellowAndClearToMagenta() {
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(1, 0, 1, 1);
    }
};

TEST_F(RenderTargetTest, BothPathsRenderTheSameScene) {
    ASSERT_TRUE(vx::engine().caps.framebufferObject);
    const PassResult fbo = renderScenePass(true);
    const PassResult copy = renderScenePass(false);
    for (const PassResult* r : {&fbo, &copy}) {
        ASSERT_EQ(r->texels.width, 128);
        // Rows count from the bottom. Column 20 is in the left half, (108, 20) is in the right
        // half below the blue square, and (108, 108) is on it.
        EXPECT_EQ(r->texels.at(20, 64), kRed);
        EXPECT_EQ(r->texels.at(108, 20), kGreen);
        EXPECT_EQ(r->texels.at(108, 108), kBlue);
    }
    // Exact equality, with no tolerance: a shift of a single texel between the two paths would
    // already show along the colour edges.
    EXPECT_EQ(fbo.texels.bytes, copy.texels.bytes);
    EXPECT_EQ(fbo.screen, copy.screen);
    // Drawn back 2:1, the upper-right blue square shows in the window's upper right.
    EXPECT_TRUE(pixelIs(216, 40, kBlue));
    EXPECT_TRUE(pixelIs(40, 128, kRed));
}

TEST_F(RenderTargetTest, CopyPathCopiesTheLowerLeftOfTheBackBufferAsRgb) {
    vx::engine().settings.useFBO = false;
    const GLuint target = CreateTextureToRenderIn(64, 32);
    StartRenderToTexture(target);
    // Drawn in window pixels: only the lower-left 64 x 32 reach the texture.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The viewport has the target's size during the pass, so this projection makes one unit one
    // texel.
    gluOrtho2D(0, 64, 0, 32);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 1);
    // Covers columns 10 to 19 and rows 5 to 14 from the bottom: (15, 10) is inside and (30, 10)
    // outside.
    glRecti(10, 5, 20, 15);
    glColor3f(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    // The pop has to happen while projection mode is still selected. Modelview mode follows, so
    // EndRenderToTexture finds the mode the pass started with.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EndRenderToTexture();
    EXPECT_EQ(levelInternalFormat(target), GL_RGB);
    // A level without alpha reads back as opaque, so the transparent clear colour of the window
    // comes out as opaque black.
    const Texels t = readTexels(target, GL_RGBA);
    ASSERT_EQ(t.width, 64);
    ASSERT_EQ(t.height, 32);
    EXPECT_EQ(t.at(15, 10), kMagenta);
    EXPECT_EQ(t.at(30, 10), kBlack);
}

TEST_F(RenderTargetTest, DepthPassWritesOnlyDepthAndRestoresTheState) {
    GLuint map = 0;
    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 64, 64, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The record's kind is what makes StartRenderToTexture run a depth pass into this texture.
    vx::writeTextureInfo(map, 64, 64, 0, VX_TEXTURE_SHADOW_MAP);
    // Different from the main view's 45 degrees, so the projection read back shows whose angle was
    // used.
    vx::engine().effects.shadowRenderAngle = 60;
    // EndRenderToTexture turns lighting back on by this record of lights; the next test shows the
    // result when none is on.
    vx::engine().draw3d.lightsOn[3] = true;

    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        // The window is blue while the clear colour is black, so an unwanted colour clear by the
        // pass would be visible.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        StartRenderToTexture(map);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        GLfloat factor = 0, units = 0;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        // These are the values for the culling state the fixture starts with; when front faces are
        // culled the factor is 0.5, as the next test checks.
        EXPECT_EQ(factor, 5.0f);
        EXPECT_EQ(units, 4.0f);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // On the copy path the depth is drawn in the window's own buffer, so only the closed
        // colour mask keeps its picture intact.
        EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
        // The light's projection: 60 degrees, aspect 1 whatever the window.
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(projection[5], 1.0 / std::tan(30.0 * M_PI / 180.0), 1e-5);
        EXPECT_NEAR(projection[0], projection[5], 1e-6);
        // A quad across the lower half at z = -10.
        glBegin(GL_QUADS);
        // The upper edge at y = 0 is on the view's axis, so the quad fills the lower rows 0 to 31
        // of the 64 and leaves the rest at the cleared depth.
        glVertex3f(-20, -20, -10); glVertex3f(20, -20, -10); glVertex3f(20, 0, -10); glVertex3f(-20, 0, -10);
        glEnd();
        EndRenderToTexture();

        EXPECT_TRUE(pixelIs(128, 128, kBlue, 0)) << "the window's colour was cleared";
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // The main view's 45 degrees are back, half of them being 22.5.
        EXPECT_NEAR(projection[5], 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-5);

        std::vector<float> depth(64 * 64);
        glBindTexture(GL_TEXTURE_2D, map);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Rows start at the bottom: index 10 * 64 + 32 is row 10, column 32, on the quad. Row 50
        // below is above its edge.
        EXPECT_LT(depth[10 * 64 + 32], 0.99f) << "the quad's depth";
        EXPECT_EQ(depth[50 * 64 + 32], 1.0f) << "cleared depth above it";
        // The end of the pass switched lighting on; the second round should not begin with it.
        glDisable(GL_LIGHTING);
    }
}

// Lighting after a depth pass follows the engine's record of lights, not the GL state found before
// the pass. Lighting is enabled here with no light recorded as on, and stays off afterwards.
TEST_F(RenderTargetTest, DepthPassReenablesLightingOnlyWhenALightIsOn) {
    GLuint map = 0;
    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 32, 32, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    vx::writeTextureInfo(map, 32, 32, 0, VX_TEXTURE_SHADOW_MAP);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // Culling front faces leaves back faces to be drawn into the map, for which the pass uses the
    // much smaller offset factor.
    glCullFace(GL_FRONT);
    StartRenderToTexture(map);
    GLfloat factor = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_EQ(factor, 0.5f);
    EndRenderToTexture();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(RenderTargetTest, DepthRenderbufferFollowsTheDepthBits) {
    struct Case {
        uint8_t bits;
        GLint format;
        // Whether this depth is expected to put a line into the log.
        bool complaint;
    };
    // 20 bits is not one of the formats, so the pass settles for 24 and logs it. The targets all
    // have the same size, which means that a change of the depth bits alone has to produce a new
    // renderbuffer.
    for (const Case& c : {Case{16, GL_DEPTH_COMPONENT16, false}, Case{20, GL_DEPTH_COMPONENT24, true},
                          Case{32, GL_DEPTH_COMPONENT32, false}}) {
        SCOPED_TRACE(int(c.bits));
        dir.clearLog();
        vx::engine().settings.zBufferDepth = c.bits;
        const GLuint target = CreateTextureToRenderIn(32, 32);
        StartRenderToTexture(target);
        EndRenderToTexture();
        const vx::RenderTargetState& rt = vx::engine().renderTarget;
        ASSERT_NE(rt.depthBuffer, 0u);
        // Binding is needed only to query the object; zero is bound again so that the next pass
        // starts without it.
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rt.depthBuffer);
        GLint format = 0, width = 0;
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &format);
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &width);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(width, 32);
        // Compares two truth values, so it fails both when the message is absent for 20 bits and
        // when it appears for 16 or 32.
        EXPECT_EQ(dir.log() == "ZBuffer depth is incirrect\r\n", c.complaint) << dir.log();
    }
}

TEST_F(RenderTargetTest, KeptFrameBufferGetsItsDepthBackAfterADepthPass) {
    // A colour pass after a depth pass of the same size reuses the frame
    // buffer object; its depth test must still work.
    GLuint map = 0;
    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 64, 64, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    vx::writeTextureInfo(map, 64, 64, 0, VX_TEXTURE_SHADOW_MAP);
    const GLuint target = CreateTextureToRenderIn(64, 64);
    // The depth pass comes first and leaves the frame buffer object set up for a depth texture;
    // the colour pass of the same size has to change that back.
    StartRenderToTexture(map);
    EndRenderToTexture();
    StartRenderToTexture(target);
    drawColouredScene();
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);  // behind the scene: hidden by the depth test
    // Drawn last and over the whole view. Without a working depth attachment it would cover the
    // scene and the sampled texel would be white instead of red.
    glVertex3f(-2, -2, -5); glVertex3f(2, -2, -5); glVertex3f(2, 2, -5); glVertex3f(-2, 2, -5);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    EndRenderToTexture();
    const Texels t = readTexels(target);
    EXPECT_EQ(t.at(10, 32), kRed);
}

TEST_F(RenderTargetTest, StartWithoutARecordStartsNoPass) {
    GLuint bare = 0;
    glGenTextures(1, &bare);
    // The texture has a GL name but no engine record, and the record is where the size and kind of
    // the pass come from.
    StartRenderToTexture(bare);
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    // With no pass running the end has nothing to undo. A pop here would raise a stack underflow
    // or remove a matrix of the host's.
    EndRenderToTexture();
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    glDeleteTextures(1, &bare);
}

// Passes do not nest: starting a second one ends the first, with its texture completed, and the
// second of the two ends that follow finds nothing running.
TEST_F(RenderTargetTest, ANestedPassEndsTheRunningOneAndKeepsTheStacksBalanced) {
    auto fill = [](float r, float g, float b) {
        glDisable(GL_TEXTURE_2D);
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, -3); glVertex3f(2, -2, -3); glVertex3f(2, 2, -3); glVertex3f(-2, 2, -3);
        glEnd();
        glColor3f(1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    };
    // The depths are taken before the loop and compared after every use, so the first use that
    // leaks an entry is named in the failure.
    const GLint modelview = stackDepth(GL_MODELVIEW_STACK_DEPTH);
    const GLint projection = stackDepth(GL_PROJECTION_STACK_DEPTH);
    const GLint attributes = stackDepth(GL_ATTRIB_STACK_DEPTH);
    const GLuint map = CreateShadowMap(32);
    ASSERT_EQ(vx::engine().textures.find(map)->Kind, VX_TEXTURE_SHADOW_MAP);
    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        const GLuint outer = CreateTextureToRenderIn(32, 32);
        const GLuint inner = CreateTextureToRenderIn(16, 16);
        dir.clearLog();
        // Far more uses than the modelview stack has entries (32).
        for (int use = 0; use < 100; ++use) {
            // Even uses run a colour pass and odd uses a depth pass, so both kinds are
            // interrupted. Use 99, the last, interrupts a depth pass, which matters for the state
            // checks after the loop.
            StartRenderToTexture(use % 2 ? map : outer);
            fill(1, 0, 0);
            StartRenderToTexture(inner);
            fill(0, 1, 0);
            EndRenderToTexture();
            // The first end closes the inner pass; the outer one was already closed when the inner
            // began, so this call must leave the stacks alone.
            EndRenderToTexture();
            ASSERT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), modelview) << "use " << use;
            ASSERT_EQ(stackDepth(GL_PROJECTION_STACK_DEPTH), projection) << "use " << use;
            ASSERT_EQ(stackDepth(GL_ATTRIB_STACK_DEPTH), attributes) << "use " << use;
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "use " << use;
        }
        // Each texture holds its own pass's drawing; the window is back.
        EXPECT_EQ(readTexels(outer).at(16, 16), kRed);
        // Green here and red in the outer texture show that each drawing reached its own target
        // although the two starts followed directly on each other.
        EXPECT_EQ(readTexels(inner).at(8, 8), kGreen);
        EXPECT_EQ(viewport()[2], 256);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the depth pass's state is undone";
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // The colour mask is closed during a depth pass. If the interrupted pass had not been
        // undone, nothing drawn later would show.
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
        const std::string line = "StartRenderToTexture: the pass into texture " + std::to_string(outer) +
                                 " had not ended; it is ended first.\r\n";
        // Searched for rather than compared as a whole, since the hundred uses also log lines for
        // the shadow map.
        EXPECT_NE(dir.log().find(line), std::string::npos) << dir.log();
    }
}

TEST_F(RenderTargetTest, FreeingThePassTextureBeforeTheEndLeavesNoTextureObject) {
    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        const GLuint target = CreateTextureToRenderIn(32, 32);
        StartRenderToTexture(target);
        // The record and the texture object go away while the pass still refers to them by name.
        FreeTexture(target);
        dir.clearLog();
        EndRenderToTexture();
        // In this kind of context, binding an unused name creates a texture object. The end of the
        // pass must therefore not bind the freed name, not even for the copy.
        EXPECT_FALSE(glIsTexture(target));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Giving up on the copy does not excuse the rest of the end: the matrix is popped and the
        // window's frame buffer bound as usual.
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(dir.log(),
                  "EndRenderToTexture failed: texture " + std::to_string(target) + " was freed during the pass\r\n");
    }
}

// Drivers give a freed name out again (this one seldom does, so the test
// makes the texture under that name itself, as a driver's glGenTextures
// would): the texture that gets it during the pass keeps its own pixels.
TEST_F(RenderTargetTest, ATextureThatTakesTheFreedPassTexturesNameGetsNoCopy) {
    for (bool useFbo : {true, false}) {
        SCOPED_TRACE(useFbo ? "frame buffer" : "copy");
        vx::engine().settings.useFBO = useFbo;
        const GLuint target = CreateTextureToRenderIn(32, 32);
        StartRenderToTexture(target);
        // Red is what the pass would deliver. If the copy still took place, the grey texture made
        // below would turn red.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        FreeTexture(target);
        const GLuint again = target;
        const std::vector<Rgba> grey(32 * 32, kGrey);
        // Binding the free name makes a new texture object under it, which then gets an image and
        // a record of its own.
        glBindTexture(GL_TEXTURE_2D, again);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Now the name has a valid record again with the same size, so looking the name up is not
        // enough to notice that the pass's own texture is gone.
        WriteTextureInfo(again, 32, 32, 0, VX_TEXTURE_TGA);
        dir.clearLog();
        EndRenderToTexture();
        EXPECT_EQ(readTexels(again).at(16, 16), kGrey);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(dir.log(),
                  "EndRenderToTexture failed: texture " + std::to_string(target) + " was freed during the pass\r\n");
        // Freed under its new record, so the second round begins without it.
        FreeTexture(again);
    }
}

TEST_F(RenderTargetTest, NamesWithoutARecordAreRefusedAndBecomeNoTextureObject) {
    const GLuint unknown = 4711;  // never made
    ASSERT_FALSE(glIsTexture(unknown));
    const GLuint source = solidTexture(4, 4, kRed);
    const GLuint target = solidTexture(16, 16, kGrey);
    const GLuint background = solidTexture(16, 16, kBlue);
    const GLuint map = CreateShadowMap(16);
    // The smallest program that compiles; the call that passes a projection matrix needs a vertex
    // shader to pass it to.
    const int32_t shader = LoadShader(VX_VERTEX_PROGRAM, "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n");
    SetShader(shader);
    const std::string noRecord = " failed: texture 4711 has no record\r\n";
    const std::string depth = " failed: texture " + std::to_string(map) + " is a depth texture\r\n";
    // Each case pairs a call with the complete log it should leave, so an additional line fails as
    // well as a missing one.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string log;
    };
    const Case cases[] = {
        {"copy into it", [&] { DrawTextureToTexture(source, unknown, 0, 0); }, "DrawTextureToTexture" + noRecord},
        {"copy from it", [&] { DrawTextureToTexture(unknown, target, 0, 0); }, "DrawTextureToTexture" + noRecord},
        {"keyed copy into it", [&] { DrawTextureToTextureTransparentColor(source, unknown, 0, 0, 0x203040); },
         "DrawTextureToTextureTransparentColor" + noRecord},
        {"keyed copy from it", [&] { DrawTextureToTextureTransparentColor(unknown, target, 0, 0, 0x203040); },
         "DrawTextureToTextureTransparentColor" + noRecord},
        {"copy into a depth texture", [&] { DrawTextureToTexture(source, map, 0, 0); }, "DrawTextureToTexture" + depth},
        {"pass into it", [&] { StartRenderToTexture(unknown); }, "StartRenderToTexture" + noRecord},
        {"composed from it", [&] { RenderTexToTexFBO(target, unknown, background, 0, 0); },
         "RenderTexToTexFBO" + noRecord},
        {"composed into it", [&] { RenderTexToTexFBO(unknown, source, background, 0, 0); },
         "RenderTexToTexFBO" + noRecord},
        {"projected for a vertex program",
         [&] { GiveVShaderTexProjectMatrix(shader, 0, unknown, 1, 2, 3, 0, 0, -1); },
         "GiveVShaderTexProjectMatrix" + noRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.clearLog();
        c.call();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // An accidental bind of the name would have made it a texture object, and this query would
        // then be true.
        EXPECT_FALSE(glIsTexture(unknown));
        EXPECT_EQ(dir.log(), c.log);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        // The refused calls also name this valid texture as source or target, and it must keep its
        // picture in every case.
        EXPECT_EQ(readTexels(target).at(0, 0), kGrey);
    }
    // Shader and binding are reset by hand so that the program does not stay active for later
    // drawing.
    SetShader(VX_SHADER_OFF_BOTH);
    vx::freeAllShaders();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(RenderTargetTest, SizesOutsideOneToTheLargestTextureAreRefused) {
    const int32_t largest = vx::engine().caps.maxTextureSize;
    ASSERT_GT(largest, 0);
    struct Case {
        bool shadowMap;
        // For a shadow map, which is square, only the width is passed on; the height serves the
        // expected message.
        int32_t width, height;
    };
    // One step beyond the limit on each side as well as zero, negative values and INT32_MIN, each
    // tried with the other dimension valid, so that neither check can hide behind the other.
    const Case cases[] = {
        {false, 0, 16},          {false, 16, 0},          {false, -1, 16}, {false, 16, -5},
        {false, INT32_MIN, 1},   {false, largest + 1, 1}, {false, 1, largest + 1},
        {true, 0, 0},            {true, -3, -3},          {true, largest + 1, largest + 1},
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        dir.clearLog();
        const size_t records = vx::engine().textures.size();
        const GLuint made = c.shadowMap ? CreateShadowMap(c.width) : CreateTextureToRenderIn(c.width, c.height);
        EXPECT_EQ(made, 0u);
        // A refused size must not leave a record behind, which would make the zero name look like
        // a usable texture.
        EXPECT_EQ(vx::engine().textures.size(), records);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(dir.log(), std::string(c.shadowMap ? "CreateShadowMap" : "CreateTextureToRenderIn") +
                                 " failed: size " + size + " is out of range\r\n");
    }
    // The smallest size is made.
    const GLuint smallest = CreateTextureToRenderIn(1, 1);
    // The lower bound itself is allowed, so together with the zeros above this fixes where the
    // range begins.
    EXPECT_NE(smallest, 0u);
    EXPECT_EQ(vx::engine().textures.find(smallest)->Width, 1);
    EXPECT_NE(CreateShadowMap(1), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetTest, DrawTextureToTextureCopiesTheWholeLevelTightlyPacked) {
    // Three pixels a row: an RGB row of 9 bytes is not a multiple of 4.
    const GLuint source = recordedTexture(3, 2, {kRed, kGreen, kBlue, kCyan, kMagenta, kYellow});
    const GLuint target = solidTexture(8, 8, kGrey);
    // The source's texel (0, 0) goes to (2, 3), so (2, 1), yellow, arrives at (4, 4). If rows were
    // read as padded to 12 bytes, the second row would come out shifted.
    DrawTextureToTexture(source, target, 2, 3);
    const Texels t = readTexels(target);
    EXPECT_EQ(t.at(2, 3), kRed);
    EXPECT_EQ(t.at(4, 3), kBlue);
    EXPECT_EQ(t.at(2, 4), kCyan);
    EXPECT_EQ(t.at(4, 4), kYellow);
    // The three grey texels lie right of, above and left of the copied area and show that nothing
    // was written past it.
    EXPECT_EQ(t.at(5, 3), kGrey);
    EXPECT_EQ(t.at(2, 5), kGrey);
    EXPECT_EQ(t.at(1, 3), kGrey);
}

TEST_F(RenderTargetTest, DrawTextureToTextureReadsTheRealSizeOfAScaledSource) {
    // The record says 2 x 2, the texture holds 4 x 4 (scaled when created).
    std::vector<Rgba> texels(16, kGreen);
    // Index 15 is texel (3, 3), the far corner of the real image.
    texels[15] = kRed;
    const GLuint source = recordedTexture(4, 4, texels);
    vx::engine().textures.remove(source);
    // The record is written anew with half the size, leaving the GL texture as it is.
    vx::writeTextureInfo(source, 2, 2, 0, VX_TEXTURE_TGA);
    const GLuint target = solidTexture(8, 8, kGrey);
    DrawTextureToTexture(source, target, 0, 0);
    const Texels t = readTexels(target);
    // Reached only if the copy asks GL for the level's size. With the record's 2 x 2 this texel
    // would still be grey.
    EXPECT_EQ(t.at(3, 3), kRed);
    EXPECT_EQ(t.at(0, 0), kGreen);
    EXPECT_EQ(t.at(4, 4), kGrey);
}

TEST_F(RenderTargetTest, CopiesRefuseASourceWithoutARecord) {
    // Unlike recordedTexture, this helper leaves the engine without a record, although the GL
    // texture is complete.
    const GLuint source = makeTexture(2, 2, {kRed, kRed, kRed, kRed});
    const GLuint target = solidTexture(4, 4, kGrey);
    DrawTextureToTexture(source, target, 0, 0);
    DrawTextureToTextureTransparentColor(source, target, 0, 0, 0);
    const Texels t = readTexels(target);
    EXPECT_EQ(t.at(0, 0), kGrey);
    EXPECT_EQ(t.at(1, 1), kGrey);
}

TEST_F(RenderTargetTest, ColourKeyedCopyLeavesTheTargetUnderKeyPixels) {
    // Rows bottom first: the middle row is entirely black, the key.
    const GLuint source = recordedTexture(3, 3, {kRed, kBlack, kGreen,      // row 0
                                                 kBlack, kBlack, kBlack,    // row 1
                                                 kBlue, kWhite, kBlack});   // row 2
    const GLuint target = solidTexture(6, 6, kGrey);
    // Source texel (0, 0) lands on (1, 2), so the source's rows 0 to 2 appear in the target's rows
    // 2 to 4.
    DrawTextureToTextureTransparentColor(source, target, 1, 2, 0x000000);
    const Texels t = readTexels(target);
    EXPECT_EQ(t.at(1, 2), kRed);
    EXPECT_EQ(t.at(2, 2), kGrey);
    EXPECT_EQ(t.at(3, 2), kGreen);
    // A row made of the key alone has no pixels to write and must be passed over without moving
    // the row that follows.
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(t.at(x, 3), kGrey) << x;
    EXPECT_EQ(t.at(1, 4), kBlue);
    EXPECT_EQ(t.at(2, 4), kWhite);
    EXPECT_EQ(t.at(3, 4), kGrey);
    EXPECT_EQ(t.at(0, 2), kGrey);
    // A key of another colour: red (0x0000FF) is left out, black is written.
    const GLuint second = solidTexture(6, 6, kGrey);
    // The same source with another key shows that black was left out as the key and not for being
    // black.
    DrawTextureToTextureTransparentColor(source, second, 0, 0, 0x0000FF);
    const Texels u = readTexels(second);
    EXPECT_EQ(u.at(0, 0), kGrey);
    EXPECT_EQ(u.at(1, 0), kBlack);
}

// The expected target is computed texel by texel from the offset and the key rule and compared in
// full, for both kinds of copy and for sources that hang over one edge, over two, or miss the
// target.
TEST_F(RenderTargetTest, CopiesWriteTheOverlapOfASourceOverTheTargetsEdge) {
    // The key 0x203040 is red 0x40, green 0x30, blue 0x20; a pixel with the
    // bytes the other way round is not the key. The plain copy writes both.
    const Rgba key{0x40, 0x30, 0x20, 255};
    const Rgba reversed{0x20, 0x30, 0x40, 255};
    std::vector<Rgba> texels;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            texels.push_back(Rgba{uint8_t(200 + column * 10), uint8_t(row * 50), 90, 255});
    texels[0] = key;               // (0, 0)
    texels[15] = key;              // (3, 3)
    // Index 1 * 4 + 2 is column 2 of row 1. It would be left out by mistake if red and blue were
    // swapped in the comparison with the key.
    texels[1 * 4 + 2] = reversed;  // (2, 1)
    const GLuint source = recordedTexture(4, 4, texels);
    struct Case {
        const char* name;
        int32_t x, y;
        int writtenKeyed, writtenPlain;  // texels that change
        int32_t width = 8, height = 8;   // the target's size
    };
    // For the first case, x = 5 leaves columns 0 to 2 and y = -2 leaves rows 2 and 3, six texels,
    // neither key among them. At (6, 6) columns and rows 0 and 1 remain, four texels, of which (0,
    // 0) is a key, so the keyed copy writes three. Near INT32_MAX, x plus the width would overflow
    // 32 bits.
    const Case cases[] = {
        {"over the right and bottom edges", 5, -2, 6, 6},
        {"over the right and top edges", 6, 6, 3, 4},
        {"over the left and bottom edges", -2, -1, 5, 6},
        {"over the left and top edges", -3, 6, 2, 2},
        {"inside", 2, 2, 14, 16},
        {"beside the target", 8, 0, 0, 0},
        {"far off", INT32_MAX - 1, INT32_MIN, 0, 0},
        // Width and height each clip their own direction.
        {"over the right edge of a wide target", 10, 0, 7, 8, 12, 5},
        {"over the top edge of a tall target", 0, 10, 7, 8, 5, 12},
    };
    for (bool keyed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(keyed ? "keyed, " : "plain, ") + c.name);
            const GLuint target = solidTexture(c.width, c.height, kGrey);
            if (keyed)
                DrawTextureToTextureTransparentColor(source, target, c.x, c.y, 0x203040);
            else
                DrawTextureToTexture(source, target, c.x, c.y);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            const Texels t = readTexels(target);
            int written = 0;
            for (int ty = 0; ty < c.height; ++ty)
                for (int tx = 0; tx < c.width; ++tx) {
                    // Maps a target texel back to the source. The 64-bit type is needed because
                    // the far-off case subtracts INT32_MIN.
                    const int64_t sx = int64_t(tx) - c.x, sy = int64_t(ty) - c.y;
                    const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                    const Rgba drawn = covered ? texels[size_t(sy * 4 + sx)] : kGrey;
                    // A key pixel leaves the target's grey in the keyed copy; the plain copy
                    // writes it like the others.
                    const Rgba expected = keyed && drawn == key ? kGrey : drawn;
                    written += expected != kGrey;
                    EXPECT_EQ(t.at(tx, ty), expected) << "texel " << tx << "," << ty;
                }
            // The count was worked out by hand for each case and so guards the expectation above
            // as well: an offset wrong in both places would still give the wrong number.
            EXPECT_EQ(written, keyed ? c.writtenKeyed : c.writtenPlain);
        }
    }
}

TEST_F(RenderTargetTest, ComposedTextureShowsTheBackgroundWhereTheSourceIsClear) {
    const GLuint background = solidTexture(16, 16, kBlue);
    // 4 x 4: left half transparent, right half red; alpha 0.1 itself fails the test.
    std::vector<Rgba> texels;
    // The transparent texels are green, a colour that occurs nowhere in the expected result, so
    // ignoring alpha would show at once. Row 0 has alpha 25, or 25/255 = 0.098, and the other rows
    // 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texels.push_back(x < 2 ? Rgba{0, 255, 0, y == 0 ? uint8_t(25) : uint8_t(0)} : kRed);
    const GLuint source = recordedTexture(4, 4, texels);
    const GLuint target = CreateTextureToRenderIn(16, 16);
    // The source covers columns 5 to 8 and rows 6 to 9 of the target; (9, 9) and (8, 10) are just
    // outside.
    RenderTexToTexFBO(target, source, background, 5, 6);
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    const Texels t = readTexels(target);
    EXPECT_EQ(t.at(0, 0), kBlue);
    EXPECT_EQ(t.at(5, 6), kBlue) << "transparent source texel";
    EXPECT_EQ(t.at(6, 6), kBlue) << "alpha 0.1 is not above the threshold";
    // Column 7 is the source's column 2, the first opaque one.
    EXPECT_EQ(t.at(7, 6), kRed);
    EXPECT_EQ(t.at(8, 9), kRed);
    EXPECT_EQ(t.at(9, 9), kBlue);
    EXPECT_EQ(t.at(8, 10), kBlue);
    EXPECT_EQ(readTexels(background).at(7, 6), kBlue) << "the background is left alone";

    // Without a source the target becomes the background.
    const GLuint plain = CreateTextureToRenderIn(16, 16);
    // Texture 0 as source means that there is nothing to lay on top, not that a record is missing,
    // so no refusal follows.
    RenderTexToTexFBO(plain, 0, background, 0, 0);
    EXPECT_EQ(readTexels(plain).at(8, 8), kBlue);
}

TEST_F(RenderTargetTest, CompositionIsRefusedForMismatchedSizesOrWithoutFrameBuffers) {
    const GLuint background = solidTexture(16, 16, kBlue);
    const GLuint source = solidTexture(4, 4, kRed);
    // Half as wide as the background. Composition needs target and background of equal size.
    const GLuint wrongSize = solidTexture(8, 16, kGrey);
    RenderTexToTexFBO(wrongSize, source, background, 0, 0);
    EXPECT_EQ(readTexels(wrongSize).at(1, 1), kGrey);
    // Sizes match from here on, so the grey target can only come from the setting.
    vx::engine().settings.useFBO = false;
    const GLuint target = solidTexture(16, 16, kGrey);
    RenderTexToTexFBO(target, source, background, 0, 0);
    EXPECT_EQ(readTexels(target).at(1, 1), kGrey);
    // Allowed, but without the extension.
    vx::engine().settings.useFBO = true;
    vx::engine().caps.framebufferObject = false;
    dir.clearLog();
    RenderTexToTexFBO(target, source, background, 0, 0);
    EXPECT_EQ(readTexels(target).at(1, 1), kGrey);
    // The missing extension is passed over silently, unlike the missing records tested above.
    EXPECT_EQ(dir.log(), "");
}

TEST_F(RenderTargetTest, DepthPassRestoresTheWindowsProjectionInAWindowThatIsNotSquare) {
    const GLuint map = CreateShadowMap(64);
    vx::Settings& s = vx::engine().settings;
    // Angle, near and far all differ from the usual values and from the light's angle, so a
    // restored matrix built from anything but the settings is noticed.
    s.viewAngle = 50;
    s.zNear = 2;
    s.zFar = 300;
    vx::engine().effects.shadowRenderAngle = 70;
    struct Case {
        int width, height;
        bool useFbo;
    };
    // One window is wider than tall and one taller than wide, with aspects 256 / 128 = 2 and 100 /
    // 240 = 0.42. An aspect turned upside down fails in both.
    for (const Case& c : {Case{256, 128, true}, Case{256, 128, false}, Case{100, 240, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.useFbo ? ", frame buffer" : ", copy"));
        s.useFBO = c.useFbo;
        vx::updateRenderRect(c.width, c.height);
        StartRenderToTexture(map);
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 64, 64}));
        expectPerspective(70, 1.0);  // the light's: aspect 1 whatever the window
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EndRenderToTexture();
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, c.width, c.height}));
        // For the first window the vertical scale is the cotangent of 25 degrees, 2.14, and the
        // horizontal one half of that, 1.07.
        expectPerspective(50, double(c.width) / double(c.height));
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    }
}

TEST_F(RenderTargetTest, TextureZeroIsBoundForTheFrameBufferAndAfterThePass) {
    const GLuint other = solidTexture(4, 4, kRed);
    const GLuint map = CreateShadowMap(32);
    for (bool useFbo : {true, false}) {
        for (bool depth : {false, true}) {
            SCOPED_TRACE(std::string(useFbo ? "frame buffer" : "copy") + (depth ? ", depth" : ", colour"));
            vx::engine().settings.useFBO = useFbo;
            const GLuint target = depth ? map : CreateTextureToRenderIn(32, 32);
            // The host's last texture is the pass's own: sampled while it is
            // drawn into, it would feed back.
            glBindTexture(GL_TEXTURE_2D, target);
            StartRenderToTexture(target);
            // The check is confined to this path: here the texture itself is attached for drawing,
            // whereas the copy path draws into the back buffer.
            if (useFbo) {
                EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
            }
            // Stands for a texture the scene binds while drawing; the end of the pass must not
            // leave it bound.
            glBindTexture(GL_TEXTURE_2D, other);
            EndRenderToTexture();
            EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
        }
    }
}

TEST_F(RenderTargetTest, AnIncompletePassFrameBufferDrawsIntoTheBackBufferAndCopies) {
    // A recorded colour texture without an image yet: no frame buffer can
    // draw into it.
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // Without mipmap levels the default filter would leave the texture incomplete, even after the
    // pass has given it an image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    vx::writeTextureInfo(target, 128, 128, 0, VX_TEXTURE_RENDER_TARGET);
    vx::engine().settings.useFBO = true;
    StartRenderToTexture(target);
    // The start notices that the object is incomplete and returns to the window's buffer, so the
    // pass goes on along the copy path although the setting asks for the other.
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    drawColouredScene();
    EndRenderToTexture();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The copy defines the level, which did not exist before, so its format shows that the copy
    // path made it.
    EXPECT_EQ(levelInternalFormat(target), GL_RGB);
    const Texels t = readTexels(target, GL_RGB);
    ASSERT_EQ(t.width, 128);
    ASSERT_EQ(t.height, 128);
    EXPECT_EQ(t.at(20, 64), kRed);
    EXPECT_EQ(t.at(108, 20), kGreen);
    EXPECT_EQ(t.at(108, 108), kBlue);
    // The next pass, into a texture that can be attached, uses its frame buffer again.
    const GLuint next = CreateTextureToRenderIn(128, 128);
    StartRenderToTexture(next);
    EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    drawColouredScene();
    EndRenderToTexture();
    // The fallback's picture equals the frame buffer's byte for byte, so a caller cannot tell from
    // the texels which path was taken.
    EXPECT_EQ(readTexels(next, GL_RGB).bytes, t.bytes);
}

TEST_F(RenderTargetTest, FrameBufferObjectsAreDeletedWhenRemadeAndAtShutdown) {
    vx::RenderTargetState& rt = vx::engine().renderTarget;
    // A generated name counts as an object only after its first bind, so a pass and a composition
    // run first. Without them the later checks for deletion would pass on objects that never
    // existed.
    StartRenderToTexture(CreateTextureToRenderIn(32, 32));
    EndRenderToTexture();
    const GLuint background = solidTexture(8, 8, kBlue);
    RenderTexToTexFBO(solidTexture(8, 8, kGrey), 0, background, 0, 0);
    // The names are copied because the teardown can change the state they are read from.
    const GLuint fbo = rt.fbo, depth = rt.depthBuffer, compose = rt.composeFbo;
    ASSERT_TRUE(glIsFramebufferEXT(fbo));
    ASSERT_TRUE(glIsRenderbufferEXT(depth));
    ASSERT_TRUE(glIsFramebufferEXT(compose));
    vx::teardownRenderTargets();
    EXPECT_FALSE(glIsFramebufferEXT(fbo));
    EXPECT_FALSE(glIsRenderbufferEXT(depth));
    EXPECT_FALSE(glIsFramebufferEXT(compose));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without the extension start-up makes no composition frame buffer.
    vx::engine().caps.framebufferObject = false;
    vx::initRenderTargets();
    EXPECT_EQ(rt.composeFbo, 0u);
    EXPECT_EQ(rt.fbo, 0u);
    EXPECT_EQ(rt.depthBuffer, 0u);
    vx::teardownRenderTargets();
    // Support is switched on again and start-up run once more, since the rest of the test needs
    // the objects.
    vx::engine().caps.framebufferObject = true;
    vx::initRenderTargets();
    ASSERT_NE(rt.composeFbo, 0u);

    StartRenderToTexture(CreateTextureToRenderIn(32, 32));
    EndRenderToTexture();
    const GLuint firstFbo = rt.fbo, firstDepth = rt.depthBuffer;
    ASSERT_TRUE(glIsFramebufferEXT(firstFbo));
    ASSERT_TRUE(glIsRenderbufferEXT(firstDepth));
    // Another size makes both anew; the old ones are gone (their names may
    // come back for the new ones).
    StartRenderToTexture(CreateTextureToRenderIn(64, 32));
    EndRenderToTexture();
    // GL may hand the deleted name straight to the new object, so an equal name is accepted; a
    // different one requires the old object to be gone.
    EXPECT_TRUE(rt.fbo == firstFbo || !glIsFramebufferEXT(firstFbo));
    EXPECT_TRUE(rt.depthBuffer == firstDepth || !glIsRenderbufferEXT(firstDepth));
    GLint width = 0;
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rt.depthBuffer);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &width);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    // The depth buffer has the second target's width of 64, so it was made anew and not kept at
    // 32.
    EXPECT_EQ(width, 64);
}

TEST_F(RenderTargetTest, CopiesSwitchTheTargetsMipmapGenerationOffAndBindTextureZero) {
    const GLuint source = recordedTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        const GLuint target = solidTexture(8, 8, kGrey);
        glBindTexture(GL_TEXTURE_2D, target);
        // With this on, GL rebuilds the smaller levels whenever level 0 is written, which each
        // part of a copy would trigger.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D, source);  // the host's last texture
        if (keyed)
            DrawTextureToTextureTransparentColor(source, target, 3, 3, 0x203040);
        else
            DrawTextureToTexture(source, target, 3, 3);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
        // GL_FALSE is zero, so a start value of -1 makes a query that returns nothing fail.
        GLint generate = -1;
        glBindTexture(GL_TEXTURE_2D, target);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(generate, GL_FALSE);
        // Source texel (1, 1), white, lands at 3 + 1 in both directions, so the copy took place
        // along with the change of state.
        EXPECT_EQ(readTexels(target).at(4, 4), kWhite);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// For the compositions below: an 8 x 8 background and a 4 x 2 source whose
// texels all differ, so that a texel taken from the wrong place shows.
struct Composition {
    static Rgba backgroundTexel(int x, int y) { return Rgba{uint8_t(x * 30), uint8_t(y * 30), 100, 255}; }
    // Valid for x from 0 to 3 and y from 0 to 1, the extent of the alpha table. Column and row can
    // both be read from the colour: (2, 1) gives red 210 and green 140.
    static Rgba sourceTexel(int x, int y) {
        // Alpha 25 (0.098) is just below 0.1, 27 just above it (llvmpipe
        // compares alpha at 8 bits, where 26 does not pass either).
        const uint8_t alphas[2][4] = {{255, 27, 25, 0}, {255, 200, 0, 128}};
        return Rgba{uint8_t(250 - x * 20), uint8_t(40 + y * 100), 200, alphas[y][x]};
    }
    // Lists the texels row by row with x running fastest, the order in which they are uploaded, so
    // row 0 is the bottom one.
    static std::vector<Rgba> texels(int w, int h, Rgba (*texel)(int, int)) {
        std::vector<Rgba> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(texel(x, y));
        return out;
    }
    // The source fills columns 3 to 6 and rows 5 and 6, entirely inside the 8 x 8 target.
    // Different values for x and y make a swapped offset visible.
    static constexpr int kX = 3, kY = 5;
    static bool inSource(int x, int y) { return x >= kX && x < kX + 4 && y >= kY && y < kY + 2; }
};

TEST_F(RenderTargetTest, CompositionTakesEachTexelFromItsPlaceAndClearsTheWindow) {
    std::vector<Rgba> backgroundTexels = Composition::texels(8, 8, Composition::backgroundTexel);
    backgroundTexels[1 * 8 + 1][3] = 0;  // (1, 1) fails the alpha test: the cleared target shows
    const GLuint background = recordedTexture(8, 8, backgroundTexels);
    const GLuint source = recordedTexture(4, 2, Composition::texels(4, 2, Composition::sourceTexel));
    const GLuint target = solidTexture(8, 8, kGrey);
    // The window is neither square nor of the target's size, so a viewport or projection taken
    // from the wrong one of the two distorts the result.
    vx::updateRenderRect(256, 128);
    glTranslatef(1, 2, 3);  // the host's modelview
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    fillWindowYellowAndClearToMagenta();
    // The host's last texture is one the composition itself uses; the binding must still be zero
    // afterwards.
    glBindTexture(GL_TEXTURE_2D, source);
    dir.clearLog();
    RenderTexToTexFBO(target, source, background, Composition::kX, Composition::kY);

    EXPECT_EQ(dir.log(), "");
    EXPECT_TRUE(pixelIs(128, 200, kMagenta, 0)) << "the window is cleared";
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 256, 128}));
    // The whole matrix is compared, not just the stack depth, since a reloaded identity would keep
    // the depth but lose the host's translation.
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(stackDepth(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    const Texels t = readTexels(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba expected = backgroundTexels[size_t(y) * 8 + x];
            // Where the background fails the alpha test nothing is drawn, and the target shows the
            // clear colour set by the host.
            if (expected[3] == 0) expected = kMagenta;
            if (Composition::inSource(x, y)) {
                const Rgba s = Composition::sourceTexel(x - Composition::kX, y - Composition::kY);
                // The source is laid over the background without blending: a texel of alpha 27
                // arrives with its full colour and its alpha, while those of 25 and 0 leave what
                // is beneath.
                if (s[3] > 25) expected = s;
            }
            EXPECT_EQ(t.at(x, y), expected) << "texel " << x << "," << y;
        }
    glClearColor(0, 0, 0, 0);
}

TEST_F(RenderTargetTest, AnIncompleteCompositionFallsBackToTwoCopiesAndSaysSo) {
    // A second colour attachment without storage: the composition's frame
    // buffer is incomplete whatever the target.
    const vx::RenderTargetState& rt = vx::engine().renderTarget;
    GLuint empty = 0;
    glGenRenderbuffersEXT(1, &empty);
    // A generated name becomes a renderbuffer only when bound. It is given no storage, which makes
    // any frame buffer it is attached to incomplete.
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, empty);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.composeFbo);
    // The attachment goes on the engine's own composition object, so it stays there until the end
    // of the test takes it off.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_RENDERBUFFER_EXT, empty);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    const GLuint background = recordedTexture(8, 8, Composition::texels(8, 8, Composition::backgroundTexel));
    const GLuint source = recordedTexture(4, 2, Composition::texels(4, 2, Composition::sourceTexel));
    const GLuint target = solidTexture(8, 8, kGrey);
    vx::updateRenderRect(256, 128);
    const auto modelview = matrix(GL_MODELVIEW_MATRIX);
    fillWindowYellowAndClearToMagenta();
    glBindTexture(GL_TEXTURE_2D, source);
    dir.clearLog();
    RenderTexToTexFBO(target, source, background, Composition::kX, Composition::kY);

    EXPECT_EQ(dir.log(), "Faild to \"RenderTexToTexFBO\". Error in FBO initialization.\r\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The window was filled with yellow beforehand and the clear colour is magenta, so a clear
    // would have been seen.
    EXPECT_TRUE(pixelIs(128, 200, kYellow, 0)) << "this path leaves the window alone";
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 256, 128}));
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    // Pixel copies: the source's RGB goes in whatever its alpha, into the
    // background too, and the target becomes that background.
    const Texels b = readTexels(background);
    const Texels t = readTexels(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba expected = Composition::backgroundTexel(x, y);
            if (Composition::inSource(x, y)) {
                expected = Composition::sourceTexel(x - Composition::kX, y - Composition::kY);
                // The copy carries only red, green and blue, so each texel arrives opaque; even
                // the source's texels of alpha 0 replace the background.
                expected[3] = 255;
            }
            EXPECT_EQ(b.at(x, y), expected) << "background texel " << x << "," << y;
            EXPECT_EQ(t.at(x, y), expected) << "target texel " << x << "," << y;
        }

    // The engine's object outlives this test, so the extra attachment is taken off before the
    // renderbuffer is deleted; otherwise later compositions would take the fallback too.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.composeFbo);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteRenderbuffersEXT(1, &empty);
    glClearColor(0, 0, 0, 0);
}

}  // namespace

// The 2D layer's effects that pixels alone do not show: the OpenGL state
// each call leaves, and the exact vertices and texture coordinates it sends
// (read back through OpenGL feedback).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "resources/draw2d_math.h"
#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// If OpenGL refuses the name it writes nothing and the result is 0, so a check that expects 0
// cannot tell the two apart.
GLint integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// OpenGL returns the matrix column by column: elements 0 and 5 are the x and y scales, 12 and 13
// the x and y translation.
std::array<float, 16> matrix(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

// Values such as 0.25 and 0.5 are exact in binary, so callers can compare the result with ==.
std::array<float, 4> currentColor() {
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// Failures are reported at these lines rather than at the caller's, so loops that use it add a
// trace with the case name.
void expectBlendFunc(GLenum src, GLenum dst) {
    EXPECT_EQ(integer(GL_BLEND_SRC), static_cast<GLint>(src));
    EXPECT_EQ(integer(GL_BLEND_DST), static_cast<GLint>(dst));
}

class Draw2DStateTest : public DrawingTest {};

TEST_F(Draw2DStateTest, Begin2DSetsUpScreenPixelsAndEnd2DRestores) {
    // Colour, lighting and blend function get values that differ from what the 2D layer sets, so
    // each later check can tell a change from a leftover.
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_ONE, GL_ONE);
    // Taken before Begin2D replaces the projection, to compare with what End2D brings back.
    const std::array<float, 16> perspective = matrix(GL_PROJECTION_MATRIX);

    Begin2D();
    expectBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    // A depth of 2 means exactly one matrix was pushed on each stack; both must be back at 1 after
    // End2D.
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 2);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
    // gluOrtho2D(0, 256, 256, 0): x right, y down, origin top-left.
    const std::array<float, 16> ortho = matrix(GL_PROJECTION_MATRIX);
    // The scale 2 / 256 maps x from 0..256 to -1..1. The y scale is negative and its offset is +1,
    // so y = 0 lands on the top edge and y = 256 on the bottom.
    EXPECT_FLOAT_EQ(ortho[0], 2.0f / 256);
    EXPECT_FLOAT_EQ(ortho[5], -2.0f / 256);
    EXPECT_FLOAT_EQ(ortho[12], -1.0f);
    EXPECT_FLOAT_EQ(ortho[13], 1.0f);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX)[0], 1.0f);
    // Changes the current colour inside the 2D part, so that End2D has something to undo.
    glColor4f(1, 0, 0, 1);

    End2D();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));  // the 3D side switches it back itself
    // The blend function is not restored either: the caller's GL_ONE, GL_ONE is gone and the 2D
    // layer's function stays in force.
    expectBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(currentColor(), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    // Popping the stack brings back the very same matrix, so an exact comparison is right here.
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), perspective);
}

TEST_F(Draw2DStateTest, ScreenIsTheConfiguredResolutionNotTheWindow) {
    // The window stays 256 x 256, so a virtual screen of 512 x 128 halves x and doubles y. The
    // point (256, 64) lands on window pixel (128, 128), and the probes at 125 and 130 sit on
    // either side of that edge.
    vx::engine().settings.screenResX = 512;
    vx::engine().settings.screenResY = 128;
    const GLuint white = makeTexture(1, 1, {kWhite});
    Begin2D();
    // The right half and the bottom half of the virtual screen.
    DrawTexture2D_Simple(white, 256, 64, 256, 64, 0, 0);
    End2D();
    EXPECT_TRUE(pixelIs(130, 130, kWhite));
    EXPECT_TRUE(pixelIs(254, 254, kWhite));
    EXPECT_TRUE(pixelIs(125, 130, kBlack));
    EXPECT_TRUE(pixelIs(130, 125, kBlack));
}

TEST_F(Draw2DStateTest, Begin2DSwitchesMultitexturingOffOnlyWhenActive) {
    // The rest of the test uses texture unit 1, so it makes sense only where multitexturing is
    // available.
    ASSERT_TRUE(vx::engine().caps.multitexture);
    const GLuint texture = makeTexture(1, 1, {kWhite});
    // Turns multitexturing on through the engine, which is the situation Begin2D has to clean up.
    ActivateMultitexturingLayer(1);
    SetTexture(texture);
    Begin2D();
    End2D();
    // The enable flag and the binding belong to the active unit, so unit 1 must be selected before
    // they are read.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    // Without the flag the units are left as they are.
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is set up with direct OpenGL calls this time, and the engine's flag is cleared below,
    // so Begin2D has no reason to touch it.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    vx::engine().run.multitexturingActive = false;
    Begin2D();
    End2D();
    glActiveTexture(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    // Nothing else in the test switches unit 1 off again, and left on it would affect later
    // drawing.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(Draw2DStateTest, TexturedCallsLeaveBlendingOffAndTextureZero) {
    const GLuint texture = makeTexture(1, 1, {kWhite});
    Begin2D();
    // The additive flag is set on purpose: the call must change the blend function and then put
    // the alpha blend back.
    DrawTexture2D(texture, 10, 10, 20, 20, 0, 128, 0xFFFFFF, 1, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    expectBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The texel-rectangle renderer keeps the blend function it finds.
    glBlendFunc(GL_ONE, GL_ONE);
    DrawTexture2D_Split(texture, 10, 10, 1, 1, 0, 255, 0xFFFFFF, 0, 0, 1, 1, 1.0f, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    expectBlendFunc(GL_ONE, GL_ONE);
    End2D();
}

TEST_F(Draw2DStateTest, SkippedTexturedCallsChangeNothing) {
    const GLuint texture = makeTexture(1, 1, {kWhite});
    // Each entry fails a different early test. The first has x + w = 0, and the split one starts
    // at y 300 and is only 4 pixels high, below the 256-pixel screen.
    const std::vector<std::pair<std::string, std::function<void()>>> skipped = {
        {"off screen", [&] { DrawTexture2D(texture, -64, 10, 64, 64, 0, 255, 0xFFFFFF, 1, 0, 0); }},
        {"frame 0", [&] { DrawSprite2D(texture, 10, 10, 64, 64, 4, 2, 0, 0, 255, 0xFFFFFF, 1, 0, 0); }},
        {"split off screen", [&] { DrawTexture2D_Split(texture, 10, 300, 1, 1, 0, 255, 0xFFFFFF, 0, 0, 4, 4, 1, 0, 0); }},
        {"no tiles per row", [&] { DrawSprite2D_Tile(texture, 10, 10, 4, 4, 1, 1, 0, 0, 1, 0, 255, 0xFFFFFF, 1, 0, 0); }},
    };
    Begin2D();
    for (const auto& [name, draw] : skipped) {
        SCOPED_TRACE(name);
        // These three settings are the opposite of what a textured call leaves behind, so a call
        // that got as far as drawing would show. They are set again for each entry so that one
        // failure does not carry over to the next.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, texture);
        draw();
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        expectBlendFunc(GL_ONE, GL_ONE);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    End2D();
}

TEST_F(Draw2DStateTest, UntexturedCallsLeaveTexturingOnAndBlendingOff) {
    const TVxPoint2D triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    const TVxVertex2D coloured[] = {{1, 1, 0xFF, 255, {}}, {9, 1, 0xFF, 255, {}}, {1, 9, 0xFF, 255, {}}};
    // One call of each untextured kind, since all are held to the same promise about the state
    // they leave.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"point", [] { PutPoint2D(5, 5, 0xFFFFFF, 100); }},
        {"line", [] { DrawLine2D(1, 1, 9, 9, 0xFFFFFF, 255, 1.0, 1); }},
        {"colour line", [] { DrawColorLine2D(1, 1, 9, 9, 0xFF, 0xFF00, 7, 1.0, 0); }},
        {"rectangle", [] { DrawRectangle2D(1, 1, 5, 5, 0xFFFFFF, 10, 0); }},
        {"vertex colour rectangle", [] { DrawRectangle2D_Fill_VertexColor(1, 1, 5, 5, 1, 2, 3, 4, 1, 2, 3, 4); }},
        {"polygon", [&] { DrawPolygon2D(triangle, 2, 0xFFFFFF, 255); }},
        {"vertex colour polygon", [&] { DrawPolygon2D_VertexColor(coloured, 2); }},
        {"circle", [] { DrawCircle2D(20, 20, 5, 0xFFFFFF, 3); }},
        {"filled circle", [] { DrawCircle2D_Fill(20, 20, 5, 0xFFFFFF, 3); }},
        {"arc", [] { DrawCircleArc2D(20, 20, 5, 0, 100, 0xFFFFFF, 3); }},
        {"ellipse", [] { DrawEllipse2D(20, 20, 5, 3, 8, 0xFFFFFF, 255); }},
        {"filled ellipse", [] { DrawEllipse2D_Fill(20, 20, 5, 3, 0xFFFFFF, 3); }},
    };
    Begin2D();
    for (const auto& [name, draw] : calls) {
        SCOPED_TRACE(name);
        // Texturing is switched off first, so finding it on afterwards proves that the call itself
        // enabled it.
        glDisable(GL_TEXTURE_2D);
        draw();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
        // The 2 is the matrix Begin2D pushed. A call that pushes one of its own must pop it again.
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
    }
    End2D();
}

// Width and hint are read after End2D, which shows that both outlive the 2D part; code that draws
// lines later must set its own width.
TEST_F(Draw2DStateTest, LineWidthIsKeptAndSmoothLinesAskForNicest) {
    Begin2D();
    DrawLine2D(1, 1, 50, 50, 0xFFFFFF, 255, 3.0, 1);
    End2D();
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
}

// Window y of a screen y: the 2D layer's y runs downwards.
float windowY(float screenY) { return 256.0f - screenY; }

TEST_F(Draw2DStateTest, SpriteCellCornersInDrawingOrder) {
    const GLuint sheet = makeTexture(4, 2, std::vector<Rgba>(8, kWhite));
    Begin2D();
    // Feedback returns the vertices as OpenGL transformed them, in window coordinates with y
    // upwards.
    const std::vector<FeedbackPrimitive> prims =
        feedback([&] { DrawSprite2D_Simple(sheet, 10, 20, 64, 32, 4, 2, 6, 0, 0); });
    End2D();
    // Without this an empty result would skip the loops below and check nothing.
    ASSERT_FALSE(prims.empty());
    // Frame 6 of 4 x 2 is s 0.25 to 0.5, t 0.5 to 1; t0 belongs to the top edge.
    int corners = 0;
    for (const FeedbackPrimitive& p : prims) {
        for (const FeedbackVertex& v : p.vertices) {
            // The driver may return the quad whole or as triangles, so a vertex is recognised by
            // its position, not by its index. The small margin covers rounding in the transformed
            // coordinates.
            const bool left = std::fabs(v.x - 10) < 1e-3, top = std::fabs(v.y - windowY(20)) < 1e-3;
            EXPECT_FLOAT_EQ(v.tex[0], left ? 0.25f : 0.5f);
            EXPECT_FLOAT_EQ(v.tex[1], top ? 0.5f : 1.0f);
            ++corners;
        }
    }
    // Four vertices for a whole quad, six if it arrives as two triangles.
    EXPECT_GE(corners, 4);
}

TEST_F(Draw2DStateTest, RectangleOutlineTopEdgeRunsOnePixelPast) {
    Begin2D();
    const std::vector<FeedbackPrimitive> prims = feedback([] { DrawRectangle2D(10, 10, 5, 5, 0xFFFFFF, 255, 0); });
    End2D();
    // ASSERT rather than EXPECT, because the loop below indexes four primitives.
    ASSERT_EQ(prims.size(), 4u);
    // The start and end of each edge in screen pixels: top, right, bottom, left. The top edge ends
    // at x 16, one past the corner at 15 where the right edge begins.
    const float expected[4][4] = {{10, 10, 16, 10}, {15, 10, 15, 15}, {15, 15, 10, 15}, {10, 15, 10, 10}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(prims[i].vertices.size(), 2u);
        EXPECT_FLOAT_EQ(prims[i].vertices[0].x, expected[i][0]);
        EXPECT_FLOAT_EQ(prims[i].vertices[0].y, windowY(expected[i][1]));
        EXPECT_FLOAT_EQ(prims[i].vertices[1].x, expected[i][2]);
        EXPECT_FLOAT_EQ(prims[i].vertices[1].y, windowY(expected[i][3]));
    }
}

TEST_F(Draw2DStateTest, DottedCircleSendsOnlyPointsInsideTheScreen) {
    Begin2D();
    // Centred at (5, 5) with radius 10, the circle crosses the left and top borders of the screen.
    const std::vector<FeedbackPrimitive> clipped = feedback([] { DrawCircle2D(5, 5, 10, 0xFFFFFF, 255); });
    const std::vector<FeedbackPrimitive> whole = feedback([] { DrawCircle2D(128, 128, 10, 0xFFFFFF, 255); });
    End2D();
    // About one point per pixel of circumference: 2 pi 10 is 62.8.
    EXPECT_EQ(whole.size(), 63u);
    ASSERT_FALSE(clipped.empty());
    EXPECT_LT(clipped.size(), whole.size());
    for (const FeedbackPrimitive& p : clipped) {
        ASSERT_EQ(p.token, static_cast<GLenum>(GL_POINT_TOKEN));
        EXPECT_GT(p.vertices[0].x, 0.0f);
        // Turns the window y back into a screen y, so both checks read as greater than 0.
        EXPECT_GT(256.0f - p.vertices[0].y, 0.0f);
    }
}

TEST_F(Draw2DStateTest, DottedCircleDrawsItsPointsAndRefusesEndlessRadii) {
    Begin2D();
    DrawCircle2D(128, 128, 30, 0xFFFFFF, 255);
    // The circumference would be about 125,664 points, more than 65,535.
    DrawCircle2D(128, 128, 20000, 0xFFFFFF, 255);  // beyond its 16-bit count: nothing
    End2D();
    EXPECT_TRUE(pixelIs(128, 128, kBlack));
    const int lit = litPixels(0, 0, 256, 256);
    // About one pixel per point of the circumference (2 pi 30 = 188), none inside.
    EXPECT_GT(lit, 150);
    EXPECT_LT(lit, 200);
    // The corners of this 40-pixel square are about 28 pixels from the centre, just inside the
    // radius of 30, so it must be empty.
    EXPECT_EQ(litPixels(108, 108, 40, 40), 0);
}

TEST_F(Draw2DStateTest, ArcThroughAngleZeroDrawsTheRightHandQuarter) {
    Begin2D();
    // Angles run in 256 steps per turn: 224 is 315 degrees and 32 is 45. The start is larger than
    // the end, so the arc has to wrap through 0.
    DrawCircleArc2D(128, 128, 40, 224, 32, 0xFFFFFF, 255);
    End2D();
    // Around (168, 128), from 45 degrees below to 45 degrees above the x axis.
    EXPECT_GT(litPixels(164, 124, 8, 8), 0);
    // The arc ends at x = 128 + 40 cos 45 = 156 and about 28 pixels above and below the centre, so
    // these two boxes each hold one end.
    EXPECT_GT(litPixels(150, 96, 15, 10), 0);
    EXPECT_GT(litPixels(150, 150, 15, 10), 0);
    EXPECT_EQ(litPixels(0, 0, 152, 256), 0);  // nothing left of 45 degrees
}

TEST_F(Draw2DStateTest, EllipseOutlineIsClosedSmoothLines) {
    Begin2D();
    const std::vector<FeedbackPrimitive> prims = feedback([] { DrawEllipse2D(100, 100, 40, 20, 16, 0xFFFFFF, 255); });
    End2D();
    // One line for each of the 16 segments asked for.
    ASSERT_EQ(prims.size(), 16u);
    EXPECT_FLOAT_EQ(prims.front().vertices[0].x, 140.0f);
    // The last line ends where the first began, at 100 + 40 = 140, which closes the outline.
    EXPECT_FLOAT_EQ(prims.back().vertices[1].x, 140.0f);
    EXPECT_FLOAT_EQ(prims.back().vertices[1].y, windowY(100));
    EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
}

TEST_F(Draw2DStateTest, LogoSitsInTheBottomRightCornerAtItsAlpha) {
    const GLuint logo = makeTexture(1, 1, {kWhite});
    // Called without Begin2D: the hook enters and leaves the 2D state itself, as the depth test
    // and the stack depth below confirm.
    vx::hooks::drawLogo(logo, 200);
    // White at alpha 200 over black gives 200 in each channel. The logo fills the quarter from 128
    // to 255, so 127 is still black.
    EXPECT_TRUE(pixelIs(128, 128, Rgba{200, 200, 200, 255}));
    EXPECT_TRUE(pixelIs(255, 255, Rgba{200, 200, 200, 255}));
    EXPECT_TRUE(pixelIs(127, 200, kBlack));
    EXPECT_TRUE(pixelIs(200, 127, kBlack));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);

    // No logo texture: nothing is drawn and the 2D state is never entered.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    // Begin2D would replace this blend function and End2D would not bring it back, so finding it
    // unchanged shows that neither ran.
    glBlendFunc(GL_ONE, GL_ONE);
    vx::hooks::drawLogo(0, 200);
    EXPECT_EQ(litPixels(0, 0, 256, 256), 0);
    expectBlendFunc(GL_ONE, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace

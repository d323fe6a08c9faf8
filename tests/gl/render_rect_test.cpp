/*
 * Checks that updateRenderRect turns a width and height into the GL viewport, the recorded size
 * and a perspective projection, by reading the matrices back from the context.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "test_support/gl_context.h"

namespace {

using vx::test::GLTest;

class RenderRectTest : public GLTest {
protected:
    void TearDown() override {
        // Leaves the usual square view behind after the odd sizes used here.
        vx::updateRenderRect(256, 256);
        GLTest::TearDown();
    }
};

TEST_F(RenderRectTest, ZeroHeightBecomesOneAndAspectIsWidth) {
    // The height is the divisor of the aspect, so 0 is raised to 1 and the aspect becomes 640 / 1.
    vx::updateRenderRect(640, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_EQ(vx::engine().run.viewportWidth, 640);
    EXPECT_EQ(vx::engine().run.viewportHeight, 1);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // gluPerspective: m[0] = f / aspect, m[5] = f, f = cot(fov / 2).
    const float f = 1.0f / std::tan(45.0f * 3.14159265f / 360.0f);
    EXPECT_NEAR(projection[5], f, 1e-4);
    EXPECT_NEAR(projection[0], f / 640.0f, 1e-6);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(RenderRectTest, UsesCurrentViewAngleAndPlanes) {
    vx::Settings& s = vx::engine().settings;
    const vx::Settings saved = s;
    s.viewAngle = 90.0f;
    s.zNear = 1.0f;
    s.zFar = 3.0f;
    vx::updateRenderRect(200, 100);
    // Put back before any check; the matrix is already built by now.
    s = saved;
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0f, 1e-5);                 // cot(45 degrees)
    EXPECT_NEAR(m[0], 0.5f, 1e-5);                 // aspect 2
    // With planes 1 and 3 this is 4 / -2 = -2, and m[14] is 6 / -2 = -3.
    EXPECT_NEAR(m[10], (3.0f + 1.0f) / (1.0f - 3.0f), 1e-5);
    EXPECT_NEAR(m[14], 2 * 3.0f * 1.0f / (1.0f - 3.0f), 1e-5);
}

}  // namespace

// The frustum exports on the real context: the planes come from the
// projection and modelview matrices OpenGL holds at the call, and the
// tests answer 1 or 0.
#include <gtest/gtest.h>

#include "core/context.h"
#include "core/gl.h"
#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace vx::test {
namespace {

class FrustumExports : public DrawingTest {
protected:
    void TearDown() override {
        engine().run.frustumValid = false;
        DrawingTest::TearDown();
    }
};

TEST_F(FrustumExports, PlanesComeFromTheCurrentMatrices) {
    // Identity matrices: the unit cube, whose right plane is x = 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    engine().run.frustumValid = false;
    CalculateFrustum();
    EXPECT_TRUE(engine().run.frustumValid);
    EXPECT_EQ(IsPointInFrustum(0, 0, 0), 1);
    EXPECT_EQ(IsPointInFrustum(1, 0, 0), 0) << "on the right plane";
    EXPECT_EQ(IsSphereInFrustum(3, 0, 0, 3), 1);
    EXPECT_EQ(IsSphereInFrustum(3, 0, 0, 2), 0) << "touching from outside";
    EXPECT_EQ(IsBoxInFrustum(0, 0, 0, 10, 10, 10), 1);
    EXPECT_EQ(IsBoxInFrustum(2, 0, 0, 1, 1, 1), 0);

    // A wide projection and a view moved by 5 in x: the volume covers x from 3 to 7.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-5, 0, 0);
    CalculateFrustum();
    struct Case { float x, y; vx_bool inside; };
    const Case points[] = {{5, 0, 1}, {3.1f, 0.9f, 1}, {2.9f, 0, 0}, {7.1f, 0, 0}, {5, 1.1f, 0}, {0, 0, 0}};
    for (const Case& c : points) EXPECT_EQ(IsPointInFrustum(c.x, c.y, 0), c.inside) << c.x << "," << c.y;
    // Sphere: 1 unit beyond the left plane x = 3.
    EXPECT_EQ(IsSphereInFrustum(2, 0, 0, 1.5f), 1);
    EXPECT_EQ(IsSphereInFrustum(2, 0, 0, 0.5f), 0);
    // Box: half-size 0.5 around x = 2.6 reaches 3.1; around 2.4 only 2.9.
    EXPECT_EQ(IsBoxInFrustum(2.6f, 0, 0, 0.5f, 0.5f, 0.5f), 1);
    EXPECT_EQ(IsBoxInFrustum(2.4f, 0, 0, 0.5f, 0.5f, 0.5f), 0);
    // Depth: the ortho volume runs from z = -10 to 10 (near at z = 10 in view terms).
    EXPECT_EQ(IsPointInFrustum(5, 0, 9.9f), 1);
    EXPECT_EQ(IsPointInFrustum(5, 0, -10.1f), 0);
    EXPECT_EQ(IsPointInFrustum(5, 0, 10.1f), 0);

    // The planes stay until the next calculation, whatever OpenGL holds now.
    glLoadIdentity();
    EXPECT_EQ(IsPointInFrustum(5, 0, 0), 1);
    EXPECT_EQ(IsPointInFrustum(0, 0, 0), 0);
}

}  // namespace
}  // namespace vx::test

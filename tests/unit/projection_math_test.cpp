// The arithmetic of shadow maps, projectors, the clip plane and the screen
// conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "effects/projection_math.h"

namespace {

TEST(ProjectionMath, MultiplyIsColumnMajor) {
    // A translation by (1, 2, 3) after a scale by 2: points scale first.
    const vx::Mat4f translate{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    // In column-major order elements 12 to 14 hold the translation, so the product's m[12] and
    // m[13] show directly whether the offset was scaled.
    const vx::Mat4f scale{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const vx::Mat4f m = vx::multiply(translate, scale);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[12], 1);
    EXPECT_EQ(m[13], 2);
    // With the operands swapped the offset is applied first and then doubled, so 1 becomes 2 and 3
    // becomes 6.
    const vx::Mat4f n = vx::multiply(scale, translate);
    EXPECT_EQ(n[12], 2);
    EXPECT_EQ(n[14], 6);
}

TEST(ProjectionMath, BiasMapsClipCubeToUnitCube) {
    // Two identity matrices leave only the bias in the rows: each of x, y and z is halved and
    // moved up by 0.5, so -1 gives 0 and 1 gives 1.
    const auto rows = vx::textureProjectionRows(
        vx::Mat4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, vx::Mat4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    auto apply = [&](int r, float x, float y, float z) {
        return rows[r][0] * x + rows[r][1] * y + rows[r][2] * z + rows[r][3];
    };
    EXPECT_FLOAT_EQ(apply(0, -1, -1, -1), 0.0f);
    EXPECT_FLOAT_EQ(apply(1, 1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(apply(2, 0, 0, 0), 0.5f);
    // The fourth row has to ignore the point here, because a w other than 1 would rescale the
    // coordinates when they are divided by it.
    EXPECT_FLOAT_EQ(apply(3, 5, 6, 7), 1.0f);
}

TEST(ProjectionMath, ClipPlaneFacesTheTarget) {
    struct Case {
        std::array<float, 3> point, target;
        std::array<double, 4> plane;
    };
    // The first three numbers are the unit direction from point to target, the fourth is minus its
    // dot product with the point. In the last case (3, 4, 0) / 5 gives (0.6, 0.8, 0), and -(0.6 +
    // 0.8) gives -1.4.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 1, 0}},
        {{0, 0, 2}, {0, 0, -3}, {0, 0, -1, 2}},
        {{1, 1, 0}, {4, 5, 0}, {0.6, 0.8, 0, -1.4}},
    };
    for (const Case& c : cases) {
        const auto plane = vx::clipPlaneFacing(c.point, c.target);
        ASSERT_TRUE(plane);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR((*plane)[i], c.plane[i], 1e-12) << i;
    }
    // Coinciding points leave a direction of length zero, which cannot be normalised, so there is
    // no plane.
    EXPECT_FALSE(vx::clipPlaneFacing({1, 2, 3}, {1, 2, 3}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to everything, so a check for zero length alone would let this one
    // through.
    EXPECT_FALSE(vx::clipPlaneFacing({0, 0, 0}, {nan, 0, 0}));
}

TEST(ProjectionMath, WindowToScreenFlipsAndRounds) {
    EXPECT_EQ(vx::windowToScreen(400.0, 300.0, 600), (std::array<int32_t, 2>{400, 299}));
    // 1.5 rounds to 2 and 600 - 2 - 1 is 597; rounding the flipped 597.5 would give 598.
    EXPECT_EQ(vx::windowToScreen(0.5, 1.5, 600), (std::array<int32_t, 2>{0, 597})) << "ties to even";
    EXPECT_EQ(vx::windowToScreen(10.6, -0.4, 100), (std::array<int32_t, 2>{11, 99}));
    const auto far = vx::windowToScreen(1e30, std::numeric_limits<double>::quiet_NaN(), 600);
    // Too large a value and NaN both end as INT32_MIN, and the flip must not shift that result in
    // y.
    EXPECT_EQ(far[0], INT32_MIN);
    EXPECT_EQ(far[1], INT32_MIN);
}

TEST(ProjectionMath, DepthProbeFlipsRowsInSixtyFourBits) {
    // A viewport wider than tall: the flip counts from its height (160), not its width.
    const std::array<int32_t, 4> viewport{0, 0, 256, 160};
    struct Case {
        int32_t x, y;
        float windowY;
        bool inside;
        int32_t readY;
    };
    const Case cases[] = {
        {0, 0, 159.0f, true, 159},
        {255, 159, 0.0f, true, 0},
        {30, 59, 100.0f, true, 100},
        {30, 160, -1.0f, false, 0},
        {30, -1, 160.0f, false, 0},
        {256, 59, 100.0f, false, 0},
        {-1, 59, 100.0f, false, 0},
        // 160 - INT_MIN - 1 and 160 - INT_MAX - 1 have no 32-bit integer.
        {30, INT32_MIN, float(2147483807.0), false, 0},
        {30, INT32_MAX, float(-2147483488.0), false, 0},
        {INT32_MIN, 59, 100.0f, false, 0},
        {INT32_MAX, 59, 100.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const vx::DepthProbe probe = vx::depthProbe(c.x, c.y, viewport);
        // Exact comparison works: small rows are exact in a float, and the two huge ones are
        // rounded by the same conversion in the table.
        EXPECT_EQ(probe.windowY, c.windowY);
        EXPECT_EQ(probe.inside, c.inside);
        // For a probe outside, the table's readY is only a filler.
        if (c.inside) {
            EXPECT_EQ(probe.readY, c.readY);
        }
    }
    // A viewport that does not start at the window's corner.
    const vx::DepthProbe offset = vx::depthProbe(10, 0, {8, 4, 16, 16});
    // The flip uses the height alone, 16 - 0 - 1 = 15, while the inside test also counts the
    // origin: rows 4 to 19 and columns 8 to 23.
    EXPECT_EQ(offset.windowY, 15.0f);
    EXPECT_TRUE(offset.inside);
    EXPECT_FALSE(vx::depthProbe(7, 0, {8, 4, 16, 16}).inside);
    EXPECT_FALSE(vx::depthProbe(10, 13, {8, 4, 16, 16}).inside) << "row 2, below the viewport";
}

}  // namespace

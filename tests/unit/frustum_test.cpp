// The frustum's planes from given matrices, and its three tests.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/frustum.h"

namespace vx {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Frustum identityFrustum() {
    Frustum f;
    f.calculate(kIdentity, kIdentity);
    return f;
}

TEST(Frustum, IdentityMatricesGiveTheUnitCubeInPlaneOrder) {
    const Frustum f = identityFrustum();
    // right, left, bottom, top, far, near: each a unit normal pointing inwards at distance 1.
    const Frustum::Plane expected[6] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                        {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(f.planes()[size_t(i)][size_t(k)], expected[i][k]) << i << k;
    EXPECT_TRUE(f.pointInside(0, 0, 0));
    EXPECT_FALSE(f.pointInside(1, 0, 0));  // on the right plane
    EXPECT_TRUE(f.pointInside(0.99f, -0.99f, 0.5f));
}

TEST(Frustum, PlanesAreNormalisedSoTestsUseDistances) {
    // A scaled projection: x' = 2x, so the right plane is x = 0.5.
    const float projection[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Frustum f;
    f.calculate(projection, kIdentity);
    const Frustum::Plane& right = f.planes()[Frustum::Right];
    EXPECT_FLOAT_EQ(std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]), 1.0f);
    EXPECT_FLOAT_EQ(right[3], 0.5f);
    // A sphere whose centre is 2 units outside the right plane.
    EXPECT_TRUE(f.sphereInside(2.5f, 0, 0, 3));
    EXPECT_FALSE(f.sphereInside(2.5f, 0, 0, 2));  // touching from outside counts as outside
}

TEST(Frustum, ModelviewMovesTheVolume) {
    // Translate the world by -5 in x: the volume covers x in (4, 6).
    const float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 0, 0, 1};
    Frustum f;
    f.calculate(kIdentity, modelview);
    EXPECT_TRUE(f.pointInside(5, 0, 0));
    EXPECT_FALSE(f.pointInside(0, 0, 0));
}

TEST(Frustum, Boxes) {
    const Frustum f = identityFrustum();
    struct Case { float x, y, z, sx, sy, sz; bool inside; const char* what; };
    const Case cases[] = {
        {0, 0, 0, 10, 10, 10, true, "contains the whole frustum"},
        {3, 0, 0, 1, 1, 1, false, "wholly beyond the right plane"},
        {2, 0, 0, 1, 1, 1, false, "touching the right plane from outside"},
        {1.5f, 0, 0, 1, 1, 1, true, "straddling the right plane"},
        {3, 3, 0, 2.5f, 2.5f, 1, true, "overlapping a corner of the volume"},
        {0, 0, -5, 1, 1, 1, false, "behind the near plane"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.boxInside(c.x, c.y, c.z, c.sx, c.sy, c.sz), c.inside) << c.what;
}

// Turned 45 degrees about z the volume is a diamond reaching x = sqrt(2).
// A box beyond that corner is outside, but each plane still has a corner
// of it on its inner side, so it counts as inside; one further out lies
// wholly behind the right plane.
TEST(Frustum, BoxesNearACornerOfTheVolume) {
    const float c = std::sqrt(0.5f);
    const float turned[16] = {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Frustum f;
    f.calculate(kIdentity, turned);
    ASSERT_TRUE(f.pointInside(1.4f, 0, 0));
    ASSERT_FALSE(f.pointInside(1.42f, 0, 0));
    struct Case { float x, y, z, sx, sy, sz; bool inside; const char* what; };
    const Case cases[] = {
        {1.75f, 0, 0, 0.25f, 1, 0.5f, true, "beyond the corner, behind no single plane"},
        {1.75f, 0, 0, 0.25f, 0.1f, 0.5f, true, "a thin one beyond the corner"},
        {2.5f, 0, 0, 0.25f, 0.1f, 0.5f, false, "wholly behind the right plane"},
        {1.75f, 1.75f, 0, 0.25f, 0.25f, 0.5f, false, "beyond an edge, wholly behind the top plane"},
        {1.6f, 0, 0, 0.25f, 0.25f, 2, true, "over the corner and through near and far"},
    };
    for (const Case& k : cases) EXPECT_EQ(f.boxInside(k.x, k.y, k.z, k.sx, k.sy, k.sz), k.inside) << k.what;
    // Points take the exact volume: the box centres beyond the corner are outside.
    EXPECT_FALSE(f.pointInside(1.75f, 0, 0));
}

// A box that reaches over one slanted plane with a single corner counts as
// inside, whichever of its eight corners that is: here the (+x, -y) corner
// over the upper left plane of a volume turned about z, and the (+x, -z)
// corner over the far plane of one turned about y.
TEST(Frustum, EachOfABoxsCornersCanKeepItInside) {
    const float c = std::sqrt(0.5f);
    const float aboutZ[16] = {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float aboutY[16] = {c, 0, -c, 0, 0, 1, 0, 0, c, 0, c, 0, 0, 0, 0, 1};
    struct Case { const float* modelview; float x, y, z; bool inside; const char* what; };
    const Case cases[] = {
        {aboutZ, -0.9f, 0.9f, 0, true, "the (+x, -y) corner over the upper left plane"},
        {aboutZ, -1.1f, 1.1f, 0, false, "no corner over it"},
        {aboutY, -0.9f, 0, 0.9f, true, "the (+x, -z) corner over the far plane"},
        {aboutY, -1.1f, 0, 1.1f, false, "no corner over it"},
    };
    for (const Case& k : cases) {
        Frustum f;
        f.calculate(kIdentity, k.modelview);
        EXPECT_EQ(f.boxInside(k.x, k.y, k.z, 0.25f, 0.25f, 0.25f), k.inside) << k.what;
    }
}

TEST(Frustum, BeforeAnyCalculationPointsAndBoxesAreOutsideAndSpheresInside) {
    const Frustum f;
    EXPECT_FALSE(f.pointInside(0, 0, 0));
    EXPECT_FALSE(f.boxInside(0, 0, 0, 1, 1, 1));
    EXPECT_TRUE(f.sphereInside(0, 0, 0, 1));
}

}  // namespace
}  // namespace vx

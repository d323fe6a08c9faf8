#include "scene/draw3d_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::SheetCell;

void expectCell(const SheetCell& c, float s0, float t0, float s1, float t1) {
    EXPECT_FLOAT_EQ(c.s0, s0);
    EXPECT_FLOAT_EQ(c.t0, t0);
    EXPECT_FLOAT_EQ(c.s1, s1);
    EXPECT_FLOAT_EQ(c.t1, t1);
}

TEST(SpriteSheetCellTest, FramesCountFromOneRowByRow) {
    expectCell(*vx::spriteSheetCell(4, 2, 5), 0.0f, 0.5f, 0.25f, 1.0f);   // column 0, row 1
    expectCell(*vx::spriteSheetCell(4, 2, 4), 0.75f, 0.0f, 1.0f, 0.5f);   // column 3, row 0
    expectCell(*vx::spriteSheetCell(0, 0, 1), 0.0f, 0.0f, 1.0f, 1.0f);    // 0 counts as 1
    // Column and row keep 8 bits: row 257 is row 1.
    expectCell(*vx::spriteSheetCell(1, 4, 258), 0.0f, 0.25f, 1.0f, 0.5f);
    EXPECT_FALSE(vx::spriteSheetCell(4, 2, 0));
    EXPECT_FALSE(vx::spriteSheetCell(4, 2, -3));
    EXPECT_FALSE(vx::spriteSheetCell(-4, 2, 1));
    EXPECT_FALSE(vx::spriteSheetCell(4, -2, 1));
}

TEST(LayerTexCoordTest, OffsetThenMultiplier) {
    vx::TTexCoordLayer layer;
    vx::TexCoord2f c = vx::layerTexCoord(layer, 0.3f, 0.7f);
    EXPECT_FLOAT_EQ(c.s, 0.3f);
    EXPECT_FLOAT_EQ(c.t, 0.7f);
    layer.offsetU = 0.5f;
    layer.multiU = 2.0f;
    layer.multiV = 2.0f;
    c = vx::layerTexCoord(layer, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.s, 2.0f);
    EXPECT_FLOAT_EQ(c.t, 1.0f);
}

TEST(ColorTest, LowByteIsRed) {
    EXPECT_EQ(vx::colorRed(0xFF332211u), 0x11);
    EXPECT_EQ(vx::colorGreen(0xFF332211u), 0x22);
    EXPECT_EQ(vx::colorBlue(0xFF332211u), 0x33);
    const std::array<float, 4> f = vx::colorFloats(0x0000FFu, 0.5f);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 0.5f);
}

double dot(const vx::Vec3f& a, const double b[3]) { return a.x * b[0] + a.y * b[1] + a.z * b[2]; }

TEST(BillboardTest, CornersLieAcrossTheViewInDrawingOrder) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<vx::Vec3f, 4> flat = vx::billboardCorners(identity, 2.0f, 4.0f);
    // (-1,-1,0)/sqrt(2) scaled by (2, 4, 2) / 1.41: 0.3 % beyond half the size.
    const float half = 1.0f / 1.41f / std::sqrt(2.0f);
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(flat[i].x, signs[i][0] * 2 * half, 1e-6);
        EXPECT_NEAR(flat[i].y, signs[i][1] * 4 * half, 1e-6);
        EXPECT_NEAR(flat[i].z, 0.0f, 1e-6);
    }
    EXPECT_NEAR(flat[1].x - flat[0].x, 2.0 * 1.003, 1e-3);

    // Turned 90 degrees about y (column-major): the camera looks along world x,
    // so the quad spans world z and y and has no extent along x.
    const double turned[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    const std::array<vx::Vec3f, 4> corners = vx::billboardCorners(turned, 2.0f, 2.0f);
    const double forward[3] = {turned[2], turned[6], turned[10]};
    for (const vx::Vec3f& c : corners) {
        EXPECT_NEAR(dot(c, forward), 0.0, 1e-6);
        EXPECT_NEAR(c.x, 0.0f, 1e-6);
        EXPECT_NEAR(std::fabs(c.z), 2 * half, 1e-6);
    }
    // The right vector is world -z here: the first corner (-R - U) lies towards +z.
    EXPECT_GT(corners[0].z, 0.0f);
    EXPECT_LT(corners[1].z, 0.0f);
}

TEST(SphereMeshTest, BandsFromSouthToNorthPole) {
    const vx::SphereMesh mesh = vx::buildSphereMesh(48, 1.0f, {});
    ASSERT_FALSE(mesh.singlePoint);
    ASSERT_EQ(mesh.strips.size(), 24u);
    for (const auto& strip : mesh.strips) {
        ASSERT_EQ(strip.size(), 98u);
        for (const vx::SphereVertex& v : strip) {
            EXPECT_NEAR(std::hypot(v.normal.x, v.normal.y, v.normal.z), 1.0, 1e-6);
            EXPECT_FLOAT_EQ(v.position.y, v.normal.y);
        }
    }
    // The first band starts at the south pole (its second vertex), the last
    // reaches the north pole (its first).
    EXPECT_NEAR(mesh.strips.front()[1].position.y, -1.0f, 1e-6);
    EXPECT_FLOAT_EQ(mesh.strips.front()[1].tex.t, 0.0f);
    EXPECT_NEAR(mesh.strips.back()[0].position.y, 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(mesh.strips.back()[0].tex.t, 1.0f);
    // s runs from 1 to 0 around; phi = 90 degrees is +z at s = 0.75.
    const auto& equator = mesh.strips[12];
    EXPECT_FLOAT_EQ(equator.front().tex.s, 1.0f);
    EXPECT_FLOAT_EQ(equator.back().tex.s, 0.0f);
    EXPECT_FLOAT_EQ(equator[2 * 12 + 1].tex.s, 0.75f);
    EXPECT_NEAR(equator[2 * 12 + 1].position.z, 1.0f, 1e-6);
}

TEST(SphereMeshTest, ParametersAreMadeSafe) {
    const vx::SphereMesh moved = vx::buildSphereMesh(-8, -2.0f, {1, 2, 3});
    ASSERT_EQ(moved.strips.size(), 4u);
    const vx::SphereVertex& v = moved.strips[0][0];
    EXPECT_NEAR(v.position.x, 1 + 2 * v.normal.x, 1e-5);
    EXPECT_NEAR(v.position.z, 3 + 2 * v.normal.z, 1e-5);
    EXPECT_TRUE(vx::buildSphereMesh(3, 1.0f, {}).singlePoint);
    const vx::SphereMesh point = vx::buildSphereMesh(48, 0.0f, {4, 5, 6});
    EXPECT_TRUE(point.singlePoint);
    EXPECT_TRUE(point.strips.empty());
    EXPECT_FLOAT_EQ(point.centre.y, 5.0f);
}

}  // namespace

#include "resources/draw2d_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using vx::Point2D;
using vx::TexRect;

void expectRect(const TexRect& r, float s0, float t0, float s1, float t1) {
    EXPECT_FLOAT_EQ(r.s0, s0);
    EXPECT_FLOAT_EQ(r.t0, t0);
    EXPECT_FLOAT_EQ(r.s1, s1);
    EXPECT_FLOAT_EQ(r.t1, t1);
}

TEST(VisibleAreaTest, RectangleMustReachIntoTheScreen) {
    struct Case {
        int64_t x, y, w, h;
        bool visible;
    };
    const Case cases[] = {
        {-64, 10, 64, 64, false},  // ends exactly at the left edge
        {-63, 10, 64, 64, true},
        {10, -64, 64, 64, false},
        {10, -63, 64, 64, true},
        {255, 10, 64, 64, true},  // starts on the last column
        {256, 10, 64, 64, false},
        {10, 256, 64, 64, false},
        {10, 10, 0, 64, true},  // an empty width still passes while x + w is beyond 0
        {-10, 10, 0, 64, false},
        {0x7FFFFFFF, 0, 0x7FFFFFFF, 1, false},  // sums beyond 32 bits do not wrap
        {-0x7FFFFFFF, 0, 0x7FFFFFFF, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(vx::isOnScreen(c.x, c.y, c.w, c.h, 256, 256), c.visible);
    }
    // A resolution read from a broken settings file (-1) is a very large unsigned screen.
    EXPECT_TRUE(vx::isOnScreen(100000, 0, 1, 1, static_cast<uint32_t>(-1), 256));
}

TEST(SpriteFrameRectTest, CellsWholeTextureAndUndefinedFrames) {
    // Frame 6 of a 4 x 2 sheet: column 1, row 1.
    expectRect(*vx::spriteFrameRect(6, 4, 2), 0.25f, 0.5f, 0.5f, 1.0f);
    expectRect(*vx::spriteFrameRect(1, 4, 2), 0.0f, 0.0f, 0.25f, 0.5f);
    expectRect(*vx::spriteFrameRect(8, 4, 2), 0.75f, 0.5f, 1.0f, 1.0f);
    // A sum of 3 always means the whole texture, whatever the parts.
    expectRect(*vx::spriteFrameRect(1, 1, 1), 0, 0, 1, 1);
    expectRect(*vx::spriteFrameRect(0, 2, 1), 0, 0, 1, 1);
    expectRect(*vx::spriteFrameRect(3, 0, 0), 0, 0, 1, 1);
    // Frame 0, no columns or no rows: no cell.
    EXPECT_FALSE(vx::spriteFrameRect(0, 4, 2));
    EXPECT_FALSE(vx::spriteFrameRect(2, 0, 4));
    EXPECT_FALSE(vx::spriteFrameRect(5, 2, 0));
    // Frames past the sheet run on downwards (the texture repeats there).
    expectRect(*vx::spriteFrameRect(9, 4, 2), 0.0f, 1.0f, 0.25f, 1.5f);
    // 1 / 3 is taken in single precision before the multiplication.
    const float third = 1.0f / 3.0f;
    expectRect(*vx::spriteFrameRect(3, 3, 3), 2 * third, 0.0f, 3 * third, third);
}

TEST(SpriteFrameRectTest, FlipsExchangeCorners) {
    const TexRect r{0.25f, 0.5f, 0.5f, 1.0f};
    expectRect(vx::flipped(r, true, false), 0.5f, 0.5f, 0.25f, 1.0f);
    expectRect(vx::flipped(r, false, true), 0.25f, 1.0f, 0.5f, 0.5f);
    expectRect(vx::flipped(r, true, true), 0.5f, 1.0f, 0.25f, 0.5f);
}

TEST(TileSourceRectTest, TilesCountRowByRow) {
    const vx::SourceRect r = *vx::tileSourceRect(6, 4, 16, 8);  // column 1, row 1
    EXPECT_EQ(r.x1, 16);
    EXPECT_EQ(r.y1, 8);
    EXPECT_EQ(r.x2, 32);
    EXPECT_EQ(r.y2, 16);
    EXPECT_FALSE(vx::tileSourceRect(1, 0, 16, 8));
    // Products beyond 32 bits stay exact.
    const vx::SourceRect far = *vx::tileSourceRect(0x7FFFFFFF, 1, 0x10000, 0x10000);
    EXPECT_EQ(far.y1, int64_t{0x7FFFFFFE} * 0x10000);
    const TexRect t = vx::sourceTexRect({16, 8, 32, 16}, 64, 32);
    expectRect(t, 0.25f, 0.25f, 0.5f, 0.5f);
}

std::vector<Point2D> circle(int32_t x, int32_t y, int32_t r, uint32_t w = 256, uint32_t h = 256) {
    std::vector<Point2D> points;
    vx::forEachCirclePoint(x, y, r, w, h, [&](Point2D p) { points.push_back(p); });
    return points;
}

TEST(DottedCircleTest, OnePointPerPixelOfCircumferenceOnTheCircle) {
    const std::vector<Point2D> points = circle(128, 128, 10);
    // n = 62.83...: points for i = 0 .. 62, the first at angle 0.
    ASSERT_EQ(points.size(), 63u);
    EXPECT_EQ(points.front(), (Point2D{138, 128}));
    // A quarter turn on is the top of the circle: y is smaller on screen.
    bool sawTop = false;
    for (const Point2D& p : points) {
        EXPECT_NEAR(std::hypot(double(p.x - 128), double(p.y - 128)), 10.0, 0.75);
        sawTop |= p == Point2D{128, 118};
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(circle(128, 128, -10).size(), points.size());
}

TEST(DottedCircleTest, PointsOnOrBeyondTheTopAndLeftEdgesAreDropped) {
    const std::vector<Point2D> clipped = circle(5, 5, 10);
    ASSERT_FALSE(clipped.empty());
    EXPECT_LT(clipped.size(), 63u);
    for (const Point2D& p : clipped) {
        EXPECT_GT(p.x, 0);
        EXPECT_GT(p.y, 0);
    }
    for (const Point2D& p : circle(250, 250, 10)) {
        EXPECT_LT(p.x, 256);
        EXPECT_LT(p.y, 256);
    }
}

TEST(DottedCircleTest, RadiusZeroAndRadiiBeyondTheCounterDrawNothing) {
    EXPECT_TRUE(circle(128, 128, 0).empty());
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    // 10430 still ends: 65533.6 pixels of circumference, points 0 to 65533.
    EXPECT_EQ(circle(20000, 20000, 10430, kHuge, kHuge).size(), 65534u);
    EXPECT_TRUE(circle(20000, 20000, 10431, kHuge, kHuge).empty());
    EXPECT_TRUE(circle(0, 0, std::numeric_limits<int32_t>::min(), kHuge, kHuge).empty());
}

struct Segment {
    Point2D from, to;
};

std::vector<Segment> arc(int32_t x, int32_t y, int32_t r, int32_t start, int32_t end) {
    std::vector<Segment> segments;
    vx::forEachArcSegment(x, y, r, start, end, 256, 256, [&](Point2D a, Point2D b) { segments.push_back({a, b}); });
    return segments;
}

TEST(ArcTest, EndBelowStartWrapsThroughAngleZero) {
    // 224 to 32 units: 315 to 45 degrees, the right-hand quarter.
    const std::vector<Segment> segments = arc(128, 128, 40, 224, 32);
    ASSERT_GT(segments.size(), 10u);
    // Starts below the centre on screen (315 degrees), ends above it.
    EXPECT_EQ(segments.front().from, (Point2D{156, 156}));
    EXPECT_LT(segments.back().to.y, 128 - 25);
    bool crossedZero = false;
    for (const Segment& s : segments) {
        EXPECT_GE(s.to.x, 128 + 27);  // never left of 45 degrees off the x axis
        crossedZero |= s.to.y == 128 && s.to.x == 168;
        // Consecutive points about 3.5 pixels apart.
        EXPECT_LE(std::hypot(double(s.to.x - s.from.x), double(s.to.y - s.from.y)), 5.0);
    }
    EXPECT_TRUE(crossedZero);
}

TEST(ArcTest, ForwardArcAndSkippedOffScreenPoints) {
    // 0 to 64 units: from +x to straight up on screen.
    const std::vector<Segment> quarter = arc(128, 128, 40, 0, 64);
    ASSERT_FALSE(quarter.empty());
    EXPECT_EQ(quarter.front().from, (Point2D{168, 128}));
    for (const Segment& s : quarter) EXPECT_LE(s.to.y, 128);

    // Centred on the left edge: only on-screen ends are drawn to, and a
    // segment starts from the last point drawn.
    const std::vector<Segment> half = arc(0, 128, 40, 0, 256);
    ASSERT_GT(half.size(), 2u);
    for (size_t i = 0; i < half.size(); ++i) {
        EXPECT_GE(half[i].to.x, 0);
        if (i > 0) {
            EXPECT_EQ(half[i].from, half[i - 1].to);
        }
    }
    // One segment jumps over the part off the screen: from the top to the bottom of the edge.
    bool jumped = false;
    for (const Segment& s : half) jumped |= std::abs(s.to.y - s.from.y) > 40;
    EXPECT_TRUE(jumped);
}

TEST(ArcTest, HugeRadiiEndInsteadOfStalling) {
    std::vector<Segment> segments;
    vx::forEachArcSegment(0, 0, std::numeric_limits<int32_t>::max(), 0, 64, 256, 256,
                          [&](Point2D a, Point2D b) { segments.push_back({a, b}); });
    EXPECT_LE(segments.size(), 1u);
    EXPECT_LE(arc(128, 128, 0, 0, 64).size(), 1u);
}

TEST(EllipseTest, ClosedOutlineOfSegments) {
    std::vector<Segment> segments;
    vx::forEachEllipseSegment(100, 100, 10, 5, 4, [&](Point2D a, Point2D b) { segments.push_back({a, b}); });
    ASSERT_EQ(segments.size(), 4u);
    const Point2D expected[] = {{110, 100}, {100, 105}, {90, 100}, {100, 95}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(segments[i].from, expected[i]);
        EXPECT_EQ(segments[i].to, expected[(i + 1) % 4]);
    }
    // y grows downwards on screen, so the outline runs clockwise there.
    EXPECT_EQ(vx::ellipsePoint(0, 0, 5, 5, 1, 4), (Point2D{0, 5}));
    int calls = 0;
    vx::forEachEllipseSegment(0, 0, 10, 10, 0, [&](Point2D, Point2D) { ++calls; });
    vx::forEachEllipseSegment(0, 0, 10, 10, -3, [&](Point2D, Point2D) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace

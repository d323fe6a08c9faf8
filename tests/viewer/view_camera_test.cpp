// The viewer's orbit camera: framing puts every corner of the box inside the
// asked share of the view, as the engine's look-at camera and perspective
// project them, and as close as that allows; a flat box is seen face on
// from the side its normals show; turning stops short of the poles and
// zooming short of the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view_camera.h"

namespace vx::viewer {
namespace {

constexpr float kFov = 45.0f, kAspect = 4.0f / 3.0f, kFillWidth = 0.85f, kFillHeight = 0.6f;

float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 unit(const Vec3& v) {
    const float l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Where a point of the box lands in the view, as shares of the half width and
// half height (1: the edge), through gluLookAt(eye, origin, up y) and the
// perspective of `kFov` the engine sets; the box is drawn scaled about its
// centre as the viewer draws it.
struct Seen {
    float x, y, depth;
};
Seen project(const OrbitCamera& c, const Vec3& p) {
    const Vec3 eye = c.eye();
    const Vec3 forward = unit({-eye[0], -eye[1], -eye[2]});
    const Vec3 side = unit(cross(forward, {0, 1, 0}));
    const Vec3 up = cross(side, forward);
    const Vec3 q{(p[0] - c.centre()[0]) * c.scale() - eye[0], (p[1] - c.centre()[1]) * c.scale() - eye[1],
                 (p[2] - c.centre()[2]) * c.scale() - eye[2]};
    const float depth = dot(q, forward), tanHalf = std::tan(kFov * float(M_PI) / 360.0f);
    return {dot(q, side) / (depth * tanHalf * kAspect), dot(q, up) / (depth * tanHalf), depth};
}

Box box(const Vec3& lo, const Vec3& hi) {
    Box b;
    b.add(lo);
    b.add(hi);
    return b;
}

TEST(ViewCamera, EveryCornerIsInsideTheFillAndOneReachesItsEdge) {
    struct Case {
        const char* name;
        Box b;
        Vec3 facing;
    } cases[] = {
        {"cube", box({-1, -1, -1}, {1, 1, 1}), {0, 0, 0}},
        {"long in x, off the origin", box({100, 5, 5}, {140, 8, 9}), {0, 1, 0}},
        {"a millimetre part", box({0, 0, 0}, {0.002f, 0.001f, 0.003f}), {0, 0, 0}},
        {"flat in x, facing +x", box({0, 0, 0}, {0.01f, 4, 6}), {3, 0, 0}},
        {"flat in x, facing -x", box({0, 0, 0}, {0.01f, 4, 6}), {-3, 0, 0}},
        {"flat in y, facing -y", box({-5, 0, -2}, {5, 0.1f, 2}), {0, -7, 0}},
        {"flat in z, facing -z", box({-3, -1, 0}, {3, 1, 0.05f}), {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitCamera cam;
        cam.frame(c.b, c.facing, kFov, kAspect, kFillWidth, kFillHeight);
        float reach = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? c.b.hi[0] : c.b.lo[0], corner & 2 ? c.b.hi[1] : c.b.lo[1],
                         corner & 4 ? c.b.hi[2] : c.b.lo[2]};
            const Seen s = project(cam, p);
            EXPECT_GT(s.depth, 0.5f) << "corner " << corner << " behind the near plane";
            EXPECT_LE(std::fabs(s.x), kFillWidth * 1.001f) << "corner " << corner;
            EXPECT_LE(std::fabs(s.y), kFillHeight * 1.001f) << "corner " << corner;
            reach = std::max({reach, std::fabs(s.x) / kFillWidth, std::fabs(s.y) / kFillHeight});
        }
        EXPECT_GT(reach, 0.999f) << "framed from farther than needed";
        // Face on: the flat axis points at the eye, on the side the normals show.
        const Vec3 size = c.b.size();
        const int thin = int(std::min_element(size.begin(), size.end()) - size.begin());
        if (size[size_t(thin)] < 0.2f * std::max({size[0], size[1], size[2]})) {
            const Vec3 towards = unit(cam.eye());
            EXPECT_GT(towards[size_t(thin)] * (c.facing[size_t(thin)] < 0 ? -1 : 1), 0.8f);  // a little from the side
        }
    }
}

TEST(ViewCamera, TurningStopsShortOfThePolesAndZoomingShortOfTheBox) {
    OrbitCamera cam;
    cam.frame(box({-1, -1, -1}, {1, 1, 1}), {0, 0, 0}, kFov, kAspect, kFillWidth, kFillHeight);
    const float pitch = cam.pitch(), yaw = cam.yaw();
    cam.turn(0.25f, 0.1f);
    EXPECT_FLOAT_EQ(cam.yaw(), yaw + 0.25f);
    EXPECT_FLOAT_EQ(cam.pitch(), pitch + 0.1f);
    // Over the top the view would turn upside down.
    cam.turn(0, 10);
    EXPECT_FLOAT_EQ(cam.pitch(), 1.5f);
    cam.turn(0, -20);
    EXPECT_FLOAT_EQ(cam.pitch(), -1.5f);

    const float distance = cam.distance();
    cam.zoom(0.9f);
    EXPECT_FLOAT_EQ(cam.distance(), distance * 0.9f);
    for (int i = 0; i < 100; ++i) cam.zoom(0.5f);
    EXPECT_FLOAT_EQ(cam.distance(), 0.3f * OrbitCamera::kRadius);  // the nearest: within the box's sphere, not at its centre
    for (int i = 0; i < 100; ++i) cam.zoom(2.0f);
    EXPECT_LT(cam.distance(), 200.0f);  // inside the far plane
}

}  // namespace
}  // namespace vx::viewer

#include "view_camera.h"

#include <algorithm>
#include <cmath>

namespace vx::viewer {

void Box::add(const Vec3& p) {
    for (int i = 0; i < 3; ++i) {
        lo[size_t(i)] = std::min(lo[size_t(i)], p[size_t(i)]);
        hi[size_t(i)] = std::max(hi[size_t(i)], p[size_t(i)]);
    }
}

Vec3 Box::centre() const { return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2}; }
Vec3 Box::size() const { return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}; }

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMaxPitch = 1.5f;

Vec3 direction(float yaw, float pitch) {
    return {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
}

}  // namespace

Vec3 OrbitCamera::eye() const {
    const Vec3 d = direction(yaw_, pitch_);
    return {d[0] * distance_, d[1] * distance_, d[2] * distance_};
}

void OrbitCamera::frame(const Box& box, const Vec3& facing, float verticalFovDegrees, float aspect, float fillWidth,
                        float fillHeight) {
    const Vec3 size = box.size();
    centre_ = box.centre();
    const float halfDiagonal = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
    scale_ = halfDiagonal > 1e-20f ? kRadius / halfDiagonal : 1.0f;
    for (int i = 0; i < 3; ++i) {
        normalised_.lo[size_t(i)] = (box.lo[size_t(i)] - centre_[size_t(i)]) * scale_;
        normalised_.hi[size_t(i)] = (box.hi[size_t(i)] - centre_[size_t(i)]) * scale_;
    }
    tanHalfV_ = std::tan(verticalFovDegrees * kPi / 360.0f);
    tanHalfH_ = tanHalfV_ * std::max(aspect, 0.01f);
    fillWidth_ = fillWidth;
    fillHeight_ = fillHeight;

    // Seen edge on, a flat model is a line: look along its thin axis
    // instead, a little from the side, at the face its normals show.
    const float largest = std::max({size[0], size[1], size[2]});
    const int thin = int(std::min_element(size.begin(), size.end()) - size.begin());
    const bool back = facing[size_t(thin)] < 0;
    yaw_ = 0.7f;
    pitch_ = 0.35f;
    if (size[size_t(thin)] < 0.2f * largest) {
        if (thin == 0) yaw_ = back ? kPi + 0.35f : 0.35f;
        if (thin == 2) yaw_ = back ? -kPi / 2 + 0.35f : kPi / 2 - 0.35f;
        if (thin == 1) {
            pitch_ = back ? -1.2f : 1.2f;
            yaw_ = size[0] >= size[2] ? kPi / 2 : 0.0f;  // the longer side across the view
        }
    }
    distance_ = fitDistance();
}

// The nearest distance at which all eight corners project inside `fill_`
// of the view: for a corner at depth c towards the eye and offsets x, y
// across the view, |x| <= tanH * fill * (d - c) and |y| likewise.
float OrbitCamera::fitDistance() const {
    const Vec3 f = direction(yaw_, pitch_);  // from the centre to the eye
    const Vec3 up0{0, 1, 0};
    // right = up0 x f, up = f x right
    Vec3 right{up0[1] * f[2] - up0[2] * f[1], up0[2] * f[0] - up0[0] * f[2], up0[0] * f[1] - up0[1] * f[0]};
    const float rl = std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]);
    for (float& c : right) c /= rl;
    const Vec3 up{f[1] * right[2] - f[2] * right[1], f[2] * right[0] - f[0] * right[2],
                  f[0] * right[1] - f[1] * right[0]};
    float need = 0, deepest = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? normalised_.hi[0] : normalised_.lo[0], corner & 2 ? normalised_.hi[1] : normalised_.lo[1],
                     corner & 4 ? normalised_.hi[2] : normalised_.lo[2]};
        auto dot = [&p](const Vec3& a) { return p[0] * a[0] + p[1] * a[1] + p[2] * a[2]; };
        const float depth = dot(f), x = std::fabs(dot(right)), y = std::fabs(dot(up));
        need = std::max({need, depth + x / (tanHalfH_ * fillWidth_), depth + y / (tanHalfV_ * fillHeight_)});
        deepest = std::max(deepest, depth);
    }
    // Keep the whole box in front of the near plane.
    return std::clamp(std::max(need, deepest + 1.0f), 1.0f, farthest_);
}

void OrbitCamera::turn(float dYaw, float dPitch) {
    yaw_ += dYaw;
    pitch_ = std::clamp(pitch_ + dPitch, -kMaxPitch, kMaxPitch);
}

void OrbitCamera::zoom(float factor) {
    distance_ = std::clamp(distance_ * factor, kRadius * 0.3f, farthest_);
}

}  // namespace vx::viewer

// The viewer's orbit camera. The view is normalised: the shown box is drawn
// scaled about its centre so that its half diagonal is kRadius units, which
// keeps any model, a millimetre part or a whole station, between the
// engine's near and far planes (0.5 and 200 by default).
#pragma once

#include <array>

namespace vx::viewer {

using Vec3 = std::array<float, 3>;

struct Box {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void add(const Vec3& p);
    bool empty() const { return lo[0] > hi[0]; }
    Vec3 centre() const;
    Vec3 size() const;
};

class OrbitCamera {
public:
    static constexpr float kRadius = 10.0f;

    // Looks at the box from a three-quarter view, or face on to a box that
    // is flat along one axis (a sign, a floor), from the side `facing` (the
    // sum of the model's normals) points to, at the distance where every
    // corner lies inside `fillWidth` of the view's width and `fillHeight` of
    // its height, about the middle.
    void frame(const Box& box, const Vec3& facing, float verticalFovDegrees, float aspect, float fillWidth,
               float fillHeight);

    void turn(float dYaw, float dPitch);
    void zoom(float factor);  // < 1 nearer

    // Scale and offset that map the box into the normalised view:
    // normalised = (p - centre) * scale.
    float scale() const { return scale_; }
    const Vec3& centre() const { return centre_; }
    // The eye in normalised coordinates, looking at the origin.
    Vec3 eye() const;
    float distance() const { return distance_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

private:
    float fitDistance() const;
    Box normalised_;  // the box in normalised coordinates
    Vec3 centre_{0, 0, 0};
    float scale_ = 1, yaw_ = 0.7f, pitch_ = 0.35f, distance_ = 3 * kRadius;
    float tanHalfV_ = 0.414f, tanHalfH_ = 0.552f, fillWidth_ = 0.8f, fillHeight_ = 0.8f;
    float farthest_ = 190;  // inside the far plane with the box behind the centre
};

}  // namespace vx::viewer

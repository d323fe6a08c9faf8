// The view volume as six normalised planes (right, left, bottom, top, far,
// near) taken from the projection and modelview matrices, and the point,
// sphere and box tests against it. All planes are zero until the first
// calculation.
#pragma once

#include <array>

namespace vx {

class Frustum {
public:
    using Plane = std::array<float, 4>;
    enum { Right, Left, Bottom, Top, Far, Near };

    // From 16-float matrices in OpenGL order.
    void calculate(const float projection[16], const float modelview[16]);
    // Reads both matrices from the current rendering context.
    void calculateFromGL();

    bool pointInside(float x, float y, float z) const;
    bool sphereInside(float x, float y, float z, float radius) const;
    // Centre and half-sizes.
    bool boxInside(float x, float y, float z, float sx, float sy, float sz) const;

    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    static float distance(const Plane& p, float x, float y, float z) { return p[0] * x + p[1] * y + p[2] * z + p[3]; }
    std::array<Plane, 6> planes_{};
};

}  // namespace vx

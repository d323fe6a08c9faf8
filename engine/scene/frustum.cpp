/*
 * Multiplies the modelview and projection matrices into one clip matrix and derives six
 * inward-facing planes from sums and differences of its columns. The point, sphere and box tests
 * then compare signed distances to those stored planes, so they reflect the view at the last
 * calculation and not later matrix changes.
 */
#include "scene/frustum.h"

#include <cmath>

#include "core/gl.h"

namespace vx {

void Frustum::calculate(const float P[16], const float M[16]) {
    float clip[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[4 * r + c] = M[4 * r] * P[c] + M[4 * r + 1] * P[4 + c] + M[4 * r + 2] * P[8 + c] +
                              M[4 * r + 3] * P[12 + c];
    // With identity matrices the Right call gives (-1, 0, 0, 1), whose distance 1 - x is positive
    // for x below 1.
    auto plane = [&](int index, int column, float sign) {
        Plane& p = planes_[size_t(index)];
        p[0] = clip[3] + sign * clip[column];
        p[1] = clip[7] + sign * clip[4 + column];
        p[2] = clip[11] + sign * clip[8 + column];
        p[3] = clip[15] + sign * clip[12 + column];
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // The fourth term is scaled too, making distances true lengths that sphereInside can
        // compare with a radius.
        for (float& v : p) v /= len;
    };
    plane(Right, 0, -1.0f);
    plane(Left, 0, 1.0f);
    plane(Bottom, 1, 1.0f);
    plane(Top, 1, -1.0f);
    plane(Far, 2, -1.0f);
    plane(Near, 2, 1.0f);
}

void Frustum::calculateFromGL() {
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    calculate(projection, modelview);
}

bool Frustum::pointInside(float x, float y, float z) const {
    for (const Plane& p : planes_)
        if (!(distance(p, x, y, z) > 0.0f)) return false;
    return true;
}

bool Frustum::sphereInside(float x, float y, float z, float radius) const {
    // A sphere that merely touches a plane from outside is rejected.
    for (const Plane& p : planes_)
        if (distance(p, x, y, z) <= -radius) return false;
    return true;
}

bool Frustum::boxInside(float x, float y, float z, float sx, float sy, float sz) const {
    bool inside = true;
    for (const Plane& p : planes_) {
        bool anyCorner = false;
        // One corner in front of a plane is enough for that plane, so a large box near an edge can
        // pass while lying outside the volume.
        for (int corner = 0; corner < 8 && !anyCorner; ++corner) {
            const float cx = x + ((corner & 1) ? sx : -sx);
            const float cy = y + ((corner & 2) ? sy : -sy);
            const float cz = z + ((corner & 4) ? sz : -sz);
            anyCorner = distance(p, cx, cy, cz) > 0.0f;
        }
        if (!anyCorner) inside = false;
    }
    return inside;
}

}  // namespace vx

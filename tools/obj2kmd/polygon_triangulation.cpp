#include "polygon_triangulation.h"

#include <cmath>
#include <cstddef>

namespace vx::obj {

namespace {

struct Point {
    double x, y;
};

double cross(const Point& o, const Point& a, const Point& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The polygon seen along its normal (Newell's), turning counter-clockwise.
// Empty when it has no area to speak of.
std::vector<Point> projected(const std::vector<std::array<double, 3>>& c) {
    double n[3] = {0, 0, 0};
    for (size_t i = 0; i < c.size(); ++i) {
        const auto& a = c[i];
        const auto& b = c[(i + 1) % c.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(n[i]) > std::fabs(n[axis])) axis = i;
    if (!(std::fabs(n[axis]) > 0)) return {};
    // Dropping `axis` keeps the other two in cyclic order, which sees the
    // polygon counter-clockwise when the normal points along +axis.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const bool flip = n[axis] < 0;
    std::vector<Point> out;
    out.reserve(c.size());
    for (const auto& p : c) out.push_back(flip ? Point{p[v], p[u]} : Point{p[u], p[v]});
    return out;
}

// Every corner turns left and the turns add up to one revolution: a fan
// from the first corner covers it exactly once.
bool convex(const std::vector<Point>& p) {
    double turning = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[(i + p.size() - 1) % p.size()];
        const Point& b = p[i];
        const Point& c = p[(i + 1) % p.size()];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const double z = ux * vy - uy * vx;
        if (z < 0) return false;
        turning += std::atan2(z, ux * vx + uy * vy);
    }
    return std::fabs(turning - 2 * M_PI) < 1e-6;
}

bool inside(const Point& p, const Point& a, const Point& b, const Point& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

void fan(const std::vector<int>& ring, Triangulation* t) {
    for (size_t i = 1; i + 1 < ring.size(); ++i) t->triangles.push_back({ring[0], ring[i], ring[i + 1]});
}

}  // namespace

Triangulation triangulate(const std::vector<std::array<double, 3>>& corners) {
    Triangulation t;
    std::vector<int> ring(corners.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = int(i);
    const std::vector<Point> p = projected(corners);
    // A flat nothing or a convex polygon: the fan, as OBJ readers take it.
    if (corners.size() <= 3 || p.empty() || convex(p)) {
        fan(ring, &t);
        return t;
    }
    // Ear clipping: a corner turning left whose triangle holds no other
    // corner is cut off; the search goes on from its neighbour.
    size_t i = 0, misses = 0;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        const int a = ring[(i + n - 1) % n], b = ring[i % n], c = ring[(i + 1) % n];
        bool ear = cross(p[size_t(a)], p[size_t(b)], p[size_t(c)]) > 0;
        for (size_t k = 0; ear && k < n; ++k) {
            const int q = ring[k];
            if (q == a || q == b || q == c) continue;
            const Point& pq = p[size_t(q)];
            if (same(pq, p[size_t(a)]) || same(pq, p[size_t(b)]) || same(pq, p[size_t(c)])) continue;
            ear = !inside(pq, p[size_t(a)], p[size_t(b)], p[size_t(c)]);
        }
        if (ear) {
            t.triangles.push_back({a, b, c});
            ring.erase(ring.begin() + std::ptrdiff_t(i % n));
            i = (i % n + ring.size() - 1) % ring.size();
            misses = 0;
        } else if (++misses > n) {
            // No ear left: the rest crosses or folds over itself.
            t.folded = true;
            break;
        } else {
            i = (i + 1) % n;
        }
    }
    if (ring.size() >= 3) fan(ring, &t);
    return t;
}

}  // namespace vx::obj

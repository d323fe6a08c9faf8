// Concave polygons cut into triangles that tile them: sampled on a fine grid,
// every point inside the outline lies in exactly one triangle and every point
// outside in none, the triangles turn the polygon's way and their areas add
// up to its area. On an L and a star written here (each started at a corner
// from which a fan leaves the outline), in planes facing either way, and on
// the 66-corner face of a LightWave export among assimp's test models.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "obj_convert.h"
#include "test_support/resource_test_support.h"

namespace vx {
namespace {

using P2 = std::array<double, 2>;

double cross(const P2& o, const P2& a, const P2& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double area(const std::vector<P2>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += cross({0, 0}, p[i], p[(i + 1) % p.size()]);
    return s / 2;
}

bool insidePolygon(const P2& q, const std::vector<P2>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i][1] > q[1]) != (p[j][1] > q[1]) &&
            q[0] < (p[j][0] - p[i][0]) * (q[1] - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
            in = !in;
    return in;
}

// The polygon's corners in the plane it lies in, as (a, b) of two axes, and
// the converted triangles in the same terms.
struct Tiling {
    std::vector<P2> polygon;
    std::vector<std::array<P2, 3>> triangles;
};

// `axes` picks the plane's two coordinates from x, y, z.
Tiling tiling(const obj::Result& r, const std::vector<P2>& polygon, int ua, int va) {
    Tiling t;
    t.polygon = polygon;
    const KmdFrameData& f = r.model.frames.at(0);
    for (const auto& face : f.faces) {
        std::array<P2, 3> tri;
        for (int k = 0; k < 3; ++k) {
            const auto& v = f.vertices[size_t(face[size_t(k)])];
            tri[size_t(k)] = {v[size_t(ua)], v[size_t(va)]};
        }
        t.triangles.push_back(tri);
    }
    return t;
}

void expectTiles(const Tiling& t, const std::string& what) {
    const double polygonArea = area(t.polygon);
    double sum = 0;
    for (const auto& tri : t.triangles) {
        const double a = cross(tri[0], tri[1], tri[2]) / 2;
        EXPECT_GT(a * polygonArea, 0) << what << ": a triangle turns against the polygon";
        sum += a;
    }
    EXPECT_NEAR(sum, polygonArea, 1e-6 * std::fabs(polygonArea)) << what;
    EXPECT_EQ(t.triangles.size(), t.polygon.size() - 2) << what;
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (const P2& p : t.polygon)
        for (int i = 0; i < 2; ++i) lo[i] = std::min(lo[i], p[size_t(i)]), hi[i] = std::max(hi[i], p[size_t(i)]);
    const int n = 157;  // odd steps, off the corners' round numbers
    int wrong = 0, inside = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const P2 q = {lo[0] + (hi[0] - lo[0]) * (i + 0.37) / n, lo[1] + (hi[1] - lo[1]) * (j + 0.61) / n};
            int covered = 0;
            for (const auto& tri : t.triangles) {
                const double s = cross(tri[0], tri[1], tri[2]) > 0 ? 1 : -1;
                if (s * cross(tri[0], tri[1], q) > 0 && s * cross(tri[1], tri[2], q) > 0 && s * cross(tri[2], tri[0], q) > 0)
                    ++covered;
            }
            const bool in = insidePolygon(q, t.polygon);
            inside += in;
            wrong += covered != (in ? 1 : 0);
        }
    EXPECT_EQ(wrong, 0) << what << ": grid points covered other than once inside, never outside";
    EXPECT_GT(inside, n * n / 10) << what;
}

std::string objOf(const std::vector<std::array<double, 3>>& corners) {
    std::ostringstream s;
    for (const auto& c : corners) s << "v " << c[0] << " " << c[1] << " " << c[2] << "\n";
    s << "f";
    for (size_t i = 1; i <= corners.size(); ++i) s << " " << i;
    s << "\n";
    return s.str();
}

obj::Result convert(const std::string& text) {
    return obj::convert(text, [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
}

TEST(ObjTriangulation, ConcavePolygonsAreTiledByTheirTriangles) {
    // An L started at the corner inside its bend, and a five-pointed star
    // started at an inner corner.
    const std::vector<P2> l = {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}};
    std::vector<P2> star;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI / 2 + M_PI * (i + 1) / 5, radius = i % 2 == 0 ? 0.4 : 1.0;
        star.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // A U, open at the top, and the L turned the other way (clockwise).
    const std::vector<P2> u = {{3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}, {3, 0}};
    const std::vector<P2> lClockwise(l.rbegin(), l.rend());
    struct Case {
        const char* name;
        std::vector<P2> shape;
    };
    for (const Case& c : {Case{"L", l}, Case{"star", star}, Case{"U", u}, Case{"clockwise L", lClockwise}}) {
        // In the xy plane, and in the xz plane (seen from -y).
        std::vector<std::array<double, 3>> xy, xz;
        for (const P2& p : c.shape) {
            xy.push_back({p[0], p[1], 0.5});
            xz.push_back({p[0], -2, p[1]});
        }
        const obj::Result a = convert(objOf(xy));
        ASSERT_EQ(a.error, "") << c.name;
        EXPECT_TRUE(a.warnings.empty()) << c.name;
        expectTiles(tiling(a, c.shape, 0, 1), std::string(c.name) + " in xy");
        const obj::Result b = convert(objOf(xz));
        ASSERT_EQ(b.error, "") << c.name;
        expectTiles(tiling(b, c.shape, 0, 2), std::string(c.name) + " in xz");
    }
}

// assimp's test model: one face of 66 corners in the plane x = -1.146.
TEST(ObjTriangulation, TheConcaveFaceOfAnOutsideModelIsTiled) {
    const std::string file = "/usr/share/assimp/models/OBJ/concave_polygon.obj";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const std::string text = test::readFileBytes(file);
    const obj::Result r = convert(text);
    ASSERT_EQ(r.error, "");
    // The face's own corners, read here from the file.
    std::vector<std::array<double, 3>> v;
    std::vector<P2> polygon;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double x, y, z;
        if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) v.push_back({x, y, z});
        if (line.rfind("f ", 0) == 0) {
            std::istringstream corners(line.substr(2));
            for (std::string c; corners >> c;) {
                const auto& p = v.at(size_t(std::stoi(c) - 1));
                EXPECT_EQ(p[0], -1.146);
                polygon.push_back({p[1], p[2]});
            }
        }
    }
    ASSERT_EQ(polygon.size(), 66u);
    expectTiles(tiling(r, polygon, 1, 2), "concave_polygon.obj");
}

}  // namespace
}  // namespace vx

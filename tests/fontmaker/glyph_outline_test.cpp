// The outline's growth against the plain definition, evaluated pixel by
// pixel: the largest coverage within the radius (dx² + dy² <= r²), nothing
// outside the cell counted. Cells of random coverage, thin and square, with
// radii smaller and larger than the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "glyph_outline.h"

namespace {

std::vector<uint8_t> discMaximum(const std::vector<uint8_t>& in, int w, int h, int r) {
    std::vector<uint8_t> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy > r * r) continue;
                    best = std::max(best, in[size_t(sy) * size_t(w) + size_t(sx)]);
                }
            out[size_t(y) * size_t(w) + size_t(x)] = best;
        }
    return out;
}

TEST(GlyphOutlineTest, GrowsCoverageAsTheDiscMaximumDoes) {
    struct Case {
        int w, h, radius;
    };
    const Case cases[] = {{1, 1, 1},    {1, 9, 2},    {9, 1, 3},    {5, 5, 16},  {13, 7, 1},  {13, 7, 2},
                          {24, 31, 3},  {24, 31, 4},  {30, 30, 5},  {40, 17, 7}, {33, 33, 16}, {64, 20, 11}};
    std::mt19937 random(7);
    for (const Case& c : cases)
        for (const int inkPercent : {1, 10, 60}) {  // sparse cells show the disc's shape
            std::vector<uint8_t> cell(size_t(c.w) * size_t(c.h), 0);
            for (uint8_t& v : cell)
                if (int(random() % 100) < inkPercent) v = uint8_t(1 + random() % 255);
            EXPECT_EQ(vx::fontmaker::dilate(cell, c.w, c.h, c.radius), discMaximum(cell, c.w, c.h, c.radius))
                << c.w << "x" << c.h << " radius " << c.radius << " ink " << inkPercent << "%";
        }
}

// A single lit pixel grows into the disc itself.
TEST(GlyphOutlineTest, OnePixelBecomesTheDisc) {
    const int w = 21, h = 21, r = 7;
    std::vector<uint8_t> cell(size_t(w) * size_t(h), 0);
    cell[size_t(10) * w + 10] = 200;
    const std::vector<uint8_t> out = vx::fontmaker::dilate(cell, w, h, r);
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = (x - 10) * (x - 10) + (y - 10) * (y - 10) <= r * r;
            EXPECT_EQ(out[size_t(y) * w + size_t(x)], inside ? 200 : 0) << x << "," << y;
            lit += inside;
        }
    EXPECT_EQ(lit, 149);  // the lattice points of a disc of radius 7
}

}  // namespace

#include "glyph_outline.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace vx::fontmaker {

namespace {

// The largest k with k² + dy² <= r².
int halfWidth(int dy, int r) {
    int k = 0;
    while ((k + 1) * (k + 1) + dy * dy <= r * r) ++k;
    return k;
}

// Each pixel of a row becomes the largest value within k pixels left or
// right (van Herk and Gil-Werman: running maxima over blocks of 2k + 1, so
// the cost does not depend on k). Beyond the row counts as 0, which a
// maximum of coverage ignores.
void rowMaxima(const uint8_t* row, int w, int k, uint8_t* out, std::vector<uint8_t>& fwd, std::vector<uint8_t>& back) {
    const int span = 2 * k + 1, n = w + 2 * k;
    const auto at = [&](int i) -> uint8_t { return i < k || i >= k + w ? 0 : row[i - k]; };
    fwd.resize(size_t(n));
    back.resize(size_t(n));
    for (int i = 0; i < n; ++i) fwd[size_t(i)] = i % span == 0 ? at(i) : std::max(fwd[size_t(i - 1)], at(i));
    for (int i = n - 1; i >= 0; --i)
        back[size_t(i)] = (i + 1) % span == 0 || i == n - 1 ? at(i) : std::max(back[size_t(i + 1)], at(i));
    // Window of pixel x in padded terms: [x, x + 2k].
    for (int x = 0; x < w; ++x) out[x] = std::max(back[size_t(x)], fwd[size_t(x + 2 * k)]);
}

}  // namespace

std::vector<uint8_t> dilate(const std::vector<uint8_t>& pixels, int w, int h, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return pixels;
    // The disc is a stack of rows, row dy spanning ±halfWidth(dy): the
    // row maxima of each distinct half-width, then per pixel the largest of
    // the 2r + 1 rows.
    std::vector<int> widthOf(size_t(radius) + 1);
    for (int dy = 0; dy <= radius; ++dy) widthOf[size_t(dy)] = halfWidth(dy, radius);
    std::vector<std::vector<uint8_t>> maxima(size_t(radius) + 1);
    std::vector<uint8_t> fwd, back;
    for (int dy = 0; dy <= radius; ++dy) {
        const int k = widthOf[size_t(dy)];
        std::vector<uint8_t>& m = maxima[size_t(k)];
        if (!m.empty()) continue;
        m.resize(pixels.size());
        for (int y = 0; y < h; ++y)
            rowMaxima(&pixels[size_t(y) * size_t(w)], w, k, &m[size_t(y) * size_t(w)], fwd, back);
    }
    std::vector<uint8_t> out(pixels.size(), 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* o = &out[size_t(y) * size_t(w)];
        for (int dy = -radius; dy <= radius; ++dy) {
            const int sy = y + dy;
            if (sy < 0 || sy >= h) continue;
            const uint8_t* m = &maxima[size_t(widthOf[size_t(std::abs(dy))])][size_t(sy) * size_t(w)];
            for (int x = 0; x < w; ++x) o[x] = std::max(o[x], m[x]);
        }
    }
    return out;
}

}  // namespace vx::fontmaker

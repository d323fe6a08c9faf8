/*
 * Draws three fixed pictures from geometric shapes and encodes them as BMP bytes. logoImageBmp
 * chooses a drawing function by name, which fills a new Canvas and hands it back to be encoded by
 * bmp(). Each shape paints over the earlier ones, so the order of calls within a picture decides
 * what shows. Nothing is kept between calls: each request draws and encodes again.
 */
#include "resources/logo_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vx {

namespace {

constexpr int kSize = 128;

struct Color {
    uint8_t r, g, b;
};

// The shapes never use this colour, and fill() doesn't blend edges, so a pixel is either exactly
// the key or fully painted. That lets the logo be keyed with tolerance 0 and no cyan fringe.
constexpr Color kKey{0, 255, 255};
constexpr Color kNavy{20, 40, 110};
constexpr Color kWhite{245, 245, 245};
constexpr Color kSteel{150, 155, 165};
constexpr Color kRed{200, 30, 40};
constexpr Color kOrange{235, 130, 20};
constexpr Color kDark{40, 40, 45};
constexpr Color kBrown{120, 70, 35};
constexpr Color kPink{240, 150, 190};
constexpr Color kYellow{255, 220, 60};

// A picture with its origin at the top-left corner.
class Canvas {
public:
    Canvas() : pixels_(kSize * kSize, kKey) {}

    // Tests the centre of each pixel, hence the 0.5, and visits only pixels on the canvas, so
    // shapes reaching beyond it are clipped.
    template <typename Inside>
    void fill(Color c, Inside inside) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (inside(x + 0.5, y + 0.5)) pixels_[y * kSize + x] = c;
    }
    void disc(double cx, double cy, double r, Color c) {
        fill(c, [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    }
    void ring(double cx, double cy, double inner, double outer, Color c) {
        fill(c, [=](double x, double y) {
            double d = std::hypot(x - cx, y - cy);
            return d >= inner && d <= outer;
        });
    }
    // The right and bottom edges are exclusive: from 22 to 106 paints columns 22 to 105, and
    // rectangles sharing an edge neither overlap nor leave a gap.
    void rect(double x0, double y0, double x1, double y1, Color c) {
        fill(c, [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
    }
    // Paints the pixels within half the width of the nearest point on the segment. Clamping t to
    // the end points gives round caps. The end points must differ, or the division is by zero.
    void line(double x0, double y0, double x1, double y1, double width, Color c) {
        fill(c, [=](double x, double y) {
            const double dx = x1 - x0, dy = y1 - y0;
            const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
        });
    }

    // A BMP of bottom-up rows, blue-green-red; 128 pixels of 3 bytes need no padding.
    std::string bmp() const {
        std::string out;
        // Writing byte by byte gives the little-endian order BMP needs on any host.
        auto put16 = [&out](uint32_t v) {
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        };
        auto put32 = [&put16](uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        const uint32_t pixelBytes = kSize * kSize * 3;
        out += "BM";
        // The pixels follow a 14-byte file header and a 40-byte info header: 54 + 49152 = 49206
        // bytes in all.
        put32(54 + pixelBytes);
        put32(0);
        put32(54);
        put32(40);
        put32(kSize);
        // A positive height declares bottom-up rows, so the loop below must start from the last
        // row.
        put32(kSize);
        put16(1);
        put16(24);
        put32(0);
        put32(pixelBytes);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        for (int y = kSize - 1; y >= 0; --y) {
            for (int x = 0; x < kSize; ++x) {
                const Color c = pixels_[y * kSize + x];
                out.push_back(static_cast<char>(c.b));
                out.push_back(static_cast<char>(c.g));
                out.push_back(static_cast<char>(c.r));
            }
        }
        return out;
    }

private:
    std::vector<Color> pixels_;
};

// A navy badge with a white V over a pair of rails.
Canvas badge() {
    Canvas c;
    c.disc(64, 60, 54, kNavy);
    c.ring(64, 60, 50, 54, kSteel);
    c.line(36, 28, 64, 88, 12, kWhite);
    c.line(92, 28, 64, 88, 12, kWhite);
    for (int x = 18; x < 114; x += 12) c.rect(x, 110, x + 5, 127, kDark);  // sleepers under the rails
    c.rect(14, 112, 114, 115, kSteel);
    c.rect(14, 121, 114, 124, kSteel);
    return c;
}

// A red locomotive wheel with spokes and a counterweight.
Canvas wheel() {
    Canvas c;
    c.ring(64, 64, 44, 58, kRed);
    c.ring(64, 64, 56, 60, kSteel);
    // Twelve spokes 30 degrees apart; the first ends at (110, 64). A length of 46 runs past the
    // rim's inner radius of 44, so no gap shows.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 3.14159265358979 / 6;
        c.line(64, 64, 64 + 46 * std::cos(a), 64 + 46 * std::sin(a), 5, kRed);
    }
    // y grows downwards, so this lies below the hub: at x = 64 it spans y from 84 to 108. It comes
    // after the spokes to cover them.
    c.fill(kDark, [](double x, double y) {
        const double d = std::hypot(x - 64, y - 64);
        return d < 44 && d > 20 && y > 64 + 0.4 * std::abs(x - 64) + 8;
    });
    c.disc(64, 64, 14, kOrange);
    c.disc(64, 64, 5, kDark);
    return c;
}

// A cake with three candles.
Canvas cake() {
    Canvas c;
    c.rect(22, 70, 106, 118, kBrown);
    c.rect(18, 116, 110, 122, kSteel);
    c.rect(22, 62, 106, 74, kPink);
    // Five drips, centred at x = 30 to 94, hang below the icing's edge at 74.
    for (int x = 26; x < 106; x += 16) c.disc(x + 4, 75, 5, kPink);
    for (int i = 0; i < 3; ++i) {
        const double x = 40 + i * 24;
        c.rect(x - 3, 34, x + 3, 62, kWhite);
        // Scaling x by 1.6 narrows the flame to 5 pixels either side, and the cut at 33 leaves one
        // row free above the candle's top at 34.
        c.fill(kYellow, [x](double px, double py) {
            return std::hypot((px - x) * 1.6, py - 26) <= 8 && py < 33;  // a flame
        });
        c.disc(x, 28, 2.5, kOrange);
    }
    return c;
}

}  // namespace

std::optional<std::string> logoImageBmp(std::string_view name) {
    if (name == "VRNX_LOGO") return badge().bmp();
    if (name == "VRNX_LOGO2") return wheel().bmp();
    if (name == "BIRTH") return cake().bmp();
    return std::nullopt;
}

}  // namespace vx

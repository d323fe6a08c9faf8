/*
 * Converts RGB pixels into the buffers textures are made from: a stretched RGB copy, RGBA with
 * alpha from a colour key or a mask, or bare alpha bytes. Each function returns a new buffer and
 * leaves its inputs unchanged. The loops index by width and height, so a pixel vector must hold
 * three bytes for each pixel.
 */
#include "resources/image.h"

#include <cstdlib>

namespace vx {

RgbImage stretchNearest(const RgbImage& image, int32_t width, int32_t height) {
    RgbImage out(width, height);
    for (int32_t y = 0; y < height; ++y) {
        // Multiplying in 64 bits before dividing avoids overflow and keeps the fraction: 2 rows
        // stretched to 4 take source rows 0, 0, 1, 1. As y < height, sy stays below image.height.
        const int32_t sy = static_cast<int32_t>(int64_t{y} * image.height / height);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = static_cast<int32_t>(int64_t{x} * image.width / width);
            const uint8_t* s = image.at(sx, sy);
            uint8_t* d = out.at(x, y);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    return out;
}

std::vector<uint8_t> withColorKey(const RgbImage& image, uint32_t keyColor, uint8_t threshold) {
    // Red sits in the lowest byte, so 0xFFFF00 means red 0, green 255, blue 255.
    const int kr = keyColor & 0xFF, kg = (keyColor >> 8) & 0xFF, kb = (keyColor >> 16) & 0xFF;
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> out(n * 4);
    const uint8_t* s = image.pixels.data();
    uint8_t* d = out.data();
    for (size_t i = 0; i < n; ++i, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        // The bounds are inclusive: threshold 0 needs an exact match, while 10 around a key
        // channel of 100 accepts 90 to 110.
        const bool keyed = std::abs(s[0] - kr) <= threshold && std::abs(s[1] - kg) <= threshold &&
                           std::abs(s[2] - kb) <= threshold;
        d[3] = keyed ? 0 : 255;
    }
    return out;
}

std::vector<uint8_t> withMask(const RgbImage& image, const RgbImage& mask) {
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> out(n * 4);
    for (size_t i = 0; i < n; ++i) {
        out[i * 4 + 0] = image.pixels[i * 3 + 0];
        out[i * 4 + 1] = image.pixels[i * 3 + 1];
        out[i * 4 + 2] = image.pixels[i * 3 + 2];
        out[i * 4 + 3] = mask.pixels[i * 3 + 0];
    }
    return out;
}

std::vector<uint8_t> alphaFromMask(const RgbImage& mask) {
    const size_t n = size_t(mask.width) * size_t(mask.height);
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = mask.pixels[i * 3];
    return out;
}

}  // namespace vx

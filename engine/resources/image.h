// Decoded images on their way to becoming textures, and what the bitmap
// path does to them: nearest-pixel stretching and colour keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

// Readers refuse images beyond these sizes before allocating anything: a
// texture cannot be larger, and a lying header must not cost gigabytes.
inline constexpr int32_t kMaxImageSide = 32768;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

inline bool isReasonableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// 24-bit colour, three bytes a pixel in the order red, green, blue, rows
// without padding, top row first.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    RgbImage() = default;
    RgbImage(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 3) {}
    const uint8_t* at(int32_t x, int32_t y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    uint8_t* at(int32_t x, int32_t y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// Nearest-pixel stretch, as GDI's COLORONCOLOR mode does: target pixel x
// takes source pixel floor(x * source width / target width), rows likewise.
RgbImage stretchNearest(const RgbImage& image, int32_t width, int32_t height);

// RGBA bytes: alpha 0 where every channel is within `threshold` of the key
// colour (0x00BBGGRR), 255 elsewhere.
std::vector<uint8_t> withColorKey(const RgbImage& image, uint32_t keyColor, uint8_t threshold);
// RGBA bytes: alpha from the red byte of the mask (same size as the image).
std::vector<uint8_t> withMask(const RgbImage& image, const RgbImage& mask);
// One byte a pixel: the red byte of the mask.
std::vector<uint8_t> alphaFromMask(const RgbImage& mask);

}  // namespace vx

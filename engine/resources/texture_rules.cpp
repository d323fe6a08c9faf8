/*
 * Computes texture sizes, colour-key distances and the reader for a file name using plain integer
 * arithmetic, with no shared state.
 */
#include "resources/texture_rules.h"

#include <algorithm>
#include <string>

namespace vx {

// n & (n - 1) clears the lowest set bit, leaving zero only for powers of two: 8 & 7 is 0, but 6 &
// 5 is 4.
bool isAcceptableDimension(uint16_t n) { return n >= 2 && n <= 4096 && (n & (n - 1)) == 0; }

uint16_t powerOfTwoTarget(uint16_t n) {
    // For 5 this steps through 2, 4 and 8; for 5000 it stops at 4096, below n.
    uint16_t target = 2;
    while (target < n && target < 4096) target = static_cast<uint16_t>(target * 2);
    return target;
}

TextureSizePlan planTextureSize(uint16_t width, uint16_t height, bool nonPowerOfTwoSupported, int32_t maxSize) {
    TextureSizePlan plan;
    plan.width = width;
    plan.height = height;
    // One unsuitable dimension is enough: 256 x 100 becomes 256 x 128.
    if (!nonPowerOfTwoSupported && !(isAcceptableDimension(width) && isAcceptableDimension(height))) {
        plan.width = powerOfTwoTarget(width);
        plan.height = powerOfTwoTarget(height);
        plan.scaledToPowerOfTwo = true;
    }
    // A limit of zero or less means no clamping.
    if (maxSize > 0 && (plan.width > uint32_t(maxSize) || plan.height > uint32_t(maxSize))) {
        plan.width = std::min(plan.width, uint32_t(maxSize));
        plan.height = std::min(plan.height, uint32_t(maxSize));
        plan.clampedToLimit = true;
    }
    return plan;
}

int32_t reducedDimension(int32_t n, uint8_t detail) {
    int32_t divisor = detail == 1 ? 2 : detail == 2 ? 4 : 1;
    int32_t q = n / divisor, r = n % divisor;
    // At detail 2, 10 gives 2.5 and stays at 2, while 14 gives 3.5 and becomes 4.
    if (2 * r > divisor || (2 * r == divisor && (q & 1))) ++q;
    // A texture of no pixels cannot be drawn or sampled: keep one.
    return std::max(q, 1);
}

uint8_t colorKeyThreshold(uint8_t tolerancePercent) {
    uint32_t scaled = uint32_t{tolerancePercent} * 255;
    uint32_t q = scaled / 100, r = scaled % 100;
    // 10 percent gives 25.5, which rounds to 26; 30 percent gives 76.5, which stays at 76.
    if (r > 50 || (r == 50 && (q & 1))) ++q;
    return static_cast<uint8_t>(q & 0xFF);
}

ImageFileKind imageFileKind(std::string_view name) {
    if (name.size() < 4) return ImageFileKind::None;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (tail == ".BMP") return ImageFileKind::Bmp;
    if (tail == ".JPG") return ImageFileKind::Jpg;
    if (tail == "O3TC") return ImageFileKind::O3tc;
    if (tail == ".TGA") return ImageFileKind::Tga;
    return ImageFileKind::None;
}

}  // namespace vx

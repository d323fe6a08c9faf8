// The arithmetic of texture creation and loading, apart from OpenGL:
// power-of-two targets and the size limit, detail reduction, colour-key
// thresholds and which reader a file name picks.
#pragma once

#include <cstdint>
#include <string_view>

namespace vx {

// Without non-power-of-two support a dimension must be 2, 4, ... 4096 (1 is not).
bool isAcceptableDimension(uint16_t n);
// The smallest power of two not below n, at least 2 and at most 4096.
uint16_t powerOfTwoTarget(uint16_t n);

struct TextureSizePlan {
    uint32_t width = 0, height = 0;  // what is uploaded
    bool scaledToPowerOfTwo = false;
    bool clampedToLimit = false;
};
// The size a width x height image is uploaded at: power-of-two targets when
// needed, then each dimension above maxSize clamped to it.
TextureSizePlan planTextureSize(uint16_t width, uint16_t height, bool nonPowerOfTwoSupported, int32_t maxSize);

// A dimension at a detail level (0 full, 1 half, 2 quarter, others full),
// rounded half to even; never below 1.
int32_t reducedDimension(int32_t n, uint8_t detail);

// The per-channel distance a colour-key tolerance in percent allows:
// tolerance x 255 / 100 rounded half to even, modulo 256 (15 gives 38).
uint8_t colorKeyThreshold(uint8_t tolerancePercent);

enum class ImageFileKind { None, Bmp, Jpg, O3tc, Tga };
// Picks the reader by the last four characters of a name, in any case:
// ".BMP", ".JPG", "O3TC" (no dot needed) or ".TGA".
ImageFileKind imageFileKind(std::string_view name);

}  // namespace vx

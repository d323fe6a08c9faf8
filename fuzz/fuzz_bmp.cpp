// BMP files: any bytes decode or are refused without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<vx::RgbImage> image = vx::decodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 3) __builtin_trap();
    return 0;
}

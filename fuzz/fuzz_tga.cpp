// TGA files: any bytes decode or are refused without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::TgaImage image;
    if (vx::decodeTga(std::string_view(reinterpret_cast<const char*>(data), size), &image) == vx::TgaStatus::Ok &&
        image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.bytesPerPixel))
        __builtin_trap();
    return 0;
}

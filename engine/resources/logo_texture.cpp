/*
 * Takes a built-in logo from its BMP bytes through the ordinary decoder to loadTexture; an unknown
 * name skips decoding and gives 0.
 */
#include "resources/bmp_reader.h"
#include "resources/logo_images.h"
#include "resources/texture_loading.h"

namespace vx {

uint32_t makeLogoTexture(std::string_view imageName) {
    constexpr int32_t kTransparentCyan = 0xFFFF00;  // red 0, green 255, blue 255
    std::optional<std::string> bmp = logoImageBmp(imageName);
    std::optional<RgbImage> image = bmp ? decodeBmp(*bmp) : std::nullopt;
    return image ? loadTexture(&*image, 0, kTransparentCyan, 0, nullptr) : 0;
}

}  // namespace vx

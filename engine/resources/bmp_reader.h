// Windows BMP files: core and info headers up to version 5; 1, 4, 8, 16,
// 24 and 32 bits a pixel; RLE4, RLE8 and bit fields; rows bottom-up or
// top-down. Every size, offset and count is checked against the bytes.
#pragma once

#include <optional>
#include <string_view>

#include "resources/image.h"

namespace vx {

// The image as 24-bit colour, top row first; nothing when the data is not
// a BMP this reader takes or is cut short.
std::optional<RgbImage> decodeBmp(std::string_view bytes);

}  // namespace vx

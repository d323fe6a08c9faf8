// JPEG images through libjpeg-turbo. A corrupt or cut-short file is an
// error the caller sees, never an exit of the process.
#pragma once

#include <optional>
#include <string_view>

#include "resources/image.h"

namespace vx {

// Decodes at full scale into 24-bit colour (greyscale, YCbCr, RGB, CMYK and
// YCCK files); nothing when libjpeg reports an error.
std::optional<RgbImage> decodeJpg(std::string_view bytes);

}  // namespace vx

// JPEG images through the platform layer's decoder (libjpeg-turbo on Linux,
// the Windows Imaging Component on Windows). A corrupt or cut-short file is
// an error the caller sees, never an exit of the process.
#pragma once

#include <optional>
#include <string_view>

#include "resources/image.h"

namespace vx {

// Decodes at full scale into 24-bit colour (greyscale, YCbCr, RGB, CMYK and
// YCCK files); nothing when the decoder reports an error.
std::optional<RgbImage> decodeJpg(std::string_view bytes);

}  // namespace vx

// The three start-up logo images built into the engine: "VRNX_LOGO",
// "VRNX_LOGO2" and "BIRTH", each a 128 x 128, 24-bit uncompressed BMP
// (49,206 bytes). They are drawn here from simple shapes; pure cyan
// (0x00FFFF, the logo's colour key) is the transparent background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The BMP file bytes of a built-in image, or nothing for another name.
std::optional<std::string> logoImageBmp(std::string_view name);

// The logo texture: the named image through the bitmap path with detail 0
// and cyan transparent (tolerance 0). 0 for an unknown name.
uint32_t makeLogoTexture(std::string_view imageName);

}  // namespace vx

// Screenshots: what the engine window shows, as numbered 32-bit BMP files.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// An uncompressed 32-bit BMP: file header, 40-byte information header, no
// colour table. `bgra` holds the rows bottom-up, 4 bytes a pixel.
std::string encodeBmp32(int32_t width, int32_t height, const uint8_t* bgra);

// Saves the window's picture as Directory\ScreenShot<n>.bmp with the first
// free n and returns n; -1 when there is no picture to take or it cannot be written.
int32_t saveScreenshot(const std::string& directory);

}  // namespace vx

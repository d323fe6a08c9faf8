// TGA files: uncompressed (type 2) and run-length encoded (type 10)
// true-colour images of 24 or 32 bits. Rows are taken in file order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

enum class TgaStatus {
    Ok,
    NotTrueColor,   // image type other than 2 and 10
    ColorMapped,    // colour-map type other than 0
    TooFewBits,     // depth below 24
    UnusableDepth,  // above 24 but not 32
    ShortData,      // header, pixels or packets cut short, or absurd size
};

struct TgaImage {
    int32_t width = 0, height = 0;
    int bytesPerPixel = 0;         // 3: R G B, 4: R G B A
    std::vector<uint8_t> pixels;   // rows in file order
};

TgaStatus decodeTga(std::string_view bytes, TgaImage* image);

}  // namespace vx

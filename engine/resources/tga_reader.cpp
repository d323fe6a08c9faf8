/*
 * Decodes a TGA image held in memory into tightly packed RGB or RGBA pixels. The header fields are
 * checked first, then the data left after the identification field is compared with the least the
 * pixels could take, and only then is the buffer allocated and filled, by one copy for type 2 or
 * packet by packet for type 10. The pixels gather in a local vector that is handed over at the
 * end, so a failed decode leaves the caller's image as it was.
 */
#include "resources/tga_reader.h"

#include <algorithm>
#include <cstring>

#include "resources/image.h"

namespace vx {

namespace {

constexpr size_t kHeaderSize = 18;

// Copies `count` pixels of `bpp` bytes, turning BGR(A) into RGB(A).
void copySwapped(const uint8_t* from, uint8_t* to, size_t count, int bpp) {
    for (size_t i = 0; i < count; ++i, from += bpp, to += bpp) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        if (bpp == 4) to[3] = from[3];
    }
}

}  // namespace

TgaStatus decodeTga(std::string_view bytes, TgaImage* image) {
    if (bytes.size() < kHeaderSize) return TgaStatus::ShortData;
    const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t idLength = h[0], colorMapType = h[1], imageType = h[2], depth = h[16];
    if (imageType != 2 && imageType != 10) return TgaStatus::NotTrueColor;
    if (colorMapType != 0) return TgaStatus::ColorMapped;
    if (depth < 24) return TgaStatus::TooFewBits;
    if (depth != 24 && depth != 32) return TgaStatus::UnusableDepth;
    // Both sizes are little-endian 16-bit values: bytes 0x80, 0x02 give 128 + 512 = 640.
    const int32_t width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    if (!isReasonableImageSize(width, height)) return TgaStatus::ShortData;
    const int bpp = depth / 8;
    const size_t pixelCount = size_t(width) * size_t(height);

    // The pixels follow the image identification field.
    const size_t start = kHeaderSize + idLength;
    if (start > bytes.size()) return TgaStatus::ShortData;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + start;
    const size_t available = bytes.size() - start;

    // Bytes the pixels need at least (a run packet gives 128 pixels from
    // one header and one pixel), checked before anything is allocated.
    const size_t minimum = imageType == 2 ? pixelCount * bpp : (pixelCount + 127) / 128 * (1 + size_t(bpp));
    if (available < minimum) return TgaStatus::ShortData;
    std::vector<uint8_t> pixels(pixelCount * bpp);
    if (imageType == 2) {
        copySwapped(data, pixels.data(), pixelCount, bpp);
    } else {
        size_t in = 0, produced = 0;
        while (produced < pixelCount) {
            if (in >= available) return TgaStatus::ShortData;
            const uint8_t packet = data[in++];
            // A packet reaching past the last pixel is cut there.
            const size_t count = std::min<size_t>((packet & 0x7F) + 1u, pixelCount - produced);
            uint8_t* to = pixels.data() + produced * bpp;
            if (packet & 0x80) {
                // in never exceeds available here, so the unsigned subtraction cannot wrap.
                if (available - in < size_t(bpp)) return TgaStatus::ShortData;
                copySwapped(data + in, to, 1, bpp);
                // The first pixel is already swapped in the output, so the repeats copy it from
                // there.
                for (size_t i = 1; i < count; ++i) std::memcpy(to + i * bpp, to, bpp);
                in += bpp;
            } else {
                // The uncut length: with 3 pixels left, packet 0x04 must still hold 5 pixels and
                // is stepped over whole, though only 3 are copied.
                const size_t literal = (packet & 0x7Fu) + 1u;
                if (available - in < literal * bpp) return TgaStatus::ShortData;
                copySwapped(data + in, to, count, bpp);
                in += literal * bpp;
            }
            produced += count;
        }
    }
    image->width = width;
    image->height = height;
    image->bytesPerPixel = bpp;
    image->pixels = std::move(pixels);
    return TgaStatus::Ok;
}

}  // namespace vx

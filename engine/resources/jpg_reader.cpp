#include "resources/jpg_reader.h"

#include "platform/platform.h"

namespace vx {

std::optional<RgbImage> decodeJpg(std::string_view bytes) {
    RgbImage image;
    const platform::JpegLimits limits{kMaxImageSide, kMaxImagePixels};
    if (!platform::decodeJpeg(bytes.data(), bytes.size(), limits, &image.width, &image.height, &image.pixels))
        return std::nullopt;
    // The decoder checked the size against the same limits; the pixel count
    // is checked again because everything after this indexes by it.
    if (!isReasonableImageSize(image.width, image.height) ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 3)
        return std::nullopt;
    return image;
}

}  // namespace vx

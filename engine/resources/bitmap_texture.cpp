// The bitmap path: decoded 24-bit images (and the logo) to textures.
#include <optional>

#include "core/context.h"
#include "core/gl.h"
#include "resources/texture_create.h"
#include "resources/texture_loading.h"
#include "resources/texture_rules.h"

namespace vx {

uint32_t loadTexture(const RgbImage* image, uint8_t detail, int32_t transparentColor, uint8_t tolerance,
                     const RgbImage* mask) {
    if (!image && !mask) return 0;
    const RgbImage& base = image ? *image : *mask;
    const int32_t width = base.width, height = base.height;

    // Reduced copies when a detail level asks for them; a mask of another
    // size than the image is brought to the image's size too.
    std::optional<RgbImage> reducedImage, reducedMask;
    const int32_t w = detail ? reducedDimension(width, detail) : width;
    const int32_t h = detail ? reducedDimension(height, detail) : height;
    if (image && (w != width || h != height)) reducedImage = stretchNearest(*image, w, h);
    if (mask && (w != mask->width || h != mask->height)) reducedMask = stretchNearest(*mask, w, h);
    const RgbImage* img = reducedImage ? &*reducedImage : image;
    const RgbImage* msk = reducedMask ? &*reducedMask : mask;

    const uint16_t tw = static_cast<uint16_t>(w), th = static_cast<uint16_t>(h);
    uint32_t name = 0;
    uint8_t kind = 0;
    if (!img) {
        name = createTexture(tw, th, GL_ALPHA, alphaFromMask(*msk).data());
        kind = VX_TEXTURE_MASK;
    } else if (msk || transparentColor != -1) {
        const std::vector<uint8_t> rgba =
            msk ? withMask(*img, *msk)
                : withColorKey(*img, static_cast<uint32_t>(transparentColor), colorKeyThreshold(tolerance));
        name = createTexture(tw, th, GL_RGBA, rgba.data());
        kind = VX_TEXTURE_KEYED;
    } else {
        name = createTexture(tw, th, GL_RGB, img->pixels.data());
        kind = VX_TEXTURE_RGB;
    }
    writeTextureInfo(name, width, height, detail, kind);
    return name;
}

}  // namespace vx

// Exports: the texture table, texture creation and image loading. Without
// a rendering context nothing can be created: those calls give 0.
#include <cstring>

#include "core/context.h"
#include "core/gl.h"
#include "resources/texture_create.h"
#include "resources/texture_loading.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

// Null from the host becomes an empty name; building a std::string from null is undefined.
std::string text(const char* s) { return s ? s : ""; }
bool glReady() { return vx::engine().run.glReady; }

// A host's B G R image as the engine's R G B one; nothing for an image
// without pixels or beyond the sizes a texture can have.
std::optional<vx::RgbImage> fromHost(const TVxImage24* image) {
    if (!image || !image->Pixels || !vx::isReasonableImageSize(image->Width, image->Height)) return std::nullopt;
    vx::RgbImage out(image->Width, image->Height);
    // Both sides are widened before multiplying, and the check above has already refused sizes
    // that make no sense, so the cast never sees a negative side.
    const size_t n = size_t(image->Width) * size_t(image->Height);
    for (size_t i = 0; i < n; ++i) {
        // The first and third bytes trade places: 10, 20, 30 becomes 30, 20, 10. Rows are read
        // without padding, so an image 5 pixels wide must supply 15 bytes per row, not 16.
        out.pixels[i * 3 + 0] = image->Pixels[i * 3 + 2];
        out.pixels[i * 3 + 1] = image->Pixels[i * 3 + 1];
        out.pixels[i * 3 + 2] = image->Pixels[i * 3 + 0];
    }
    return out;
}

}  // namespace

VX_API uint32_t VX_CALL CreateTexture(uint16_t Width, uint16_t Height, uint16_t Format, const void* Data) {
    if (!glReady()) return 0;
    return vx::guardExport("CreateTexture", 0u, [&] { return vx::createTexture(Width, Height, Format, Data); });
}

VX_API void VX_CALL TextureParametrs(uint32_t Texture, uint8_t Mode) {
    if (glReady()) vx::setTextureWrap(Texture, Mode);
}

VX_API void VX_CALL FreeTexture(uint32_t Texture) {
    if (glReady()) vx::freeTexture(Texture);
}

// Only reads the engine's table, so it needs no context. An unknown texture clears the fields, so
// the host cannot mistake leftovers in its own structure for an answer.
VX_API void VX_CALL GetTextureInfo(TTextureInfo* Info, uint32_t Texture) {
    if (!Info) return;
    if (const TTextureInfo* found = vx::engine().textures.find(Texture)) {
        std::memcpy(Info, found, sizeof *Info);
        return;
    }
    Info->Texture = 0;
    Info->Width = 0;
    Info->Height = 0;
    Info->Detail = 0;
    Info->Kind = 0;
}

// Goes ahead without a context, unlike the calls that create textures.
VX_API void VX_CALL WriteTextureInfo(uint32_t Texture, int32_t Width, int32_t Height, uint8_t Detail, uint8_t Kind) {
    vx::guardExport("WriteTextureInfo", [&] { vx::writeTextureInfo(Texture, Width, Height, Detail, Kind); });
}

VX_API uint32_t VX_CALL LoadTextureFromFile(const char* FileName, uint8_t Detail, int32_t TransparentColor) {
    if (!glReady()) return 0;
    return vx::guardExport("LoadTextureFromFile", 0u,
                           [&] { return vx::loadTextureFromFile(text(FileName), Detail, TransparentColor); });
}

VX_API uint32_t VX_CALL LoadTextureFromPackage(const char* PackageName, const char* FileName, uint8_t Detail,
                                               int32_t TransparentColor) {
    if (!glReady()) return 0;
    return vx::guardExport("LoadTextureFromPackage", 0u, [&] {
        return vx::loadTextureFromPackage(text(PackageName), text(FileName), Detail, TransparentColor);
    });
}

VX_API vx_bool VX_CALL LoadTGATexture(const char* FileName, uint32_t* Texture, const void* Source) {
    // Texture is where the result goes, so a null pointer is refused before any loading starts.
    if (!glReady() || !Texture) return 0;
    return vx::guardExport("LoadTGATexture", vx_bool{0}, [&]() -> vx_bool {
        // A null Source means the image comes from the file named; any other value is taken for a
        // package stream and looked up.
        if (!Source) return vx::loadTgaTexture(text(FileName), Texture, nullptr) ? 1 : 0;
        // Only streams the engine handed out are readable; anything else reads as empty.
        const vx::PackageStream* stream = vx::engine().packages.streams.find(Source);
        // Views the stream's buffer without copying it, so the stream has to stay in the table
        // until the load returns.
        const std::string_view bytes =
            stream ? std::string_view(reinterpret_cast<const char*>(stream->bytes.data()), stream->bytes.size())
                   : std::string_view();
        // The address is passed even when the view is empty, so an unknown stream is not confused
        // with a null Source and does not fall back to reading the file.
        return vx::loadTgaTexture(text(FileName), Texture, &bytes) ? 1 : 0;
    });
}

VX_API uint32_t VX_CALL LoadTexture(const TVxImage24* Image, uint8_t Detail, int32_t TransparentColor, uint8_t Tolerance,
                                    const TVxImage24* Mask) {
    if (!glReady()) return 0;
    return vx::guardExport("LoadTexture", 0u, [&] {
        // Both images are converted copies that live until the load returns, as only pointers to
        // them are passed. An unusable mask is treated like an absent one, and an unusable image
        // reaches loadTexture as null.
        std::optional<vx::RgbImage> image = fromHost(Image), mask = fromHost(Mask);
        return vx::loadTexture(image ? &*image : nullptr, Detail, TransparentColor, Tolerance,
                               mask ? &*mask : nullptr);
    });
}

VX_API void VX_CALL SetDefaultJPGTransparentColorTolerance(uint8_t Tolerance) {
    // One value for the whole engine, not per texture; it can be set before a context exists.
    vx::engine().defaultJpgTolerance = Tolerance;
}

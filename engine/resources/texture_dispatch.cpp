// LoadTextureFromFile and LoadTextureFromPackage: the reader is chosen by
// the name's last four characters, and the outcome logged.
#include <optional>
#include <string_view>

#include "core/context.h"
#include "resources/packages.h"
#include "resources/texture_loading.h"
#include "resources/texture_rules.h"
#include "util/log.h"

namespace vx {

namespace {

// Without this line a name with another ending (a PNG, say) fails with
// nothing in the log but the dispatcher's own verdict.
void logUnknownType(const std::string& fileName) {
    logLine("Unknown image type \"" + fileName +
            "\": the engine reads TGA, BMP, JPG and O3TC images, named .tga, .bmp, .jpg and .o3tc.");
}

}  // namespace

// A texture of 0 means failure throughout: it is the starting value, and what an unknown ending
// leaves. That case logs two lines, the list of accepted types and then the general verdict.
uint32_t loadTextureFromFile(const std::string& fileName, uint8_t detail, int32_t transparentColor) {
    uint32_t texture = 0;
    const ImageSource source = ImageSource::file(fileName);
    switch (imageFileKind(fileName)) {
        case ImageFileKind::Bmp: texture = loadBmpTexture(source, detail, transparentColor, 0); break;
        case ImageFileKind::Jpg:
            // JPEG compression shifts colours slightly, so the transparent colour is matched with
            // the engine's tolerance, where BMP uses 0 for an exact match.
            texture = loadJpgTexture(source, detail, transparentColor, engine().defaultJpgTolerance);
            break;
        // Neither detail nor transparent colour is passed on for O3TC, so the caller's values have
        // no effect here.
        case ImageFileKind::O3tc: texture = loadO3tcTexture(source); break;
        case ImageFileKind::Tga: loadTgaTexture(fileName, &texture, nullptr); break;
        case ImageFileKind::None: logUnknownType(fileName); break;
    }
    if (texture)
        logLine("Texture \"" + fileName + "\" loaded successfully.");
    else
        logLine("Texture \"" + fileName + "\" loaded with errors!");
    return texture;
}

// Follows the same choice of reader as loadTextureFromFile. The entry name decides the type; the
// package's own name plays no part.
uint32_t loadTextureFromPackage(const std::string& packageName, const std::string& fileName, uint8_t detail,
                                int32_t transparentColor) {
    uint32_t texture = 0;
    const ImageSource source = ImageSource::entry(packageName, fileName);
    switch (imageFileKind(fileName)) {
        case ImageFileKind::Bmp: texture = loadBmpTexture(source, detail, transparentColor, 0); break;
        case ImageFileKind::Jpg:
            texture = loadJpgTexture(source, detail, transparentColor, engine().defaultJpgTolerance);
            break;
        case ImageFileKind::O3tc: texture = loadO3tcTexture(source); break;
        case ImageFileKind::Tga:
            // TGA alone is fetched here, since its loader takes a view of bytes instead of an
            // ImageSource. The view does not own them, so the load must finish while `bytes` is in
            // scope. If the fetch fails, loadFromPackage has already reported why, and the texture
            // stays 0 for the verdict below.
            if (std::optional<std::vector<uint8_t>> bytes = loadFromPackage(packageName, fileName)) {
                const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
                loadTgaTexture(fileName, &texture, &view);
            }
            break;
        case ImageFileKind::None: logUnknownType(fileName); break;
    }
    if (texture)
        logLine("Texture \"" + fileName + "\" loaded successfully from package \"" + packageName + "\".");
    else
        logLine("Texture \"" + fileName + "\" loaded with errors from package \"" + packageName + "\"!");
    return texture;
}

}  // namespace vx

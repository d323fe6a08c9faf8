// Image files to textures: the dispatch by file name, the readers of TGA,
// BMP, JPG and O3TC files or package entries, and the bitmap path that
// decoded 24-bit images take (detail, colour key, mask). Every texture made
// here gets a table record. All of it needs the rendering context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/image.h"

namespace vx {

// Where an image's bytes come from: a file, or an entry of a package.
struct ImageSource {
    std::string name;          // file name, or the package's file name
    bool fromPackage = false;
    std::string entryName;     // within the package

    static ImageSource file(const std::string& name) { return {name, false, {}}; }
    static ImageSource entry(const std::string& package, const std::string& entry) { return {package, true, entry}; }
};

// The bitmap path: `image` and/or `mask` (same size) to a texture. Reduced
// by `detail`, keyed by `transparentColor` (-1 for none) within `tolerance`
// percent, or given alpha from the mask's red bytes. 0 when both are null.
uint32_t loadTexture(const RgbImage* image, uint8_t detail, int32_t transparentColor, uint8_t tolerance,
                     const RgbImage* mask);

// TGA from a file (source null) or from bytes (then fileName only names it
// in messages). On failure the box and log line are given and *texture is
// left as it was.
bool loadTgaTexture(const std::string& fileName, uint32_t* texture, const std::string_view* source);

uint32_t loadBmpTexture(const ImageSource& source, uint8_t detail, int32_t transparentColor, uint8_t tolerance);
uint32_t loadJpgTexture(const ImageSource& source, uint8_t detail, int32_t transparentColor, uint8_t tolerance);
uint32_t loadO3tcTexture(const ImageSource& source);

// The dispatchers hosts and scenes call; they log the outcome.
uint32_t loadTextureFromFile(const std::string& fileName, uint8_t detail, int32_t transparentColor);
uint32_t loadTextureFromPackage(const std::string& packageName, const std::string& fileName, uint8_t detail,
                                int32_t transparentColor);

}  // namespace vx

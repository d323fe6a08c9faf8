/*
 * Checks arguments against the engine's texture table and size limit; a check that fails ends in
 * refuse, which logs one reason and returns false.
 */
#include "scene/texture_arguments.h"

#include <string>

#include "core/context.h"
#include "util/export_guard.h"

namespace vx {

namespace {

bool refuse(const char* exportName, const std::string& reason) {
    logExportFailure(exportName, reason.c_str());
    return false;
}

}  // namespace

bool recordedTextureArgument(const char* exportName, uint32_t texture) {
    if (engine().textures.find(texture)) return true;
    return refuse(exportName, "texture " + std::to_string(texture) + " has no record");
}

bool colourTextureArgument(const char* exportName, uint32_t texture) {
    // Must come first, as the lookup below is dereferenced without a null test; its refusal is
    // already logged.
    if (!recordedTextureArgument(exportName, texture)) return false;
    if (engine().textures.find(texture)->Kind != VX_TEXTURE_SHADOW_MAP) return true;
    return refuse(exportName, "texture " + std::to_string(texture) + " is a depth texture");
}

bool textureSizeArgument(const char* exportName, int32_t width, int32_t height) {
    const int32_t largest = engine().caps.maxTextureSize;
    // A limit of 0 or less sets no upper bound; with 2048, 1 and 2048 fit, 0 and 2049 do not.
    auto fits = [largest](int32_t n) { return n >= 1 && (largest <= 0 || n <= largest); };
    if (fits(width) && fits(height)) return true;
    return refuse(exportName, "size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
}

}  // namespace vx

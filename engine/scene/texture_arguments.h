// Checks of the texture names and sizes hosts give render to texture and the
// light projection for vertex programs. A name without a table record is
// refused: binding it would make a texture object nothing deletes, and
// writing into it an OpenGL error. Each refusal logs
// "<export> failed: <reason>"; true when the argument may be used.
#pragma once

#include <cstdint>

namespace vx {

bool recordedTextureArgument(const char* exportName, uint32_t texture);
// Recorded and not a depth texture: what RGB pixel copies read and write.
bool colourTextureArgument(const char* exportName, uint32_t texture);
// From 1 to the largest texture OpenGL makes, in both directions.
bool textureSizeArgument(const char* exportName, int32_t width, int32_t height);

}  // namespace vx

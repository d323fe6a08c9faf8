// Depth-texture shadow maps: the map, its receiver pass (closed by
// DisableProjector) and the light projection handed to a vertex program.
#pragma once

#include <cstdint>

namespace vx {

// A Size x Size depth texture recorded with kind 5; without depth textures
// a 2 x 2 blank colour texture.
uint32_t createShadowMap(int32_t size);
void setShadowRenderAngle(uint32_t degrees);
// Binds the map and generates texture coordinates in the light's view; a
// texture that is not a shadow map, or no shadow support, does nothing.
void castShadowMap(uint32_t shadowMap, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                   float targetZ);
// The light projection's rows to the bound vertex program; a texture
// without a record is refused.
void giveVShaderTexProjectMatrix(uint32_t firstIndex, uint32_t texture, float eyeX, float eyeY, float eyeZ,
                                 float targetX, float targetY, float targetZ);

// The four identity eye planes for S, T, R and Q, given in the coordinates
// the current modelview matrix starts from.
void setIdentityEyePlanes();

}  // namespace vx

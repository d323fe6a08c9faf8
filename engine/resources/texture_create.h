// Turning pixels in memory into OpenGL textures, and freeing them. Every
// texture user creates its textures here; all of it needs the engine's
// rendering context to be current.
#pragma once

#include <cstdint>

namespace vx {

// Bytes per pixel of the formats createTexture can scale (GL_ALPHA,
// GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_BGR, GL_RGBA, GL_BGRA); 0 for others.
int bytesPerPixel(uint32_t format);

// Uploads `height` rows of `width` tightly packed pixels (the first row is
// texture row 0), scaled to powers of two when the hardware needs them and
// to its size limit, with the engine's compression, mipmap and filtering
// settings. Returns the texture name; no table record is written. 0 for a
// format it cannot scale when scaling is needed.
uint32_t createTexture(uint16_t width, uint16_t height, uint32_t format, const void* data);

// An RGBA (with frame buffer objects) or RGB texture of undefined contents,
// linear filtering, recorded in the table with kind 4.
uint32_t createBlankTexture(int32_t width, int32_t height);

// Deletes a texture that has a table record and removes that record;
// a name without a record is left alone.
void freeTexture(uint32_t texture);

// Wrap mode: 0 repeat, 1 clamp to edge, other values change nothing.
// Texture 0 is bound afterwards.
void setTextureWrap(uint32_t texture, uint8_t mode);

// Appends a record to the texture table.
void writeTextureInfo(uint32_t texture, int32_t width, int32_t height, uint8_t detail, uint8_t kind);

// Shutdown: deletes the texture of every record, logs the tally and
// empties the table.
void freeAllTextures();

}  // namespace vx

/*
 * Creates, configures and deletes OpenGL textures, and keeps the engine's texture table in step.
 * createTexture scales pixels if needed, uploads them and leaves the record to its caller through
 * writeTextureInfo, whereas createBlankTexture writes its own. Freeing works from the table, so a
 * texture without a record is not reached by freeTexture or freeAllTextures. The functions that
 * bind a texture leave texture 0 bound.
 */
#include "resources/texture_create.h"

#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "core/gl_pixel_rows.h"
#include "resources/texture_rules.h"
#include "util/log.h"

namespace vx {

namespace {

// Compression needs both the hardware's support and the user's setting. GL_BGR and GL_BGRA
// describe only the order of pixels in memory and are no internal formats, so they are stored as
// RGB and RGBA; other formats pass through unchanged.
GLint internalFormatFor(uint32_t format) {
    const EngineContext& e = engine();
    const bool compress = e.caps.textureCompression && e.settings.textureCompression;
    switch (format) {
        case GL_ALPHA: return compress ? GL_COMPRESSED_ALPHA_ARB : GL_ALPHA;
        case GL_RGB: return compress ? GL_COMPRESSED_RGB_ARB : GL_RGB;
        case GL_RGBA: return compress ? GL_COMPRESSED_RGBA_ARB : GL_RGBA;
        case GL_BGR: return GL_RGB;
        case GL_BGRA: return GL_RGBA;
        default: return static_cast<GLint>(format);
    }
}

// The format must be one bytesPerPixel knows, since 0 would leave no room for the output. A 64 x
// 32 GL_RGB target takes 64 * 32 * 3 = 6144 bytes.
std::vector<uint8_t> scaled(uint32_t format, uint32_t fromW, uint32_t fromH, const void* from, uint32_t toW,
                            uint32_t toH) {
    std::vector<uint8_t> out(size_t{toW} * toH * static_cast<size_t>(bytesPerPixel(format)));
    gluScaleImage(format, static_cast<GLint>(fromW), static_cast<GLint>(fromH), GL_UNSIGNED_BYTE, from,
                  static_cast<GLint>(toW), static_cast<GLint>(toH), GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace

int bytesPerPixel(uint32_t format) {
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE: return 1;
        case GL_LUMINANCE_ALPHA: return 2;
        case GL_RGB:
        case GL_BGR: return 3;
        case GL_RGBA:
        case GL_BGRA: return 4;
        default: return 0;
    }
}

uint32_t createTexture(uint16_t width, uint16_t height, uint32_t format, const void* data) {
    const EngineContext& e = engine();
    const TextureSizePlan plan =
        planTextureSize(width, height, e.caps.nonPowerOfTwo, glInteger(GL_MAX_TEXTURE_SIZE));
    const bool canScale = bytesPerPixel(format) != 0 && data != nullptr;
    // Refused before any texture name is generated, so nothing has to be undone. A format of
    // unknown pixel size still passes when no scaling is needed.
    if ((plan.scaledToPowerOfTwo || plan.clampedToLimit) && bytesPerPixel(format) == 0) {
        logLine("Texture format " + std::to_string(format) + " cannot be scaled!");
        return 0;
    }

    // Rows come without padding, while OpenGL by default expects each to start at a multiple of 4
    // bytes: a 5-pixel GL_RGB row is 15 bytes, not 16. This has to stay in scope through the
    // scaling and the upload.
    TightRows tight;
    std::vector<uint8_t> buffer;
    const void* image = data;
    uint32_t w = width, h = height;
    if (plan.scaledToPowerOfTwo) {
        logLine("Texture is being scaled to nearest suitable size.");
        const uint32_t tw = powerOfTwoTarget(width), th = powerOfTwoTarget(height);
        if (canScale) {
            buffer = scaled(format, w, h, image, tw, th);
            image = buffer.data();
        }
        // The size changes even without pixels, so an empty texture is still allocated at
        // dimensions the hardware takes.
        w = tw;
        h = th;
    }
    if (plan.clampedToLimit) {
        logLine("Your card does not support such big textures!");
        logLine("Texture is being rescaled.");
        if (canScale) {
            // `image` may already point into `buffer`, so the second scaling writes to a separate
            // vector and swaps it in afterwards.
            std::vector<uint8_t> clamped = scaled(format, w, h, image, plan.width, plan.height);
            buffer.swap(clamped);
            image = buffer.data();
        }
        w = plan.width;
        h = plan.height;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint internalFormat = internalFormatFor(format);
    const bool mipmaps = e.settings.textureMipMapping;
    const bool filter = e.settings.textureFiltering;
    // Building mipmaps needs pixels to shrink; with null data only level 0 is allocated.
    if (mipmaps && image) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, static_cast<GLint>(w), static_cast<GLint>(h), format,
                          GL_UNSIGNED_BYTE, image);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, format,
                     GL_UNSIGNED_BYTE, image);
    }
    GLint minFilter = mipmaps ? (filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                              : (filter ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

uint32_t createBlankTexture(int32_t width, int32_t height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With frame buffer objects the texture gets an alpha channel, eight bits for each component.
    if (engine().caps.framebufferObject)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // OpenGL's default minifying filter expects mipmaps; this texture has only level 0 and would
    // count as incomplete without the change.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    writeTextureInfo(name, width, height, 0, VX_TEXTURE_RENDER_TARGET);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void freeTexture(uint32_t texture) {
    TextureTable& table = engine().textures;
    if (!table.find(texture)) return;
    GLuint name = texture;
    glDeleteTextures(1, &name);
    table.remove(texture);
    RenderTargetState& pass = engine().renderTarget;
    // A pass may still be drawing into this texture; the flag records that its target no longer
    // exists.
    if (pass.passActive && pass.target == texture) pass.targetFreed = true;
}

void setTextureWrap(uint32_t texture, uint8_t mode) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (mode == 0 || mode == 1) {
        const GLint wrap = mode == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void writeTextureInfo(uint32_t texture, int32_t width, int32_t height, uint8_t detail, uint8_t kind) {
    engine().textures.add(texture, width, height, detail, kind);
}

void freeAllTextures() {
    TextureTable& table = engine().textures;
    // Records stay in place during the loop and are cleared at the end, so the walk is undisturbed
    // and the tally can still be taken.
    for (const TTextureInfo& r : table.records()) {
        GLuint name = r.Texture;
        glDeleteTextures(1, &name);
    }
    if (table.size() != 0) logLine(std::to_string(table.size()) + " Textures has been freed.");
    table.clear();
}

}  // namespace vx

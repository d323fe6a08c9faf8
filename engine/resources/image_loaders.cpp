// The readers behind the dispatchers: each reads its file or package entry,
// reports failures with its unit's texts and makes the texture.
#include <optional>
#include <string>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "resources/bmp_reader.h"
#include "resources/jpg_reader.h"
#include "resources/o3tc_reader.h"
#include "resources/packages.h"
#include "resources/texture_create.h"
#include "resources/texture_loading.h"
#include "resources/tga_reader.h"
#include "util/log.h"

namespace vx {

namespace {

// The bytes of a file or package entry; nothing when they cannot be had. A
// package lookup reports its own failure; a missing package needs no more,
// since the reader's box would blame a stream that never existed.
std::optional<std::string> readSource(const ImageSource& source, bool* packageMissing) {
    *packageMissing = false;
    if (source.fromPackage) {
        PackageCache::Status status = PackageCache::Status::Ok;
        std::optional<std::vector<uint8_t>> bytes = loadFromPackage(source.name, source.entryName, &status);
        *packageMissing = status == PackageCache::Status::FileNotFound;
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    // The unit's own text does not tell a missing file from a broken one.
    if (!platform::fileExists(source.name)) {
        logLine("File \"" + source.name + "\" not found!");
        return std::nullopt;
    }
    std::string contents;
    if (!platform::readFile(source.name, &contents)) return std::nullopt;
    return contents;
}

// BMP and JPG share their failure reports: a box only for package entries.
void reportUnreadable(const ImageSource& source, const std::string& format, bool packageMissing) {
    if (packageMissing) return;
    if (source.fromPackage)
        boxThenLog("Couldn't load " + format + " from stream!", format + " Unit");
    else
        logLine("Couldn't load " + format + " \"" + source.name + "\"!");
}

// Picks the text for a failed decode. ShortData leaves the switch for the read-failure text, whose
// wording depends on whether the caller supplied the bytes. Ok is listed only to complete the
// switch, as loadTgaTexture asks for a message only after a failure.
std::string tgaMessage(TgaStatus status, const std::string& name, bool fromSource) {
    switch (status) {
        case TgaStatus::NotTrueColor:
        case TgaStatus::UnusableDepth: return "Couldn't load \"" + name + "\". Only 24 and 32bit TGA supported.";
        case TgaStatus::ColorMapped: return "Couldn't load \"" + name + "\". Colormapped TGA files not supported.";
        case TgaStatus::TooFewBits: return "Couldn't load \"" + name + "\". Only 24 bit TGA files supported.";
        case TgaStatus::ShortData:
        case TgaStatus::Ok: break;
    }
    return fromSource ? "Couldn't read stream \"" + name + "\"!" : "Couldn't read file \"" + name + "\"!";
}

}  // namespace

// With `source` given, the bytes come from it, the file system is not touched and fileName serves
// only the messages. *texture is written on success alone, so after a false return the caller
// still has its old value.
bool loadTgaTexture(const std::string& fileName, uint32_t* texture, const std::string_view* source) {
    // Owns the memory that `bytes` views in the file case, so it is declared out here to outlive
    // the branch that fills it.
    std::string fileBytes;
    std::string_view bytes;
    if (source) {
        bytes = *source;
    } else {
        if (!platform::fileExists(fileName)) {
            boxThenLog("File \"" + fileName + "\" not found!", "TGA Unit");
            return false;
        }
        platform::readFile(fileName, &fileBytes);  // a failed read leaves too few bytes
        bytes = fileBytes;
    }
    TgaImage image;
    const TgaStatus status = decodeTga(bytes, &image);
    if (status != TgaStatus::Ok) {
        boxThenLog(tgaMessage(status, fileName, source != nullptr), "TGA Unit");
        return false;
    }
    // Three bytes a pixel are uploaded as GL_RGB, any other count as GL_RGBA.
    const uint32_t name = createTexture(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                                       image.bytesPerPixel == 3 ? GL_RGB : GL_RGBA, image.pixels.data());
    *texture = name;
    writeTextureInfo(name, image.width, image.height, 0, VX_TEXTURE_TGA);
    return true;
}

uint32_t loadBmpTexture(const ImageSource& source, uint8_t detail, int32_t transparentColor, uint8_t tolerance) {
    bool packageMissing = false;
    std::optional<std::string> bytes = readSource(source, &packageMissing);
    std::optional<RgbImage> image = bytes ? decodeBmp(*bytes) : std::nullopt;
    if (!image) {
        reportUnreadable(source, "BMP", packageMissing);
        return 0;
    }
    return loadTexture(&*image, detail, transparentColor, tolerance, nullptr);
}

uint32_t loadJpgTexture(const ImageSource& source, uint8_t detail, int32_t transparentColor, uint8_t tolerance) {
    bool packageMissing = false;
    std::optional<std::string> bytes = readSource(source, &packageMissing);
    std::optional<RgbImage> image = bytes ? decodeJpg(*bytes) : std::nullopt;
    if (!image) {
        reportUnreadable(source, "JPG", packageMissing);
        return 0;
    }
    return loadTexture(&*image, detail, transparentColor, tolerance, nullptr);
}

uint32_t loadO3tcTexture(const ImageSource& source) {
    if (!engine().caps.textureCompression) return 0;
    const std::string& name = source.name;  // for an entry, the package: the name the reader was given
    auto unreadable = [&]() -> uint32_t {
        if (source.fromPackage)
            boxThenLog("Couldn't load O3TC from stream!", "O3TC Unit");
        else
            logLine("Couldn't load O3TC \"" + name + "\"!");
        return 0;
    };
    bool packageMissing = false;
    std::optional<std::string> bytes = readSource(source, &packageMissing);
    if (packageMissing) return 0;
    if (!bytes) return unreadable();
    O3tcImage image;
    switch (parseO3tc(*bytes, &image)) {
        case O3tcStatus::Ok: break;
        case O3tcStatus::WrongHeader:
            boxThenLog("Couldn't load O3TC \"" + name + "\"! Wrong O3TC header.", "O3TC Unit");
            return 0;
        case O3tcStatus::Ati2n:
            boxThenLog("Couldn't load O3TC \"" + name + "\"! \"O3_TC_ATI3DC_ATI2N\" format is not supported by engine.",
                       "O3TC Unit");
            return 0;
        case O3tcStatus::Unreadable: return unreadable();
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (size_t i = 0; i < image.levels.size(); ++i) {
        const O3tcImage::Level& l = image.levels[i];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), image.glFormat, static_cast<GLsizei>(l.width),
                               static_cast<GLsizei>(l.height), 0, static_cast<GLsizei>(l.size),
                               bytes->data() + l.offset);
    }
    // The last level present ends the chain; naming one past it would leave
    // the texture incomplete (drawn black) whenever the file has no full chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(image.levels.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    writeTextureInfo(texture, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), 0,
                     VX_TEXTURE_O3TC);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace vx

// The bitmap font file: a version byte, the atlas size, one glyph rectangle
// for each character code 32 to 255, then the atlas itself, one coverage
// byte per pixel, row 0 first. Little-endian throughout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr int kFirstGlyphCode = 32;
inline constexpr int kGlyphCount = 224;  // codes 32 to 255
inline constexpr size_t kFontHeaderSize = 12 + kGlyphCount * 16;  // 3596
inline constexpr uint8_t kFontVersion = 1;

// A glyph's rectangle in atlas pixels: left, top, width, height.
struct GlyphRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const GlyphRect&) const = default;
};

struct FontFile {
    int32_t width = 0;   // atlas size in pixels
    int32_t height = 0;
    std::array<GlyphRect, kGlyphCount> glyphs{};  // index = code - 32
    std::vector<uint8_t> atlas;                   // width x height coverage bytes
};

enum class FontFileStatus {
    Ok,
    BadVersion,    // the first byte is not 1
    Truncated,     // shorter than the header plus the atlas
    BadSize,       // an atlas size below 1 or beyond what a texture can have
    GlyphOutside,  // a glyph rectangle with a negative size or reaching out of the atlas
};

// Largest atlas side: textures are made from 16-bit sizes.
inline constexpr int32_t kMaxAtlasSide = 65535;

// Reads a whole font file. Bytes after the atlas are ignored. On failure
// `out` is left as it was.
FontFileStatus decodeFontFile(std::string_view bytes, FontFile* out);

// The file bytes of a font (the atlas must hold width x height bytes).
std::string encodeFontFile(const FontFile& font);

}  // namespace vx

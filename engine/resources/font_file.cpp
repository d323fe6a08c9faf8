/*
 * Turns the bytes of a bitmap font into a FontFile and back. Decoding checks the version, the
 * length, the atlas size and then each glyph, and every step relies on the ones before it to keep
 * its reads inside the data. The result grows in a local object and is moved out only at the end.
 * Encoding writes the same layout but checks nothing.
 */
#include "resources/font_file.h"

#include "util/little_endian.h"

namespace vx {

namespace {

// Values from 2^31 up turn negative, which the range checks then refuse.
int32_t field(const uint8_t* p) { return static_cast<int32_t>(readLE32(p)); }

bool insideAtlas(const GlyphRect& g, int32_t width, int32_t height) {
    if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0) return false;
    // Added in 64 bits, so x = 2147483647 with w = 1 cannot wrap round and pass.
    return int64_t{g.x} + g.w <= width && int64_t{g.y} + g.h <= height;
}

}  // namespace

FontFileStatus decodeFontFile(std::string_view bytes, FontFile* out) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // An empty file skips this test and ends as Truncated.
    if (!bytes.empty() && p[0] != kFontVersion) return FontFileStatus::BadVersion;
    if (bytes.size() < kFontHeaderSize) return FontFileStatus::Truncated;

    FontFile font;
    font.width = field(p + 4);
    font.height = field(p + 8);
    if (font.width < 1 || font.height < 1 || font.width > kMaxAtlasSide || font.height > kMaxAtlasSide)
        return FontFileStatus::BadSize;
    const size_t atlasBytes = size_t(font.width) * size_t(font.height);
    // The subtraction cannot wrap, as the header length was checked above.
    if (bytes.size() - kFontHeaderSize < atlasBytes) return FontFileStatus::Truncated;

    for (int i = 0; i < kGlyphCount; ++i) {
        // Code 65 has index 33, so its rectangle starts at byte 540.
        const uint8_t* r = p + 12 + size_t(i) * 16;
        GlyphRect& g = font.glyphs[size_t(i)];
        g = {field(r), field(r + 4), field(r + 8), field(r + 12)};
        if (!insideAtlas(g, font.width, font.height)) return FontFileStatus::GlyphOutside;
    }
    font.atlas.assign(p + kFontHeaderSize, p + kFontHeaderSize + atlasBytes);
    *out = std::move(font);
    return FontFileStatus::Ok;
}

std::string encodeFontFile(const FontFile& font) {
    std::string out;
    out.reserve(kFontHeaderSize + font.atlas.size());
    out.push_back(static_cast<char>(kFontVersion));
    // Padding that puts the width at offset 4; decoding ignores it.
    out.append(3, '\0');
    appendLE32(out, static_cast<uint32_t>(font.width));
    appendLE32(out, static_cast<uint32_t>(font.height));
    for (const GlyphRect& g : font.glyphs) {
        appendLE32(out, static_cast<uint32_t>(g.x));
        appendLE32(out, static_cast<uint32_t>(g.y));
        appendLE32(out, static_cast<uint32_t>(g.w));
        appendLE32(out, static_cast<uint32_t>(g.h));
    }
    out.append(reinterpret_cast<const char*>(font.atlas.data()), font.atlas.size());
    return out;
}

}  // namespace vx

// Bitmap font files: any bytes decode or are refused without reading out of
// bounds, and what decodes has its atlas and every glyph inside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::FontFile font;
    if (vx::decodeFontFile(std::string_view(reinterpret_cast<const char*>(data), size), &font) != vx::FontFileStatus::Ok)
        return 0;
    if (font.atlas.size() != size_t(font.width) * size_t(font.height)) __builtin_trap();
    for (const vx::GlyphRect& g : font.glyphs) {
        if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0) __builtin_trap();
        if (int64_t{g.x} + g.w > font.width || int64_t{g.y} + g.h > font.height) __builtin_trap();
    }
    return 0;
}

// The font maker's input: any bytes FreeType opens as a face (outline,
// bitmap, collection) are rasterised without reading out of bounds, and the
// font made has every glyph inside its atlas and encodes to a file that
// decodes to it again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "font_maker.h"
#include "resources/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::fontmaker::Options o;
    o.codepage = "CP1251";
    o.size = 13;
    o.outline = 1;
    o.widen = true;
    std::string error;
    const std::optional<vx::fontmaker::Made> made =
        vx::fontmaker::makeFontFromMemory(std::string(reinterpret_cast<const char*>(data), size), o, &error);
    if (!made) return 0;
    const vx::FontFile& f = made->font;
    for (const vx::GlyphRect& g : f.glyphs)
        if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || g.x + g.w > f.width || g.y + g.h > f.height) __builtin_trap();
    vx::FontFile back;
    if (vx::decodeFontFile(vx::encodeFontFile(f), &back) != vx::FontFileStatus::Ok || back.atlas != f.atlas)
        __builtin_trap();
    return 0;
}

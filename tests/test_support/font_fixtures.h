// A small bitmap font for text tests, made here: a 32 x 16 atlas holding
//   'A' at (0, 0), 10 x 12, full coverage
//   'B' at (12, 0), 7 x 16, full coverage
//   'C' at (20, 0), 4 x 4, half coverage (128)
//   'D' at (26, 0), 5 x 9, full coverage
//   ' ' 6 wide and 0 high (an advance with nothing to draw)
// and every other glyph empty at (0, 0).
#pragma once

#include <cstdint>
#include <string>

#include "resources/font_file.h"

namespace vx::test {

inline void fillGlyph(FontFile& f, unsigned char code, GlyphRect r, uint8_t coverage) {
    f.glyphs[code - kFirstGlyphCode] = r;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) f.atlas[size_t(y) * size_t(f.width) + size_t(x)] = coverage;
}

inline FontFile testFont() {
    FontFile f;
    f.width = 32;
    f.height = 16;
    f.atlas.assign(32 * 16, 0);
    fillGlyph(f, 'A', {0, 0, 10, 12}, 255);
    fillGlyph(f, 'B', {12, 0, 7, 16}, 255);
    fillGlyph(f, 'C', {20, 0, 4, 4}, 128);
    fillGlyph(f, 'D', {26, 0, 5, 9}, 255);
    f.glyphs[' ' - kFirstGlyphCode] = {0, 0, 6, 0};
    return f;
}

inline std::string testFontBytes() { return encodeFontFile(testFont()); }

}  // namespace vx::test

/*
 * Turns a font and a single-byte code page into one greyscale atlas with a rectangle for each
 * code. The font is resolved to a file and the codes to Unicode, then FreeType draws each
 * character into a cell of its own, optionally thickened for an outline. Only when all cells are
 * known is the atlas width chosen, the cells placed in rows and their pixels copied. Cells,
 * characters and rectangles share one index, the code less `kFirstGlyphCode`, and that must hold
 * through every step.
 */
#include "font_maker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <utility>
#include <vector>

#include "util/little_endian.h"

namespace vx::fontmaker {

namespace {

// A family name through fontconfig; a path is taken as it is.
std::optional<std::string> fontFile(const std::string& nameOrPath) {
    if (std::filesystem::is_regular_file(nameOrPath)) return nameOrPath;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(nameOrPath.c_str()));
    if (!pattern) return std::nullopt;
    // Both substitutions must run before the match, which expects a completed pattern. The match
    // is the nearest font installed, so a misspelt family can still give a file.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<std::string> file;
    FcChar8* path = nullptr;
    // `path` points into `match`, so the string is copied before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The Unicode character of each code 32..255 of the code page; 0 where the
// code page has none.
std::optional<std::vector<char32_t>> codePageCharacters(const std::string& codepage) {
    iconv_t cd = iconv_open("UTF-32LE", codepage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::vector<char32_t> out(kGlyphCount, 0);
    for (int code = kFirstGlyphCode; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char utf32[8] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(utf32);
        size_t inLeft = 1, outLeft = sizeof utf32;
        // Resets the converter, so that a code that failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Exactly one UTF-32 character must come out. The buffer has room for two, so a code that
        // gives a pair is seen here and stays 0.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 4)
            out[size_t(code - kFirstGlyphCode)] = readLE32(utf32);
    }
    iconv_close(cd);
    return out;
}

// One glyph's cell: its coverage, w x h bytes.
struct Cell {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

// Grows the coverage by `radius` pixels (a disc-shaped maximum).
Cell dilate(const Cell& c, int radius) {
    // Reads from `c` and writes to `out`; growing in place would spread pixels already grown. The
    // cell keeps its size, so the caller must leave a margin.
    Cell out = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            uint8_t best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // With radius 1 this keeps the pixel and its four direct neighbours; a
                    // diagonal one has 1 + 1 > 1 and is left out.
                    if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h || dx * dx + dy * dy > radius * radius) continue;
                    best = std::max(best, c.pixels[size_t(sy) * size_t(c.w) + size_t(sx)]);
                }
            out.pixels[size_t(y) * size_t(c.w) + size_t(x)] = best;
        }
    return out;
}

}  // namespace

std::string previewTga(const FontFile& f) {
    std::string out(18, '\0');
    out[2] = 3;  // uncompressed greyscale
    // Sizes are stored low byte first: a width of 256 becomes 0, 1.
    out[12] = static_cast<char>(f.width & 0xFF);
    out[13] = static_cast<char>(f.width >> 8);
    out[14] = static_cast<char>(f.height & 0xFF);
    out[15] = static_cast<char>(f.height >> 8);
    out[16] = 8;
    out[17] = 0x20;  // first row at the top
    out.append(reinterpret_cast<const char*>(f.atlas.data()), f.atlas.size());
    return out;
}

// `error` must not be null: every failure writes to it before returning nothing.
std::optional<Made> makeFont(const Options& o, std::string* error) {
    const std::optional<std::string> file = fontFile(o.font);
    if (!file) {
        *error = "no font found for \"" + o.font + "\"";
        return std::nullopt;
    }
    const std::optional<std::vector<char32_t>> chars = codePageCharacters(o.codepage);
    if (!chars) {
        *error = "unknown code page \"" + o.codepage + "\"";
        return std::nullopt;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    // If the library fails to start, the face is not tried and `ft` is still null, hence the check
    // before freeing it.
    if (FT_Init_FreeType(&ft) || FT_New_Face(ft, file->c_str(), 0, &face)) {
        *error = "FreeType cannot read \"" + *file + "\"";
        if (ft) FT_Done_FreeType(ft);
        return std::nullopt;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size))) {
        *error = "the font has no size " + std::to_string(o.size);
        FT_Done_Face(face);
        FT_Done_FreeType(ft);
        return std::nullopt;
    }
    // Added on all four sides of a cell, so the outline has room to grow and the padding stays
    // outside it.
    const int margin = o.outline + o.pad;
    // Metrics are in 1/64 pixel; adding 63 rounds up, so 1427 (about 22.3) gives 23.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender) >> 6);  // below the baseline, >= 0
    const int lineHeight = ascender + std::max(descender, 0) + 2 * margin;

    // Rasterise every code into its advance cell.
    std::vector<Cell> cells(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        const char32_t ch = (*chars)[size_t(i)];
        // A skipped code keeps a cell of width and height 0, which the placing and copying below
        // pass over.
        if (ch == 0) continue;
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0 && ch != U' ') continue;  // the font lacks it: an empty glyph
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot g = face->glyph;
        Cell& c = cells[size_t(i)];
        // The advance is rounded to the nearest pixel: 864 / 64 = 13.5 gives 14, and a margin of 1
        // makes the cell 16 wide.
        c.w = static_cast<int>((g->advance.x + 32) >> 6) + 2 * margin;
        c.h = lineHeight;
        c.pixels.assign(size_t(c.w) * size_t(c.h), 0);
        const FT_Bitmap& b = g->bitmap;
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const int x = margin + g->bitmap_left + static_cast<int>(col);
                // The baseline lies `margin + ascender` rows down and `bitmap_top` counts up from
                // it: with 1, 23 and 18 the glyph starts at row 6.
                const int y = margin + ascender - g->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= c.w || y >= c.h) continue;  // overhang past the cell is clipped
                c.pixels[size_t(y) * size_t(c.w) + size_t(x)] = b.buffer[size_t(row) * size_t(std::abs(b.pitch)) + col];
            }
        if (o.outline) c = dilate(c, o.outline);
    }
    // The cells hold their own copies of the pixels, so FreeType can go before the packing.
    FT_Done_Face(face);
    FT_Done_FreeType(ft);

    // Rows of cells, tallest first, in an atlas a power of two wide.
    long long area = 0;
    int widest = 0;
    for (const Cell& c : cells) {
        // The extra 1 each way is the gap kept between neighbouring cells.
        area += (long long)(c.w + 1) * (c.h + 1);
        widest = std::max(widest, c.w);
    }
    // Doubles until the widest cell fits with a gap on both sides and a square of this width
    // covers the area: 50000 gives 256, as 128 * 128 is only 16384.
    int width = 64;
    while (width < widest + 2 || (long long)width * width < area) width *= 2;
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    // Drawn cells share one height, so the stable sort leaves them in code order with the empty
    // ones last.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cells[size_t(a)].h > cells[size_t(b)].h; });
    FontFile font;
    font.width = width;
    int x = 1, y = 1, rowHeight = 0;
    for (int i : order) {
        const Cell& c = cells[size_t(i)];
        if (c.w == 0) continue;  // no glyph: an empty rectangle at (0, 0)
        // The 1 reserves the gap at the right edge; a cell that would touch it starts a new row.
        if (x + c.w + 1 > width) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        font.glyphs[size_t(i)] = {x, y, c.w, c.h};
        x += c.w + 1;
        rowHeight = std::max(rowHeight, c.h);
    }
    // The height is just what the rows used plus a bottom gap, not rounded to a power of two.
    font.height = y + rowHeight + 1;
    if (font.height > kMaxAtlasSide) {
        *error = "the glyphs do not fit an atlas";
        return std::nullopt;
    }
    font.atlas.assign(size_t(font.width) * size_t(font.height), 0);
    for (int i = 0; i < kGlyphCount; ++i) {
        const Cell& c = cells[size_t(i)];
        const GlyphRect& r = font.glyphs[size_t(i)];
        for (int row = 0; row < c.h; ++row)
            std::memcpy(&font.atlas[size_t(r.y + row) * size_t(font.width) + size_t(r.x)],
                        &c.pixels[size_t(row) * size_t(c.w)], size_t(c.w));
    }

    // Returns the resolved file too, so the caller can tell which font a family name led to.
    return Made{std::move(font), *file};
}

}  // namespace vx::fontmaker

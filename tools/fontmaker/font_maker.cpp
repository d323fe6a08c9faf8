/*
 * Turns an outline or bitmap font into one atlas picture with a rectangle for each code of an
 * 8-bit code page. Both entry points first translate the code page to Unicode, then open a
 * FreeType face and hand it to the same rasteriser. That works in two passes: the first renders
 * each glyph and finds the line height all of them need, the second copies the ink into cells of
 * that height. The cells are then packed into rows of the atlas. Failures come back as an empty
 * optional with the error text set, while clipped ink only adds a warning to the result.
 */
#include "font_maker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <utility>
#include <vector>

#include "font_source.h"
#include "glyph_outline.h"
#include "util/little_endian.h"

namespace vx::fontmaker {

namespace {

// The Unicode character of each code 32..255 of the code page; 0 where the
// code page has none.
std::optional<std::vector<char32_t>> codePageCharacters(const std::string& codepage) {
    // Naming the byte order keeps iconv from putting a byte order mark before the character, and
    // it matches the little-endian read below.
    iconv_t cd = iconv_open("UTF-32LE", codepage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::vector<char32_t> out(kGlyphCount, 0);
    for (int code = kFirstGlyphCode; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char utf32[8] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(utf32);
        size_t inLeft = 1, outLeft = sizeof utf32;
        // Returns the converter to its initial state, so that no byte's result depends on the one
        // before it.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // The buffer has room for two characters, so 4 bytes left means exactly one came out. A
        // byte that is invalid, or gives none or two, keeps its 0.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 4)
            out[size_t(code - kFirstGlyphCode)] = readLE32(utf32);
    }
    iconv_close(cd);
    return out;
}

// One glyph's cell: its coverage, w x h bytes.
struct Cell {
    // A width of 0 means no glyph; the packer skips such a cell.
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

// One glyph as FreeType rendered it, as 8-bit coverage whatever the font's
// pixel mode: bitmap fonts (BDF, PCF) and the embedded strikes of outline
// fonts come 1 bit a pixel.
struct Ink {
    // Tells a glyph without ink, such as a space, from a missing one: the first still gets a cell
    // as wide as its advance.
    bool present = false;
    int advance = 0;         // pixels
    int left = 0, top = 0;   // of the bitmap, from the pen on the baseline (top counts up)
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    bool tooLarge = false;
};

// Returns false when FreeType cannot load or convert the glyph. By then the ink may be half
// filled, so the caller has to reset it.
bool render(FT_Library ft, FT_Face face, FT_UInt index, Ink* ink) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return false;
    const FT_GlyphSlot g = face->glyph;
    ink->present = true;
    // FreeType counts in 1/64 pixel, and adding 32 rounds to the nearest: 672 (10.5 pixels) gives
    // 704 >> 6 = 11. A negative advance becomes 0.
    ink->advance = static_cast<int>(std::clamp<FT_Pos>((g->advance.x + 32) >> 6, 0, kMaxAtlasSide));
    if (g->bitmap.width == 0 || g->bitmap.rows == 0) return true;
    if (g->bitmap.width > unsigned(kMaxAtlasSide) || g->bitmap.rows > unsigned(kMaxAtlasSide)) {
        ink->tooLarge = true;  // no atlas holds it: not worth converting
        return true;
    }
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(ft, &g->bitmap, &grey, 1)) {
        FT_Bitmap_Done(ft, &grey);
        return false;
    }
    ink->left = g->bitmap_left;
    ink->top = g->bitmap_top;
    ink->w = static_cast<int>(grey.width);
    ink->h = static_cast<int>(grey.rows);
    ink->pixels.resize(size_t(ink->w) * size_t(ink->h));
    // Scales the source's highest grey to 255: with 4 greys the divisor is 3, so a value of 2
    // becomes 170.
    const int levels = grey.num_grays > 1 ? grey.num_grays - 1 : 1;  // 1 for a 1-bit source: 0 or 1
    for (int row = 0; row < ink->h; ++row)
        for (int col = 0; col < ink->w; ++col) {
            const int v = grey.buffer[size_t(row) * size_t(std::abs(grey.pitch)) + size_t(col)];
            ink->pixels[size_t(row) * size_t(ink->w) + size_t(col)] = static_cast<uint8_t>(std::min(255, v * 255 / levels));
        }
    FT_Bitmap_Done(ft, &grey);
    return true;
}

// The total must not be 0; the caller ensures this by asking only when some ink was lost.
std::string clippedWarning(int code, char32_t ch, long long lost, long long total) {
    char line[160];
    std::snprintf(line, sizeof line, "glyph 0x%02X (U+%04X) loses %.2f%% of its ink outside its cell (--widen keeps it)",
                  code, unsigned(ch), 100.0 * double(lost) / double(total));
    return line;
}

std::string sizesOf(FT_Face face) {
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        sizes += (i ? ", " : "") + std::to_string(face->available_sizes[i].y_ppem >> 6);
    return sizes;
}

// Rows of cells, tallest first, in an atlas a power of two wide.
bool pack(const std::vector<Cell>& cells, FontFile* out, std::string* error) {
    // Each cell is counted with the one-pixel gap to its right and below it.
    long long area = 0;
    int widest = 0;
    for (const Cell& c : cells) {
        area += (long long)(c.w + 1) * (c.h + 1);
        widest = std::max(widest, c.w);
    }
    // Doubles until the widest cell fits with a gap on both sides and a square of this width would
    // hold the area. For example, 224 cells of 15 x 29 need 224 * 16 * 30 = 107520 pixels: 256
    // squared is too small, so the width is 512.
    int width = 64;
    while (width < widest + 2 || (long long)width * width < area) width *= 2;
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort keeps cells of equal height in code order, so the same input gives
    // the same atlas.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cells[size_t(a)].h > cells[size_t(b)].h; });
    FontFile font;
    font.width = width;
    int x = 1, y = 1, rowHeight = 0;
    for (int i : order) {
        const Cell& c = cells[size_t(i)];
        if (c.w == 0) continue;  // no glyph: an empty rectangle at (0, 0)
        // Keeps a free column at the right edge: at x = 50 in a width of 64, a cell 13 wide still
        // fits and one 14 wide starts a new row.
        if (x + c.w + 1 > width) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        font.glyphs[size_t(i)] = {x, y, c.w, c.h};
        x += c.w + 1;
        rowHeight = std::max(rowHeight, c.h);
    }
    font.height = y + rowHeight + 1;
    if (font.height > kMaxAtlasSide) {
        *error = "the glyphs do not fit an atlas";
        return false;
    }
    font.atlas.assign(size_t(font.width) * size_t(font.height), 0);
    // Cells without a glyph have height 0, so their empty pixel vectors are never indexed.
    for (int i = 0; i < kGlyphCount; ++i) {
        const Cell& c = cells[size_t(i)];
        const GlyphRect& r = font.glyphs[size_t(i)];
        for (int row = 0; row < c.h; ++row)
            std::memcpy(&font.atlas[size_t(r.y + row) * size_t(font.width) + size_t(r.x)],
                        &c.pixels[size_t(row) * size_t(c.w)], size_t(c.w));
    }
    *out = std::move(font);
    return true;
}

// The font of an opened face. Every cell is one line high, and the line
// holds every glyph's ink: its top is the highest glyph top (or the
// ascender, if higher), its bottom the lowest glyph bottom.
std::optional<Made> rasterise(FT_Library ft, FT_Face face, const Options& o, const std::vector<char32_t>& chars,
                              std::string* error) {
    // Width 0 means the same as the height. A face with only fixed sizes can refuse the request,
    // hence the list of sizes in the message.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size))) {
        *error = "the font has no size " + std::to_string(o.size);
        if (face->num_fixed_sizes > 0) *error += " (its sizes: " + sizesOf(face) + ")";
        return std::nullopt;
    }
    std::vector<Ink> inks(kGlyphCount);
    // In long long: a broken font's metrics and bearings must not overflow the sums.
    long long top = std::max<long long>((face->size->metrics.ascender + 63) >> 6, 0);
    // The descender is negative below the baseline, so its sign is turned to get a depth. Ink
    // reaching lower extends it in the loop.
    long long below = std::max<long long>(-(face->size->metrics.descender) >> 6, 0);
    for (int i = 0; i < kGlyphCount; ++i) {
        const char32_t ch = chars[size_t(i)];
        if (ch == 0) continue;
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0 && ch != U' ') continue;  // the font lacks it: an empty glyph
        Ink& ink = inks[size_t(i)];
        if (!render(ft, face, index, &ink)) {
            // Forgets a partly filled glyph, so that one which cannot be rendered ends up empty
            // instead of failing the whole font.
            ink = Ink{};
            continue;
        }
        if (ink.tooLarge) {
            *error = "the glyphs do not fit an atlas";
            return std::nullopt;
        }
        if (ink.h == 0) continue;
        top = std::max<long long>(top, ink.top);
        // Rows under the baseline: a bitmap 12 high with its top at 9 reaches 3 below. For ink
        // wholly above the baseline this is negative and changes nothing.
        below = std::max<long long>(below, (long long)ink.h - ink.top);
    }
    // Added on all four sides of each cell, so the outline has room to grow and the padding
    // remains around it.
    const int margin = o.outline + o.pad;
    if (top + below + 2 * margin > kMaxAtlasSide) {
        *error = "the glyphs do not fit an atlas";
        return std::nullopt;
    }
    const int lineHeight = static_cast<int>(top + below + 2 * margin);

    Made made;
    std::vector<Cell> cells(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        const Ink& ink = inks[size_t(i)];
        if (!ink.present) continue;
        // Ink left of the pen or right of the advance: kept by widening the
        // cell when asked (which spaces the text wider), else reported.
        const long long before = o.widen ? std::max<long long>(0, -(long long)ink.left) : 0;
        // With left 2, width 10 and advance 11 the ink ends at 12, so the cell grows by 1.
        const long long after = o.widen ? std::max<long long>(0, (long long)ink.left + ink.w - ink.advance) : 0;
        const long long width = ink.advance + before + after + 2 * margin;
        if (width > kMaxAtlasSide) {
            *error = "the glyphs do not fit an atlas";
            return std::nullopt;
        }
        Cell& c = cells[size_t(i)];
        c.w = static_cast<int>(width);
        c.h = lineHeight;
        c.pixels.assign(size_t(c.w) * size_t(c.h), 0);
        long long total = 0, lost = 0;
        for (int row = 0; row < ink.h; ++row)
            for (int col = 0; col < ink.w; ++col) {
                const uint8_t v = ink.pixels[size_t(row) * size_t(ink.w) + size_t(col)];
                // The pen stands at margin + before. Without widening, ink may still run into the
                // margin and be kept: with a margin of 2 and left -3, only the first column falls
                // outside, at x = -1.
                const long long x = margin + before + ink.left + col;
                // Needs no range check, since the first pass made top and below cover every
                // glyph's ink.
                const long long y = margin + top - ink.top + row;
                total += v;
                if (x < 0 || x >= c.w) {
                    lost += v;
                    continue;
                }
                c.pixels[size_t(y) * size_t(c.w) + size_t(x)] = v;
            }
        if (lost > 0) made.warnings.push_back(clippedWarning(i + kFirstGlyphCode, chars[size_t(i)], lost, total));
        // Comes after the ink is copied and counted, so the warning's percentage concerns the
        // glyph alone and not its outline.
        if (o.outline) c.pixels = dilate(c.pixels, c.w, c.h, o.outline);
    }
    if (!pack(cells, &made.font, error)) return std::nullopt;
    return made;
}

}  // namespace

// The atlas is appended as it stands, because the header announces the same layout: one byte a
// pixel, top row first. Sizes are stored low byte first, so a width of 512 is written as 0, 2.
std::string previewTga(const FontFile& f) {
    std::string out(18, '\0');
    out[2] = 3;  // uncompressed greyscale
    out[12] = static_cast<char>(f.width & 0xFF);
    out[13] = static_cast<char>(f.width >> 8);
    out[14] = static_cast<char>(f.height & 0xFF);
    out[15] = static_cast<char>(f.height >> 8);
    out[16] = 8;
    out[17] = 0x20;  // first row at the top
    out.append(reinterpret_cast<const char*>(f.atlas.data()), f.atlas.size());
    return out;
}

// Finds the font and checks the code page before opening FreeType, so those early returns have
// nothing to release.
std::optional<Made> makeFont(const Options& o, std::string* error) {
    const std::optional<FontSource> source = findFont(o.font, o.substitute, error);
    if (!source) return std::nullopt;
    const std::optional<std::vector<char32_t>> chars = codePageCharacters(o.codepage);
    if (!chars) {
        *error = "unknown code page \"" + o.codepage + "\"";
        return std::nullopt;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) || FT_New_Face(ft, source->file.c_str(), source->faceIndex, &face)) {
        *error = "FreeType cannot read \"" + source->file + "\"";
        // The library may have started even though the face did not open; the pointer is still
        // null if starting it was what failed.
        if (ft) FT_Done_FreeType(ft);
        return std::nullopt;
    }
    // Read now because the face is gone by the time the warning needs it.
    const long faces = face->num_faces;
    std::optional<Made> made = rasterise(ft, face, o, *chars, error);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    if (!made) return std::nullopt;
    made->fontFile = source->file;
    made->faceIndex = source->faceIndex;
    // Warnings about the font as a whole go in front of those about single glyphs; the one on the
    // number of faces is inserted last and so comes first.
    if (!source->warning.empty()) made->warnings.insert(made->warnings.begin(), source->warning);
    if (faces > 1 && source->file == o.font)
        made->warnings.insert(made->warnings.begin(), "\"" + o.font + "\" holds " + std::to_string(faces) +
                                                          " faces: the first is used (a family name chooses another)");
    return made;
}

// Uses face 0 of the given bytes and ignores the font name in the options; the result's file and
// face index are left unset. FreeType reads from the caller's buffer without copying it, so the
// bytes must stay unchanged until the face is closed.
std::optional<Made> makeFontFromMemory(const std::string& bytes, const Options& o, std::string* error) {
    const std::optional<std::vector<char32_t>> chars = codePageCharacters(o.codepage);
    if (!chars) {
        *error = "unknown code page \"" + o.codepage + "\"";
        return std::nullopt;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) || FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                                    static_cast<FT_Long>(bytes.size()), 0, &face)) {
        *error = "FreeType cannot read the font";
        if (ft) FT_Done_FreeType(ft);
        return std::nullopt;
    }
    std::optional<Made> made = rasterise(ft, face, o, *chars, error);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    return made;
}

}  // namespace vx::fontmaker

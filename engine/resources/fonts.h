// Bitmap fonts: the font table, the measuring of text and its drawing on the
// 2D layer, one textured quad per character. A font is its index in the
// table; entries are only appended, so an index stays valid until shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/font_file.h"

namespace vx {

struct TFontRecord {
    bool Loaded = false;
    int32_t Width = 0;   // atlas size from the file (glyphs are in these pixels)
    int32_t Height = 0;
    std::array<GlyphRect, kGlyphCount> Glyphs{};  // index = code - 32
    uint32_t Texture = 0;
};

class FontsTable {
public:
    // Appends an entry and returns its index.
    int32_t append(const TFontRecord& record = {});
    // The entry of an index, or null outside the table.
    TFontRecord* find(int32_t index);
    // The entry when it holds a usable font, else null.
    const TFontRecord* loaded(int32_t index) const;
    std::vector<TFontRecord>& records() { return records_; }
    size_t size() const { return records_.size(); }
    void clear() { records_.clear(); }

private:
    std::vector<TFontRecord> records_;
};

// ---- Measuring: pure arithmetic ----

// pixels x scale to the nearest integer, halves to even; NaN gives 0 and
// results beyond 32 bits are clamped.
int32_t roundScaled(int64_t pixels, double scale);

// The glyph of a character code; null for codes below 32, which have none.
const GlyphRect* glyphOf(const TFontRecord& font, unsigned char code);

// Sum of the glyph widths, scaled and rounded once.
int32_t textWidth(const TFontRecord& font, std::string_view text, double scale);
// Tallest glyph height, scaled and rounded.
int32_t textHeight(const TFontRecord& font, std::string_view text, double scale);

// Calls place(pen, glyph) for each character that has a glyph, pen being
// the left edge relative to the text's start: the rounded scaled width of
// the whole prefix before it, so rounding never accumulates.
template <typename Place>
void forEachGlyph(const TFontRecord& font, std::string_view text, double scale, Place place) {
    int64_t prefix = 0;
    for (unsigned char code : text) {
        const GlyphRect* g = glyphOf(font, code);
        if (!g) continue;
        place(roundScaled(prefix, scale), *g);
        prefix += g->w;
    }
}

// ---- The engine's fonts (need the rendering context) ----

// Loads a font file into a new table entry; see the log and message box
// texts in fonts.cpp. Returns the entry's index, loaded or not.
int32_t loadFontFromFile(const std::string& fileName);
// Clears Loaded and deletes the texture; nothing for a font not loaded.
void freeFont(int32_t font);
// Text with its top-left at (x, y); nothing for a font not loaded.
void drawText2D(int32_t font, int32_t x, int32_t y, std::string_view text, uint32_t color, uint8_t alpha,
                double scale);
// 0 for a font not loaded.
int32_t getTextWidth(int32_t font, std::string_view text, double scale);
int32_t getTextHeight(int32_t font, std::string_view text, double scale);
// Shutdown: deletes every loaded font's texture, logs the tally, empties the table.
void freeAllFonts();

}  // namespace vx

/*
 * Stores font records in a vector addressed by index and measures text from their glyph sizes.
 * Both measuring functions work in unscaled atlas pixels and call roundScaled once at the end, the
 * same rounding forEachGlyph uses for pen positions. Characters without a glyph count for nothing,
 * so empty text measures 0.
 */
#include "resources/fonts.h"

#include <cmath>
#include <limits>

namespace vx {

int32_t FontsTable::append(const TFontRecord& record) {
    records_.push_back(record);
    return static_cast<int32_t>(records_.size() - 1);
}

// The pointer goes into the vector, so a later append may reallocate and leave it dangling; hold
// on to the index instead.
TFontRecord* FontsTable::find(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= records_.size()) return nullptr;
    return &records_[static_cast<size_t>(index)];
}

const TFontRecord* FontsTable::loaded(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= records_.size()) return nullptr;
    const TFontRecord& r = records_[static_cast<size_t>(index)];
    return r.Loaded ? &r : nullptr;
}

int32_t roundScaled(int64_t pixels, double scale) {
    // In the default rounding mode 5 pixels at 0.5 give 2 and 7 give 4.
    const double v = std::nearbyint(static_cast<double>(pixels) * scale);
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

const GlyphRect* glyphOf(const TFontRecord& font, unsigned char code) {
    if (code < kFirstGlyphCode) return nullptr;
    return &font.Glyphs[code - kFirstGlyphCode];
}

int32_t textWidth(const TFontRecord& font, std::string_view text, double scale) {
    int64_t sum = 0;
    for (unsigned char code : text)
        if (const GlyphRect* g = glyphOf(font, code)) sum += g->w;
    return roundScaled(sum, scale);
}

int32_t textHeight(const TFontRecord& font, std::string_view text, double scale) {
    int32_t tallest = 0;
    for (unsigned char code : text)
        if (const GlyphRect* g = glyphOf(font, code); g && g->h > tallest) tallest = g->h;
    return roundScaled(tallest, scale);
}

}  // namespace vx

// Loading, drawing and freeing the engine's fonts. Failures show a box with
// the caption "FONT Unit" and log the same text; every failed load still
// appends an entry that is not loaded and returns its index, so an index
// the host holds never names another font.
#include <string>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "resources/draw2d.h"
#include "resources/fonts.h"
#include "resources/texture_create.h"
#include "util/log.h"

namespace vx {

namespace {

constexpr const char* kCaption = "FONT Unit";

std::string failureText(FontFileStatus status, const std::string& name) {
    // Every failure has its own text; Ok gives an empty one, and the loader only asks after a
    // failure.
    switch (status) {
        case FontFileStatus::BadVersion: return "Incorrect font(\"" + name + "\") version!";
        case FontFileStatus::Truncated: return "Incomplete font(\"" + name + "\") file!";
        case FontFileStatus::BadSize: return "Incorrect font(\"" + name + "\") atlas size!";
        case FontFileStatus::GlyphOutside: return "Incorrect font(\"" + name + "\") glyph rectangle!";
        case FontFileStatus::Ok: break;
    }
    return {};
}

}  // namespace

int32_t loadFontFromFile(const std::string& fileName) {
    FontsTable& table = engine().fonts;
    // Appended before anything can fail, so each early return below has an index to give.
    const int32_t index = table.append();
    std::string bytes;
    // A file that exists but cannot be read gets the same message as a missing one.
    if (!platform::fileExists(fileName) || !platform::readFile(fileName, &bytes)) {
        boxThenLog("File \"" + fileName + "\" not found!", kCaption);
        return index;
    }
    FontFile file;
    const FontFileStatus status = decodeFontFile(bytes, &file);
    if (status != FontFileStatus::Ok) {
        boxThenLog(failureText(status, fileName), kCaption);
        return index;
    }
    // The casts lose nothing, because decodeFontFile has refused sides above 65535. GL_ALPHA
    // matches the one coverage byte per pixel, leaving the colour to be chosen when drawing.
    const uint32_t texture = createTexture(static_cast<uint16_t>(file.width), static_cast<uint16_t>(file.height),
                                           GL_ALPHA, file.atlas.data());
    if (texture == 0) {
        boxThenLog("Couldn't create the texture of font(\"" + fileName + "\")!", kCaption);
        return index;
    }
    // The index comes from the append above, hence no null test. The entry is filled only now,
    // with the texture made, so a failure leaves it not loaded.
    TFontRecord& r = *table.find(index);
    r.Loaded = true;
    r.Width = file.width;
    r.Height = file.height;
    r.Glyphs = file.glyphs;
    r.Texture = texture;
    logLine("Font \"" + fileName + "\" loaded successfully.");
    return index;
}

void freeFont(int32_t font) {
    TFontRecord* r = engine().fonts.find(font);
    // The entry stays in the table after freeing, so later indices do not move, and a second call
    // stops here instead of deleting the texture again.
    if (!r || !r->Loaded) return;
    r->Loaded = false;
    glDeleteTextures(1, &r->Texture);
}

void drawText2D(int32_t font, int32_t x, int32_t y, std::string_view text, uint32_t color, uint8_t alpha,
                double scale) {
    const TFontRecord* f = engine().fonts.loaded(font);
    if (!f || text.empty()) return;
    // One quad serves the whole text: what all glyphs share is set once, and the loop changes only
    // x and the source rectangle.
    SplitQuad2D q;
    q.texture = f->Texture;
    q.y = y;
    q.texWidth = f->Width;
    q.texHeight = f->Height;
    q.alpha = alpha;
    q.color = color;
    q.scale = static_cast<float>(scale);
    forEachGlyph(*f, text, scale, [&](int32_t pen, const GlyphRect& g) {
        // The pen is an offset from x, added in 64 bits to avoid overflow. The return below leaves
        // only the lambda, so it skips one glyph and not the rest of the text.
        const int64_t left = int64_t{x} + pen;
        // A pen beyond 32 bits is far off any screen.
        if (left < INT32_MIN || left > INT32_MAX) return;
        q.x = static_cast<int32_t>(left);
        // Turns position and size into two corners: a 10 by 12 glyph at 32, 16 becomes 32, 16, 42,
        // 28.
        q.source = SourceRect{g.x, g.y, int64_t{g.x} + g.w, int64_t{g.y} + g.h};
        drawTexture2DSplit(q);
    });
}

int32_t getTextWidth(int32_t font, std::string_view text, double scale) {
    const TFontRecord* f = engine().fonts.loaded(font);
    // A font that failed to load or was freed measures 0, the same as in getTextHeight.
    return f ? textWidth(*f, text, scale) : 0;
}

int32_t getTextHeight(int32_t font, std::string_view text, double scale) {
    const TFontRecord* f = engine().fonts.loaded(font);
    return f ? textHeight(*f, text, scale) : 0;
}

// Deletes GL textures, so the context must still be current. Clearing the table ends every index
// handed out before, unlike freeFont, which keeps the entry.
void freeAllFonts() {
    FontsTable& table = engine().fonts;
    int freed = 0;
    for (TFontRecord& r : table.records()) {
        // Passes over failed loads and fonts already freed, which have no texture left to delete
        // and are not counted in the log.
        if (!r.Loaded) continue;
        glDeleteTextures(1, &r.Texture);
        r.Loaded = false;
        ++freed;
    }
    if (freed) logLine(std::to_string(freed) + " Fonts has been freed.");
    table.clear();
}

}  // namespace vx

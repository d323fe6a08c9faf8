// Rasterising a font into the engine's bitmap font: the work of the
// fontmaker tool, kept apart from its command line so that the demo's data
// generator makes its fonts with the same code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/font_file.h"

namespace vx::fontmaker {

struct Options {
    std::string font;       // a font file, or a family name fontconfig resolves
    std::string codepage;   // codes 32 to 255 of it become the glyphs
    int size = 16;          // pixel size of the em
    int outline = 0;        // each glyph grown by this many pixels all round
    int pad = 0;            // blank pixels around every glyph
    bool widen = false;     // a glyph whose ink overhangs its advance gets a wider cell
    bool substitute = false;  // a family fontconfig lacks may be replaced by its nearest
};

struct Made {
    FontFile font;
    std::string fontFile;   // the file FreeType read
    int faceIndex = 0;      // the face in it
    std::vector<std::string> warnings;  // ink cut off, a substitution: lines for the user
};

// The font, or nothing with `error` set to a line for the user.
std::optional<Made> makeFont(const Options& o, std::string* error);

// The same from a font file's bytes (the first face; `o.font` is not used).
std::optional<Made> makeFontFromMemory(const std::string& bytes, const Options& o, std::string* error);

// The atlas as an uncompressed greyscale TGA, first row at the top.
std::string previewTga(const FontFile& f);

}  // namespace vx::fontmaker

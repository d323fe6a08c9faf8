// fontmaker: turns any font FreeType reads into the engine's bitmap font.
//
//   fontmaker [options] FONT OUTPUT.fnt
//
//   FONT                a font file, or a family name fontconfig resolves
//                       ("DejaVu Sans:bold" works too; a family it lacks is
//                       an error, and a bitmap family is found only when
//                       asked for, as "Fixed:scalable=false")
//   --size PX           pixel size of the em (default 16)
//   --codepage NAME     the 8-bit code page of the engine's strings (default
//                       $VORNIX_CODEPAGE, else CP1251), named as the engine
//                       names it (1252, CP1252, windows-1252, ISO-8859-5,
//                       KOI8-R, ...): codes 32 to 255 of it become the glyphs
//   --outline N         each glyph grown by N pixels all round: draw it in a
//                       dark colour under the same font made with --pad N
//   --pad N             N blank pixels around every glyph, to match an outline
//   --preview FILE.tga  the atlas as a greyscale image to look at
//   --widen             a glyph whose ink reaches past its advance (italics,
//                       the tail of j) gets a cell wide enough to hold it;
//                       without it, each such glyph is reported with the
//                       share of its ink that is cut off
//   --substitute        take the family fontconfig offers for one it lacks
//
// Every glyph's rectangle is its whole advance cell, one line high, so text
// laid out by the engine keeps the font's spacing and baseline. The line
// holds every glyph's ink, from the highest top to the lowest bottom. Glyphs are
// packed in rows with a pixel of space between neighbours and around the
// edge, so filtering never blends one glyph into another. Files are written
// whole or not at all.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "font_maker.h"
#include "platform/common/code_page_name.h"
#include "platform/platform.h"

namespace {

int usage() {
    std::cerr << "usage: fontmaker [--size PX] [--codepage NAME] [--outline N | --pad N] [--preview FILE.tga] "
                 "[--widen] [--substitute] FONT OUTPUT.fnt\n";
    return 2;
}

std::optional<int> number(const char* s, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

int run(const vx::fontmaker::Options& o, const std::string& output, const std::string& preview) {
    std::string error;
    const std::optional<vx::fontmaker::Made> made = vx::fontmaker::makeFont(o, &error);
    if (!made) {
        std::cerr << "fontmaker: " << error << "\n";
        return 1;
    }
    std::cout << "Font file: " << made->fontFile;
    if (made->faceIndex) std::cout << ", face " << made->faceIndex;
    std::cout << "\n";
    for (const std::string& w : made->warnings) std::cerr << "fontmaker: warning: " << w << "\n";
    const vx::FontFile& font = made->font;
    if (!vx::platform::writeFileAtomically(output, vx::encodeFontFile(font))) {
        std::cerr << "fontmaker: cannot write \"" << output << "\"\n";
        return 1;
    }
    if (!preview.empty() && !vx::platform::writeFileAtomically(preview, vx::fontmaker::previewTga(font))) {
        std::cerr << "fontmaker: cannot write \"" << preview << "\"\n";
        return 1;
    }
    std::cout << "Atlas " << font.width << "x" << font.height << " (" << made->fontFile << ", " << o.size << " px, "
              << o.codepage << ")\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    vx::fontmaker::Options o;
    std::string output, preview;
    const char* cp = std::getenv("VORNIX_CODEPAGE");
    o.codepage = cp && *cp ? cp : "CP1251";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--size" && hasValue) {
            auto v = number(argv[++i], 1, 1024);
            if (!v) return usage();
            o.size = *v;
        } else if (a == "--outline" && hasValue) {
            auto v = number(argv[++i], 1, 16);
            if (!v) return usage();
            o.outline = *v;
        } else if (a == "--pad" && hasValue) {
            auto v = number(argv[++i], 0, 16);
            if (!v) return usage();
            o.pad = *v;
        } else if (a == "--codepage" && hasValue) {
            o.codepage = argv[++i];
        } else if (a == "--preview" && hasValue) {
            preview = argv[++i];
        } else if (a == "--widen") {
            o.widen = true;
        } else if (a == "--substitute") {
            o.substitute = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2 || (o.outline && o.pad)) return usage();
    // The engine's own rule for code-page names, so the font is made for the
    // code page the engine will read its strings in.
    const std::optional<vx::platform::CodePage> codePage = vx::platform::codePageFromName(o.codepage);
    if (!codePage) {
        std::cerr << "fontmaker: unknown code page \"" << o.codepage << "\"\n";
        return 1;
    }
    o.codepage = codePage->iconvName;
    o.font = positional[0];
    output = positional[1];
    return run(o, output, preview);
}

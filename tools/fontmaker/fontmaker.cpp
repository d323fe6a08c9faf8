// fontmaker: turns any font FreeType reads into the engine's bitmap font
// (fontmaker --help lists the options).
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
#include "tool_command_line.h"

namespace {

const char* kHelp = R"(Usage: fontmaker [OPTIONS] FONT OUTPUT.fnt

Turns a font FreeType reads (TrueType, OpenType, a collection, BDF or PCF)
into the Vornix engine's bitmap font file: codes 32 to 255 of the engine's
code page, each glyph in a cell of its advance and one line high, so text
keeps the font's spacing and baseline. It prints which font file it used.

FONT is a font file, or a family name fontconfig resolves ("DejaVu Sans",
"DejaVu Sans:bold"); a family fontconfig does not have is an error unless
--substitute is given, and a bitmap family is found only when asked for
("Fixed:scalable=false").

Options:
  --size PX           pixel size of the em, 1 to 1024 (default 16)
  --codepage NAME     the 8-bit code page of the engine's strings, named as
                      the engine names it: a Windows number (1252), CP1252,
                      windows-1252, IBM866, ISO-8859-1 to ISO-8859-16,
                      KOI8-R, KOI8-U (default $VORNIX_CODEPAGE, else CP1251)
  --outline N         grow each glyph by N pixels all round, 1 to 16: draw
                      it in a dark colour under the same font made with
                      --pad N
  --pad N             N blank pixels around every glyph, 0 to 16 (default
                      0), to match an outline; not with --outline
  --preview FILE.tga  also write the atlas as a greyscale image to look at
  --widen             give a glyph whose ink reaches past its advance
                      (italics, the tail of j) a cell wide enough to hold
                      it; without it each such glyph is reported with the
                      share of its ink that is cut off
  --substitute        take the family fontconfig offers for one it lacks
  -h, --help          this text
  --version           the version of fontmaker

Examples:
  fontmaker --size 24 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf sans24.fnt

  fontmaker --size 20 --widen --preview serif.tga "Liberation Serif:italic" serif20.fnt

  fontmaker --size 24 --outline 2 "DejaVu Sans" outline.fnt

  fontmaker --size 24 --pad 2 "DejaVu Sans" text.fnt

Exit status: 0 on success; 1 when the font cannot be found or read or a
file cannot be written; 2 on a wrong command line.
)";

// Returns the exit status, so that main can report a mistake and leave in one statement.
int usage(const std::string& what) { return vx::tools::wrongCommandLine("fontmaker", what); }

// The whole text must be a number within lo and hi. "12px" stops strtol at the "p" and is refused,
// as is an empty string, whose end pointer would otherwise look like a complete read. A number too
// long for a long comes back as the largest or smallest long, which the range check refuses.
std::optional<int> number(const char* s, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// Makes the font, reports on it and writes the files, returning the exit status. Nothing is
// written until makeFont has succeeded. Problems and warnings go to stderr, while the font file
// used and the atlas size go to stdout.
int run(const vx::fontmaker::Options& o, const std::string& output, const std::string& preview) {
    std::string error;
    const std::optional<vx::fontmaker::Made> made = vx::fontmaker::makeFont(o, &error);
    if (!made) {
        std::cerr << "fontmaker: " << error << "\n";
        return 1;
    }
    std::cout << "Font file: " << made->fontFile;
    // Face 0 is left out of the line, so a face number appears only for a later face of a
    // collection.
    if (made->faceIndex) std::cout << ", face " << made->faceIndex;
    std::cout << "\n";
    for (const std::string& w : made->warnings) std::cerr << "fontmaker: warning: " << w << "\n";
    const vx::FontFile& font = made->font;
    // The font goes first: if the preview then fails, the status is 1 but the font file is already
    // in place.
    if (!vx::platform::writeFileAtomically(output, vx::encodeFontFile(font))) {
        std::cerr << "fontmaker: cannot write \"" << output << "\"\n";
        return 1;
    }
    // The preview is drawn only when a name was given; an empty name means none was asked for.
    if (!preview.empty() && !vx::platform::writeFileAtomically(preview, vx::fontmaker::previewTga(font))) {
        std::cerr << "fontmaker: cannot write \"" << preview << "\"\n";
        return 1;
    }
    std::cout << "Atlas " << font.width << "x" << font.height << " (" << made->fontFile << ", " << o.size << " px, "
              << o.codepage << ")\n";
    return 0;
}

}  // namespace

// Gathers options and positional arguments in any order, checks them together after the loop, and
// only then calls run. Options given twice keep the last value.
int main(int argc, char** argv) {
    // An empty answer means neither help nor version was asked for, and parsing goes on; otherwise
    // the value is the exit status.
    if (const std::optional<int> answered = vx::tools::answerHelpOrVersion(argc, argv, "fontmaker", kHelp))
        return *answered;
    vx::fontmaker::Options o;
    std::string output, preview;
    const char* cp = std::getenv("VORNIX_CODEPAGE");
    // A variable that is set but empty counts as unset. --codepage, parsed later, overrides either
    // default.
    o.codepage = cp && *cp ? cp : "CP1251";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--size" || a == "--outline" || a == "--pad" || a == "--codepage" || a == "--preview";
        // This check comes before any branch advances i, so argv[++i] below always has an argument
        // to read.
        if (takesValue && i + 1 >= argc) return usage(a + " needs a value");
        // Takes the next argument as the value, moving the loop's own i past it. That is why
        // argv[i] in the message is the value and not the option, and why "--size -5" fails on its
        // range instead of being taken for an unknown option. On failure the message is already
        // printed, the target keeps its old value, and the caller has only to return 2.
        auto numberIn = [&](int lo, int hi, int* out) {
            const std::optional<int> v = number(argv[++i], lo, hi);
            if (!v) {
                usage(a + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                      argv[i]);
                return false;
            }
            *out = *v;
            return true;
        };
        if (a == "--size") {
            if (!numberIn(1, 1024, &o.size)) return 2;
        } else if (a == "--outline") {
            if (!numberIn(1, 16, &o.outline)) return 2;
        } else if (a == "--pad") {
            if (!numberIn(0, 16, &o.pad)) return 2;
        } else if (a == "--codepage") {
            o.codepage = argv[++i];
        } else if (a == "--preview") {
            preview = argv[++i];
        } else if (a == "--widen") {
            o.widen = true;
        } else if (a == "--substitute") {
            o.substitute = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not reach this branch, since it is one character long; it counts as
            // a positional argument.
            return usage("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2) return usage(positional.empty() ? "no FONT and OUTPUT.fnt given" : "no OUTPUT.fnt given");
    if (positional.size() > 2) return usage("one FONT and one OUTPUT.fnt only; " + positional[2] + " is one too many");
    // Only nonzero values clash: "--outline 2 --pad 0" passes, because 0 is also what pad holds
    // when the option is absent.
    if (o.outline && o.pad) return usage("--outline and --pad exclude each other");
    // The engine's own rule for code-page names, so the font is made for the
    // code page the engine will read its strings in.
    const std::optional<vx::platform::CodePage> codePage = vx::platform::codePageFromName(o.codepage);
    if (!codePage) {
        std::cerr << "fontmaker: unknown code page \"" << o.codepage << "\"\n";
        return 1;
    }
    // From here on the options carry the iconv name, so makeFont receives that spelling and the
    // closing line of run prints it, whatever the user typed.
    o.codepage = codePage->iconvName;
    o.font = positional[0];
    output = positional[1];
    return run(o, output, preview);
}

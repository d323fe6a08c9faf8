/*
 * Finds the font file and face index behind a request. findFont takes an existing file as it is,
 * refuses text that only looks like a path, and asks fontconfig about the rest. Because fontconfig
 * answers with its nearest font when it lacks the family, the request is read before fontconfig's
 * substitutions touch the pattern and compared with the match afterwards. A difference becomes an
 * error or a warning, as the caller chose.
 */
#include "font_source.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace vx::fontmaker {

namespace {

// A name with a folder or a font file's extension is a path, so that a
// mistyped file is reported instead of being looked up as a family.
bool looksLikePath(const std::string& s) {
    if (s.find('/') != std::string::npos) return true;
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* ext : {".ttf", ".otf", ".ttc", ".otc", ".pfa", ".pfb", ".pcf", ".pcf.gz", ".bdf", ".bdf.gz",
                            ".woff", ".woff2", ".dfont"}) {
        const std::string e = ext;
        // The name must be longer than the extension, so "Sans.TTF" counts as a path and a bare
        // ".ttf" does not.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Lets each early return in findFont release its fontconfig patterns.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The first family in the pattern, copied because fontconfig's string belongs to the pattern. A
// request such as ":bold" names no family and gives an empty string.
std::string familyOf(FcPattern* p) {
    FcChar8* family = nullptr;
    return FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch ? reinterpret_cast<const char*>(family) : "";
}

// Family names compare as fontconfig compares them: blanks and letter case ignored.
std::string folded(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c != ' ') out += char(std::tolower(c));
    return out;
}

// A font can carry several family names, so each is compared: "dejavusans" matches a font listing
// "DejaVu Sans" in any position.
bool hasFamily(FcPattern* p, const std::string& wanted) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (folded(reinterpret_cast<const char*>(family)) == folded(wanted)) return true;
    return false;
}

}  // namespace

std::optional<FontSource> findFont(const std::string& nameOrPath, bool allowSubstitute, std::string* error) {
    if (std::filesystem::is_regular_file(nameOrPath)) return FontSource{nameOrPath, 0, ""};
    if (looksLikePath(nameOrPath)) {
        *error = "font file \"" + nameOrPath + "\" not found";
        return std::nullopt;
    }
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(nameOrPath.c_str())));
    if (!pattern) {
        *error = "\"" + nameOrPath + "\" is neither a font file nor a fontconfig name";
        return std::nullopt;
    }
    // Read before FcConfigSubstitute, which may add further families to the pattern.
    const std::string wanted = familyOf(pattern.get());
    // An outline font unless the name asks for a bitmap one ("Fixed:scalable=false"):
    // a bitmap font has its sizes, and at any other it is scaled blocks.
    FcBool scalable = FcTrue;
    const bool scalableAsked = FcPatternGetBool(pattern.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch;
    if (!scalableAsked) FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) {
        *error = "fontconfig has no font for \"" + nameOrPath + "\"";
        return std::nullopt;
    }
    FontSource source;
    // The path points into the match, so it is copied while the match is alive.
    source.file = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &source.faceIndex);
    FcBool matchScalable = FcFalse;
    FcPatternGetBool(match.get(), FC_SCALABLE, 0, &matchScalable);
    const std::string got = familyOf(match.get());
    // With no family asked for there is nothing to substitute, so ":bold" accepts whatever family
    // comes back.
    const bool substituted = !wanted.empty() && !hasFamily(match.get(), wanted);
    const bool bitmapInstead = !scalableAsked && !matchScalable;
    if (substituted || bitmapInstead) {
        const std::string what = "fontconfig has no " + std::string(bitmapInstead ? "outline " : "") + "font \"" +
                                 nameOrPath + "\": its nearest is \"" + got + "\" (" + source.file + ")";
        // One description serves both outcomes: refused, it ends by naming the option; accepted,
        // it travels to the user as a warning.
        if (!allowSubstitute) {
            *error = what + "; --substitute takes it";
            return std::nullopt;
        }
        source.warning = what + ", used instead";
    }
    return source;
}

}  // namespace vx::fontmaker

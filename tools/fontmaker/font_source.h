// Which font file, and which face in it, a request names: a path is taken as
// it is, a family goes through fontconfig, which must not quietly put
// another family in its place.
#pragma once

#include <optional>
#include <string>

namespace vx::fontmaker {

struct FontSource {
    std::string file;
    int faceIndex = 0;      // the face in a collection (.ttc), as FreeType numbers it
    std::string warning;    // what the user should know about the choice, or empty
};

// The font, or nothing with `error` set to a line for the user.
// `allowSubstitute` accepts the family fontconfig offers for one it lacks.
std::optional<FontSource> findFont(const std::string& nameOrPath, bool allowSubstitute, std::string* error);

}  // namespace vx::fontmaker

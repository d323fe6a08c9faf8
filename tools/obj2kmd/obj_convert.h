// Wavefront OBJ (with its MTL material) to the engine's KMD model data:
// convex polygons become fans and others are cut into ears, negative
// indices count back from the last element read so far, a textured model's
// vertices are its (position, texture vertex) pairs (corners without a
// texture index take one at (0, 0)), and the first material used becomes
// the model's. A file without faces, numbers no float holds, infinities and
// NaN are refused.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "scene/kmd_writer.h"

namespace vx::obj {

struct Result {
    KmdModelData model;
    std::string error;            // empty on success
    std::vector<std::string> warnings;
};

// `readFile` fetches the MTL files named by "mtllib" (relative to the OBJ);
// it returns nothing for a file it cannot read.
Result convert(const std::string& objText,
               const std::function<std::optional<std::string>(const std::string&)>& readFile);

}  // namespace vx::obj

// Scene files: a line "Entity()" starts an object of eight lines (name on
// the fourth, position on the sixth, scale on the eighth); every other line
// is skipped. Pure parsing: loading the models and textures is the scene
// table's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct SceneEntity {
    std::string name;  // the whole line: also the model's base name
    float x = 0, y = 0, z = 0;
    float scale = 0;
};

// A block that could not be read: a number that is not one, or the end of
// the file before its scale.
struct SkippedSceneBlock {
    size_t block = 0;  // 1-based among the file's "Entity()" lines
    size_t line = 0;   // 1-based line of its "Entity()"
};

struct SceneFileContents {
    std::vector<SceneEntity> entities;  // the complete blocks, in file order
    std::vector<SkippedSceneBlock> skipped;
};

// LF or CR LF. After a bad block the search for the next one goes on from
// the line after its "Entity()", so a block cut short by the next one's
// start does not take that one with it.
SceneFileContents readSceneFile(std::string_view text);

}  // namespace vx

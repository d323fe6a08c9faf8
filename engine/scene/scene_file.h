// Scene files: a line "Entity()" starts an object of eight lines (name on
// the fourth, position on the sixth, scale on the eighth); every other line
// is skipped. Pure parsing: loading the models and textures is the scene
// table's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct SceneEntity {
    std::string name;  // the whole line: also the model's base name
    float x = 0, y = 0, z = 0;
    float scale = 0;
};

// The entities in file order; nothing when a number is malformed or the
// file ends inside an entity. LF or CR LF.
std::optional<std::vector<SceneEntity>> readSceneFile(std::string_view text);

}  // namespace vx

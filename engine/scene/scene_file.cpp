/*
 * Turns scene text into a list of entities in one forward pass, where one bad entity discards the
 * whole result.
 */
#include "scene/scene_file.h"

#include "scene/text_reader.h"

namespace vx {

std::optional<std::vector<SceneEntity>> readSceneFile(std::string_view text) {
    std::vector<SceneEntity> entities;
    TextReader in(text);
    while (!in.atEnd()) {
        if (in.readLine() != "Entity()") continue;
        SceneEntity e;
        in.skipLines(3);
        if (in.atEnd()) return std::nullopt;
        e.name = std::string(in.readLine());
        in.skipLines(1);
        if (!in.readFloat(&e.x) || !in.readFloat(&e.y) || !in.readFloat(&e.z)) return std::nullopt;
        // The position stands right after the last number, so the rest of line six goes before
        // line seven is skipped.
        in.skipRestOfLine();
        in.skipLines(1);
        if (!in.readFloat(&e.scale)) return std::nullopt;
        in.skipRestOfLine();
        entities.push_back(std::move(e));
    }
    return entities;
}

}  // namespace vx

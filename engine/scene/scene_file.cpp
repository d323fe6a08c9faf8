#include "scene/scene_file.h"

#include <algorithm>

#include "scene/text_reader.h"

namespace vx {

namespace {

bool readEntity(TextReader& in, SceneEntity* e) {
    in.skipLines(3);
    if (in.atEnd()) return false;
    e->name = std::string(in.readLine());
    in.skipLines(1);
    if (!in.readFloat(&e->x) || !in.readFloat(&e->y) || !in.readFloat(&e->z)) return false;
    in.skipRestOfLine();
    in.skipLines(1);
    if (!in.readFloat(&e->scale)) return false;
    in.skipRestOfLine();
    return true;
}

}  // namespace

SceneFileContents readSceneFile(std::string_view text) {
    SceneFileContents contents;
    TextReader in(text);
    size_t blocks = 0;
    // Line numbers are only wanted for bad blocks: counted forward from the
    // last one, so the file is counted through once at most.
    size_t countedTo = 0, linesBefore = 0;
    while (!in.atEnd()) {
        const size_t lineStart = in.offset();
        if (in.readLine() != "Entity()") continue;
        ++blocks;
        const size_t blockBody = in.offset();
        SceneEntity e;
        if (readEntity(in, &e)) {
            contents.entities.push_back(std::move(e));
            continue;
        }
        linesBefore += size_t(std::count(text.begin() + long(countedTo), text.begin() + long(lineStart), '\n'));
        countedTo = lineStart;
        contents.skipped.push_back({blocks, linesBefore + 1});
        in.seek(blockBody);
    }
    return contents;
}

}  // namespace vx

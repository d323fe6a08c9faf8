// Scene files: entities parse without reading past the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scene/scene_file.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vx::SceneFileContents contents = vx::readSceneFile(text);
    for (const vx::SceneEntity& e : contents.entities)
        if (e.name.size() > text.size()) __builtin_trap();
    // Skipped blocks come in file order, each on a line the text has.
    size_t block = 0, line = 0;
    for (const vx::SkippedSceneBlock& b : contents.skipped) {
        if (b.block <= block || b.line <= line || b.line > text.size() + 1) __builtin_trap();
        block = b.block;
        line = b.line;
    }
    return 0;
}

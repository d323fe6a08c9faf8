// Scene files: entities parse without reading past the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scene/scene_file.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto entities = vx::readSceneFile(text);
    // A refused text is a normal outcome and ends the run quietly; a name longer than the whole
    // text must have read past it.
    if (entities)
        for (const vx::SceneEntity& e : *entities)
            if (e.name.size() > text.size()) __builtin_trap();
    return 0;
}

// obj2kmd: converts a Wavefront OBJ model (and its MTL material) to KMD.
//   obj2kmd input.obj output.kmd
// It prints the counts written and each texture name the material records,
// warns about what it leaves out or what the engine cannot load, and fails
// (writing nothing) on a file with no faces or numbers no float holds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "obj_convert.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: obj2kmd input.obj output.kmd\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::string text;
    if (!vx::platform::readFile(input, &text)) {
        std::fprintf(stderr, "obj2kmd: cannot read \"%s\"\n", input.c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(input).parent_path();
    vx::obj::Result r = vx::obj::convert(text, [&](const std::string& name) -> std::optional<std::string> {
        std::string mtl;
        if (!vx::platform::readFile((folder / name).string(), &mtl)) return std::nullopt;
        return mtl;
    });
    for (const std::string& w : r.warnings) std::fprintf(stderr, "obj2kmd: %s: %s\n", input.c_str(), w.c_str());
    if (!r.error.empty()) {
        std::fprintf(stderr, "obj2kmd: %s: %s\n", input.c_str(), r.error.c_str());
        return 1;
    }
    if (!vx::platform::writeFileAtomically(output, vx::writeKmd(r.model))) {
        std::fprintf(stderr, "obj2kmd: cannot write \"%s\"\n", output.c_str());
        return 1;
    }
    const vx::KmdFrameData& f = r.model.frames[0];
    std::printf("%s: %zu vertices, %zu triangles%s\n", output.c_str(), f.vertices.size(), f.faces.size(),
                r.model.texFaces.empty() ? "" : ", textured");
    // The names as the material records them, for the user to check against the textures shipped.
    if (r.model.material) {
        const char* slots[] = {"base", "bump", "third"};
        for (size_t i = 0; i < 3; ++i)
            if (r.model.material->textures[i] != "None")
                std::printf("%s: %s texture \"%s\"\n", output.c_str(), slots[i], r.model.material->textures[i].c_str());
    }
    return 0;
}

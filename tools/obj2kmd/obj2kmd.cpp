// obj2kmd: converts a Wavefront OBJ model (and its MTL material) to KMD
// (obj2kmd --help says how).
// It prints the counts written and each texture name the material records,
// warns about what it leaves out or what the engine cannot load, and fails
// (writing nothing) on a file with no faces or numbers no float holds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "obj_convert.h"
#include "platform/platform.h"

namespace {

const char* kHelp = R"(Usage: obj2kmd INPUT.obj OUTPUT.kmd

Converts a Wavefront OBJ model, with the MTL material its mtllib line names
(looked for beside the OBJ file), into a KMD model of one frame for the
Vornix engine. Polygons of any shape are cut into triangles; a vertex is
written for each pair of position and texture coordinate, so texture vertex
k belongs to vertex k as the engine's bump mapping needs; normals are the
engine's smooth ones. The material's colours, shininess, opacity and up to
three texture names (base: map_Kd; bump: bump, map_bump, map_Bump or norm;
third: map_Ka or map_Ks) are recorded whole, spaces included; a name may
hold up to 128 characters.

It prints the counts written and each texture name recorded, and warns
about what it leaves out (a second material, a material library it cannot
find, a polygon that folds over itself) and about textures in a format the engine cannot load (it reads TGA, BMP, JPG
and O3TC). A file with no faces, an index out of range, or a number that is
malformed, not finite or beyond a float's range (about 3.4e38) is an error,
and nothing is written then.

Options:
  -h, --help   this text
  --version    the version of obj2kmd

Examples:
  obj2kmd crate.obj crate.kmd

  for f in models/*.obj; do obj2kmd "$f" "${f%.obj}.kmd" || exit 1; done

Exit status: 0 on success; 1 when the model cannot be read, converted or
written; 2 on a wrong command line.
)";

// Prints the mistake and returns 2, the status for a wrong command line, so that main can return
// the call itself.
int usage(const std::string& what) {
    std::fprintf(stderr, "obj2kmd: %s (see obj2kmd --help)\n", what.c_str());
    return 2;
}

}  // namespace

// Checks the arguments, reads the whole OBJ file, converts it in memory and writes the result
// last, so a failed conversion leaves an existing output file untouched.
int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Arguments are handled from left to right: help wins over a wrong number of files, which
        // is checked after the loop, but an unknown option standing before it is reported first.
        if (a == "-h" || a == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") {
            // The two string literals are joined at compile time, so the macro must expand to a
            // string literal.
            std::puts("obj2kmd " VX_PROJECT_VERSION);
            return 0;
        }
        // A lone "-" passes as a file name.
        if (a.size() > 1 && a[0] == '-') return usage("unknown option " + a);
        files.push_back(a);
    }
    if (files.size() < 2) return usage(files.empty() ? "no INPUT.obj and OUTPUT.kmd given" : "no OUTPUT.kmd given");
    if (files.size() > 2) return usage("one INPUT.obj and one OUTPUT.kmd only; " + files[2] + " is one too many");
    const std::string input = files[0], output = files[1];
    std::string text;
    if (!vx::platform::readFile(input, &text)) {
        std::fprintf(stderr, "obj2kmd: cannot read \"%s\"\n", input.c_str());
        return 1;
    }
    // For "crate.obj" the folder is empty, and joining it with a library name leaves the name
    // relative to the working directory.
    const std::filesystem::path folder = std::filesystem::path(input).parent_path();
    // convert opens no files itself and asks for each material library through this callback.
    // Returning nothing makes a missing library a warning, so the model is still converted without
    // it.
    vx::obj::Result r = vx::obj::convert(text, [&](const std::string& name) -> std::optional<std::string> {
        std::string mtl;
        if (!vx::platform::readFile((folder / name).string(), &mtl)) return std::nullopt;
        return mtl;
    });
    // Warnings come before the error check, so those gathered ahead of a failure are shown too.
    for (const std::string& w : r.warnings) std::fprintf(stderr, "obj2kmd: %s: %s\n", input.c_str(), w.c_str());
    if (!r.error.empty()) {
        std::fprintf(stderr, "obj2kmd: %s: %s\n", input.c_str(), r.error.c_str());
        return 1;
    }
    if (!vx::platform::writeFileAtomically(output, vx::writeKmd(r.model))) {
        std::fprintf(stderr, "obj2kmd: cannot write \"%s\"\n", output.c_str());
        return 1;
    }
    // A conversion without an error has always added one frame, so index 0 exists here.
    const vx::KmdFrameData& f = r.model.frames[0];
    std::printf("%s: %zu vertices, %zu triangles%s\n", output.c_str(), f.vertices.size(), f.faces.size(),
                r.model.texFaces.empty() ? "" : ", textured");
    // The names as the material records them, for the user to check against the textures shipped.
    if (r.model.material) {
        // The order must match the slots readMtl fills: 0 for map_Kd, 1 for the bump statements, 2
        // for map_Ks and map_Ka. "None" marks a slot with no texture.
        const char* slots[] = {"base", "bump", "third"};
        for (size_t i = 0; i < 3; ++i)
            if (r.model.material->textures[i] != "None")
                std::printf("%s: %s texture \"%s\"\n", output.c_str(), slots[i], r.model.material->textures[i].c_str());
    }
    return 0;
}

// The OBJ converter on any bytes (the first 256 are also offered as the
// material library): what converts writes a KMD that the engine's reader
// takes back with the same counts, and what is refused says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "obj_convert.h"
#include "scene/kmd_reader.h"
#include "scene/mesh.h"
#include "scene/text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string mtl = text.substr(0, 256);
    const vx::obj::Result r =
        vx::obj::convert(text, [&](const std::string&) -> std::optional<std::string> { return mtl; });
    if (!r.error.empty()) return 0;
    std::string kmd = vx::writeKmd(r.model);
    vx::dropCarriageReturns(&kmd);
    vx::TGLMultyMesh m;
    if (vx::readKmd(kmd, false, &m) != vx::KmdError::None) __builtin_trap();
    if (m.Frames.size() != 1 || m.Frames[0]->NumFaces != int32_t(r.model.frames[0].faces.size()) ||
        m.Frames[0]->NumVerts != int32_t(r.model.frames[0].vertices.size()))
        __builtin_trap();
    if (!r.model.texFaces.empty() && (!m.HasTexture || m.NumTexVerts != m.Frames[0]->NumVerts)) __builtin_trap();
    return 0;
}

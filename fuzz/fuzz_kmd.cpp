// KMD text: the reader never reads outside its arrays, and a model it
// accepts has every face and texture-face index inside its counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scene/kmd_reader.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool invert : {false, true}) {
        vx::TGLMultyMesh model;
        if (vx::readKmd(text, invert, &model) != vx::KmdError::None) continue;
        for (const auto& frame : model.Frames) {
            if (frame->Vertices.size() != size_t(frame->NumVerts) || frame->Faces.size() != size_t(frame->NumFaces) ||
                frame->Normals.size() != frame->Vertices.size())
                __builtin_trap();
            for (const auto& f : frame->Faces)
                for (int32_t i : f)
                    if (i < 0 || i >= frame->NumVerts) __builtin_trap();
            if (model.HasTexture && frame->NumFaces > model.NumTexFaces) __builtin_trap();
        }
        if (model.HasTexture)
            for (const auto& f : model.TexFaces)
                for (int32_t i : f)
                    if (i < 0 || i >= model.NumTexVerts) __builtin_trap();
    }
    return 0;
}

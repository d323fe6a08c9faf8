// Exports: KMD models. Loading works without a rendering context (the
// frames then stay in memory); drawing needs one.
#include <cstring>

#include "core/context.h"
#include "scene/model_table.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

vx::ModelTable& models() { return vx::engine().models; }

// The frame an export names, or nothing: frames outside the model are refused.
const vx::TGLMultyMesh* modelWithFrame(int32_t id, int32_t frame) {
    // The lookup comes first, so an unknown id and a bad frame give the same null. The negative
    // test must precede the cast, which would turn -1 into a huge size_t.
    const vx::TGLMultyMesh* m = models().find(id);
    if (!m || frame < 0 || size_t(frame) >= m->Frames.size()) return nullptr;
    return m;
}

}  // namespace

VX_API int32_t VX_CALL LoadModel(const char* FileName, uint8_t ScaleMode, vx_bool InvertNormals) {
    return vx::guardExport("LoadModel", int32_t(0), [&] {
        // A null name becomes an empty string, since building a std::string from a null pointer is
        // undefined.
        const std::string name = FileName ? FileName : "";
        try {
            return models().loadFile(name, ScaleMode, InvertNormals != 0);
        } catch (const std::bad_alloc&) {
            // Running out of memory is caught here, inside the outer guard, so that it is logged
            // with the model's name and reported as id 0.
            vx::logLine("Model \"" + name + "\" not loaded. May be file corrupted or wrong file.");
            return int32_t(0);
        }
    });
}

VX_API void VX_CALL DrawModel(int32_t ModelID, int32_t Frame, vx_bool Smooth) {
    if (vx::engine().run.glReady) models().draw(ModelID, Frame, Smooth != 0);
}

VX_API void VX_CALL FreeModel(int32_t ModelID) { models().free(ModelID); }

VX_API int32_t VX_CALL ModelFramesCount(int32_t ModelID) {
    const vx::TGLMultyMesh* m = models().find(ModelID);
    return m ? int32_t(m->Frames.size()) : 0;
}

VX_API int32_t VX_CALL ModelTrianglesCount(int32_t ModelID, int32_t Frame) {
    const vx::TGLMultyMesh* m = modelWithFrame(ModelID, Frame);
    // The index needs no further check, because modelWithFrame returns a model only when the frame
    // lies inside it.
    return m ? m->Frames[size_t(Frame)]->NumFaces : 0;
}

VX_API void VX_CALL ModelBoundingBox(float* Out, int32_t ModelID, int32_t Frame) {
    if (!Out) return;
    // Writes exactly three floats, and only when a box is found; otherwise the caller's array
    // keeps its old contents.
    if (auto box = models().boundingBox(ModelID, Frame)) std::memcpy(Out, box->data(), 3 * sizeof(float));
}

VX_API void VX_CALL GetModelGeometry(int32_t ModelID, int32_t Frame, TModelGeometry* Out) {
    if (!Out) return;
    const vx::TGLMultyMesh* m = modelWithFrame(ModelID, Frame);
    if (!m) return;
    vx::guardExport("GetModelGeometry", [&] { models().geometry.fill(*m, size_t(Frame), Out); });
}

VX_API void VX_CALL FreeModelGeometry(TModelGeometry* Geometry) { models().geometry.release(Geometry); }

// An unknown id leaves Out untouched, while a known model without a material section yields the
// default material.
VX_API void VX_CALL ModelMaterial(TModelMaterial* Out, int32_t ModelID) {
    if (!Out) return;
    const vx::TGLMultyMesh* m = models().find(ModelID);
    if (!m) return;
    *Out = m->HasMaterial ? m->Material : vx::defaultMaterial();
}

// The switch sits on the model table, not on a single model.
VX_API void VX_CALL ModelsBump(vx_bool Enable) { models().bumpMapping = Enable != 0; }

// Exports: scenes and box collision. Loading and drawing need the
// rendering context (textures, buffer objects); the queries do not.
#include <cstring>

#include "core/context.h"
#include "scene/scene_table.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

vx::SceneTable& scenes() { return vx::engine().scenes; }
// A null pointer becomes an empty string, because constructing a std::string from null is
// undefined.
std::string text(const char* s) { return s ? s : ""; }

}  // namespace

VX_API int32_t VX_CALL LoadScene(const char* FileName, const char* ModelsPath, const char* TexturesPath) {
    // The strings are built inside the lambda, so an allocation failure in text() is raised under
    // guardExport and not before it.
    return vx::guardExport("LoadScene", int32_t(0),
                           [&] { return scenes().load(text(FileName), text(ModelsPath), text(TexturesPath)); });
}

VX_API void VX_CALL FreeScene(int32_t SceneID) {
    vx::guardExport("FreeScene", [&] { scenes().free(SceneID); });
}

VX_API void VX_CALL DrawScene(int32_t SceneID) {
    // Drawing opens an object bracket, whose saved-state stack can grow.
    if (vx::engine().run.glReady) vx::guardExport("DrawScene", [&] { scenes().draw(SceneID); });
}

VX_API int32_t VX_CALL SceneObjCount(int32_t SceneID) {
    const vx::TScene* s = scenes().find(SceneID);
    // An unknown scene and a scene without objects both answer 0.
    return s ? int32_t(s->Objects.size()) : 0;
}

VX_API int32_t VX_CALL GetSceneObjectIdent(int32_t SceneID, const char* Name) {
    // A null name is turned away here because the lambda passes Name on unchecked.
    if (!Name) return -1;
    return vx::guardExport("GetSceneObjectIdent", int32_t(-1), [&] { return scenes().objectIndex(SceneID, Name); });
}

VX_API void VX_CALL SceneGetObj(TSceneObject* Out, int32_t SceneID, int32_t Index) {
    if (!Out) return;
    // Out is left untouched when the scene or index has no object, and nothing is returned to say
    // so. A host that must tell the difference has to fill the record beforehand.
    if (const TSceneObject* o = scenes().object(SceneID, Index)) std::memcpy(Out, o, sizeof *Out);
}

VX_API void VX_CALL SceneSetObj(int32_t SceneID, int32_t Index, TSceneObject Object) {
    scenes().setObject(SceneID, Index, Object);
}

VX_API void VX_CALL SceneSetObjActive(int32_t SceneID, int32_t Index, vx_bool Active) {
    // A nonzero value of any kind counts as active, not just 1.
    scenes().setObjectActive(SceneID, Index, Active != 0);
}

VX_API void VX_CALL SceneBoundingBox(float* Out, int32_t SceneID) {
    if (!Out) return;
    const vx::Vec3 box = scenes().boundingBox(SceneID);
    // Out must have room for three floats.
    std::memcpy(Out, box.data(), 3 * sizeof(float));
}

VX_API vx_bool VX_CALL CollideBoxWithScene(int32_t SceneID, float X, float Y, float Z, float SX, float SY, float SZ) {
    return scenes().collide(SceneID, X, Y, Z, SX, SY, SZ) ? 1 : 0;
}

// Takes no scene ID: the index is one value for the whole table, not one per scene.
VX_API int32_t VX_CALL SceneGetLastCollideObjectIndex(void) { return scenes().lastCollideIndex(); }

// Scenes: placed objects read from a scene file, each a model of the model
// table with its material and up to three textures (shared by name within
// the scene), drawn with culling and materials, tested for box collision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/mesh.h"
#include "vornix.h"

namespace vx {

// What culling, collision and the extent read of every object, copied from
// its record whenever the record changes: 24 bytes an object to walk
// instead of the record's 572, so a long route's scene stays in the cache.
struct TScenePlacement {
    float X, Y, Z, Scale;
    int32_t ModelID;
    bool Active;
};

struct TScene {
    int32_t id = 0;
    std::vector<TSceneObject> Objects;
    std::vector<TScenePlacement> Placements;  // one per object, same order

    void append(const TSceneObject& o);
    void set(size_t index, const TSceneObject& o);
};

class SceneTable {
public:
    // 0 (and a log line) when the file is missing; a block that cannot be
    // read is skipped with a log line of its own.
    int32_t load(const std::string& fileName, const std::string& modelsPath, const std::string& texturesPath);
    // Frees the scene's models and textures, then the scene.
    void free(int32_t id);
    size_t freeAll();  // how many scenes there were
    void draw(int32_t id);

    TScene* find(int32_t id);
    int32_t objectIndex(int32_t id, const std::string& name);
    // Null for an unknown scene or an index outside its objects.
    const TSceneObject* object(int32_t id, int32_t index);
    // Both ignore an unknown scene or an index outside its objects.
    void setObject(int32_t id, int32_t index, const TSceneObject& o);
    void setObjectActive(int32_t id, int32_t index, bool active);

    Vec3 boundingBox(int32_t id);
    bool collide(int32_t id, float x, float y, float z, float sx, float sy, float sz);
    int32_t lastCollideIndex() const { return lastCollideIndex_; }
    size_t size() const { return scenes_.size(); }

private:
    // The texture each name of one load was given, one map per texture
    // field (Texture1, 2 and 3 share by their own names only).
    using SceneTextures = std::array<std::unordered_map<std::string, uint32_t>, 3>;
    TSceneObject buildObject(const struct SceneEntity& entity, SceneTextures* textures, const std::string& modelsPath,
                             const std::string& texturesPath);

    std::vector<TScene> scenes_;
    int32_t lastId_ = 0;
    int32_t lastCollideIndex_ = -1;
};

// Whether a path names a package: its last four characters are ".qpk" in any case.
bool isPackagePath(const std::string& path);
// A length-prefixed name as a string (at most 128 characters).
std::string shortString(const uint8_t (&name)[129]);

}  // namespace vx

static_assert(sizeof(TSceneObject) == 572);
static_assert(offsetof(TSceneObject, Active) == 0);
static_assert(offsetof(TSceneObject, Name) == 1);
static_assert(offsetof(TSceneObject, X) == 132);
static_assert(offsetof(TSceneObject, Y) == 136);
static_assert(offsetof(TSceneObject, Z) == 140);
static_assert(offsetof(TSceneObject, Scale) == 144);
static_assert(offsetof(TSceneObject, Material) == 148);
static_assert(offsetof(TSceneObject, Texture1) == 544);
static_assert(offsetof(TSceneObject, Bump) == 548);
static_assert(offsetof(TSceneObject, Texture2) == 552);
static_assert(offsetof(TSceneObject, Texture3) == 556);
static_assert(offsetof(TSceneObject, Frame) == 560);
static_assert(offsetof(TSceneObject, Smooth) == 564);
static_assert(offsetof(TSceneObject, ModelID) == 568);

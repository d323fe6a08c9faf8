/*
 * Turns scene files into lists of placed objects, draws them, tests them for collisions and frees
 * them. Loading parses the text, then gives each object a model of its own and up to three
 * textures, which objects of the same scene share by name. A scene keeps two parallel arrays:
 * Objects with the full records, and Placements with the few fields that culling and collision
 * read. Both must keep the same length and order, so changes go through append, set or
 * setObjectActive. Models are held by ID in the engine's model table, and an object whose ID finds
 * nothing counts as an empty box.
 */
#include "scene/scene_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "resources/packages.h"
#include "resources/texture_create.h"
#include "resources/texture_loading.h"
#include "scene/draw3d.h"
#include "scene/scene_file.h"
#include "scene/text_reader.h"
#include "util/log.h"

namespace vx {

namespace {

// What a model contributes to culling, collision and the scene's extent:
// an object whose model failed to load (or was freed) is an empty box.
Vec3 objectBox(const ModelTable::Entry* model) { return model ? model->box : Vec3{0.0f, 0.0f, 0.0f}; }
Vec3 objectBox(int32_t modelId) { return objectBox(engine().models.entry(modelId)); }

// The material state a scene's drawing has set so far (nothing known yet
// where empty).
struct MaterialState {
    struct Colour {
        uint32_t color;
        uint8_t alpha;
        float shininess;
        // Shininess is compared by its bits, so a NaN equals itself and does not force a new
        // color3D call for each object. Values such as 0 and -0 count as different, which costs
        // only a repeated call.
        bool operator==(const Colour& o) const {
            return color == o.color && alpha == o.alpha && std::memcmp(&shininess, &o.shininess, sizeof shininess) == 0;
        }
    };
    std::optional<uint32_t> texture;  // bound on the active unit
    std::optional<Colour> colour;     // as last given to color3D
    bool alphaTest = false;           // on, with the scene's function, since this call switched it on

    // The starting false means this call has not switched the test on, so a test the host enabled
    // is left alone until an object needs one. The function is set at every switch-on, as the host
    // may have left another.
    void setAlphaTest(bool on) {
        if (on == alphaTest) return;
        if (on) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.3f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        alphaTest = on;
    }
};

// The model's file inside a package is loaded from memory under the name
// the log has always shown for it; nothing is written to the current folder.
constexpr const char* kPackagedModelName = "temp.kmd";

// Returns 0 when the model cannot be loaded. Nothing is shared here: two objects with the same
// base name get two models, which is why SceneTable::free can free one per object.
int32_t loadObjectModel(const std::string& modelsPath, const std::string& baseName) {
    ModelTable& models = engine().models;
    if (!isPackagePath(modelsPath)) return models.loadFile(modelsPath + "\\" + baseName + ".kmd", 0, false);
    std::optional<std::vector<uint8_t>> bytes = loadFromPackage(modelsPath, baseName + ".kmd");
    if (!bytes) {
        logLine(std::string("Model file \"") + kPackagedModelName + "\" not found!");
        return 0;
    }
    // The view points into bytes, which has to stay alive until loadText returns.
    return models.loadText(kPackagedModelName,
                           std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), 0, false);
}

uint32_t loadObjectTexture(const std::string& texturesPath, const std::string& name) {
    if (isPackagePath(texturesPath)) return loadTextureFromPackage(texturesPath, name, 0, -1);
    return loadTextureFromFile(texturesPath + "\\" + name, 0, -1);
}

using NameField = uint8_t (TModelMaterial::*)[129];
using TextureField = uint32_t TSceneObject::*;
// The two arrays run in step: index t picks the name in the material, the texture field in the
// object and the name map in SceneTextures.
constexpr NameField kNameFields[3] = {&TModelMaterial::Texture1Name, &TModelMaterial::Texture2Name,
                                      &TModelMaterial::Texture3Name};
constexpr TextureField kTextureFields[3] = {&TSceneObject::Texture1, &TSceneObject::Texture2,
                                            &TSceneObject::Texture3};

// Color[0] is the lowest byte: {1, 2, 3} becomes 0x030201.
uint32_t colorValue(const TModelMaterial& m) {
    return uint32_t(m.Color[0]) | (uint32_t(m.Color[1]) << 8) | (uint32_t(m.Color[2]) << 16);
}

}  // namespace

// The letter case does not matter, so "MAPS.QPK" is a package too. The cast to unsigned char is
// needed because tolower is undefined for negative values.
bool isPackagePath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".qpk";
}

// Byte 0 is the length and the characters follow. A length byte of 200 is cut to 128, all that the
// 129-byte field can hold.
std::string shortString(const uint8_t (&name)[129]) {
    const size_t n = std::min<size_t>(name[0], 128);
    return std::string(reinterpret_cast<const char*>(name + 1), n);
}

TSceneObject SceneTable::buildObject(const SceneEntity& entity, SceneTextures* textures,
                                     const std::string& modelsPath, const std::string& texturesPath) {
    TSceneObject o;
    // Leaves no byte of the record undefined, including those of fields not set below.
    std::memset(&o, 0, sizeof o);
    setMaterialName(o.Name, entity.name);
    o.ModelID = loadObjectModel(modelsPath, entity.name);
    o.X = entity.x;
    o.Y = entity.y;
    o.Z = entity.z;
    o.Scale = entity.scale;
    const TGLMultyMesh* model = engine().models.find(o.ModelID);
    // The object gets a copy of the material, so a later change to the object's material does not
    // reach the model.
    o.Material = model && model->HasMaterial ? model->Material : defaultMaterial();
    for (int t = 0; t < 3; ++t) {
        const std::string name = shortString(o.Material.*kNameFields[t]);
        uint32_t texture = 0;
        // The comparison is exact: only this spelling means no texture.
        if (name != "None") {
            // The first object of the scene to name it decides, even when its load failed.
            auto [it, fresh] = (*textures)[size_t(t)].try_emplace(name, 0u);
            // A failed load stays in the map as 0, so a missing file is tried once per scene and
            // slot, not once per object. The maps are separate for each slot, so one name used in
            // two slots is loaded twice.
            if (fresh) it->second = loadObjectTexture(texturesPath, name);
            texture = it->second;
        }
        o.*kTextureFields[t] = texture;
    }
    o.Active = 1;
    o.Bump = 0;
    o.Smooth = 1;
    o.Frame = 0;
    return o;
}

// Only an unreadable file gives 0, and it uses up no ID. A file without a single readable object
// still makes a scene, an empty one.
int32_t SceneTable::load(const std::string& fileName, const std::string& modelsPath,
                         const std::string& texturesPath) {
    std::string text;
    if (!platform::fileExists(fileName) || !platform::readFile(fileName, &text)) {
        logLine("\"" + fileName + "\" scene file not found.");
        return 0;
    }
    // A malformed file loads what it could read: a route is not lost for
    // one broken object.
    const SceneFileContents contents = readSceneFile(text);
    for (const SkippedSceneBlock& b : contents.skipped)
        logLine("\"" + fileName + "\" scene file: Entity() block " + std::to_string(b.block) + " at line " +
                std::to_string(b.line) + " is malformed or incomplete and was skipped.");
    const int32_t id = ++lastId_;
    scenes_.push_back(TScene{id, {}, {}});
    SceneTextures textures;
    for (const SceneEntity& e : contents.entities) {
        // The scene is in the table from the start, so shutdown frees what
        // an interrupted load has already made.
        TScene& live = scenes_.back();
        live.append(buildObject(e, &textures, modelsPath, texturesPath));
    }
    return id;
}

// A linear search over the scenes. The pointer must not be kept across a load or a free, which
// add, move or remove scenes.
TScene* SceneTable::find(int32_t id) {
    for (TScene& s : scenes_)
        if (s.id == id) return &s;
    return nullptr;
}

void SceneTable::free(int32_t id) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const TScene& s) { return s.id == id; });
    if (it == scenes_.end()) return;
    // Each texture once: a texture shared by several objects must not be
    // freed a second time after its name may have been given out again.
    std::unordered_set<uint32_t> freed;
    for (const TSceneObject& o : it->Objects) {
        // Models need no such set: each object loaded its own, and model IDs are never given out
        // twice.
        engine().models.free(o.ModelID);
        for (uint32_t t : {o.Texture1, o.Texture2, o.Texture3})
            if (t != 0 && freed.insert(t).second) freeTexture(t);
    }
    // The last scene fills the gap, so the order of scenes can change while their IDs stay valid.
    // The test avoids moving a scene onto itself.
    if (&*it != &scenes_.back()) *it = std::move(scenes_.back());
    scenes_.pop_back();
}

// Frees from the back, so no scene has to be moved into a gap.
size_t SceneTable::freeAll() {
    const size_t n = scenes_.size();
    while (!scenes_.empty()) free(scenes_.back().id);
    return n;
}

// Gives the first object with exactly this name, letter case included, or -1. Stored names have at
// most 128 bytes, so a longer name finds nothing.
int32_t SceneTable::objectIndex(int32_t id, const std::string& name) {
    TScene* s = find(id);
    if (!s) return -1;
    for (size_t i = 0; i < s->Objects.size(); ++i)
        if (shortString(s->Objects[i].Name) == name) return int32_t(i);
    return -1;
}

// The pointer is const because a write through it would leave Placements behind; setObject changes
// both arrays.
const TSceneObject* SceneTable::object(int32_t id, int32_t index) {
    TScene* s = find(id);
    if (!s || index < 0 || size_t(index) >= s->Objects.size()) return nullptr;
    return &s->Objects[size_t(index)];
}

void SceneTable::setObject(int32_t id, int32_t index, const TSceneObject& o) {
    TScene* s = find(id);
    if (s && index >= 0 && size_t(index) < s->Objects.size()) s->set(size_t(index), o);
}

void SceneTable::setObjectActive(int32_t id, int32_t index, bool active) {
    TScene* s = find(id);
    if (!s || index < 0 || size_t(index) >= s->Objects.size()) return;
    s->Objects[size_t(index)].Active = active;
    // Drawing and collision test this copy of the flag, not the one in the full record.
    s->Placements[size_t(index)].Active = active;
}

namespace {

// The one place that derives a placement from a record; a field added to placements has to be
// filled in here.
TScenePlacement placementOf(const TSceneObject& o) {
    return TScenePlacement{o.X, o.Y, o.Z, o.Scale, o.ModelID, o.Active != 0};
}

}  // namespace

// If the second push throws, the first is taken back, so the arrays keep equal lengths and index i
// still means the same object in both.
void TScene::append(const TSceneObject& o) {
    Placements.push_back(placementOf(o));
    try {
        Objects.push_back(o);
    } catch (...) {
        Placements.pop_back();
        throw;
    }
}

// Does not check the index; SceneTable::setObject does so before calling.
void TScene::set(size_t index, const TSceneObject& o) {
    std::memcpy(&Objects[index], &o, sizeof o);
    Placements[index] = placementOf(o);
}

// Walks the objects in file order, culls by placement, then sets only the material state that
// differs from the previous object's. Culled and inactive objects are passed over before their
// full record is read, which keeps large scenes cheap. Everything switched on along the way is
// switched off before the return.
void SceneTable::draw(int32_t id) {
    TScene* scene = find(id);
    if (!scene) return;
    EngineContext& e = engine();
    const bool useMaterial = !e.settings.sceneNoMaterial;
    if (useMaterial) beginObj3D();
    // What this call has set already. Nothing runs between two objects but
    // this loop, so a setting equal to the one before it is left alone; the
    // first object sets everything, as the host may have changed anything.
    MaterialState current;
    bool positionArrays = false;
    for (size_t i = 0; i < scene->Objects.size(); ++i) {
        const TScenePlacement& p = scene->Placements[i];
        const ModelTable::Entry* entry = e.models.entry(p.ModelID);
        const Vec3 box = objectBox(entry);
        // Without a valid frustum nothing is culled. The box is stored unscaled by the object, so
        // the object's scale is applied here.
        if (e.run.frustumValid &&
            !e.frustum.boxInside(p.X, p.Y, p.Z, box[0] * p.Scale, box[1] * p.Scale, box[2] * p.Scale))
            continue;
        if (!p.Active) continue;
        const TSceneObject& o = scene->Objects[i];
        glPushMatrix();
        glTranslatef(o.X, o.Y, o.Z);
        glScalef(o.Scale, o.Scale, o.Scale);
        // Bump drawing needs materials in use, the object's flag and a second texture; otherwise
        // the object is drawn with its first texture alone.
        const bool bump = useMaterial && o.Bump && o.Texture2 != 0;
        if (useMaterial) {
            if (bump) {
                activateMultitexturingLayer(0);
                glBindTexture(GL_TEXTURE_2D, o.Texture1);
                activateMultitexturingLayer(1);
                glBindTexture(GL_TEXTURE_2D, o.Texture2);
                activateMultitexturingLayer(2);
                glBindTexture(GL_TEXTURE_2D, o.Texture3);
                activateMultitexturingLayer(0);
                glEnable(GL_VERTEX_PROGRAM_ARB);
                glEnable(GL_FRAGMENT_PROGRAM_ARB);
                // All models share this switch, so it must be off again before the next object is
                // drawn.
                e.models.bumpMapping = true;
            } else if (!current.texture || *current.texture != o.Texture1) {
                glBindTexture(GL_TEXTURE_2D, o.Texture1);
            }
            current.texture = o.Texture1;
            uint8_t alpha = o.Material.Alpha;
            // Alpha 221 to 252 turns on the alpha test and draws opaque, 253 and above draws
            // opaque without the test, and lower values pass through unchanged. So 230 gives test
            // and 255, 254 gives no test and 255, and 128 gives no test and 128.
            const bool alphaTest = alpha >= 221 && alpha < 253;
            if (alpha >= 221) alpha = 255;
            current.setAlphaTest(alphaTest);
            const MaterialState::Colour colour{colorValue(o.Material), alpha, o.Material.Shininess};
            if (!current.colour || !(*current.colour == colour)) color3D(colour.color, alpha, false, colour.shininess);
            current.colour = colour;
        }
        if (entry) {
            TGLMultyMesh* model = entry->model.get();
            // Unit 0's buffer draws share the position and normal arrays.
            if (!positionArrays && !model->Frames.empty() && model->Frames[0]->UsesVBO) {
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                positionArrays = true;
            }
            e.models.draw(*model, o.Frame, o.Smooth != 0, positionArrays);
        }
        if (bump) {
            for (int layer = 0; layer < 3; ++layer) {
                // Each unit is cleared in turn, and unit 0 is made active again because the plain
                // path binds its texture on the active unit.
                activateMultitexturingLayer(layer);
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            activateMultitexturingLayer(0);
            glDisable(GL_VERTEX_PROGRAM_ARB);
            glDisable(GL_FRAGMENT_PROGRAM_ARB);
            e.models.bumpMapping = false;
            current.texture = 0u;  // on unit 0, active now
        }
        glPopMatrix();
    }
    current.setAlphaTest(false);
    if (positionArrays) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (useMaterial) endObj3D();
}

// An unknown or empty scene gives a zero extent. Inactive objects count too, so switching objects
// on and off does not change the result.
Vec3 SceneTable::boundingBox(int32_t id) {
    TScene* s = find(id);
    if (!s || s->Objects.empty()) return {0.0f, 0.0f, 0.0f};
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    for (const TScenePlacement& o : s->Placements) {
        const Vec3 b = objectBox(o.ModelID);
        const Vec3 p{o.X + b[0], o.Y + b[1], o.Z + b[2]};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
}

// Tests an axis-aligned box centred at (x, y, z) with full sizes sx, sy, sz against the active
// objects in order and stops at the first hit, whose index stays in lastCollideIndex_. The index
// is reset first, so it is -1 after a miss or an unknown scene.
bool SceneTable::collide(int32_t id, float x, float y, float z, float sx, float sy, float sz) {
    lastCollideIndex_ = -1;
    TScene* s = find(id);
    if (!s) return false;
    const Vec3 qlo{x - sx / 2, y - sy / 2, z - sz / 2}, qhi{x + sx / 2, y + sy / 2, z + sz / 2};
    for (size_t i = 0; i < s->Placements.size(); ++i) {
        const TScenePlacement& o = s->Placements[i];
        if (!o.Active) continue;
        const Vec3 b = objectBox(o.ModelID);
        const Vec3 c{o.X, o.Y, o.Z};
        bool overlap = true;
        for (int a = 0; a < 3 && overlap; ++a) {
            // Half the drawn size around the object's position; touching counts as overlap. A
            // query at 0 with size 2 spans -1 to 1, and an object at 3 with box 2 and scale 2
            // spans 1 to 5, so they meet on this axis.
            const float half = b[size_t(a)] * o.Scale / 2;
            overlap = qhi[size_t(a)] >= c[size_t(a)] - half && qlo[size_t(a)] <= c[size_t(a)] + half;
        }
        if (overlap) {
            lastCollideIndex_ = int32_t(i);
            return true;
        }
    }
    return false;
}

}  // namespace vx

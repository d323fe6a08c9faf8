/*
 * Loads a single KMD model or a whole scene through the engine and turns either into one list of
 * placed models, from which the bounds, the counts and the normal lines are worked out. A non-zero
 * scene_ decides how draw works: a scene is drawn by the engine object by object, a single model
 * with the material kept here. load has to succeed before draw or normalLines is called. It adds
 * to the members without clearing them first, so one ViewModel takes one load.
 */
#include "view_model.h"

#include <algorithm>
#include <cctype>

#include "platform/platform.h"
#include "vornix.h"

namespace vx::viewer {

namespace {

// "a/b.kmd" gives "a", a bare "b.kmd" gives ".", and "/b.kmd" gives "/": cutting at slash 0 would
// leave an empty folder name.
std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

std::string lower(std::string s) {
    // The cast matters for bytes above 127: where char is signed they are negative, which tolower
    // does not accept.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only s is lowered, so tail has to be given in lower case: "PART.KMD" ends with ".kmd".
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == tail;
}

// The first byte is the length and the text starts after it, so the bytes 3, 'a', 'b', 'c' give
// "abc" with no terminator needed.
std::string pascal(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

bool ViewModel::load(const Sources& sources, std::string* error, std::vector<std::string>* warnings) {
    if (!vx::platform::fileExists(sources.file)) {
        *error = sources.file + ": no such file";
        return false;
    }
    const std::string folder = folderOf(sources.file);
    const std::string textures = sources.textures.empty() ? folder : sources.textures;
    // The extension alone decides: any other name goes to the scene loader below.
    if (endsWith(sources.file, ".kmd")) {
        Placed p;
        p.model = LoadModel(sources.file.c_str(), 0, 0);
        if (!p.model) {
            *error = sources.file + ": not a KMD model the engine can read";
            return false;
        }
        // Position and scale keep their defaults of 0 and 1, so the bounds come out in the model's
        // own units.
        placed_.push_back(p);
        TModelMaterial m{};
        ModelMaterial(&m, p.model);
        std::copy(m.Color, m.Color + 3, color_);
        alpha_ = m.Alpha;
        shininess_ = m.Shininess;
        const uint8_t* names[3] = {m.Texture1Name, m.Texture2Name, m.Texture3Name};
        const char* slotNames[3] = {"base", "bump", "third"};
        for (int i = 0; i < 3; ++i) {
            TextureSlot& slot = slots_[i];
            slot.name = pascal(names[i]);
            // An unused slot gets no warning and keeps texture 0.
            if (slot.name == "None" || slot.name.empty()) continue;
            if (endsWith(textures, ".qpk")) {
                // The package is not asked first whether it holds the name; a zero result is
                // reported below as "cannot be read".
                slot.texture = LoadTextureFromPackage(textures.c_str(), slot.name.c_str(), 0, -1);
            } else if (vx::platform::fileExists(textures + "/" + slot.name)) {
                slot.texture = LoadTextureFromFile((textures + "/" + slot.name).c_str(), 0, -1);
            } else {
                warnings->push_back(std::string(slotNames[i]) + " texture \"" + slot.name + "\" not found in " +
                                    textures);
                // Leaves before the check below, which would warn a second time about the same
                // slot.
                continue;
            }
            if (!slot.texture)
                warnings->push_back(std::string(slotNames[i]) + " texture \"" + slot.name + "\" cannot be read");
        }
    } else {
        const std::string models = sources.models.empty() ? folder : sources.models;
        scene_ = LoadScene(sources.file.c_str(), models.c_str(), textures.c_str());
        if (!scene_) {
            *error = sources.file + ": not a scene the engine can read";
            return false;
        }
        const int32_t count = SceneObjCount(scene_);
        for (int32_t i = 0; i < count; ++i) {
            TSceneObject o{};
            SceneGetObj(&o, scene_, i);
            if (o.ModelID) {
                placed_.push_back({o.ModelID, o.X, o.Y, o.Z, o.Scale});
                continue;
            }
            // The engine only logs such a model, and the viewer keeps no log.
            const std::string name = pascal(o.Name);
            // Objects are numbered from 1 in the message, from 0 in the engine's calls.
            warnings->push_back("object " + std::to_string(i + 1) + " \"" + name + "\": its model \"" + name +
                                ".kmd\" did not load from " + models);
        }
        // Some models may fail, not all of them: draw and the camera need at least one. The
        // warnings gathered so far say which ones failed.
        if (placed_.empty()) {
            *error = sources.file + ": the scene places no model";
            return false;
        }
    }
    // Bounds over every frame, so that an animation stays in view.
    for (const Placed& p : placed_) {
        const int32_t frames = ModelFramesCount(p.model);
        // The longest animation sets the count: models of 1 and 12 frames give 12. Starting from
        // 1, it cannot fall below 1, and the viewer takes remainders by it.
        frames_ = std::max(frames_, frames);
        triangles_ += ModelTrianglesCount(p.model, 0);
        for (int32_t f = 0; f < frames; ++f) {
            TModelGeometry g{};
            GetModelGeometry(p.model, f, &g);
            // Counted on frame 0 alone, or a model of 10 frames would report ten times its
            // vertices. A model placed twice does count twice.
            if (f == 0) {
                vertices_ += g.NumVerts;
                // Normals of a closed shape largely cancel out, while those of a flat sign add up
                // to the side it shows.
                for (int32_t v = 0; v < g.NumVerts; ++v)
                    for (int i = 0; i < 3; ++i) facing_[size_t(i)] += g.Normals[v * 3 + i];
            }
            // Scaled first, then moved: a vertex at x 2, with scale 3 and the object at x 10,
            // lands on 16.
            for (int32_t v = 0; v < g.NumVerts; ++v)
                box_.add({p.x + g.Vertices[v * 3] * p.scale, p.y + g.Vertices[v * 3 + 1] * p.scale,
                          p.z + g.Vertices[v * 3 + 2] * p.scale});
            // Freed before the next frame is fetched, so one frame's geometry is held at a time.
            FreeModelGeometry(&g);
        }
    }
    // The box starts with lo above hi and stays so until a vertex is added.
    if (box_.empty()) {
        *error = sources.file + ": the model has no vertices";
        return false;
    }
    return true;
}

void ViewModel::draw(int32_t frame, bool smooth) const {
    if (scene_) {
        // The scene draws itself with each object's material and textures.
        const int32_t count = SceneObjCount(scene_);
        for (int32_t i = 0; i < count; ++i) {
            TSceneObject o{};
            SceneGetObj(&o, scene_, i);
            if (!o.ModelID) continue;
            // The object was read whole and is written back with just the frame and smoothing
            // changed. Shorter animations hold their last frame: a model of 4 frames asked for
            // frame 9 shows frame 3.
            o.Frame = std::min(frame, ModelFramesCount(o.ModelID) - 1);
            o.Smooth = smooth;
            SceneSetObj(scene_, i, o);
        }
        DrawScene(scene_);
        return;
    }
    const Placed& p = placed_.front();
    BeginObj3D();
    SetTexture(slots_[0].texture);
    // The first component goes into the lowest byte: 255, 128, 0 becomes 0x0080FF.
    Color3D(uint32_t(color_[0]) | uint32_t(color_[1]) << 8 | uint32_t(color_[2]) << 16, alpha_, 0, shininess_);
    DrawModel(p.model, std::min(frame, frames_ - 1), smooth);
    EndObj3D();
}

std::vector<float> ViewModel::normalLines(int32_t frame, float length) const {
    std::vector<float> lines;
    for (const Placed& p : placed_) {
        TModelGeometry g{};
        GetModelGeometry(p.model, std::min(frame, ModelFramesCount(p.model) - 1), &g);
        for (int32_t v = 0; v < g.NumVerts; ++v) {
            const float* a = &g.Vertices[v * 3];
            const float* n = &g.Normals[v * 3];
            const float s[3] = {p.x + a[0] * p.scale, p.y + a[1] * p.scale, p.z + a[2] * p.scale};
            // The normal is not multiplied by the object's scale, so lines are equally long on
            // large and small objects. Each vertex gives six floats, the start and then the end.
            lines.insert(lines.end(), {s[0], s[1], s[2], s[0] + n[0] * length, s[1] + n[1] * length,
                                       s[2] + n[2] * length});
        }
        FreeModelGeometry(&g);
    }
    return lines;
}

}  // namespace vx::viewer

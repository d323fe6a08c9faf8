// The model table: loaded models by ID (IDs from a counter that never
// reuses one, 0 meaning none), the loads with their log lines, the queries
// hosts and scenes make, and the bump-mapping switch all models share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/mesh.h"
#include "scene/model_geometry.h"
#include "vornix.h"

namespace vx {

class ModelTable {
public:
    struct Entry {
        int32_t id;
        std::unique_ptr<TGLMultyMesh> model;
        // Frame 0's extent at its drawn scale (zero without frames), kept
        // beside the ID: scenes read it for every object they cull or
        // collide, and a model's frames and scale mode never change after
        // its load.
        Vec3 box;
    };

    // From a file: 0 (and a log line) when it does not exist or cannot be read.
    int32_t loadFile(const std::string& fileName, uint8_t scaleMode, bool invertNormals);
    // From bytes already in memory (a package entry); `fileName` names it in the log.
    int32_t loadText(const std::string& fileName, std::string_view text, uint8_t scaleMode, bool invertNormals);

    // Constant time: a scene asks once per object, and a long route has
    // tens of thousands of objects, each with a model of its own.
    TGLMultyMesh* find(int32_t id);
    const TGLMultyMesh* find(int32_t id) const;
    const Entry* entry(int32_t id) const;
    // Destroys one model (its buffer objects too); the last entry takes its place.
    void free(int32_t id);
    // Destroys every model; returns how many there were.
    size_t freeAll();

    // Sets the normals and frame and draws it; false when nothing was drawn.
    bool draw(int32_t id, int32_t frame, bool smooth);
    // The same for a model already found; positionArraysOn as in FrameDrawState.
    bool draw(TGLMultyMesh& model, int32_t frame, bool smooth, bool positionArraysOn);

    // ModelBoundingBox: the frame's extent at its drawn scale; nothing for an
    // unknown ID or a negative frame (a frame past the last counts as 0).
    std::optional<Vec3> boundingBox(int32_t id, int32_t frame) const;
    static std::optional<Vec3> boundingBox(const TGLMultyMesh& model, int32_t frame);

    size_t size() const { return entries_.size(); }
    int32_t lastId() const { return lastId_; }

    bool bumpMapping = false;
    // Frames drawn since the library loaded: lets tests and tools see culling.
    uint64_t framesDrawn = 0;
    // Geometry copies handed to hosts and not yet given back.
    GeometryBlocks geometry;

private:
    std::vector<Entry> entries_;
    // Where each ID's entry stands in entries_, indexed by ID (kNone: no
    // entry). IDs come from a counter and are never reused, so this is a
    // plain array, four bytes per load ever made, and a scene whose objects
    // were loaded in order reads it in order.
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> positions_;
    size_t position(int32_t id) const {
        return id > 0 && size_t(id) < positions_.size() ? positions_[size_t(id)] : kNone;
    }
    int32_t lastId_ = 0;
};

// Whether frames of models loaded now go into buffer objects.
bool modelsUseBuffers();

}  // namespace vx

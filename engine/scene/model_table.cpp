#include "scene/model_table.h"

#include "core/context.h"
#include "platform/platform.h"
#include "scene/kmd_reader.h"
#include "scene/mesh_gl.h"
#include "util/log.h"

namespace vx {

namespace {

void destroy(TGLMultyMesh* model) {
    if (!model) return;
    for (auto& frame : model->Frames) releaseFrameBuffers(frame.get());
}

}  // namespace

bool modelsUseBuffers() {
    const EngineContext& e = engine();
    return e.run.glReady && e.caps.vertexBufferObject && e.settings.useVBO;
}

int32_t ModelTable::loadFile(const std::string& fileName, uint8_t scaleMode, bool invertNormals) {
    std::string text;
    if (!platform::fileExists(fileName) || !platform::readFile(fileName, &text)) {
        logLine("Model file \"" + fileName + "\" not found!");
        return 0;
    }
    return loadText(fileName, text, scaleMode, invertNormals);
}

int32_t ModelTable::loadText(const std::string& fileName, std::string_view text, uint8_t scaleMode,
                             bool invertNormals) {
    const int32_t id = ++lastId_;
    auto model = std::make_unique<TGLMultyMesh>();
    const KmdError error = readKmd(text, invertNormals, model.get());
    if (error != KmdError::None) {
        logLine("Model \"" + fileName + "\" not loaded. May be file corrupted or wrong file.");
        return 0;
    }
    model->ScaleMode = scaleMode;
    model->SmoothNormals = false;
    if (modelsUseBuffers()) {
        try {
            for (auto& frame : model->Frames) uploadFrameBuffers(frame.get(), *model);
        } catch (...) {
            destroy(model.get());
            throw;
        }
    }
    positions_.emplace(id, entries_.size());
    try {
        entries_.push_back(Entry{id, std::move(model)});
    } catch (...) {
        positions_.erase(id);
        throw;
    }
    logLine("Model \"" + fileName + "\" loaded successfully.");
    return id;
}

TGLMultyMesh* ModelTable::find(int32_t id) {
    auto it = positions_.find(id);
    return it == positions_.end() ? nullptr : entries_[it->second].model.get();
}

const TGLMultyMesh* ModelTable::find(int32_t id) const {
    auto it = positions_.find(id);
    return it == positions_.end() ? nullptr : entries_[it->second].model.get();
}

void ModelTable::free(int32_t id) {
    auto it = positions_.find(id);
    if (it == positions_.end()) return;
    const size_t i = it->second;
    positions_.erase(it);
    destroy(entries_[i].model.get());
    if (i + 1 != entries_.size()) {
        entries_[i] = std::move(entries_.back());
        positions_[entries_[i].id] = i;
    }
    entries_.pop_back();
}

size_t ModelTable::freeAll() {
    const size_t n = entries_.size();
    for (Entry& e : entries_) destroy(e.model.get());
    entries_.clear();
    positions_.clear();
    // Geometry copies the host never gave back go with the models they came from.
    geometry.releaseAll();
    return n;
}

bool ModelTable::draw(int32_t id, int32_t frame, bool smooth) {
    TGLMultyMesh* model = find(id);
    if (!model) return false;
    model->SmoothNormals = smooth;
    const int32_t count = int32_t(model->Frames.size());
    model->CurrentFrame = (count > 1 && frame > 0 && frame < count) ? frame : 0;
    FrameDrawState state;
    state.bumpMapping = bumpMapping;
    state.multitexturingActive = engine().run.multitexturingActive;
    if (!drawFrame(*model, state)) return false;
    ++framesDrawn;
    return true;
}

std::optional<Vec3> ModelTable::boundingBox(int32_t id, int32_t frame) const {
    const TGLMultyMesh* model = find(id);
    if (!model || frame < 0 || model->Frames.empty()) return std::nullopt;
    const size_t index = size_t(frame) < model->Frames.size() ? size_t(frame) : 0;
    return model->scaledSize(*model->Frames[index]);
}

}  // namespace vx

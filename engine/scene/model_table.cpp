/*
 * Keeps the loaded models under integer IDs and loads, finds, draws, measures and frees them. The
 * models sit packed in entries_, while positions_ maps an ID to its slot, with kNone for an ID
 * that has no model. Loading parses the text first, then uploads buffers if they are in use, and
 * enters the model in the table last, so a failed load leaves no entry. Freeing fills the gap with
 * the last entry, so slots change while IDs do not.
 */
#include "scene/model_table.h"

#include "core/context.h"
#include "platform/platform.h"
#include "scene/kmd_reader.h"
#include "scene/mesh_gl.h"
#include "util/log.h"

namespace vx {

namespace {

// Gives back only the OpenGL buffers; the memory goes when the owning pointer does.
void destroy(TGLMultyMesh* model) {
    if (!model) return;
    for (auto& frame : model->Frames) releaseFrameBuffers(frame.get());
}

}  // namespace

bool modelsUseBuffers() {
    const EngineContext& e = engine();
    // Asked at load time. Each frame then remembers its own choice, so changing the setting does
    // not affect models already loaded.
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
    // The ID is used up even when the load fails, and freeing does not hand it out again, so an
    // old ID cannot come to mean a new model.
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
            // Frames uploaded before the failure still own buffers. The frame that failed has
            // cleaned up after itself and is skipped.
            destroy(model.get());
            throw;
        }
    }
    if (positions_.size() <= size_t(id)) positions_.resize(size_t(id) + 1, kNone);
    // Must follow the setting of ScaleMode, since the box is measured at the scale the model is
    // drawn with.
    const Vec3 box = boundingBox(*model, 0).value_or(Vec3{0.0f, 0.0f, 0.0f});
    entries_.push_back(Entry{id, std::move(model), box});
    positions_[size_t(id)] = uint32_t(entries_.size() - 1);
    logLine("Model \"" + fileName + "\" loaded successfully.");
    return id;
}

TGLMultyMesh* ModelTable::find(int32_t id) {
    const size_t i = position(id);
    return i == kNone ? nullptr : entries_[i].model.get();
}

const TGLMultyMesh* ModelTable::find(int32_t id) const {
    const Entry* e = entry(id);
    return e ? e->model.get() : nullptr;
}

const ModelTable::Entry* ModelTable::entry(int32_t id) const {
    const size_t i = position(id);
    // Points into entries_, so it must not be kept across a load or a free, which can move
    // entries. The model pointer from find stays good until that model is freed.
    return i == kNone ? nullptr : &entries_[i];
}

void ModelTable::free(int32_t id) {
    const size_t i = position(id);
    if (i == kNone) return;
    positions_[size_t(id)] = kNone;
    destroy(entries_[i].model.get());
    // With IDs 1, 2, 3 in slots 0, 1, 2, freeing 1 moves model 3 into slot 0 and sets its position
    // to 0. The last entry needs no move and is not moved onto itself.
    if (i + 1 != entries_.size()) {
        entries_[i] = std::move(entries_.back());
        positions_[size_t(entries_[i].id)] = uint32_t(i);
    }
    entries_.pop_back();
}

size_t ModelTable::freeAll() {
    const size_t n = entries_.size();
    for (Entry& e : entries_) destroy(e.model.get());
    // lastId_ is left alone, so numbering goes on after a full clear.
    entries_.clear();
    positions_.clear();
    positions_.shrink_to_fit();
    // Geometry copies the host never gave back go with the models they came from.
    geometry.releaseAll();
    return n;
}

bool ModelTable::draw(int32_t id, int32_t frame, bool smooth) {
    TGLMultyMesh* model = find(id);
    return model && draw(*model, frame, smooth, false);
}

bool ModelTable::draw(TGLMultyMesh& model, int32_t frame, bool smooth, bool positionArraysOn) {
    model.SmoothNormals = smooth;
    const int32_t count = int32_t(model.Frames.size());
    // With 3 frames, 1 and 2 are taken as given, while -1 or 3 draws frame 0. The choice and the
    // smooth flag are stored in the model because drawFrame reads them there.
    model.CurrentFrame = (count > 1 && frame > 0 && frame < count) ? frame : 0;
    FrameDrawState state;
    state.bumpMapping = bumpMapping;
    state.multitexturingActive = engine().run.multitexturingActive;
    state.positionArraysOn = positionArraysOn;
    if (!drawFrame(model, state)) return false;
    // Counts only frames that were drawn; bump mapping on an untextured model does not get this
    // far.
    ++framesDrawn;
    return true;
}

std::optional<Vec3> ModelTable::boundingBox(int32_t id, int32_t frame) const {
    const TGLMultyMesh* model = find(id);
    if (!model) return std::nullopt;
    return boundingBox(*model, frame);
}

std::optional<Vec3> ModelTable::boundingBox(const TGLMultyMesh& model, int32_t frame) {
    // A negative frame has no box, but one past the end gets that of frame 0: with 3 frames, 7 is
    // measured as 0. Drawing, by contrast, takes a negative number as frame 0 too.
    if (frame < 0 || model.Frames.empty()) return std::nullopt;
    const size_t index = size_t(frame) < model.Frames.size() ? size_t(frame) : 0;
    return model.scaledSize(*model.Frames[index]);
}

}  // namespace vx

// Copies of a frame's geometry handed to hosts: all six arrays in one block
// the engine allocates and remembers, so that only blocks it made are given
// back.
#pragma once

#include <unordered_set>

#include "scene/mesh.h"
#include "vornix.h"

namespace vx {

class GeometryBlocks {
public:
    // Fills out from the model's frame (vertices scaled as drawn).
    void fill(const TGLMultyMesh& model, size_t frame, TModelGeometry* out);
    // Frees a block fill made and nulls the pointers; other records are left alone.
    void release(TModelGeometry* geometry);
    // Frees every block still out (shutdown): records the host kept then
    // point at freed memory, as after any other resource's end.
    void releaseAll();
    size_t live() const { return blocks_.size(); }

    GeometryBlocks() = default;
    GeometryBlocks(const GeometryBlocks&) = delete;
    GeometryBlocks& operator=(const GeometryBlocks&) = delete;
    ~GeometryBlocks() { releaseAll(); }

private:
    std::unordered_set<void*> blocks_;
};

}  // namespace vx

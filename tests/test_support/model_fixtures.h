// Small KMD models for tests, written with the engine's KMD writer.
#pragma once

#include <string>

#include "scene/kmd_writer.h"

namespace vx::test {

// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1), outward faces,
// optionally with a texture mapping (each side the whole texture).
inline KmdFrameData boxFrame(float x0, float y0, float z0, float x1, float y1, float z1) {
    KmdFrameData f;
    f.vertices = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                  {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    f.faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
               {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    return f;
}

// A flat quad facing +z from (x0, y0) to (x1, y1) at depth z.
inline KmdFrameData quadFrame(float x0, float y0, float x1, float y1, float z = 0) {
    KmdFrameData f;
    f.vertices = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    f.faces = {{0, 1, 2}, {0, 2, 3}};
    return f;
}

inline void addQuadMapping(KmdModelData* m) {
    m->texVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->texFaces = {{0, 1, 2}, {0, 2, 3}};
}

inline KmdModelData materialQuad(std::array<float, 3> color, float opacity, const std::string& texture1,
                                 const std::string& texture2 = "None") {
    KmdModelData m;
    m.frames = {quadFrame(-0.5f, -0.5f, 0.5f, 0.5f)};
    addQuadMapping(&m);
    KmdMaterialData mat;
    mat.color = color;
    mat.opacity = opacity;
    mat.textures = {texture1, texture2, "None"};
    m.material = mat;
    return m;
}

}  // namespace vx::test

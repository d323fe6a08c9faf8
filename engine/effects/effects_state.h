// What the advanced-rendering subsystem keeps between calls: the shader
// table and the light's field of view for shadow maps.
#pragma once

#include <cstdint>

#include "effects/fonts3d.h"
#include "effects/shader_table.h"

namespace vx {

struct EffectsState {
    ShaderTable shaders;
    uint32_t shadowRenderAngle = 90;  // degrees, vertical, aspect 1: the light's field of view
    Font3DTable fonts3d;
};

}  // namespace vx

// What the advanced-rendering subsystem keeps between calls: the shader
// table, the light's field of view for shadow maps and the video textures.
#pragma once

#include <cstdint>

#include "effects/fonts3d.h"
#include "effects/shader_table.h"
#include "effects/video_textures.h"

namespace vx {

struct EffectsState {
    ShaderTable shaders;
    uint32_t shadowRenderAngle = 90;  // degrees, vertical, aspect 1: the light's field of view
    VideoTextures videos;
    Font3DTable fonts3d;
};

}  // namespace vx

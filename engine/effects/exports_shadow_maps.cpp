// Exports: shadow maps. Without a rendering context the calls do nothing and
// creation returns 0. A size OpenGL cannot make, and a texture without a
// record given to the vertex-program projection, are refused with a log line.
#include "core/context.h"
#include "effects/shadow_maps.h"
#include "scene/texture_arguments.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API uint32_t VX_CALL CreateShadowMap(int32_t Size) {
    return vx::guardExport("CreateShadowMap", 0u, [&] {
        if (!glReady() || !vx::textureSizeArgument("CreateShadowMap", Size, Size)) return 0u;
        return vx::createShadowMap(Size);
    });
}
VX_API void VX_CALL SetShadowRenderAngle(uint32_t Angle) { vx::setShadowRenderAngle(Angle); }
VX_API void VX_CALL CastShadowMap(uint32_t ShadowMap, float EyeX, float EyeY, float EyeZ, float TargetX,
                                  float TargetY, float TargetZ) {
    if (glReady()) vx::castShadowMap(ShadowMap, EyeX, EyeY, EyeZ, TargetX, TargetY, TargetZ);
}
VX_API void VX_CALL GiveVShaderTexProjectMatrix(int32_t Shader, uint32_t FirstIndex, uint32_t Texture, float EyeX,
                                                float EyeY, float EyeZ, float TargetX, float TargetY,
                                                float TargetZ) {
    (void)Shader;  // the rows go to the vertex program bound at the moment
    const char* name = "GiveVShaderTexProjectMatrix";
    vx::guardExport(name, [&] {
        if (glReady() && vx::recordedTextureArgument(name, Texture))
            vx::giveVShaderTexProjectMatrix(FirstIndex, Texture, EyeX, EyeY, EyeZ, TargetX, TargetY, TargetZ);
    });
}

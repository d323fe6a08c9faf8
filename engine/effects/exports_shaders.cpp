// Exports: shaders. Without a rendering context there is no program to make
// or bind; the calls then do nothing and a load returns 0.
#include "core/context.h"
#include "effects/shaders.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API int32_t VX_CALL LoadShader(uint32_t ShaderType, const char* ProgramText) {
    return vx::guardExport("LoadShader", 0, [&] { return glReady() ? vx::loadShader(ShaderType, ProgramText) : 0; });
}
VX_API void VX_CALL SetShader(int32_t Shader) {
    if (glReady()) vx::setShader(Shader);
}
VX_API void VX_CALL GiveShaderParams(int32_t Shader, uint32_t Index, float X, float Y, float Z, float W) {
    if (glReady()) vx::giveShaderParams(Shader, Index, X, Y, Z, W);
}
VX_API void VX_CALL FreeShader(int32_t Shader) {
    if (glReady()) vx::freeShader(Shader);
}

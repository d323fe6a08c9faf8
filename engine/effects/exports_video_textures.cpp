// Exports: video textures. Without a rendering context there is no texture
// to make or bind; the calls then do nothing and a creation returns 0.
#include <string>

#include "core/context.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }
vx::VideoTextures& videos() { return vx::engine().effects.videos; }

}  // namespace

VX_API int32_t VX_CALL CreateAVITexture(const char* FileName) {
    return vx::guardExport("CreateAVITexture", 0, [&] {
        const std::string name = FileName ? FileName : "";
        return glReady() ? videos().create(name) : 0;
    });
}
VX_API uint32_t VX_CALL SetAviTexture(int32_t Avi) {
    return vx::guardExport("SetAviTexture", 0u, [&] { return glReady() ? videos().set(Avi) : 0u; });
}
VX_API void VX_CALL FreeAVITexture(int32_t Avi) {
    vx::guardExport("FreeAVITexture", [&] {
        if (glReady()) videos().free(Avi);
    });
}

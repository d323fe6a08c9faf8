// Exports: render to texture. Without a rendering context there is nothing
// to draw into; the calls then do nothing and creation returns 0.
#include "core/context.h"
#include "scene/render_target.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API uint32_t VX_CALL CreateTextureToRenderIn(int32_t Width, int32_t Height) {
    return vx::guardExport("CreateTextureToRenderIn", 0u, [&] {
        // The context is tested inside the guard, so both a missing context and a caught failure
        // end in 0, the value meaning no texture.
        return glReady() ? vx::createTextureToRenderIn(Width, Height) : 0u;
    });
}
VX_API void VX_CALL StartRenderToTexture(uint32_t Texture) {
    if (glReady()) vx::startRenderToTexture(Texture);
}
VX_API void VX_CALL EndRenderToTexture(void) {
    if (glReady()) vx::endRenderToTexture();
}
// Source comes before Target here and in the transparent variant, whereas RenderTexToTexFBO takes
// Target first; swapping them still compiles, as both are plain uint32_t names.
VX_API void VX_CALL DrawTextureToTexture(uint32_t Source, uint32_t Target, int32_t X, int32_t Y) {
    vx::guardExport("DrawTextureToTexture", [&] {
        // The check runs inside the lambda, so without a context the guarded body simply ends and
        // neither texture is touched.
        if (glReady()) vx::drawTextureToTexture(Source, Target, X, Y);
    });
}
VX_API void VX_CALL DrawTextureToTextureTransparentColor(uint32_t Source, uint32_t Target, int32_t X, int32_t Y,
                                                         uint32_t Color) {
    vx::guardExport("DrawTextureToTextureTransparentColor", [&] {
        if (glReady()) vx::drawTextureToTextureTransparentColor(Source, Target, X, Y, Color);
    });
}
VX_API void VX_CALL RenderTexToTexFBO(uint32_t Target, uint32_t Source, uint32_t Background, int32_t X, int32_t Y) {
    vx::guardExport("RenderTexToTexFBO", [&] {
        if (glReady()) vx::renderTexToTexFBO(Target, Source, Background, X, Y);
    });
}

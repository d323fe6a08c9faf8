// Exports: render to texture. Without a rendering context there is nothing
// to draw into; the calls then do nothing and creation returns 0. Names
// without a record and sizes OpenGL cannot make are refused with a log line.
#include "core/context.h"
#include "scene/render_target.h"
#include "scene/texture_arguments.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

// Tested first in every export here, so without a context the && and || chains stop before any
// argument check runs.
bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API uint32_t VX_CALL CreateTextureToRenderIn(int32_t Width, int32_t Height) {
    return vx::guardExport("CreateTextureToRenderIn", 0u, [&] {
        // The literal must be 0u: both returns of the lambda have to deduce the same unsigned
        // type, and a plain 0 would not compile.
        if (!glReady() || !vx::textureSizeArgument("CreateTextureToRenderIn", Width, Height)) return 0u;
        return vx::createTextureToRenderIn(Width, Height);
    });
}
VX_API void VX_CALL StartRenderToTexture(uint32_t Texture) {
    const char* name = "StartRenderToTexture";
    vx::guardExport(name, [&] {
        // The name is handed to the argument check as well as the guard, so both get the same
        // export name.
        if (glReady() && vx::recordedTextureArgument(name, Texture)) vx::startRenderToTexture(Texture);
    });
}
VX_API void VX_CALL EndRenderToTexture(void) {
    vx::guardExport("EndRenderToTexture", [&] {
        // With no texture argument, the context is the only condition here; whether a matching
        // start came before is not checked at this level.
        if (glReady()) vx::endRenderToTexture();
    });
}
VX_API void VX_CALL DrawTextureToTexture(uint32_t Source, uint32_t Target, int32_t X, int32_t Y) {
    const char* name = "DrawTextureToTexture";
    vx::guardExport(name, [&] {
        // Source is checked before Target, and a refused Source ends the chain, so Target is then
        // not examined.
        if (glReady() && vx::colourTextureArgument(name, Source) && vx::colourTextureArgument(name, Target))
            vx::drawTextureToTexture(Source, Target, X, Y);
    });
}
VX_API void VX_CALL DrawTextureToTextureTransparentColor(uint32_t Source, uint32_t Target, int32_t X, int32_t Y,
                                                         uint32_t Color) {
    const char* name = "DrawTextureToTextureTransparentColor";
    vx::guardExport(name, [&] {
        // Color is passed on unchecked; only the two textures can cause a refusal here.
        if (glReady() && vx::colourTextureArgument(name, Source) && vx::colourTextureArgument(name, Target))
            vx::drawTextureToTextureTransparentColor(Source, Target, X, Y, Color);
    });
}
VX_API void VX_CALL RenderTexToTexFBO(uint32_t Target, uint32_t Source, uint32_t Background, int32_t X, int32_t Y) {
    const char* name = "RenderTexToTexFBO";
    vx::guardExport(name, [&] {
        // Source may be 0, which skips its record check and is passed on as 0. Target and
        // Background have no such exception, and both are checked before Source.
        if (glReady() && vx::recordedTextureArgument(name, Target) && vx::recordedTextureArgument(name, Background) &&
            (Source == 0 || vx::recordedTextureArgument(name, Source)))
            vx::renderTexToTexFBO(Target, Source, Background, X, Y);
    });
}

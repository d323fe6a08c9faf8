// Exports: 3D fonts. Without a rendering context there are no lists to make:
// a creation then returns -1, a handle that names no font.
#include "core/context.h"
#include "effects/fonts3d.h"
#include "util/export_guard.h"
#include "vornix.h"

VX_API int32_t VX_CALL CreateFont3D(const char* FontName) {
    return vx::guardExport("CreateFont3D", -1, [&] { return vx::engine().run.glReady ? vx::createFont3D(FontName) : -1; });
}
VX_API void VX_CALL Write3D(int32_t Font, const char* Text) {
    if (vx::engine().run.glReady) vx::write3D(Font, Text);
}

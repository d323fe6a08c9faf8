// Exports: projectors, the clip plane and screen/world positions. Without a
// rendering context the calls do nothing; a null result pointer is left alone.
#include "core/context.h"
#include "effects/projectors.h"
#include "vornix.h"

namespace {

// Becomes true at the end of readCapabilities during start-up; before that, the calls below return
// without reaching GL.
bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API void VX_CALL SetupProjector(void) {
    if (glReady()) vx::setupProjector();
}
VX_API void VX_CALL PrepareSceneForProjecting(void) {
    if (glReady()) vx::prepareSceneForProjecting();
}
// Multiply counts as true for any nonzero value, so a host that passes 2 or -1 gets the same
// result as with 1.
VX_API void VX_CALL RenderProjectedTexture(uint32_t Texture, float EyeX, float EyeY, float EyeZ, float TargetX,
                                           float TargetY, float TargetZ, vx_bool Multiply) {
    if (glReady()) vx::renderProjectedTexture(Texture, EyeX, EyeY, EyeZ, TargetX, TargetY, TargetZ, Multiply != 0);
}
VX_API void VX_CALL EndDrawingProjectedScene(void) {
    if (glReady()) vx::endDrawingProjectedScene();
}
// DrawScene is handed on as it came, with no null check here; without a rendering context it is
// not called.
VX_API void VX_CALL RenderProjection(uint32_t Texture, TVxProc DrawScene, float EyeX, float EyeY, float EyeZ,
                                     float TargetX, float TargetY, float TargetZ, vx_bool Multiply) {
    if (glReady()) vx::renderProjection(Texture, DrawScene, EyeX, EyeY, EyeZ, TargetX, TargetY, TargetZ, Multiply != 0);
}
VX_API void VX_CALL DisableProjector(void) {
    if (glReady()) vx::disableProjector();
}
VX_API void VX_CALL SetClipPlane(int32_t Plane, float PointX, float PointY, float PointZ, float TargetX,
                                 float TargetY, float TargetZ) {
    if (glReady()) vx::setClipPlane(Plane, PointX, PointY, PointZ, TargetX, TargetY, TargetZ);
}
// Result must have room for three floats. They are written only after the position has been
// computed, and without a context the array keeps its old contents, so the host cannot tell from
// it that nothing was done.
VX_API void VX_CALL Get3DPos(float* Result) {
    if (!glReady() || !Result) return;
    const auto p = vx::get3DPos();
    Result[0] = p[0];
    Result[1] = p[1];
    Result[2] = p[2];
}
VX_API void VX_CALL Get3DPosFree(float* Result, int32_t X, int32_t Y) {
    if (!glReady() || !Result) return;
    const auto p = vx::get3DPosFree(X, Y);
    Result[0] = p[0];
    Result[1] = p[1];
    Result[2] = p[2];
}
// Unlike the two calls above, this one writes two 32-bit integers, so an array of two is enough.
VX_API void VX_CALL Get2DPos(int32_t* Result, float X, float Y, float Z) {
    if (!glReady() || !Result) return;
    const auto p = vx::get2DPos(X, Y, Z);
    Result[0] = p[0];
    Result[1] = p[1];
}

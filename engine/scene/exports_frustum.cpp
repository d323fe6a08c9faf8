// Exports: the frustum. The tests are plain arithmetic on the stored planes;
// only the calculation reads the matrices from the rendering context.
#include "core/context.h"
#include "scene/frustum.h"
#include "vornix.h"

VX_API void VX_CALL CalculateFrustum(void) {
    vx::EngineContext& e = vx::engine();
    if (!e.run.glReady) return;
    e.run.frustumValid = true;
    e.frustum.calculateFromGL();
}

VX_API vx_bool VX_CALL IsPointInFrustum(float X, float Y, float Z) {
    return vx::engine().frustum.pointInside(X, Y, Z) ? 1 : 0;
}

VX_API vx_bool VX_CALL IsSphereInFrustum(float X, float Y, float Z, float Radius) {
    return vx::engine().frustum.sphereInside(X, Y, Z, Radius) ? 1 : 0;
}

VX_API vx_bool VX_CALL IsBoxInFrustum(float X, float Y, float Z, float SX, float SY, float SZ) {
    return vx::engine().frustum.boxInside(X, Y, Z, SX, SY, SZ) ? 1 : 0;
}

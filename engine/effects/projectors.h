// Projected textures (a slide projector or a headlight thrown onto the
// scene in a second pass), the user clip plane, and conversions between
// window pixels and scene coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "vornix.h"

namespace vx {

// The projector matrix on the texture matrix, eye-linear generation, blending.
void setupProjector();
// Starts the normal pass: eye planes in the camera's coordinates, no
// generation, an identity texture matrix pushed.
void prepareSceneForProjecting();
// Starts the projected pass: Texture thrown from Eye towards Target,
// multiplied with or added to the normal pass.
void renderProjectedTexture(uint32_t texture, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                            float targetZ, bool multiply);
void endDrawingProjectedScene();
// Both passes, calling the host's drawing procedure (null draws nothing) twice.
void renderProjection(uint32_t texture, TVxProc drawScene, float eyeX, float eyeY, float eyeZ, float targetX,
                      float targetY, float targetZ, bool multiply);
// Ends a projector pass or a shadow receiver pass (the pop balances
// CastShadowMap's push).
void disableProjector();

// Clip plane `plane` through Point keeping what lies towards Target; a
// point equal to the target leaves the plane as it was.
void setClipPlane(int32_t plane, float pointX, float pointY, float pointZ, float targetX, float targetY,
                  float targetZ);

// The scene point under window pixel (x, y) (y down from the top row) at
// the depth drawn there: the far plane where nothing was drawn, the near
// plane for a pixel outside the viewport.
std::array<float, 3> get3DPosFree(int32_t x, int32_t y);
// The same under the mouse.
std::array<float, 3> get3DPos();
// The window pixel (y down from the top row) of a scene point.
std::array<int32_t, 2> get2DPos(float x, float y, float z);

}  // namespace vx

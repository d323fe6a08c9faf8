// Exports: 3D drawing. Without a rendering context there is nothing to draw
// on; the calls then do nothing (the texture-coordinate transforms, which
// touch no OpenGL state, are still recorded).
#include "core/context.h"
#include "scene/draw3d.h"
#include "scene/tex_coord.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

// Read afresh on each call, so the exports begin to work as soon as the flag is set and fall
// silent again when it is cleared.
bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API void VX_CALL SetCamera(float EyeX, float EyeY, float EyeZ, float CenterX, float CenterY, float CenterZ) {
    if (glReady()) vx::setCamera(EyeX, EyeY, EyeZ, CenterX, CenterY, CenterZ);
}
// Loads the identity into whichever matrix OpenGL has current; the matrix mode is not selected
// here.
VX_API void VX_CALL ResetMatrix(void) {
    if (glReady()) vx::resetMatrix();
}
// Has no effect between AdductingMatrix3Dto2D and ReturnStandartMatrix3D, where Position2D does
// the moving instead.
VX_API void VX_CALL Position3D(float X, float Y, float Z) {
    if (glReady()) vx::position3D(X, Y, Z);
}
VX_API void VX_CALL Scale3D(float S) {
    if (glReady()) vx::scale3D(S);
}
VX_API void VX_CALL RotateX(float Angle) {
    if (glReady()) vx::rotateX(Angle);
}
VX_API void VX_CALL RotateY(float Angle) {
    if (glReady()) vx::rotateY(Angle);
}
VX_API void VX_CALL RotateZ(float Angle) {
    if (glReady()) vx::rotateZ(Angle);
}
VX_API void VX_CALL AdductingMatrix3Dto2D(void) {
    if (glReady()) vx::adductingMatrix3Dto2D();
}
// Works only after AdductingMatrix3Dto2D. Calls accumulate, because each multiplies a translation
// into the same matrix: two calls with X = 10 move by 20 pixels in total.
VX_API void VX_CALL Position2D(int32_t X, int32_t Y) {
    if (glReady()) vx::position2D(X, Y);
}
VX_API void VX_CALL ReturnStandartMatrix3D(void) {
    if (glReady()) vx::returnStandartMatrix3D();
}
// Leaves the colour buffer alone. glClear obeys the depth mask, so depth writes must be enabled
// for the clear to take effect.
VX_API void VX_CALL ClearZBuffer(void) {
    if (glReady()) vx::clearZBuffer();
}
// Flags arrive as vx_bool and are compared with zero here and in the other exports, so a nonzero
// value of any kind counts as true.
VX_API void VX_CALL ZBuffer(vx_bool Enable) {
    if (glReady()) vx::zBuffer(Enable != 0);
}
VX_API void VX_CALL CullFace(int32_t Mode) {
    if (glReady()) vx::cullFace(Mode);
}
VX_API void VX_CALL SetFog(uint32_t Color, float Start, float End) {
    if (glReady()) vx::setFog(Color, Start, End);
}
VX_API void VX_CALL DeactiveFog(void) {
    if (glReady()) vx::deactiveFog();
}
VX_API void VX_CALL SetLight(int32_t ID, float X, float Y, float Z, uint32_t Color, float Radius, vx_bool Visualize,
                             float PointSize) {
    if (glReady()) vx::setLight(ID, X, Y, Z, Color, Radius, Visualize != 0, PointSize);
}
VX_API void VX_CALL DeactiveLight(int32_t ID) {
    if (glReady()) vx::deactiveLight(ID);
}
VX_API void VX_CALL Color3D(uint32_t Color, uint8_t Alpha, vx_bool Additive, float Shininess) {
    if (glReady()) vx::color3D(Color, Alpha, Additive != 0, Shininess);
}
// Ignored while a projection pass owns the texture units. Inside an object bracket the texture is
// bound but not recorded as the current one, so a later BeginObj3D does not save it.
VX_API void VX_CALL SetTexture(uint32_t Texture) {
    if (glReady()) vx::setTexture(Texture);
}
VX_API void VX_CALL EnableSphereMapping(void) {
    if (glReady()) vx::enableSphereMapping();
}
VX_API void VX_CALL DisableSphereMapping(void) {
    if (glReady()) vx::disableSphereMapping();
}
// Leaves the chosen unit active, so a following SetTexture binds to that layer.
VX_API void VX_CALL ActivateMultitexturingLayer(int32_t Layer) {
    if (glReady()) vx::activateMultitexturingLayer(Layer);
}
// Unbinds through setTexture on each fan-out unit, so the current texture is also reset to 0
// outside an object bracket. Unit 0 keeps texturing enabled and ends as the active one.
VX_API void VX_CALL DeactiveMultytexturing(void) {
    if (glReady()) vx::deactiveMultytexturing();
}
// Needs no context check because it only stores numbers in the layer table; a layer outside the
// extra range is ignored.
VX_API void VX_CALL SetMultytexturingLayerOffset(int32_t Layer, float U, float V) {
    vx::setMultytexturingLayerOffset(Layer, U, V);
}
VX_API void VX_CALL SetMultytexturingLayerTexCoordMulti(int32_t Layer, float U, float V) {
    vx::setMultytexturingLayerTexCoordMulti(Layer, U, V);
}
VX_API void VX_CALL _glTexCoord2f(float S, float T, int32_t Layer) {
    if (glReady()) vx::_glTexCoord2f(S, T, Layer);
}
// Guarded because saving the state pushes onto a vector, which may have to allocate and can throw.
VX_API void VX_CALL BeginObj3D(void) {
    if (glReady()) vx::guardExport("BeginObj3D", [] { vx::beginObj3D(); });
}
// Needs no guard of that kind, since popping the saved state does not allocate. An EndObj3D with
// nothing saved returns before it touches the matrix stack.
VX_API void VX_CALL EndObj3D(void) {
    if (glReady()) vx::endObj3D();
}
VX_API void VX_CALL DrawPoint(float X, float Y, float Z) {
    if (glReady()) vx::drawPoint(X, Y, Z);
}
VX_API void VX_CALL DrawLine(float X1, float Y1, float Z1, float X2, float Y2, float Z2, double Width, vx_bool Smooth) {
    if (glReady()) vx::drawLine(X1, Y1, Z1, X2, Y2, Z2, Width, Smooth != 0);
}
VX_API void VX_CALL DrawPolygon3D(const TVertex3D* Vertices, int32_t Last) {
    if (glReady()) vx::drawPolygon3D(Vertices, Last);
}
VX_API void VX_CALL DrawPlane(float Width, float Height) {
    if (glReady()) vx::drawPlane(Width, Height);
}
VX_API void VX_CALL DrawSprite(float Width, float Height, int32_t Columns, int32_t Rows, int32_t Frame) {
    if (glReady()) vx::drawSprite(Width, Height, Columns, Rows, Frame);
}
VX_API void VX_CALL DrawSprite_BillBoard(float Width, float Height, int32_t Columns, int32_t Rows, int32_t Frame) {
    if (glReady()) vx::drawSpriteBillBoard(Width, Height, Columns, Rows, Frame);
}
VX_API void VX_CALL DrawCube(float SX, float SY, float SZ) {
    if (glReady()) vx::drawCube(SX, SY, SZ);
}
VX_API void VX_CALL DrawSphere(float Radius) {
    if (glReady()) vx::drawSphere(Radius);
}
VX_API void VX_CALL DrawEllipse(float RX, float RY, float RZ) {
    if (glReady()) vx::drawEllipse(RX, RY, RZ);
}
VX_API void VX_CALL DrawCylinder(float Radius, float Height) {
    if (glReady()) vx::drawCylinder(Radius, Height);
}
VX_API void VX_CALL DrawAxes(float Length) {
    if (glReady()) vx::drawAxes(Length);
}

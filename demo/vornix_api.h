// The exports the demo host uses, bound by name at run time as the simulator
// binds them. One list makes both the function pointers and their binding.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "vornix.h"

// Each entry is X(return type, export name, parameter types...), and the macro passed as X decides
// what it becomes. VornixApi expands the list twice, once for the members and once for their
// lookup, so a new export needs one new line here and nothing else. The signature must agree with
// the library's own: dlsym finds a function by name alone, so a wrong type or a missing parameter
// still compiles and binds, and goes wrong only when called. The order of entries sets the order
// of the members and of the error messages, not which function is bound.
#define VX_DEMO_EXPORTS(X)                                                                                    \
    X(void, SetEngineInitParametrs, int32_t, int32_t, int32_t, int32_t, vx_bool, vx_bool, vx_bool, vx_bool)   \
    X(void, ApplicationName, const char*)                                                                     \
    X(void, SetGameProcessInterval, uint8_t)                                                                  \
    X(void, RegProcedure, uint16_t, TVxProc)                                                                  \
    X(int32_t, StartEngine)                                                                                   \
    X(void, QuitEngine)                                                                                       \
    X(int32_t, AddTimer, TVxProc, int32_t)                                                                    \
    X(int32_t, GetFPS)                                                                                        \
    X(int32_t, GetScreenResX)                                                                                 \
    X(int32_t, GetScreenResY)                                                                                 \
    X(vx_bool, IsKeyPressed, int32_t)                                                                         \
    X(void, GetMousePos, int32_t*)                                                                            \
    X(int32_t, MouseWheelDelta)                                                                               \
    X(int32_t, PrintScreen, const char*)                                                                      \
    X(void, AddToLogFile, const char*, const char*, vx_bool, vx_bool, vx_bool)                                \
    X(uint32_t, LoadTextureFromPackage, const char*, const char*, uint8_t, int32_t)                           \
    X(void, Begin2D)                                                                                          \
    X(void, End2D)                                                                                            \
    X(void, DrawTexture2D, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t, uint32_t, vx_bool, \
      vx_bool, vx_bool)                                                                                       \
    X(void, DrawRectangle2D, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, vx_bool)                  \
    X(void, DrawCircleArc2D, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint8_t)                  \
    X(void, DrawLine2D, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, double, vx_bool)               \
    X(void, SetCamera, float, float, float, float, float, float)                                              \
    X(void, Position3D, float, float, float)                                                                  \
    X(void, RotateX, float)                                                                                   \
    X(void, RotateY, float)                                                                                   \
    X(void, SetFog, uint32_t, float, float)                                                                   \
    X(void, SetLight, int32_t, float, float, float, uint32_t, float, vx_bool, float)                          \
    X(void, DeactiveLight, int32_t)                                                                           \
    X(void, Color3D, uint32_t, uint8_t, vx_bool, float)                                                       \
    X(void, SetTexture, uint32_t)                                                                             \
    X(void, BeginObj3D)                                                                                       \
    X(void, EndObj3D)                                                                                         \
    X(void, DrawPlane, float, float)                                                                          \
    X(void, DrawCube, float, float, float)                                                                    \
    X(void, DrawSphere, float)                                                                                \
    X(void, DrawSprite_BillBoard, float, float, int32_t, int32_t, int32_t)                                    \
    X(void, DirectSoundInit)                                                                                  \
    X(int32_t, LoadSample, const char*, vx_bool, const char*)                                                 \
    X(void, PlaySample, int32_t)                                                                              \
    X(void, SetSample3DPosition, int32_t, double, double, double)                                            \
    X(void, PlayMusic, const char*, vx_bool)                                                                  \
    X(vx_bool, IsMusicPlaying)                                                                                \
    X(vx_bool, IsLeftMouseButtonPressed)                                                                      \
    X(uint32_t, LoadTextureFromFile, const char*, uint8_t, int32_t)                                           \
    X(void, RotateZ, float)                                                                                   \
    X(void, DrawLine, float, float, float, float, float, float, double, vx_bool)                              \
    X(void, DrawCylinder, float, float)                                                                       \
    X(int32_t, LoadModel, const char*, uint8_t, vx_bool)                                                      \
    X(void, DrawModel, int32_t, int32_t, vx_bool)                                                             \
    X(int32_t, ModelFramesCount, int32_t)                                                                     \
    X(int32_t, ModelTrianglesCount, int32_t, int32_t)                                                         \
    X(void, GetModelGeometry, int32_t, int32_t, TModelGeometry*)                                              \
    X(void, FreeModelGeometry, TModelGeometry*)                                                               \
    X(void, ModelMaterial, TModelMaterial*, int32_t)                                                          \
    X(void, ModelBoundingBox, float*, int32_t, int32_t)                                                       \
    X(int32_t, LoadScene, const char*, const char*, const char*)                                              \
    X(void, DrawScene, int32_t)                                                                               \
    X(int32_t, SceneObjCount, int32_t)                                                                        \
    X(void, SceneGetObj, TSceneObject*, int32_t, int32_t)                                                     \
    X(void, SceneBoundingBox, float*, int32_t)                                                                \
    X(vx_bool, CollideBoxWithScene, int32_t, float, float, float, float, float, float)                        \
    X(int32_t, SceneGetLastCollideObjectIndex)                                                                \
    X(void, CalculateFrustum)                                                                                 \
    X(vx_bool, IsBoxInFrustum, float, float, float, float, float, float)                                      \
    X(uint32_t, CreateShadowMap, int32_t)                                                                     \
    X(void, StartRenderToTexture, uint32_t)                                                                   \
    X(void, EndRenderToTexture)                                                                               \
    X(void, CastShadowMap, uint32_t, float, float, float, float, float, float)                                \
    X(void, SetupProjector)                                                                                   \
    X(void, PrepareSceneForProjecting)                                                                        \
    X(void, RenderProjectedTexture, uint32_t, float, float, float, float, float, float, vx_bool)              \
    X(void, EndDrawingProjectedScene)                                                                         \
    X(void, DisableProjector)                                                                                 \
    X(void, DeactiveFog)                                                                                      \
    X(void, TextureParametrs, uint32_t, uint8_t)                                                              \
    X(void, Scale3D, float)                                                                                   \
    X(int32_t, CreateAVITexture, const char*)                                                                 \
    X(uint32_t, SetAviTexture, int32_t)                                                                       \
    X(int32_t, CreateFont3D, const char*)                                                                     \
    X(void, Write3D, int32_t, const char*)                                                                    \
    X(const char*, LoadPlugin, const char*, void*)                                                            \
    X(void, FreePlugin, const char*)                                                                          \
    X(void, EngineProcessMessages, const TVxMessage*)                                                         \
    X(void*, GetWindowHandle)                                                                                 \
    X(void, AutoPause, vx_bool)                                                                               \
    X(void, RegisterCommandProcedure, const char*, TVxProc)                                                   \
    X(void, RegisterCommandValue, const char*, int32_t*, int32_t, int32_t)                                    \
    X(void, AddStringToConsole, const char*)                                                                  \
    X(void, GetSample3DPosition, int32_t, double*, double*, double*)                                          \
    X(void, DrawCircle2D, int32_t, int32_t, int32_t, uint32_t, uint8_t)                                       \
    X(void, DrawCircle2D_Fill, int32_t, int32_t, int32_t, uint32_t, uint8_t)                                  \
    X(vx_bool, NET_Init)                                                                                      \
    X(void, NET_Free)                                                                                         \
    X(int32_t, NET_InitSocket, uint16_t)                                                                      \
    X(void, NET_Clear)                                                                                        \
    X(vx_bool, NET_Write, const void*, int32_t)                                                               \
    X(int32_t, NET_Send, const char*, uint16_t, vx_bool)                                                      \
    X(int32_t, NET_Recv, void*, int32_t, const char**, int32_t*, int32_t*)                                    \
    X(void, NET_Update)                                                                                       \
    X(const char*, NET_HostToIP, const char*)

// A table of function pointers named after the exports, so a call such as vx.DrawModel(model, 0,
// 1) reads like a direct one. Every pointer is null until load() has run, and calling through a
// null one is undefined, so load() must return true before any other part of the demo uses the
// table. There is no lock: load() writes the members plainly, and should be done before another
// thread reads them.
struct VornixApi {
    // The handle from dlopen, null before load() and after a failed open. The bound pointers lead
    // into this library and are good only while it stays loaded. load() doesn't close it when an
    // export is missing, and the struct has no destructor to do so; code that closes it must stop
    // using all the pointers first.
    void* library = nullptr;
// Makes one member of an entry: X(int32_t, AddTimer, TVxProc, int32_t) becomes "int32_t(VX_CALL*
// AddTimer)(TVxProc, int32_t) = nullptr;". An entry with nothing after its name, such as
// X(int32_t, GetFPS), gets empty parentheses, which in C++ mean no parameters. VX_CALL stands
// inside the pointer type, so it is part of the type that decltype later picks up for the cast in
// load().
#define VX_DEMO_POINTER(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    // No semicolon follows because the macro ends each member with its own. The helper macro is
    // undefined right after use, so it doesn't leak into the files that include this header; the
    // list itself stays defined.
    VX_DEMO_EXPORTS(VX_DEMO_POINTER)
#undef VX_DEMO_POINTER

    // Loads the library and binds every export; false (after saying why) when one is missing.
    bool load(const char* path) {
        // RTLD_NOW resolves the library's own undefined symbols at once, so an unmet dependency
        // fails here, where it can be reported, and not at some later first call. RTLD_LOCAL keeps
        // its names out of the lookup for libraries loaded afterwards; dlsym with this handle
        // still finds them. A path with a slash is opened as given, while a bare file name is
        // looked for along the loader's search path, which doesn't normally include the current
        // directory.
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        // Leaves before any lookup, so after a failed open every pointer keeps its earlier value,
        // null on a first call.
        if (!library) {
            // dlerror gives the text of the latest failure and clears it, so it has to be read
            // before another dl call and only once.
            std::fprintf(stderr, "vornix_demo: %s\n", dlerror());
            return false;
        }
        // Starts true and can only turn false. A missing export doesn't end the run through the
        // list: with two missing, both are printed before load() returns false. By then the
        // exports that were found are bound and the missing ones are null, so a false result means
        // the table is only partly filled.
        bool complete = true;
// Looks up one entry. #name turns the entry's name into the string dlsym needs, and the bare name
// is the member declared above, so decltype supplies the pointer type and the signature isn't
// written a second time. dlsym returns void*, hence the reinterpret_cast, which POSIX systems
// support for functions. The body is an assignment and an if without a wrapper, and it uses
// library and complete by name, so it only works as whole statements inside load().
#define VX_DEMO_BIND(ret, name, ...)                                                \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));                 \
    if (!name) {                                                                    \
        std::fprintf(stderr, "vornix_demo: the library has no export %s\n", #name); \
        complete = false;                                                           \
    }
        // Becomes one lookup and one check for each entry, in list order. For GetFPS that is a
        // dlsym of "GetFPS" stored in the member GetFPS, with a message and complete = false if it
        // comes back null.
        VX_DEMO_EXPORTS(VX_DEMO_BIND)
#undef VX_DEMO_BIND
        return complete;
    }
};

// The one binding every part of the demo draws through.
inline VornixApi vx;

// Virtual-key codes the demo reads.
namespace demo_keys {
// These follow the Windows virtual-key numbering, not character codes. Comma and period show the
// difference: their characters are 0x2C and 0x2E, but as keys those numbers mean Print Screen and
// Delete, so ',' or '.' can't stand in here. Capital letters do match their characters, which is
// why the viewer can use 'N' directly. All the codes are below 256, as the viewer's table of held
// keys requires; a larger one would index past its end.
constexpr int32_t kEscape = 0x1B, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kLeft = 0x25, kUp = 0x26,
                  kRight = 0x27, kDown = 0x28, kComma = 0xBC, kPeriod = 0xBE, kEnter = 0x0D;
}

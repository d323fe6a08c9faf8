// Exports: settings, version and capability queries.
#include <cstring>

#include "core/context.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "vornix.h"

using vx::engine;

namespace {
// Building a std::string from a null pointer is undefined, so a null from the host becomes the
// empty string.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

// Only stores the values: no window or display mode is touched here, and the numbers are kept
// without a range check. Any nonzero vx_bool counts as true, so 1 and 2 store the same.
VX_API void VX_CALL SetEngineInitParametrs(int32_t ResX, int32_t ResY, int32_t PixelDepth, int32_t DisplayFrequency,
                                           vx_bool Fullscreen, vx_bool VSync, vx_bool UseIniFile,
                                           vx_bool LogEnabled) {
    vx::Settings& s = engine().settings;
    s.screenResX = ResX;
    s.screenResY = ResY;
    s.pixelDepth = PixelDepth;
    s.displayFrequency = DisplayFrequency;
    s.fullscreen = Fullscreen != 0;
    s.vsync = VSync != 0;
    s.useIniFile = UseIniFile != 0;
    s.logEnabled = LogEnabled != 0;
}

VX_API void VX_CALL SetEngineInifileName(const char* FileName) {
    // Copying the name may allocate and throw, so it runs inside guardExport.
    vx::guardExport("SetEngineInifileName", [&] { engine().settings.engineIniFileName = text(FileName); });
}

VX_API void VX_CALL ApplicationName(const char* Caption) {
    vx::guardExport("ApplicationName", [&] {
        engine().settings.appCaption = text(Caption);
        // The caption is stored in every case, but reaches the window at once only when one exists
        // and the run is not in panel mode. After runShutdown has nulled the window, a call only
        // stores.
        if (engine().run.window && !engine().run.panelMode)
            vx::platform::setWindowCaption(engine().run.window, engine().settings.appCaption);
    });
}

VX_API void VX_CALL SetGameProcessInterval(uint8_t Interval) { engine().settings.processInterval = Interval; }

VX_API void VX_CALL SetWindowPosition(int32_t X, int32_t Y) {
    engine().settings.windowPosX = X;
    engine().settings.windowPosY = Y;
}

// No export here turns the logo back on. With the flag off, processStep stops its countdown and
// mainDraw stops drawing it.
VX_API void VX_CALL PleaseNoLogo(void) { engine().settings.showLogo = false; }
VX_API void VX_CALL AutoPause(vx_bool Enable) { engine().settings.autoPauseEnabled = Enable != 0; }
VX_API void VX_CALL EnableStencilBuffer(void) { engine().settings.stencilEnabled = true; }
VX_API void VX_CALL SetZBufferDepth(uint8_t Bits) { engine().settings.zBufferDepth = Bits; }
VX_API void VX_CALL SetViewAngle(float Angle) { engine().settings.viewAngle = Angle; }

VX_API void VX_CALL SetCutingPlanes(float ZNear, float ZFar) {
    engine().settings.zNear = ZNear;
    engine().settings.zFar = ZFar;
}

// These switches record what the host asks for without looking at engine().caps, which the support
// queries below report.
VX_API void VX_CALL UseFBO(vx_bool Enable) { engine().settings.useFBO = Enable != 0; }
VX_API void VX_CALL UseVBO(vx_bool Enable) { engine().settings.useVBO = Enable != 0; }
VX_API void VX_CALL TextureCompression(vx_bool Enable) { engine().settings.textureCompression = Enable != 0; }
VX_API void VX_CALL TextureMipMapping(vx_bool Enable) { engine().settings.textureMipMapping = Enable != 0; }
VX_API void VX_CALL TextureFiltering(vx_bool Enable) { engine().settings.textureFiltering = Enable != 0; }
// Stored inverted: Enable 1 gives sceneNoMaterial false, Enable 0 gives true.
VX_API void VX_CALL SceneUseMaterial(vx_bool Enable) { engine().settings.sceneNoMaterial = Enable == 0; }

// Each kind has one slot, so a second registration replaces the first. Null clears a slot; the
// loop and the shutdown test draw, process and quit before calling them. An unknown Kind changes
// nothing.
VX_API void VX_CALL RegProcedure(uint16_t Kind, TVxProc Proc) {
    vx::Callbacks& c = engine().callbacks;
    switch (Kind) {
        case VX_CALLBACK_DRAW: c.draw = Proc; break;
        case VX_CALLBACK_PROCESS: c.process = Proc; break;
        case VX_CALLBACK_INIT: c.init = Proc; break;
        case VX_CALLBACK_QUIT: c.quit = Proc; break;
        default: break;
    }
}

// Writes a length byte and then the characters, with no closing zero: a three-character build text
// gives 3 and three characters. The buffer must hold n + 1 bytes, which cannot be checked here.
VX_API void VX_CALL EngineVersion(char* Buffer) {
    if (!Buffer) return;
    const size_t n = std::strlen(vx::kEngineBuild);
    Buffer[0] = static_cast<char>(n);
    std::memcpy(Buffer + 1, vx::kEngineBuild, n);
}

VX_API uint8_t VX_CALL DLL_ver(void) { return vx::kInterfaceVersion; }

VX_API void* VX_CALL GetWindowHandle(void) { return vx::platform::nativeHandle(engine().run.window); }
VX_API int32_t VX_CALL GetScreenResX(void) { return engine().settings.screenResX; }
VX_API int32_t VX_CALL GetScreenResY(void) { return engine().settings.screenResY; }
VX_API uint8_t VX_CALL EngineProcessInterval(void) { return engine().settings.processInterval; }
// Frames counted between the last two calls of oneSecondTick, so the value holds still until the
// next one.
VX_API int32_t VX_CALL GetFPS(void) { return engine().stats.fps; }

// Needs both capabilities; either one alone gives false.
VX_API vx_bool VX_CALL IsShadowMapsSupported(void) { return engine().caps.shadow && engine().caps.depthTexture; }
VX_API vx_bool VX_CALL IsVShadersSupported(void) { return engine().caps.vertexProgram; }
VX_API vx_bool VX_CALL IsPShadersSupported(void) { return engine().caps.fragmentProgram; }
VX_API vx_bool VX_CALL IsFBOSupported(void) { return engine().caps.framebufferObject; }
VX_API vx_bool VX_CALL IsVBOSupported(void) { return engine().caps.vertexBufferObject; }
VX_API vx_bool VX_CALL IsTexCompressionSupported(void) { return engine().caps.textureCompression; }
VX_API vx_bool VX_CALL IsDOT3Supported(void) { return engine().caps.dot3; }

VX_API uint8_t VX_CALL MaxMultiTexturingLayers(void) {
    const vx::Capabilities& c = engine().caps;
    // Without multitexturing the answer is one layer, whatever maxTextureUnits holds.
    return c.multitexture ? static_cast<uint8_t>(c.maxTextureUnits & 0xFF) : 1;
}

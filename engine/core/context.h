// The engine's process-wide state: settings, run state and every table.
// It is created when the library loads and nothing else in the engine is global.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "core/capabilities.h"
#include "core/console.h"
#include "core/input.h"
#include "core/plugins.h"
#include "core/timers.h"
#include "sound/sound.h"
#include "net/net_layer.h"
#include "resources/package_cache.h"
#include "resources/texture_table.h"
#include "resources/draw2d_state.h"
#include "resources/fonts.h"
#include "scene/draw3d_state.h"
#include "scene/frustum.h"
#include "scene/model_table.h"
#include "scene/scene_table.h"
#include "scene/render_target.h"
#include "effects/effects_state.h"
#include "vornix.h"

namespace vx {

namespace platform {
struct Window;
struct GLContext;
}  // namespace platform

inline constexpr const char* kEngineBuild = "v1.1 RC2,30.04.2008,21:12";
inline constexpr const char* kEngineTitle = "Vornix Version 1.1 RC2";
inline constexpr const char* kEngineLogFile = "Vornix_Log.txt";
inline constexpr uint8_t kInterfaceVersion = 2;

// What the host may set; most of it before StartEngine.
struct Settings {
    int32_t screenResX = 800;
    int32_t screenResY = 600;
    int32_t pixelDepth = 32;
    int32_t displayFrequency = 60;
    bool fullscreen = true;
    bool vsync = false;
    bool useIniFile = true;
    bool logEnabled = true;
    std::string engineIniFileName = "Settings.ini";
    std::string appCaption = kEngineTitle;
    int32_t windowPosX = 0;
    int32_t windowPosY = 0;
    uint8_t processInterval = 20;
    bool showLogo = true;
    bool autoPauseEnabled = true;
    bool stencilEnabled = false;
    uint8_t zBufferDepth = 24;
    float viewAngle = 45.0f;
    float zNear = 0.5f;
    float zFar = 200.0f;
    bool textureCompression = false;
    bool textureMipMapping = false;
    bool textureFiltering = true;
    bool useVBO = true;
    bool useFBO = true;
    bool sceneNoMaterial = false;

    // The loop divides by the interval: a host's 0 counts as 1.
    uint32_t stepInterval() const { return processInterval ? processInterval : 1u; }
};

// What the engine keeps beside the settings while it runs.
struct RunState {
    platform::Window* window = nullptr;
    platform::GLContext* context = nullptr;
    void* panelHandle = nullptr;    // the host's window in panel mode
    bool active = false;            // between start-up and the end of shutdown
    bool shuttingDown = false;      // while the shutdown runs
    bool glReady = false;
    bool panelMode = false;
    bool quitRequested = true;
    bool paused = false;
    bool fullscreenActive = false;  // this start-up's window covers the display
    int32_t logoCounter = 360;
    uint32_t logoTexture = 0;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    bool frustumValid = false;
    bool multitexturingActive = false;
    uintptr_t lastMessageWParam = 0;
};

struct FrameStats {
    int32_t frameCount = 0;
    int32_t fps = 0;
    int32_t fpsSum = 0;
    int32_t fpsSamples = 0;
};

struct Callbacks {
    TVxProc draw = nullptr;
    TVxProc process = nullptr;
    TVxProc init = nullptr;
    TVxProc quit = nullptr;
};

// Buffers behind string results: valid until the next call of the same export.
struct StringResults {
    std::string keyboardText;
    std::string iniValue;
    std::string lastComParam;
    std::string pluginName;
};

struct EngineContext {
    Settings settings;
    RunState run;
    Capabilities caps;
    FrameStats stats;
    Callbacks callbacks;
    TimerTable timers;
    InputState input;
    Console console;
    PluginTable plugins{enginePluginSystem()};
    StringResults results;
    Sound sound;
    NetLayer net;
    TextureTable textures;
    Draw3DState draw3d;
    RenderTargetState renderTarget;
    EffectsState effects;
    Draw2DState draw2d;
    FontsTable fonts;
    ModelTable models;
    SceneTable scenes;
    Frustum frustum;
    uint8_t defaultJpgTolerance = 15;  // percent, for JPG colour keys
    PackageState packages;
    std::minstd_rand random;

    EngineContext();
};

EngineContext& engine();

}  // namespace vx

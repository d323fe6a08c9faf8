// From a loaded library to a window with a current rendering context, the
// initial OpenGL state and the logo; then the host's init callback.
#include <string>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "core/hooks.h"
#include "core/startup_rules.h"
#include "platform/platform.h"
#include "util/ini_file.h"
#include "util/log.h"

namespace vx {

namespace {

constexpr const char* kHomePage = "Home page: https://vornix-engine.org";
constexpr const char* kSettingsSection = "Screen Mode";

void failBeforeWindow(const std::string& text) { boxThenLog(text, "Error"); }

// Failures once the window may exist: log, shut down, then tell the user.
bool failWithShutdown(const std::string& text, bool fullscreen) {
    logLine(text);
    runShutdown(fullscreen);
    platform::messageBox(text, "Error", platform::BoxIcon::ErrorIcon);
    return false;
}

// Reads or creates the settings file. False (after telling why) when a
// value in it is not a whole number.
bool applySettingsFile(StartupInputs& in) {
    Settings& s = engine().settings;
    const std::string& name = s.engineIniFileName;
    if (platform::fileExists(name)) {
        IniFile ini(name, platform::decimalSeparator());
        logLine("Read Ini File (\"" + name + "\").");
        int32_t numbers[4];
        const char* keys[4] = {"ResX", "ResY", "PixelDepth", "DisplayFrequency"};
        for (int i = 0; i < 4; ++i) {
            std::string text = ini.readString(kSettingsSection, keys[i]);
            std::optional<int32_t> value = parseDecimalInteger(text);
            if (!value) {
                failBeforeWindow("Settings file \"" + name + "\": \"" + keys[i] + "\" is \"" + text +
                                 "\", not a whole number.");
                return false;
            }
            numbers[i] = *value;
        }
        auto flag = [&ini](const char* key) {
            std::optional<int32_t> v = parseDecimalInteger(ini.readString(kSettingsSection, key));
            return v && *v == 1;
        };
        in.resX = numbers[0];
        in.resY = numbers[1];
        in.pixelDepth = numbers[2];
        in.frequency = numbers[3];
        in.fullscreen = flag("Fullscreen");
        in.vsync = flag("VSync");
        s.screenResX = in.resX;
        s.screenResY = in.resY;
        s.pixelDepth = in.pixelDepth;
        s.displayFrequency = in.frequency;
        s.fullscreen = in.fullscreen;
        s.vsync = in.vsync;
        return true;
    }
    IniFile ini(name, platform::decimalSeparator());
    logLine("Write Ini File (\"" + name + "\").");
    ini.addSection(kSettingsSection);
    ini.writeString(kSettingsSection, "ResX", std::to_string(in.resX));
    ini.writeString(kSettingsSection, "ResY", std::to_string(in.resY));
    ini.writeString(kSettingsSection, "PixelDepth", std::to_string(in.pixelDepth));
    ini.writeString(kSettingsSection, "DisplayFrequency", std::to_string(in.frequency));
    ini.writeString(kSettingsSection, "Fullscreen", in.fullscreen ? "1" : "0");
    ini.writeString(kSettingsSection, "VSync", in.vsync ? "1" : "0");
    if (!ini.save()) logLine("Unable to write the settings file \"" + name + "\"!");
    return true;
}

bool loadGraphicsLibraries() {
    for (const std::string& name : {platform::openGLLibraryName(), platform::gluLibraryName()}) {
        void* lib = platform::loadLibrary(name);
        if (!lib) {
            failBeforeWindow("Unable to load the library \"" + name + "\"! " + platform::lastLibraryError());
            return false;
        }
        // The engine is linked against both; the load only proves they are there.
        platform::freeLibrary(lib);
    }
    return true;
}

GLint glInteger(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

std::string glText(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void readCapabilities() {
    RunState& run = engine().run;
    Capabilities& caps = engine().caps;
    caps.read(glText(GL_EXTENSIONS) + " " + platform::windowSystemExtensions(run.window));
    caps.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxTextureUnits = caps.multitexture ? glInteger(GL_MAX_TEXTURE_UNITS) : 1;
    caps.maxTextureImageUnits = caps.multitexture ? glInteger(GL_MAX_TEXTURE_IMAGE_UNITS) : 0;
    run.glReady = true;
}

void logSystemBlock(const StartupInputs& in) {
    const Capabilities& caps = engine().caps;
    logLine("--System Information--");
    platform::OsVersion os = platform::osVersion();
    logLine("Windows version: " + std::to_string(os.major) + "." + std::to_string(os.minor));
    std::optional<std::string> cpu = platform::cpuBrand();
    logLine(cpu ? "CPU            : " + stripControlAndSpace(*cpu) : "Error while detecting CPU!");
    logLine("RAM Available  : " + std::to_string(memoryMegabytes(platform::availablePhysicalMemory())) + "Mb");
    logLine("RAM Total      : " + std::to_string(memoryMegabytes(platform::totalPhysicalMemory())) + "Mb");
    logLine("Video device   : " + glText(GL_RENDERER));
    logLine("OpenGL         : " + glText(GL_VERSION) + " (" + glText(GL_VENDOR) + ")");
    logLine("Maximum texture resolution:" + std::to_string(caps.maxTextureSize) + "x" +
            std::to_string(caps.maxTextureSize));
    if (!caps.multitexture) {
        logLine("WARNING: Your card does not support multitexturing!");
    } else {
        logLine("Maximum multytexturing layers (in pipeline):" + std::to_string(caps.maxTextureUnits));
        logLine("Maximum multytexturing layers (in shader):" + std::to_string(caps.maxTextureImageUnits));
    }
    const std::pair<bool, const char*> warnings[] = {
        {caps.swapControl, "WARNING: Your card does not support VSync!"},
        {caps.textureCompression, "WARNING: Your card does not support Texture compression!"},
        {caps.nonPowerOfTwo, "WARNING: Your card doesnot support non power of two textures!"},
        {caps.vertexProgram, "WARNING: Your card does not support Vertex shaders!"},
        {caps.fragmentProgram, "WARNING: Your card does not support Pixel shaders!"},
        {caps.envCombine, "WARNING: Your card does not support Texture enviroment combine extention!"},
        {caps.shadow, "WARNING: Your card does not support Shadow maps!"},
        {caps.depthTexture, "WARNING: Your card does not support Depth textures!"},
        {caps.dot3, "WARNING: Your card does not support DOT3 Bump Mapping!"},
        {caps.cubeMap, "WARNING: Your card does not support Cube Maps!"},
        {caps.vertexBufferObject, "WARNING: Your card does not support Vertex Buffer Objects!"},
        {caps.framebufferObject, "WARNING: Your card does not support Frame Buffer Objects!"},
    };
    for (const auto& [present, text] : warnings)
        if (!present) logLine(text);
    logLine("----------------------");
    logLine("Engine created.");
    logLine(modeLine(engine().run.panelMode, in.fullscreen, in.resX, in.resY, in.pixelDepth, in.frequency, in.vsync));
}

void makeLogo() {
    Settings& s = engine().settings;
    bool special = isSpecialDate(platform::shortDate(platform::localTime()));
    if (special) s.showLogo = true;
    if (!s.showLogo) return;
    const char* image = special ? "BIRTH" : (engine().random() % 2 ? "VRNX_LOGO2" : "VRNX_LOGO");
    engine().run.logoTexture = hooks::makeLogoTexture(image);
}

platform::PixelFormat pixelFormatFor(int32_t pixelDepth) {
    const Settings& s = engine().settings;
    platform::PixelFormat pf;
    pf.colorBits = pixelDepth & 0xFF;
    pf.accumBits = s.stencilEnabled ? 1 : 0;
    pf.depthBits = s.zBufferDepth;
    // One stencil bit asks for the nearest format that has any.
    pf.stencilBits = s.stencilEnabled ? 1 : 0;
    return pf;
}

}  // namespace

bool runStartup(StartupInputs in) {
    EngineContext& e = engine();
    Settings& s = e.settings;
    RunState& run = e.run;

    logFirstLine(std::string(kEngineTitle) + " Started...");
    logLine(std::string("Build: ") + kEngineBuild);
    logLine(kHomePage);
    platform::useAllProcessors();

    if (s.useIniFile && !run.panelMode && !applySettingsFile(in)) return false;
    if (!loadGraphicsLibraries()) return false;

    std::string videoError;
    if (!platform::initVideo(&videoError)) {
        failBeforeWindow("Unable to open the display! " + videoError);
        return false;
    }

    platform::PixelFormat pixelFormat = pixelFormatFor(in.pixelDepth);
    platform::WindowError windowError = platform::WindowError::NoError;
    if (!run.panelMode) {
        if (in.fullscreen && !platform::changeDisplayMode({in.resX, in.resY, in.pixelDepth, in.frequency})) {
            boxThenLog("Unable to switch to fullscreen!", "Error");
            in.fullscreen = false;
        }
        platform::WindowDesc desc;
        desc.caption = s.appCaption;
        desc.clientWidth = in.resX;
        desc.clientHeight = in.resY;
        desc.fullscreen = in.fullscreen;
        desc.pixelFormat = pixelFormat;
        if (in.fullscreen) {
            s.windowPosX = 0;
            s.windowPosY = 0;
        } else {
            platform::FrameExtents frame = platform::windowFrameExtents();
            platform::DisplayMode desktop = platform::desktopMode();
            Point p = windowPosition(s.windowPosX, s.windowPosY, in.resX + frame.width, in.resY + frame.height,
                                     desktop.width, desktop.height);
            s.windowPosX = p.x;
            s.windowPosY = p.y;
        }
        desc.x = s.windowPosX;
        desc.y = s.windowPosY;
        run.fullscreenActive = in.fullscreen;
        platform::showCursor(false);
        run.window = platform::createWindow(desc, &windowError);
        if (!run.window) {
            return failWithShutdown(windowError == platform::WindowError::PixelFormatFailed
                                        ? "Unable to find a suitable pixel format!"
                                        : "Unable to create window!",
                                    in.fullscreen);
        }
    } else {
        run.window = platform::adoptWindow(run.panelHandle, pixelFormat, &windowError);
        if (!run.window) {
            return failWithShutdown(windowError == platform::WindowError::PixelFormatFailed
                                        ? "Unable to set the pixel format!"
                                        : "Unable to get a device context!",
                                    in.fullscreen);
        }
    }

    run.context = platform::createContext(run.window);
    if (!run.context) return failWithShutdown("Unable to create an OpenGL rendering context!", in.fullscreen);
    if (!platform::makeCurrent(run.window, run.context))
        return failWithShutdown("Unable to activate OpenGL rendering context!", in.fullscreen);

    readCapabilities();

    if (!run.panelMode && e.caps.swapControl) {
        int wanted = in.vsync ? 1 : 0;
        if (platform::swapInterval() != wanted) platform::setSwapInterval(wanted);
    }
    platform::setTimer(run.window, 1, 1000);
    if (run.panelMode) platform::setTimer(run.window, 2, s.stepInterval());
    if (!run.panelMode) platform::showWindow(run.window);

    updateRenderRect(in.resX, in.resY);
    logSystemBlock(in);
    setInitialGLState();
    hooks::initDrawingState();
    hooks::initRenderTargets();
    makeLogo();

    if (e.callbacks.init) e.callbacks.init();
    return true;
}

void setInitialGLState() {
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_ALPHA_TEST);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
}

void updateRenderRect(int32_t width, int32_t height) {
    RunState& run = engine().run;
    const Settings& s = engine().settings;
    if (height == 0) height = 1;
    run.viewportWidth = width;
    run.viewportHeight = height;
    if (!run.glReady) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(s.viewAngle, static_cast<double>(width) / static_cast<double>(height), s.zNear, s.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace vx

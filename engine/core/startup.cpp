// From a loaded library to a window with a current rendering context, the
// initial OpenGL state and the logo; then the host's init callback.
#include <string>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "core/gl_pixel_rows.h"
#include "core/hooks.h"
#include "core/startup_rules.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "util/ini_file.h"
#include "util/log.h"

namespace vx {

namespace {

constexpr const char* kHomePage = "Home page: https://vornix-engine.org";
constexpr const char* kSettingsSection = "Screen Mode";

// For failures with no window, context or display mode to give back: the box can appear at once
// and the caller just returns false.
void failBeforeWindow(const std::string& text) { boxThenLog(text, "Error"); }

// A failure once the window may exist: logged at once; the caller then runs
// the shutdown (which calls the host's quit callback outside the engine's
// guarded work) and tells the user.
struct LateFailure {
    // Stays false when an exception ends the start-up, so runStartup() shows `text` only for a
    // failure that was described here.
    bool pending = false;
    std::string text;
};

// Returns false so that startupSteps() can return the call itself. Only the log line is written
// here; the box waits until runStartup() has run the shutdown.
bool failWithShutdown(LateFailure* failure, const std::string& text) {
    logLine(text);
    failure->pending = true;
    failure->text = text;
    return false;
}

std::string settingsFileError(const std::string& name, const char* key, const std::string& text, const char* why) {
    return "Settings file \"" + name + "\": \"" + key + "\" is \"" + text + "\", " + why;
}

// Reads or creates the settings file. A key the file lacks keeps the host's
// value. False (after telling why) when the file cannot be read, a value in
// it is not a whole number, or a size cannot make a window.
bool applySettingsFile(StartupInputs& in) {
    Settings& s = engine().settings;
    const std::string& name = s.engineIniFileName;
    if (platform::fileExists(name)) {
        IniFile ini(name, platform::decimalSeparator());
        if (ini.unreadable()) {
            failBeforeWindow("Settings file \"" + name + "\" cannot be read.");
            return false;
        }
        logLine("Read Ini File (\"" + name + "\").");
        // A missing key is a success that leaves *value alone, which is how the host's value
        // survives.
        auto number = [&](const char* key, int32_t* value) {
            if (!ini.keyExists(kSettingsSection, key)) return true;
            const std::string text = ini.readString(kSettingsSection, key);
            std::optional<int32_t> parsed = parseDecimalInteger(text);
            if (!parsed) {
                failBeforeWindow(settingsFileError(name, key, text, "not a whole number."));
                return false;
            }
            *value = *parsed;
            return true;
        };
        // When the key is missing, the value checked is the host's own, so a bad size from the
        // host is refused here too.
        auto size = [&](const char* key, int32_t* value) {
            if (!number(key, value)) return false;
            if (isWindowSize(*value)) return true;
            failBeforeWindow(settingsFileError(name, key, std::to_string(*value), "not a window size."));
            return false;
        };
        // Only 1 means on; 0, 2 or -1 all mean off. Starting n from the present value keeps the
        // flag as it was when the key is missing.
        auto flag = [&](const char* key, bool* value) {
            int32_t n = *value ? 1 : 0;
            if (!number(key, &n)) return false;
            *value = n == 1;
            return true;
        };
        // Values are gathered in a copy and taken over together. With a valid ResX and a ResY of
        // "abc", the function returns before the assignment, and neither `in` nor the settings
        // have changed. The chain stops at the first bad value, so the user gets one box.
        StartupInputs read = in;
        if (!size("ResX", &read.resX) || !size("ResY", &read.resY) || !number("PixelDepth", &read.pixelDepth) ||
            !number("DisplayFrequency", &read.frequency) || !flag("Fullscreen", &read.fullscreen) ||
            !flag("VSync", &read.vsync))
            return false;
        in = read;
        // The settings need the values as well as `in`: the rest of start-up works from `in`, but
        // runFrameLoop() passes settings.fullscreen to runShutdown().
        s.screenResX = in.resX;
        s.screenResY = in.resY;
        s.pixelDepth = in.pixelDepth;
        s.displayFrequency = in.frequency;
        s.fullscreen = in.fullscreen;
        s.vsync = in.vsync;
        return true;
    }
    // Made in memory and saved whole: a save that fails leaves no file behind
    // (an empty one would be read back by every later start).
    IniFile ini(name, platform::decimalSeparator(), std::string());
    logLine("Write Ini File (\"" + name + "\").");
    ini.addSection(kSettingsSection);
    ini.writeString(kSettingsSection, "ResX", std::to_string(in.resX));
    ini.writeString(kSettingsSection, "ResY", std::to_string(in.resY));
    ini.writeString(kSettingsSection, "PixelDepth", std::to_string(in.pixelDepth));
    ini.writeString(kSettingsSection, "DisplayFrequency", std::to_string(in.frequency));
    ini.writeString(kSettingsSection, "Fullscreen", in.fullscreen ? "1" : "0");
    ini.writeString(kSettingsSection, "VSync", in.vsync ? "1" : "0");
    // Not a reason to stop: the run goes on with the host's values, and the next start finds no
    // file and tries to write it again.
    if (!ini.save()) logLine("Unable to write the settings file \"" + name + "\"!");
    return true;
}

// Called before the display is opened, so a missing library is reported while there is still
// nothing to undo.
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

// glGetString gives null on an error, and building a std::string from null is undefined, so that
// case becomes empty text.
std::string glText(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Needs the context to be current, since each query goes to it. glReady is set last: from then on
// updateRenderRect() and mainDraw() issue OpenGL calls, and runShutdown() tears down the drawing
// resources.
void readCapabilities() {
    RunState& run = engine().run;
    Capabilities& caps = engine().caps;
    caps.read(glText(GL_EXTENSIONS) + " " + platform::windowSystemExtensions(run.window));
    caps.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    // Without multitexturing the limits are not queried: one unit counts for the fixed pipeline
    // and none for shaders.
    caps.maxTextureUnits = caps.multitexture ? glInteger(GL_MAX_TEXTURE_UNITS) : 1;
    caps.maxTextureImageUnits = caps.multitexture ? glInteger(GL_MAX_TEXTURE_IMAGE_UNITS) : 0;
    run.glReady = true;
}

// Must follow readCapabilities(), whose results it prints. `in` holds the values in force by now,
// so the mode line shows what the settings file changed and reports windowed mode after a failed
// switch to fullscreen.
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
    // Each pair is a capability and the line logged when it is absent; a card that has them all
    // adds nothing to the log.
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

// On a special date the logo is turned on even if the host had turned it off. The setting itself
// is changed because processStep(), mainDraw() and runShutdown() each test it before they count
// down, draw or free the logo.
void makeLogo() {
    Settings& s = engine().settings;
    bool special = isSpecialDate(platform::shortDate(platform::localTime()));
    if (special) s.showLogo = true;
    if (!s.showLogo) return;
    // A random number is drawn only on ordinary days: 7 is odd and picks VRNX_LOGO2, 8 picks
    // VRNX_LOGO.
    const char* image = special ? "BIRTH" : (engine().random() % 2 ? "VRNX_LOGO2" : "VRNX_LOGO");
    engine().run.logoTexture = hooks::makeLogoTexture(image);
}

platform::PixelFormat pixelFormatFor(int32_t pixelDepth) {
    const Settings& s = engine().settings;
    platform::PixelFormat pf;
    // Only the low byte is kept: 32 stays 32, while 256 would become 0.
    pf.colorBits = pixelDepth & 0xFF;
    // The accumulation buffer has no setting of its own and is asked for together with the stencil
    // buffer.
    pf.accumBits = s.stencilEnabled ? 1 : 0;
    pf.depthBits = s.zBufferDepth;
    // One stencil bit asks for the nearest format that has any.
    pf.stencilBits = s.stencilEnabled ? 1 : 0;
    return pf;
}

// Runs inside guardExport(). `in` is a copy, so changes made by the settings file or the
// fullscreen fallback stay within this start. Up to initVideo() a failure shows its own box and
// returns false; from window creation on it goes through `late`, because the display mode, window
// or context may have to be given back.
bool startupSteps(StartupInputs in, LateFailure* late) {
    EngineContext& e = engine();
    Settings& s = e.settings;
    RunState& run = e.run;

    logFirstLine(std::string(kEngineTitle) + " Started...");
    logLine(std::string("Build: ") + kEngineBuild);
    logLine(kHomePage);
    platform::useAllProcessors();

    // In panel mode the file is neither read nor created.
    if (s.useIniFile && !run.panelMode && !applySettingsFile(in)) return false;
    if (!loadGraphicsLibraries()) return false;

    std::string videoError;
    if (!platform::initVideo(&videoError)) {
        failBeforeWindow("Unable to open the display! " + videoError);
        return false;
    }

    // Computed after the settings file was applied, so that a PixelDepth from the file counts.
    platform::PixelFormat pixelFormat = pixelFormatFor(in.pixelDepth);
    platform::WindowError windowError = platform::WindowError::NoError;
    // Messages the system sends to the window reach the engine's procedure
    // at once, as posted ones reach it from the loop.
    platform::setWindowProcedure(windowProc);
    if (!run.panelMode) {
        // A refused mode switch does not end the start: clearing in.fullscreen makes the window
        // description, the position and the log line below all follow windowed mode.
        if (in.fullscreen && !platform::changeDisplayMode({in.resX, in.resY, in.pixelDepth, in.frequency})) {
            boxThenLog("Unable to switch to fullscreen!", "Error");
            in.fullscreen = false;
        }
        // From here the display mode is the engine's to restore.
        run.fullscreenActive = in.fullscreen;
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
            // The position is worked out for the outer size: a client width of 800 with frame
            // extents of 16 is passed on as 816. The result goes back into the settings, which
            // then hold the position used.
            platform::FrameExtents frame = platform::windowFrameExtents();
            platform::DisplayMode desktop = platform::desktopMode();
            Point p = windowPosition(s.windowPosX, s.windowPosY, in.resX + frame.width, in.resY + frame.height,
                                     desktop.width, desktop.height);
            s.windowPosX = p.x;
            s.windowPosY = p.y;
        }
        desc.x = s.windowPosX;
        desc.y = s.windowPosY;
        // runShutdown() shows the cursor again under the same condition, outside panel mode; the
        // two must stay paired.
        platform::showCursor(false);
        run.window = platform::createWindow(desc, &windowError);
        if (!run.window) {
            return failWithShutdown(late, windowError == platform::WindowError::PixelFormatFailed
                                              ? "Unable to find a suitable pixel format!"
                                              : "Unable to create window!");
        }
    } else {
        // The window comes from the host's panel, so this branch leaves the display mode, the
        // cursor and the window position alone.
        run.window = platform::adoptWindow(run.panelHandle, pixelFormat, &windowError);
        if (!run.window) {
            return failWithShutdown(late, windowError == platform::WindowError::PixelFormatFailed
                                              ? "Unable to set the pixel format!"
                                              : "Unable to get a device context!");
        }
    }

    // The context must be current before readCapabilities() or any other OpenGL call. If
    // activating it fails, run.context is already set, and the shutdown deletes it.
    run.context = platform::createContext(run.window);
    if (!run.context) return failWithShutdown(late, "Unable to create an OpenGL rendering context!");
    if (!platform::makeCurrent(run.window, run.context))
        return failWithShutdown(late, "Unable to activate OpenGL rendering context!");

    readCapabilities();

    // The interval is set only when it differs from the wanted one; in panel mode it is left as it
    // is.
    if (!run.panelMode && e.caps.swapControl) {
        int wanted = in.vsync ? 1 : 0;
        if (platform::swapInterval() != wanted) platform::setSwapInterval(wanted);
    }
    // Timer 1 fires every second in both modes. Timer 2, at the step interval, exists only in
    // panel mode; otherwise runFrameLoop() plans the steps from the clock.
    platform::setTimer(run.window, 1, 1000);
    if (run.panelMode) platform::setTimer(run.window, 2, s.stepInterval());
    if (!run.panelMode) platform::showWindow(run.window);

    // Has to come after readCapabilities(): before glReady is set, this call would store the size
    // but set no viewport or projection.
    updateRenderRect(in.resX, in.resY);
    logSystemBlock(in);
    setInitialGLState();
    hooks::initDrawingState();
    hooks::initRenderTargets();
    makeLogo();
    return true;
}

}  // namespace

// The init callback runs only after every step has succeeded, and true is returned whatever the
// callback did. A described failure and a caught exception both arrive here as false.
bool runStartup(StartupInputs in, const char* exportName) {
    RunState& run = engine().run;
    LateFailure late;
    if (guardExport(exportName, false, [&] { return startupSteps(in, &late); })) {
        callHostProcedure(engine().callbacks.init);  // the host's code: not guarded
        return true;
    }
    // A failure (or an exception) once the window or the display mode was
    // taken gives them back through the full shutdown.
    if (late.pending || run.window || run.context || run.fullscreenActive) {
        // fullscreenActive, not the setting, is passed on: it is true only if the display mode was
        // really switched. The shutdown calls the host's quit callback, which can therefore run
        // although init never did.
        runShutdown(run.fullscreenActive);
        // Shown after the shutdown, when a changed display mode has been restored and the engine's
        // window is gone, so that neither can hide the box.
        if (late.pending)
            guardWork(exportName, [&] { platform::messageBox(late.text, "Error", platform::BoxIcon::ErrorIcon); });
    }
    return false;
}

void setInitialGLState() {
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a second pass over the same geometry is drawn. The clear depth of 1.0
    // is the far end of the range, which lets the first fragment at any pixel through.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_ALPHA_TEST);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    // Normals are brought back to unit length after the modelview transform; without it, scaled
    // objects would be lit wrongly.
    glEnable(GL_NORMALIZE);
    // With lighting on, glColor then sets the material colour as well.
    glEnable(GL_COLOR_MATERIAL);
}

void updateRenderRect(int32_t width, int32_t height) {
    RunState& run = engine().run;
    const Settings& s = engine().settings;
    // Avoids a division by zero in the aspect ratio: 640x0 is treated as 640x1.
    if (height == 0) height = 1;
    run.viewportWidth = width;
    run.viewportHeight = height;
    // The size is kept even without a context; only the OpenGL part is skipped.
    if (!run.glReady) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The casts keep the fraction: 1280x720 gives about 1.78, where integer division would give 1.
    gluPerspective(s.viewAngle, static_cast<double>(width) / static_cast<double>(height), s.zNear, s.zFar);
    // Modelview must be left selected: mainDraw() calls glLoadIdentity() without choosing a
    // matrix, and would otherwise wipe out the projection set here.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace vx

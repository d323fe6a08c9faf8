// Windows, display modes and OpenGL contexts on SDL2 (X11 and GLX here).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_state.h"

namespace vx::platform {

// Runs the engine's windows, display modes, OpenGL contexts, cursor, joystick and message boxes
// through SDL2, dropping to Xlib and GLX for window capture and the extension list. The one
// SdlState, built on first use, holds the open windows, timers, posted messages, wanted
// full-screen mode and cursor count. initVideo comes first, then createWindow or adoptWindow,
// createContext and makeCurrent. A full-screen mode has to be chosen with changeDisplayMode before
// the window is created, and shutdownVideo acts only once destroyWindow has emptied the window
// list.
SdlState& sdlState() {
    static SdlState state;
    return state;
}

// The search goes through the registered windows only, so an event for a window already destroyed
// finds null, which callers must expect.
Window* windowFromSdlId(uint32_t windowId) {
    for (Window* w : sdlState().windows)
        if (SDL_GetWindowID(w->sdl) == windowId) return w;
    return nullptr;
}

// A repeated call returns true at once and keeps the cursor count. The hints are set before
// SDL_InitSubSystem because SDL reads some of them during start-up. *error is written only on
// failure.
bool initVideo(std::string* error) {
    SdlState& s = sdlState();
    if (s.videoReady) return true;
    // A library must not take over its host's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // By default SDL asks the window manager to switch compositing off for its windows; "0" leaves
    // the desktop's compositor running.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The click that gives the window focus is also delivered as a button press instead of being
    // swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    s.videoReady = true;
    s.cursorCount = 0;
    return true;
}

void shutdownVideo() {
    SdlState& s = sdlState();
    // Does nothing while a window is still registered, since its SDL window would not outlive the
    // subsystem. The joystick subsystem, started separately by readJoystick, stays up.
    if (!s.videoReady || !s.windows.empty()) return;
    s.posted.clear();
    s.timers.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.videoReady = false;
}

static int bitsOf(const SDL_DisplayMode& m) {
    int bits = SDL_BITSPERPIXEL(m.format);
    return bits == 24 ? 32 : bits;  // X11 reports 32-bit visuals as 24 bits of colour
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    // SDL returns a negative count on failure, so the loop is skipped and the list comes back
    // empty.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0) modes.push_back({m.w, m.h, bitsOf(m), m.refresh_rate});
    }
    return modes;
}

DisplayMode desktopMode() {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return {};
    return {m.w, m.h, bitsOf(m), m.refresh_rate};
}

// Only records the first matching mode; the display itself changes when createWindow makes a
// full-screen window. If nothing matches, a mode recorded earlier stays in force.
bool changeDisplayMode(const DisplayMode& wanted) {
    SdlState& s = sdlState();
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        if (m.w != wanted.width || m.h != wanted.height) continue;
        // Wishes above 16 bits accept any mode of at least 24, so 24 and 32 are interchangeable;
        // 16 or less must match exactly. Wanting 32 takes a mode bitsOf reports as 32, while
        // wanting 16 refuses it.
        if (wanted.bitsPerPixel > 16 ? bitsOf(m) < 24 : bitsOf(m) != wanted.bitsPerPixel) continue;
        // A display that does not know its rate (0) is taken to offer any.
        if (wanted.frequency != 0 && m.refresh_rate != 0 && m.refresh_rate != wanted.frequency) continue;
        s.fullscreenMode = m;
        s.fullscreenModeWanted = true;
        return true;
    }
    return false;
}

void restoreDisplayMode() {
    // SDL gives the display its desktop mode back when the full-screen window
    // goes; all that is left is to forget the mode.
    sdlState().fullscreenModeWanted = false;
}

FrameExtents windowFrameExtents() {
    // Decorations are the window manager's; the client area is what we size.
    return {};
}

// SDL reads these attributes when it creates an OpenGL window, so this must run before each
// creation. The reset stops settings from an earlier attempt carrying over.
static void setGLAttributes(const PixelFormat& pf, bool withAccum) {
    SDL_GL_ResetAttributes();
    // Sizes are minimums per channel: 32 colour bits ask for 8/8/8, 16 for 5/6/5 with the extra
    // bit on green, 15 for 5/5/5, and anything lower for 1 each.
    int channel = pf.colorBits >= 24 ? 8 : (pf.colorBits >= 15 ? 5 : 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, pf.colorBits == 16 ? 6 : channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pf.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, pf.stencilBits);
    // Asking for 1 bit per channel accepts whatever accumulation buffer the driver has, whatever
    // depth was wished for.
    int accum = withAccum && pf.accumBits > 0 ? 1 : 0;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

static void* nativeOf(SDL_Window* w) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails if it isn't filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11)
        return reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
    return w;  // other drivers (offscreen) have no native id: the SDL window stands for it
}

// SDL reports failures only as text, so the kind of error is judged from words in the lower-cased
// message. Call it with SDL_GetError() right after the failure, before another SDL call can
// replace the text.
static bool isPixelFormatError(const char* message) {
    std::string m = message ? message : "";
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
    return m.find("visual") != std::string::npos || m.find("pixel format") != std::string::npos ||
           m.find("config") != std::string::npos;
}

// The list holds plain pointers; destroyWindow is what removes the entry and frees the Window.
static Window* registerWindow(SDL_Window* sdl, bool adopted) {
    auto* w = new Window;
    w->sdl = sdl;
    w->adopted = adopted;
    w->native = nativeOf(sdl);
    sdlState().windows.push_back(w);
    return w;
}

// The window starts hidden, and showWindow makes it visible. *error, when given, is set on success
// as well as on failure.
Window* createWindow(const WindowDesc& desc, WindowError* error) {
    SdlState& s = sdlState();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window* sdl = nullptr;
    // The caption is in the engine's code page, as every later one is; SDL takes UTF-8.
    const std::string caption = codePageToUtf8(desc.caption);
    // The nearest format: an accumulation buffer is a wish, not a need.
    for (bool withAccum : {true, false}) {
        // Without an accumulation wish the second pass would request exactly what the first did,
        // so one attempt is enough.
        if (!withAccum && desc.pixelFormat.accumBits == 0) break;
        setGLAttributes(desc.pixelFormat, withAccum);
        sdl = SDL_CreateWindow(caption.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight, flags);
        if (sdl) break;
    }
    if (!sdl) {
        if (error) *error = isPixelFormatError(SDL_GetError()) ? WindowError::PixelFormatFailed : WindowError::CreateFailed;
        return nullptr;
    }
    // Without a recorded mode SDL chooses one itself from the window's size.
    if (desc.fullscreen && s.fullscreenModeWanted) SDL_SetWindowDisplayMode(sdl, &s.fullscreenMode);
    if (error) *error = WindowError::NoError;
    return registerWindow(sdl, false);
}

Window* adoptWindow(void* nativeWindow, const PixelFormat& pixelFormat, WindowError* error) {
    // SDL looks at this hint inside SDL_CreateWindowFrom; without it the foreign window isn't
    // prepared for OpenGL and createContext would fail on it.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    setGLAttributes(pixelFormat, false);
    SDL_Window* sdl = SDL_CreateWindowFrom(nativeWindow);
    if (!sdl) {
        if (error) *error = isPixelFormatError(SDL_GetError()) ? WindowError::PixelFormatFailed : WindowError::CreateFailed;
        return nullptr;
    }
    if (error) *error = WindowError::NoError;
    Window* w = registerWindow(sdl, true);
    // Keeps the host's handle exactly as passed, so windowFromNative finds the window by that same
    // value under any video driver.
    w->native = nativeWindow;
    return w;
}

// The window leaves the list and its timers are dropped before it is freed, so neither a lookup
// nor a timer can reach a dead pointer. Contexts are not touched; the caller deletes those with
// deleteContext.
void destroyWindow(Window* window) {
    if (!window) return;
    SdlState& s = sdlState();
    s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), window), s.windows.end());
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [window](const WindowTimer& t) { return t.window == window; }),
                   s.timers.end());
    // SDL_DestroyWindow on an adopted window leaves the host's X11 window alone.
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void showWindow(Window* window) {
    // An adopted window's visibility, focus and title belong to the host, so this and
    // setWindowCaption leave it alone.
    if (!window || window->adopted) return;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
}

void setWindowCaption(Window* window, const std::string& caption) {
    if (!window || window->adopted) return;
    SDL_SetWindowTitle(window->sdl, codePageToUtf8(caption).c_str());
}

void* nativeHandle(const Window* window) { return window ? window->native : nullptr; }

Window* windowFromNative(void* nativeWindow) {
    for (Window* w : sdlState().windows)
        if (w->native == nativeWindow) return w;
    return nullptr;
}

Rect windowRect(const Window* window) {
    Rect r;
    if (!window) return r;
    SDL_GetWindowPosition(window->sdl, &r.x, &r.y);
    SDL_GetWindowSize(window->sdl, &r.width, &r.height);
    return r;
}

// Copies the window's pixels as 4-byte BGRA, bottom row first, into a buffer of exactly width *
// height * 4 bytes. It works on X11 only. A failure in the image read leaves the buffer already
// resized and black, so go by the return value.
bool captureWindow(Window* window, int width, int height, std::vector<uint8_t>* bgra) {
    if (!window || width <= 0 || height <= 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    ::Window xwin = info.info.x11.window;
    XWindowAttributes attrs;
    // An unmapped window, or one with an unmapped ancestor, has no pixels on screen to read.
    if (!XGetWindowAttributes(display, xwin, &attrs) || attrs.map_state != IsViewable) return false;
    // Pixels outside the window read as black, as BitBlt gives them.
    bgra->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Reads no more than the window holds. A 640-wide request on a 600-wide window leaves the last
    // 40 pixels of each row black.
    const int w = std::min(width, attrs.width), h = std::min(height, attrs.height);
    // A window reaching past the screen makes XGetImage fail with BadMatch;
    // Xlib's default handler would end the process, so trap it for this call.
    XSync(display, False);
    // Xlib takes a plain function pointer, so the handler can't capture a local and reports
    // through this static. It is cleared on each call because it keeps its value between calls.
    static bool trapped;
    trapped = false;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) -> int {
        trapped = true;
        return 0;
    });
    XImage* image = XGetImage(display, xwin, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    // Errors arrive asynchronously, so this waits for them while the trap is still installed.
    // Restoring the handler first could send a late one to the default handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (trapped && image) {
        XDestroyImage(image);
        image = nullptr;
    }
    if (!image) return false;
    // The masks say where each colour sits in a pixel, so the same code serves 16-bit and 32-bit
    // visuals.
    const unsigned long rmask = image->red_mask, gmask = image->green_mask, bmask = image->blue_mask;
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint8_t {
        // A zero mask would keep the shift loop below from ending and then divide by zero.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        unsigned long max = mask >> shift;
        // Scales the channel's own range to 0..255. With mask 0xF800 the shift is 11 and max is
        // 31, so a field of 31 gives 255 and 16 gives 131.
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < h; ++y) {
        // XImage rows run from the top and the buffer's from the bottom: at height 480, y = 0
        // lands in row 479. Using height rather than h keeps the picture against the top when the
        // window is shorter than the request.
        uint8_t* row = bgra->data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < w; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            // The fourth byte is not written and keeps the 0 from assign.
            row[x * 4 + 0] = channel(p, bmask);
            row[x * 4 + 1] = channel(p, gmask);
            row[x * 4 + 2] = channel(p, rmask);
        }
    }
    XDestroyImage(image);
    return true;
}

// SDL makes a new context current as it creates it, and the release below leaves the thread with
// none, even if another was current before. Callers must use makeCurrent before any GL call.
GLContext* createContext(Window* window) {
    if (!window) return nullptr;
    SDL_GLContext c = SDL_GL_CreateContext(window->sdl);
    if (!c) return nullptr;
    SDL_GL_MakeCurrent(nullptr, nullptr);  // activation is a separate step
    auto* ctx = new GLContext;
    ctx->sdl = c;
    return ctx;
}

// A null context releases the current one, with or without a window; a real context needs a window
// to draw to.
bool makeCurrent(Window* window, GLContext* context) {
    if (!context) return SDL_GL_MakeCurrent(window ? window->sdl : nullptr, nullptr) == 0;
    return window && SDL_GL_MakeCurrent(window->sdl, context->sdl) == 0;
}

void deleteContext(GLContext* context) {
    if (!context) return;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

void swapBuffers(Window* window) {
    if (window) SDL_GL_SwapWindow(window->sdl);
}

// The names are separated by spaces and one can be the start of another, so callers should compare
// whole names. Under a driver other than X11 the result is empty.
std::string windowSystemExtensions(Window* window) {
    if (!window) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    const char* ext = glXQueryExtensionsString(display, DefaultScreen(display));
    return ext ? ext : "";
}

bool hasSwapControl() {
    // SDL answers -1 for the interval when the driver offers no swap control.
    SDL_ClearError();
    int current = SDL_GL_GetSwapInterval();
    // Setting the interval just read tests for support without changing it. It needs a current
    // context; without one SDL refuses and the answer is false.
    if (SDL_GL_SetSwapInterval(current) != 0) return false;
    return true;
}

int swapInterval() { return SDL_GL_GetSwapInterval(); }

bool setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

// Calls add up: from 0, two hides give -2, and two shows are needed before the cursor returns at
// 0. Before initVideo only the count moves, and initVideo sets it back to 0.
void showCursor(bool show) {
    SdlState& s = sdlState();
    s.cursorCount += show ? 1 : -1;
    if (s.videoReady) SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void setCapture(Window* window) {
    // SDL's capture takes no window, so the argument only has to be non-null.
    if (window) SDL_CaptureMouse(SDL_TRUE);
}

void releaseCapture() { SDL_CaptureMouse(SDL_FALSE); }

bool readJoystick(unsigned index, JoystickState* state) {
    static bool ready = false;
    if (!ready) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        // Set only after success, so a failed start is tried again on the next call.
        ready = true;
    }
    SDL_JoystickUpdate();
    if (static_cast<int>(index) >= SDL_NumJoysticks()) return false;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(static_cast<int>(index));
    // Finds a joystick that is already open. Opening it on every poll would raise SDL's reference
    // count each time.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(id);
    if (!joy) joy = SDL_JoystickOpen(static_cast<int>(index));  // kept open for later reads
    if (!joy) return false;
    // Updates again so that a joystick opened just now has current values.
    SDL_JoystickUpdate();
    // Shifts SDL's -32768..32767 to 0..65535, so the centre is 32768. A missing axis reads as
    // centred, not as pushed to one end.
    auto axis = [joy](int a) -> uint32_t {
        if (a >= SDL_JoystickNumAxes(joy)) return 32768;
        return static_cast<uint32_t>(SDL_JoystickGetAxis(joy, a) + 32768);
    };
    state->x = axis(0);
    state->y = axis(1);
    state->buttons = 0;
    // Each button takes one bit, button 3 being 8; past 32 the shift of 1u would be undefined.
    int buttons = std::min(SDL_JoystickNumButtons(joy), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(joy, b)) state->buttons |= 1u << b;
    return true;
}

void messageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
    const char* mode = std::getenv("VORNIX_MESSAGEBOX");
    std::string utfText = codePageToUtf8(text), utfCaption = codePageToUtf8(caption);
    // Only the exact value "log" replaces the dialog, which would otherwise block until someone
    // dismisses it.
    if (mode && std::strcmp(mode, "log") == 0) {
        std::fprintf(stderr, "[%s] %s\n", utfCaption.c_str(), utfText.c_str());
        return;
    }
    Uint32 flags = icon == BoxIcon::ErrorIcon     ? SDL_MESSAGEBOX_ERROR
                   : icon == BoxIcon::WarningIcon ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    // If no dialog can be shown, the message still reaches stderr.
    if (SDL_ShowSimpleMessageBox(flags, utfCaption.c_str(), utfText.c_str(), nullptr) != 0)
        std::fprintf(stderr, "[%s] %s\n", utfCaption.c_str(), utfText.c_str());
}

}  // namespace vx::platform

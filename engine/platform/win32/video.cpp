// Windows, display modes and OpenGL contexts on Win32 and WGL.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/win32_state.h"

#include <mmsystem.h>

namespace vx::platform {

// Creates or adopts windows, gives each a pixel format, and runs OpenGL contexts, display modes
// and a few input and message-box calls on top of them. One shared Win32State ties the functions
// together: it holds the list of windows, the queued messages, the timers of adopted windows and
// two flags, for the registered class and for a changed display mode. initVideo has to come before
// createWindow, which needs the class; a context is then created on a window, made current and
// used for swapping. shutdownVideo takes effect only once destroyWindow has emptied the list.
LRESULT CALLBACK engineWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

constexpr wchar_t kWindowClass[] = L"VornixWindow";
// No sizing border and no maximize box, so the user can move or minimize the window but not drag
// it to another size.
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullscreenStyle = WS_POPUP;

// The list holds plain pointers; the record lives until destroyWindow takes it out and deletes it.
// The device context is kept for the same span, so the caller must not release it after this call
// succeeds.
Window* registerWindow(HWND hwnd, HDC dc, bool adopted) {
    auto* w = new Window;
    w->hwnd = hwnd;
    w->dc = dc;
    w->adopted = adopted;
    win32State().windows.push_back(w);
    return w;
}

// Chooses and sets the nearest pixel format to the wish; false when the
// device context takes none.
bool setPixelFormat(HDC dc, const PixelFormat& pf) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    // These fields are single bytes, so each wish must lie in 0 to 255. ChoosePixelFormat treats
    // them as hints: success does not mean that the format has exactly these depths.
    pfd.cColorBits = static_cast<BYTE>(pf.colorBits);
    pfd.cDepthBits = static_cast<BYTE>(pf.depthBits);
    pfd.cStencilBits = static_cast<BYTE>(pf.stencilBits);
    pfd.cAccumBits = static_cast<BYTE>(pf.accumBits);
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) return false;
    // A window whose format is already set (an adopted one the host drew
    // with OpenGL) keeps it: Windows allows setting it only once.
    if (GetPixelFormat(dc) == format) return true;
    return SetPixelFormat(dc, format, &pfd) != FALSE;
}

}  // namespace

// Built on first use, so it does not depend on the order in which static objects of other source
// files are set up.
Win32State& win32State() {
    static Win32State state;
    return state;
}

// Null also for a live window that is not in the list, such as a foreign one, or one of our own
// while CreateWindowExW is still sending its first messages, because registerWindow runs later.
Window* windowFromHwnd(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (Window* w : win32State().windows)
        if (w->hwnd == hwnd) return w;
    return nullptr;
}

// Finds the module by the address of this very function, so the answer is right whether the code
// sits in the program or in a DLL. The reference count is left unchanged, so there is nothing to
// free. The class is registered and unregistered under this same handle.
HINSTANCE engineModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&engineModule), &module);
    return module;
}

bool initVideo(std::string* error) {
    Win32State& s = win32State();
    if (s.videoReady) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_OWNDC gives each window of the class one private device context for life. That lets the
    // record hold the context for as long as the window exists, with its settings intact.
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = engineWindowProc;
    wc.hInstance = engineModule();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = kWindowClass;
    s.windowClass = RegisterClassExW(&wc);
    // A class that is already registered counts as success: windowClass is then 0, but
    // createWindow finds the class by name, not by this atom. That is why readiness has its own
    // flag.
    if (!s.windowClass && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        if (error) *error = "RegisterClassEx failed (" + std::to_string(GetLastError()) + ")";
        return false;
    }
    s.videoReady = true;
    return true;
}

void shutdownVideo() {
    Win32State& s = win32State();
    // Windows will not unregister a class that still has windows, so this does nothing until the
    // list is empty. Adopted windows count too, though they are not of this class.
    if (!s.videoReady || !s.windows.empty()) return;
    s.sent.clear();
    s.adoptedTimers.clear();
    UnregisterClassW(kWindowClass, engineModule());
    s.windowClass = 0;
    s.videoReady = false;
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    // The modes are numbered from 0 and the call fails past the last one, which ends the loop.
    // They are passed on in the system's order, unsorted and unfiltered.
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &dm); ++i)
        modes.push_back({static_cast<int>(dm.dmPelsWidth), static_cast<int>(dm.dmPelsHeight),
                         static_cast<int>(dm.dmBitsPerPel), static_cast<int>(dm.dmDisplayFrequency)});
    return modes;
}

DisplayMode desktopMode() {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm)) return {};
    return {static_cast<int>(dm.dmPelsWidth), static_cast<int>(dm.dmPelsHeight), static_cast<int>(dm.dmBitsPerPel),
            static_cast<int>(dm.dmDisplayFrequency)};
}

bool changeDisplayMode(const DisplayMode& mode) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmPelsWidth = static_cast<DWORD>(mode.width);
    dm.dmPelsHeight = static_cast<DWORD>(mode.height);
    dm.dmBitsPerPel = static_cast<DWORD>(mode.bitsPerPixel);
    dm.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // Frequency 0 means no preference: the field stays out of dmFields, so the system picks the
    // rate.
    if (mode.frequency != 0) {
        dm.dmDisplayFrequency = static_cast<DWORD>(mode.frequency);
        dm.dmFields |= DM_DISPLAYFREQUENCY;
    }
    // CDS_FULLSCREEN makes the change temporary, without storing it as the user's setting. The
    // flag is set only after success, so restoreDisplayMode leaves an untouched desktop alone.
    if (ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return false;
    win32State().displayModeChanged = true;
    return true;
}

void restoreDisplayMode() {
    Win32State& s = win32State();
    if (!s.displayModeChanged) return;
    // A null mode with no flags returns to the settings stored in the registry.
    ChangeDisplaySettingsA(nullptr, 0);
    s.displayModeChanged = false;
}

// Growing an empty rectangle leaves just the frame. If the borders take 3 pixels left, right and
// below and 26 above, the result is {-3, -26, 3, 3}, which gives 6 and 29.
FrameExtents windowFrameExtents() {
    RECT r{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0)) return {};
    return {r.right - r.left, r.bottom - r.top};
}

Window* createWindow(const WindowDesc& desc, WindowError* error) {
    const DWORD style = (desc.fullscreen ? kFullscreenStyle : kWindowedStyle) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const DWORD exStyle = desc.fullscreen ? WS_EX_APPWINDOW | WS_EX_TOPMOST : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    RECT r{0, 0, desc.clientWidth, desc.clientHeight};
    // Turns the wanted client size into the outer size that CreateWindowExW takes. With borders of
    // 3, 3 and 3 and 26 pixels above, 640 by 480 becomes {-3, -26, 643, 483}, so 646 by 509. A
    // full-screen popup has no frame and keeps its size.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const std::wstring caption = toWide(desc.caption);
    // The style lacks WS_VISIBLE, so the window stays hidden until showWindow.
    HWND hwnd = CreateWindowExW(exStyle, kWindowClass, caption.c_str(), style, desc.fullscreen ? 0 : desc.x,
                                desc.fullscreen ? 0 : desc.y, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                engineModule(), nullptr);
    if (!hwnd) {
        if (error) *error = WindowError::CreateFailed;
        return nullptr;
    }
    HDC dc = GetDC(hwnd);
    bool formatSet = dc && setPixelFormat(dc, desc.pixelFormat);
    // The nearest format: an accumulation buffer is a wish, not a need.
    if (dc && !formatSet && desc.pixelFormat.accumBits > 0) {
        PixelFormat noAccum = desc.pixelFormat;
        noAccum.accumBits = 0;
        formatSet = setPixelFormat(dc, noAccum);
    }
    if (!formatSet) {
        if (dc) ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        // The context is already released here; dc is only tested for null, to tell a missing
        // device context from a refused pixel format.
        if (error) *error = dc ? WindowError::PixelFormatFailed : WindowError::CreateFailed;
        return nullptr;
    }
    if (error) *error = WindowError::NoError;
    return registerWindow(hwnd, dc, false);
}

// The host keeps ownership of the window: showWindow and setWindowCaption ignore an adopted one,
// and destroyWindow only gives back its device context. IsWindow turns away null and stale handles
// first, as GetDC on null would return the whole screen's context.
Window* adoptWindow(void* nativeWindow, const PixelFormat& pixelFormat, WindowError* error) {
    HWND hwnd = static_cast<HWND>(nativeWindow);
    HDC dc = IsWindow(hwnd) ? GetDC(hwnd) : nullptr;
    if (!dc) {
        if (error) *error = WindowError::CreateFailed;
        return nullptr;
    }
    if (!setPixelFormat(dc, pixelFormat)) {
        ReleaseDC(hwnd, dc);
        if (error) *error = WindowError::PixelFormatFailed;
        return nullptr;
    }
    if (error) *error = WindowError::NoError;
    return registerWindow(hwnd, dc, true);
}

void destroyWindow(Window* window) {
    if (!window) return;
    Win32State& s = win32State();
    s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), window), s.windows.end());
    // Windows may reuse a handle value, so queued messages for this one must go, or they could
    // later seem to belong to a new window.
    s.sent.erase(std::remove_if(s.sent.begin(), s.sent.end(), [window](const Message& m) { return m.window == window->hwnd; }),
                 s.sent.end());
    auto& timers = s.adoptedTimers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first == window->hwnd) {
            // An adopted window outlives its record, so its timers would keep firing unless
            // stopped here. Erasing returns the next iterator, hence no increment in this branch.
            KillTimer(it->first, it->second);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    ReleaseDC(window->hwnd, window->dc);
    // The record has already left the list, so windowFromHwnd finds nothing for the messages that
    // DestroyWindow sends.
    if (!window->adopted) DestroyWindow(window->hwnd);  // its timers go with it
    delete window;
}

void showWindow(Window* window) {
    if (!window || window->adopted) return;
    ShowWindow(window->hwnd, SW_SHOW);
    SetForegroundWindow(window->hwnd);
    SetFocus(window->hwnd);
}

void setWindowCaption(Window* window, const std::string& caption) {
    if (!window || window->adopted) return;
    SetWindowTextW(window->hwnd, toWide(caption).c_str());
}

void* nativeHandle(const Window* window) { return window ? window->hwnd : nullptr; }

Window* windowFromNative(void* nativeWindow) { return windowFromHwnd(static_cast<HWND>(nativeWindow)); }

// Mixes two measures on purpose of use: the position is the outer corner on the screen, the size
// is the client area. These are the same measures that createWindow takes.
Rect windowRect(const Window* window) {
    Rect r;
    if (!window) return r;
    RECT outer, client;
    if (GetWindowRect(window->hwnd, &outer)) {
        r.x = outer.left;
        r.y = outer.top;
    }
    if (GetClientRect(window->hwnd, &client)) {
        r.width = client.right - client.left;
        r.height = client.bottom - client.top;
    }
    return r;
}

bool captureWindow(Window* window, int width, int height, std::vector<uint8_t>* bgra) {
    if (!window || width <= 0 || height <= 0 || !IsWindowVisible(window->hwnd)) return false;
    HDC memDc = CreateCompatibleDC(window->dc);
    if (!memDc) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;  // bottom-up rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memDc, bitmap);
        // Pixels outside the window read as black.
        std::memset(bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        ok = BitBlt(memDc, 0, 0, width, height, window->dc, 0, 0, SRCCOPY) != FALSE;
        // GDI may batch its drawing; the flush makes sure the copy has reached the bitmap before
        // its memory is read directly.
        GdiFlush();
        if (ok) {
            const auto* p = static_cast<const uint8_t*>(bits);
            bgra->assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memDc, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memDc);
    return ok;
}

GLContext* createContext(Window* window) {
    if (!window) return nullptr;
    HGLRC rc = wglCreateContext(window->dc);
    if (!rc) return nullptr;
    auto* ctx = new GLContext;
    ctx->rc = rc;
    return ctx;
}

// A null context detaches whatever is current on the calling thread, and the window is then
// ignored.
bool makeCurrent(Window* window, GLContext* context) {
    if (!context) return wglMakeCurrent(nullptr, nullptr) != FALSE;
    if (!window || !wglMakeCurrent(window->dc, context->rc)) return false;
    // Entry points beyond OpenGL 1.1 exist only once a context is current.
    loadGLEntryPoints();
    return true;
}

void deleteContext(GLContext* context) {
    if (!context) return;
    // Looks only at the calling thread, and a different current context stays current.
    if (wglGetCurrentContext() == context->rc) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context->rc);
    delete context;
}

void swapBuffers(Window* window) {
    if (window) SwapBuffers(window->dc);
}

namespace {
using GetExtensionsStringARB = const char*(WINAPI*)(HDC);
using GetExtensionsStringEXT = const char*(WINAPI*)();
using SwapIntervalEXT = BOOL(WINAPI*)(int);
using GetSwapIntervalEXT = int(WINAPI*)();

// The type is not checked against the name, so the two must match at each call. The result is null
// when the driver lacks the function or no context is current.
template <typename T>
T wglProc(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}
}  // namespace

std::string windowSystemExtensions(Window* window) {
    if (!window) return {};
    if (auto arb = wglProc<GetExtensionsStringARB>("wglGetExtensionsStringARB")) {
        const char* ext = arb(window->dc);
        if (ext) return ext;
    }
    if (auto ext = wglProc<GetExtensionsStringEXT>("wglGetExtensionsStringEXT")) {
        const char* s = ext();
        if (s) return s;
    }
    return {};
}

bool hasSwapControl() { return wglProc<SwapIntervalEXT>("wglSwapIntervalEXT") != nullptr; }

int swapInterval() {
    auto get = wglProc<GetSwapIntervalEXT>("wglGetSwapIntervalEXT");
    // -1 stands for no swap control; callers can tell it from 0, which means no waiting for the
    // vertical blank.
    return get ? get() : -1;
}

bool setSwapInterval(int interval) {
    auto set = wglProc<SwapIntervalEXT>("wglSwapIntervalEXT");
    return set && set(interval);
}

// Windows keeps a counter, not a switch: after two hides it takes two shows to bring the cursor
// back.
void showCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }

void setCapture(Window* window) {
    if (window) SetCapture(window->hwnd);
}

void releaseCapture() { ReleaseCapture(); }

bool readJoystick(unsigned index, JoystickState* state) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    // On failure the state is left as it was, so the caller must check the result before reading
    // it.
    if (joyGetPosEx(JOYSTICKID1 + index, &info) != JOYERR_NOERROR) return false;
    state->x = info.dwXpos;
    state->y = info.dwYpos;
    state->buttons = info.dwButtons;
    return true;
}

void messageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
    const char* mode = std::getenv("VORNIX_MESSAGEBOX");
    if (mode && std::strcmp(mode, "log") == 0) {
        std::fprintf(stderr, "[%s] %s\n", codePageToUtf8(caption).c_str(), codePageToUtf8(text).c_str());
        std::fflush(stderr);
        return;
    }
    UINT flags = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND;
    flags |= icon == BoxIcon::ErrorIcon     ? MB_ICONERROR
             : icon == BoxIcon::WarningIcon ? MB_ICONWARNING
             : icon == BoxIcon::InfoIcon    ? MB_ICONINFORMATION
                                            : 0;
    // The engine's code page need not be the system's: show the text as the engine means it.
    if (MessageBoxW(nullptr, toWide(text).c_str(), toWide(caption).c_str(), flags) == 0)
        std::fprintf(stderr, "[%s] %s\n", codePageToUtf8(caption).c_str(), codePageToUtf8(text).c_str());
}

}  // namespace vx::platform

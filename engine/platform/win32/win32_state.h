// State the Win32 backend's files share. Private to engine/platform/win32.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

struct Window {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    bool adopted = false;
};

// The device context of an engine window (null for none).
inline HDC windowDeviceContext(Window* window) { return window ? window->dc : nullptr; }

struct GLContext {
    HGLRC rc = nullptr;
};

struct Win32State {
    bool videoReady = false;
    ATOM windowClass = 0;
    std::vector<Window*> windows;
    // The engine's window procedure, for messages sent to its windows.
    WindowProcedure procedure = nullptr;
    // Ticks of the engine's timers on adopted windows wait here until the
    // engine's loop takes them.
    std::deque<Message> sent;
    // Window timers the engine set on adopted windows: their WM_TIMER goes to
    // the engine, not to the host's window procedure.
    std::vector<std::pair<HWND, uintptr_t>> adoptedTimers;
    bool displayModeChanged = false;
};

Win32State& win32State();
Window* windowFromHwnd(HWND hwnd);
// The module the engine's code lives in (the DLL, not the host's program).
HINSTANCE engineModule();
// The engine's code page as a Windows code-page number.
UINT engineCodePage();
// Text in the engine's code page to UTF-16, and back.
std::wstring toWide(const std::string& text);
// UTF-16 to any code page; characters it cannot hold are dropped.
std::string fromWideIn(const std::wstring& text, UINT codePage);
std::string fromWide(const std::wstring& text);
// Loads the OpenGL entry points beyond 1.1 for the current context.
void loadGLEntryPoints();

}  // namespace vx::platform

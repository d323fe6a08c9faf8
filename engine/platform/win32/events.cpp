// The message queue, the window procedure and window timers. On Windows the
// engine's message vocabulary is the system's own: messages pass through as
// they are, except typed characters, which arrive as UTF-16 and become bytes
// of the engine's code page.
#include <algorithm>

#include "platform/win32/win32_state.h"

namespace vx::platform {

namespace {

Message toMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Message{hwnd, static_cast<uint32_t>(msg), static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam)};
}

// A UTF-16 character as one byte of the engine's code page; false when the
// code page has no such character (it is then dropped, as the SDL backend does).
bool charToCodePage(WPARAM wParam, uintptr_t* byte) {
    const wchar_t wc = static_cast<wchar_t>(wParam);
    if (wc >= 0xD800 && wc <= 0xDFFF) return false;  // half of a character beyond the code page
    if (wc < 0x80) {
        *byte = wc;
        return true;
    }
    char out[4];
    BOOL usedDefault = FALSE;
    UINT cp = engineCodePage();
    // UTF-7 and UTF-8 refuse the default-character and best-fit flags; an
    // 8-bit page is what the engine speaks. No best fit: an e acute typed
    // where the code page has none is dropped, not turned into an e.
    const bool utf8 = cp == CP_UTF8;
    int n = WideCharToMultiByte(cp, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, &wc, 1, out, sizeof out, nullptr,
                                utf8 ? nullptr : &usedDefault);
    if (n != 1 || usedDefault) return false;
    *byte = static_cast<unsigned char>(out[0]);
    return true;
}

bool anyAdoptedWindow() {
    for (const Window* w : win32State().windows)
        if (w->adopted) return true;
    return false;
}

// The engine's timers on a host's window call back here from whichever loop
// dispatches them (the host's, in panel mode); the engine takes them from its
// queue of sent messages. Like WM_TIMER, a tick never queues up behind another.
void CALLBACK adoptedTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    Win32State& s = win32State();
    if (!windowFromHwnd(hwnd)) return;
    const Message m{hwnd, wm::TIMER, static_cast<uintptr_t>(id), 0};
    for (const Message& waiting : s.sent)
        if (waiting.window == m.window && waiting.message == m.message && waiting.wParam == m.wParam) return;
    s.sent.push_back(m);
}

}  // namespace

// The window procedure of the engine's own windows. Messages the system
// sends (rather than posts) arrive here, and every one goes to the engine's
// procedure at once, as posted ones do from its loop: plug-ins first, then
// the engine, whose result (DefWindowProc's for what it does not handle) is
// the send's. What the engine itself does about closing is its decision:
// WM_CLOSE does not destroy the window here. Before the engine knows the
// window (while it is being created) messages take the default handling.
LRESULT CALLBACK engineWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Win32State& s = win32State();
    if (!s.procedure || !windowFromHwnd(hwnd)) return msg == WM_ERASEBKGND ? 1 : DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_CHAR || msg == WM_SYSCHAR) {
        uintptr_t byte = 0;
        if (!charToCodePage(wParam, &byte)) return 0;  // a character the code page lacks is dropped
        wParam = byte;
    }
    return static_cast<LRESULT>(s.procedure(toMessage(hwnd, msg, wParam, lParam)));
}

void setWindowProcedure(WindowProcedure procedure) { win32State().procedure = procedure; }

bool peekMessage(Message* message) {
    Win32State& s = win32State();
    for (;;) {
        if (!s.sent.empty()) {
            *message = s.sent.front();
            s.sent.pop_front();
            return true;
        }
        // A host that owns the window owns the message queue too: its loop
        // dispatches, and the engine's timers reach the engine through
        // adoptedTimerProc. Taking messages here would steal the host's.
        if (anyAdoptedWindow()) return false;
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        if (msg.message == WM_QUIT || (msg.hwnd == nullptr && msg.message >= WM_USER)) {
            *message = toMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return true;
        }
        Window* w = windowFromHwnd(msg.hwnd);
        if (!w) {
            // Message boxes, the host's windows: theirs to handle.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            uintptr_t byte = 0;
            if (!charToCodePage(msg.wParam, &byte)) continue;
            msg.wParam = byte;
        }
        // Key presses make their WM_CHAR messages, which come next.
        TranslateMessage(&msg);
        *message = toMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return true;
    }
}

void postQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

void postMessage(const Message& message) {
    HWND hwnd = static_cast<HWND>(message.window);
    if (hwnd)
        PostMessageW(hwnd, message.message, message.wParam, message.lParam);
    else
        PostThreadMessageW(GetCurrentThreadId(), message.message, message.wParam, message.lParam);
}

void setTimer(Window* window, uintptr_t id, uint32_t intervalMs) {
    if (!window) return;
    SetTimer(window->hwnd, id, intervalMs, window->adopted ? adoptedTimerProc : nullptr);
    if (window->adopted) {
        auto& timers = win32State().adoptedTimers;
        auto key = std::make_pair(window->hwnd, id);
        if (std::find(timers.begin(), timers.end(), key) == timers.end()) timers.push_back(key);
    }
}

void killTimer(Window* window, uintptr_t id) {
    if (!window) return;
    KillTimer(window->hwnd, id);
    auto& timers = win32State().adoptedTimers;
    timers.erase(std::remove(timers.begin(), timers.end(), std::make_pair(window->hwnd, id)), timers.end());
}

intptr_t defaultWindowProc(const Message& message) {
    HWND hwnd = static_cast<HWND>(message.window);
    if (!hwnd) return 0;
    if (message.message == WM_ERASEBKGND && windowFromHwnd(hwnd)) return 1;  // OpenGL paints every pixel
    return DefWindowProcW(hwnd, message.message, message.wParam, message.lParam);
}

}  // namespace vx::platform

// Small Xlib helpers for host tests: window geometry as the X server sees
// it, real input events through XTest, and host-owned windows for panel mode.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>

namespace vx::host {

inline Display* xDisplay() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

inline Window xWindow(void* handle) { return static_cast<Window>(reinterpret_cast<uintptr_t>(handle)); }

struct Geometry { int x = 0, y = 0, width = 0, height = 0; };

// Client area in root coordinates.
inline Geometry windowGeometry(void* handle) {
    Display* d = xDisplay();
    Geometry g;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, xWindow(handle), &a)) return g;
    Window child;
    XTranslateCoordinates(d, xWindow(handle), DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

inline void fakeKey(KeySym sym, bool down) {
    Display* d = xDisplay();
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
    // Synced, not flushed: the server has made the event before the test goes
    // on, so the engine's next look at its queue can find it.
    XSync(d, False);
}

inline void fakeTap(KeySym sym) {
    fakeKey(sym, true);
    fakeKey(sym, false);
}

// Types a character the keyboard map lacks by lending it a spare keycode.
inline void fakeTypeKeysym(KeySym sym) {
    Display* d = xDisplay();
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    if (!spare) return;
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, spare, 2, syms, 1);
    XSync(d, False);
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare), True, CurrentTime);
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare), False, CurrentTime);
    XSync(d, False);
}

inline void fakeMotion(void* handle, int x, int y) {
    Geometry g = windowGeometry(handle);
    XTestFakeMotionEvent(xDisplay(), DefaultScreen(xDisplay()), g.x + x, g.y + y, CurrentTime);
    XSync(xDisplay(), False);
}

// Button 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down.
inline void fakeButton(unsigned button, bool down) {
    XTestFakeButtonEvent(xDisplay(), button, down ? True : False, CurrentTime);
    XSync(xDisplay(), False);
}

inline void focus(Window w) {
    XSetInputFocus(xDisplay(), w, RevertToParent, CurrentTime);
    XFlush(xDisplay());
}

// A mapped top-level window of the host's own, on the default visual.
inline Window makeHostWindow(int x, int y, int width, int height) {
    Display* d = xDisplay();
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != MapNotify);
    return w;
}

// RGB of one pixel of a window as the X server holds it.
inline uint32_t windowPixel(Window w, int x, int y) {
    XImage* img = XGetImage(xDisplay(), w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFFu;
    uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(img);
    return p;
}

// Asks the engine's window to close, as a window manager's close button does.
inline void requestClose(void* handle) {
    Display* d = xDisplay();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xWindow(handle);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, xWindow(handle), False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace vx::host

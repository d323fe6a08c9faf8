/*
 * A host that owns its window: it makes an X11 window with Xlib, lets the
 * engine render into it (panel mode) and keeps its own event loop, passing
 * its input to the engine as window messages and asking for each frame.
 *
 * The arrow keys move the orange square; Escape or closing the window ends
 * the run.
 *
 * Build: cc panel_x11.c $(pkg-config --cflags --libs vornix x11)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <vornix.h>

#include <stdio.h>
#include <time.h>

enum { Width = 320, Height = 240 };

/* The engine takes window messages in the Windows vocabulary; a host
 * defines the few numbers it sends. */
enum {
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205
};
enum { VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_RIGHT = 0x27 };

static int Steps, Frames;
static int SquareX = 20;

/* Every process step (20 ms of game time): the game logic. */
static void Process(void) {
    ++Steps;
    if (IsKeyPressed(VK_LEFT) && SquareX > 0) SquareX -= 2;
    if (IsKeyPressed(VK_RIGHT) && SquareX < Width - 40) SquareX += 2;
}

/* Every frame the host asks for. */
static void Draw(void) {
    ++Frames;
    Begin2D();
    DrawRectangle2D(0, 0, Width, Height, 0x603010, 255, /*Fill*/ 1);          /* dark blue */
    DrawRectangle2D(Width / 2 - 30, Height / 2 - 30, 60, 60, 0xFFFFFF, 255, 1); /* white */
    DrawRectangle2D(SquareX, 20, 40, 40, 0x00C0FF, 255, 1);                    /* orange */
    End2D();
}

/* Once, before shutdown, while everything still exists. */
static void Quit(void) { PrintScreen(""); }

/* An X key as a virtual-key code: letters, digits and a few named keys. */
static uintptr_t virtualKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return 'A' + (sym - XK_a);
    if (sym >= XK_0 && sym <= XK_9) return '0' + (sym - XK_0);
    switch (sym) {
        case XK_Escape: return VK_ESCAPE;
        case XK_space: return VK_SPACE;
        case XK_Left: return VK_LEFT;
        case XK_Right: return VK_RIGHT;
        default: return 0;
    }
}

/* Mouse position in lParam: x in the low word, y in the high word. */
static intptr_t pointLParam(int x, int y) { return (intptr_t)(((uint32_t)y & 0xFFFF) << 16 | ((uint32_t)x & 0xFFFF)); }

/* Hands one X event to the engine; false when the host should stop. */
static int forward(XEvent* ev, void* panel, Atom deleteWindow) {
    TVxMessage msg = {panel, 0, 0, 0};
    switch (ev->type) {
        case KeyPress:
        case KeyRelease:
            msg.Message = ev->type == KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg.WParam = virtualKey(XLookupKeysym(&ev->xkey, 0));
            if (!msg.WParam) return 1;
            EngineProcessMessages(&msg);
            return !(ev->type == KeyPress && msg.WParam == VK_ESCAPE);
        case ButtonPress:
        case ButtonRelease:
            if (ev->xbutton.button != Button1 && ev->xbutton.button != Button3) return 1;
            if (ev->xbutton.button == Button1)
                msg.Message = ev->type == ButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else
                msg.Message = ev->type == ButtonPress ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            msg.LParam = pointLParam(ev->xbutton.x, ev->xbutton.y);
            EngineProcessMessages(&msg);
            return 1;
        case MotionNotify:
            msg.Message = WM_MOUSEMOVE;
            msg.LParam = pointLParam(ev->xmotion.x, ev->xmotion.y);
            EngineProcessMessages(&msg);
            return 1;
        case ConfigureNotify:
            /* The engine does not watch the host's window: a new size is the host's to pass on. */
            UpdateRenderRect(ev->xconfigure.width, ev->xconfigure.height);
            return 1;
        case ClientMessage:
            return (Atom)ev->xclient.data.l[0] != deleteWindow;
        default:
            return 1;
    }
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "panel_x11: no X display\n");
        return 1;
    }

    /* The host's own window, mapped before the engine takes it. */
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, Width, Height, 0, 0, 0);
    XStoreName(display, window, "Vornix in a host's window");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                      ButtonReleaseMask | PointerMotionMask);
    XMapWindow(display, window);
    XEvent ev;
    do XNextEvent(display, &ev);
    while (ev.type != MapNotify);

    SetEngineInitParametrs(Width, Height, 32, 0, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
    PleaseNoLogo();
    RegProcedure(VX_CALLBACK_PROCESS, Process);
    RegProcedure(VX_CALLBACK_DRAW, Draw);
    RegProcedure(VX_CALLBACK_QUIT, Quit);
    void* panel = (void*)(uintptr_t)window; /* the X11 window id is the panel's handle */
    if (!StartEngine_DrawToPanel(panel)) {  /* the engine has shown and logged why */
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        return 1;
    }
    printf("the engine draws into window 0x%lx\n", (unsigned long)window);
    fflush(stdout);

    /* The host's loop: its events, then the engine's due timers (which run
     * the process steps), then a frame, about 100 times a second. */
    int running = 1;
    while (running) {
        while (running && XPending(display)) {
            XNextEvent(display, &ev);
            running = forward(&ev, panel, deleteWindow);
        }
        EngineProcessMessages(NULL);
        EngineMainDraw();
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }

    /* The frame is in the host's own window: read its centre back from the X server. */
    XImage* image = XGetImage(display, window, Width / 2, Height / 2, 1, 1, AllPlanes, ZPixmap);
    if (image) {
        const unsigned long p = XGetPixel(image, 0, 0);
        printf("centre of the window: %02lx%02lx%02lx\n", (p & image->red_mask) >> 16, (p & image->green_mask) >> 8,
               p & image->blue_mask);
        XDestroyImage(image);
    }
    printf("%d process steps, %d frames, square at x %d\n", Steps, Frames, SquareX);

    QuitEngine(); /* in panel mode: the quit callback and the whole shutdown, now */
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

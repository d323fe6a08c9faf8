/*
 * A host for Windows that owns the window: it makes its own window and
 * message loop, hands the window to StartEngine_DrawToPanel, and drives the
 * engine from its loop (EngineProcessMessages with NULL for the engine's
 * timers, EngineMainDraw for frames), as a form-based simulator does. Checks
 * that the engine's process timer reaches it through the host's loop, that
 * the host's own posted messages stay the host's, and that frames draw into
 * the host's window. Exit status 0 when every check held.
 * Usage: panel_host.exe PATH\vornix.dll
 */
#include "test_host.h"
#include <GL/gl.h>

typedef void(__stdcall *Proc)(void);

static void(__stdcall *SetEngineInitParametrs)(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t);
static void(__stdcall *PleaseNoLogo)(void);
static void(__stdcall *RegProcedure)(uint16_t, Proc);
static uint8_t(__stdcall *StartEngine_DrawToPanel)(void*);
static void(__stdcall *EngineProcessMessages)(const void*);
static void(__stdcall *EngineMainDraw)(void);
static void(__stdcall *QuitEngine)(void);

enum { kWidth = 200, kHeight = 150, kHostMessage = WM_APP + 7 };

static int g_processes, g_draws, g_quits, g_hostMessages;
static unsigned char g_pixel[4];

static void __stdcall onProcess(void) { ++g_processes; }
static void __stdcall onQuit(void) { ++g_quits; }
static void __stdcall onDraw(void) {
    ++g_draws;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, g_pixel);
}

static LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kHostMessage) {
        ++g_hostMessages;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    startWatchdog(60000);
    HMODULE lib = loadEngine(argv[1]);
    if (!lib) return 2;
    BIND(SetEngineInitParametrs);
    BIND(PleaseNoLogo);
    BIND(RegProcedure);
    BIND(StartEngine_DrawToPanel);
    BIND(EngineProcessMessages);
    BIND(EngineMainDraw);
    BIND(QuitEngine);

    WNDCLASSA wc = {0};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "PanelHost";
    RegisterClassA(&wc);
    HWND panel = CreateWindowA("PanelHost", "Panel host", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, NULL, NULL,
                               wc.hInstance, NULL);
    check(panel != NULL, "the host made its window");

    SetEngineInitParametrs(kWidth, kHeight, 32, 0, 0, 0, 0, 1);
    PleaseNoLogo();
    RegProcedure(1, onProcess);
    RegProcedure(0, onDraw);
    RegProcedure(3, onQuit);
    check(StartEngine_DrawToPanel(panel) == 1, "StartEngine_DrawToPanel took the host's window");

    /* The host's loop: its own messages, then the engine's timers and a frame. */
    int posted = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 20000 && (g_processes < 10 || g_draws < 5 || g_hostMessages < 3)) {
        if (posted < 3) {
            PostMessageA(panel, kHostMessage, 0, 0);
            ++posted;
        }
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        EngineProcessMessages(NULL);
        EngineMainDraw();
        Sleep(5);
    }
    printf("  processes %d, frames %d, host messages %d\n", g_processes, g_draws, g_hostMessages);
    check(g_processes >= 10, "the engine's process timer ran through the host's loop");
    check(g_draws >= 5, "EngineMainDraw drew frames");
    check(g_hostMessages == 3, "the host's own messages reached the host's window procedure");
    check(g_pixel[0] < 8 && g_pixel[1] > 247 && g_pixel[2] < 8, "frames draw into the host's window");
    QuitEngine();
    check(g_quits == 1, "QuitEngine in panel mode shut down at once");
    check(IsWindow(panel), "the host's window outlives the engine");
    DestroyWindow(panel);
    FreeLibrary(lib);
    return summary();
}

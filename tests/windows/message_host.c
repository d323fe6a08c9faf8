/*
 * Every message that reaches the engine's window, sent as well as posted,
 * goes to the plug-ins' "OnMessage" first and then to the engine's window
 * procedure, whose result is the send's. The host loads
 * message_plugin.dll, which records what it is handed, sends and posts
 * messages to the engine's window from its process callback and checks
 * what the plug-in saw, the send's results and the key state.
 *
 * Usage (in a working directory that holds message_plugin.dll):
 *   message_host.exe PATH\vornix.dll
 */
#include "test_host.h"

typedef void(__stdcall *Proc)(void);
typedef int(__stdcall *CountSeenProc)(uint32_t, uintptr_t, intptr_t);
typedef int(__stdcall *InitSeenProc)(void**, void**, int32_t*);

static void(__stdcall *SetEngineInitParametrs)(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t);
static void(__stdcall *PleaseNoLogo)(void);
static void(__stdcall *RegProcedure)(uint16_t, Proc);
static int32_t(__stdcall *StartEngine)(void);
static void(__stdcall *QuitEngine)(void);
static void*(__stdcall *GetWindowHandle)(void);
static uint8_t(__stdcall *IsKeyPressed)(int32_t);
static const char*(__stdcall *LoadPlugin)(const char*, void*);
static void*(__stdcall *GetPluginHandle)(const char*);

static int g_processes;
static CountSeenProc CountSeen;

enum { kPosted = WM_USER + 8, kSent = WM_USER + 7 };

static void __stdcall onProcess(void) {
    HWND window = (HWND)GetWindowHandle();
    ++g_processes;
    if (g_processes == 3) {
        /* Sent messages of kinds the engine leaves to the default handling
         * (the system itself sent a WM_ACTIVATE when the window showed). */
        const int activations = CountSeen(WM_ACTIVATE, WA_ACTIVE, 0);
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(640, 480));
        SendMessageW(window, WM_SYSCOMMAND, 0xF1F0, 0); /* no such command: nothing happens */
        SendMessageW(window, kSent, 1234, 5678);
        check(CountSeen(WM_ACTIVATE, WA_ACTIVE, 0) == activations + 1, "a sent WM_ACTIVATE reached the plug-in once");
        check(CountSeen(WM_DISPLAYCHANGE, 32, MAKELPARAM(640, 480)) == 1, "a sent WM_DISPLAYCHANGE reached the plug-in");
        check(CountSeen(WM_SYSCOMMAND, 0xF1F0, 0) == 1, "a sent WM_SYSCOMMAND reached the plug-in");
        check(CountSeen(kSent, 1234, 5678) == 1, "a sent WM_USER message reached the plug-in");

        /* The send's result is the engine's procedure's: DefWindowProc's here. */
        RECT client;
        GetClientRect(window, &client);
        POINT middle = {client.right / 2, client.bottom / 2};
        ClientToScreen(window, &middle);
        const LPARAM at = MAKELPARAM(middle.x, middle.y);
        check(SendMessageW(window, WM_NCHITTEST, 0, at) == HTCLIENT, "WM_NCHITTEST answers HTCLIENT in the client area");
        check(CountSeen(WM_NCHITTEST, 0, at) == 1, "the sent WM_NCHITTEST reached the plug-in");

        /* A sent key message reaches the engine's own handling too. */
        check(!IsKeyPressed('Q'), "Q is up before");
        SendMessageW(window, WM_KEYDOWN, 'Q', 1);
        check(IsKeyPressed('Q') == 1, "a sent WM_KEYDOWN shows in IsKeyPressed at once");
        check(CountSeen(WM_KEYDOWN, 'Q', 1) == 1, "the sent WM_KEYDOWN reached the plug-in");
        SendMessageW(window, WM_KEYUP, 'Q', 1);
        check(!IsKeyPressed('Q'), "a sent WM_KEYUP releases it");

        PostMessageW(window, kPosted, 1, 2);
    }
    if (g_processes == 8) {
        check(CountSeen(kPosted, 1, 2) == 1, "a posted message reached the plug-in once");
        QuitEngine();
    }
    if (g_processes > 1500) {
        check(0, "the session ended in time");
        QuitEngine();
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: message_host DLL\n");
        return 2;
    }
    startWatchdog(120000);
    HMODULE lib = loadEngine(argv[1]);
    if (!lib) return 2;
    BIND(SetEngineInitParametrs);
    BIND(PleaseNoLogo);
    BIND(RegProcedure);
    BIND(StartEngine);
    BIND(QuitEngine);
    BIND(GetWindowHandle);
    BIND(IsKeyPressed);
    BIND(LoadPlugin);
    BIND(GetPluginHandle);

    static int param;
    const char* name = LoadPlugin("message_plugin.dll", &param);
    check(name && strcmp(name, "message_plugin") == 0, "the plug-in loaded");
    HMODULE plugin = (HMODULE)GetPluginHandle("message_plugin");
    FARPROC count = plugin ? GetProcAddress(plugin, "CountSeen") : NULL;
    FARPROC initSeen = plugin ? GetProcAddress(plugin, "InitSeen") : NULL;
    memcpy(&CountSeen, &count, sizeof count);
    InitSeenProc InitSeen;
    memcpy(&InitSeen, &initSeen, sizeof initSeen);
    if (!CountSeen || !InitSeen) {
        printf("FAIL: the plug-in has no CountSeen or InitSeen\n");
        return 2;
    }
    void* seenParam = NULL;
    void* seenWindow = &param;
    int32_t seenInterval = 0;
    check(InitSeen(&seenParam, &seenWindow, &seenInterval) == 1, "the plug-in's Init ran once at LoadPlugin");
    check(seenParam == &param, "Init was handed the host's Param");
    check(seenWindow == NULL, "Init was handed no window before start-up");
    printf("  Init's process interval %d\n", (int)seenInterval);
    check(seenInterval == 20, "Init was handed the default process interval of 20 ms");
    SetEngineInitParametrs(200, 150, 32, 0, 0, 0, 0, 1);
    PleaseNoLogo();
    RegProcedure(1, onProcess);
    StartEngine();
    check(g_processes >= 8, "the session ran its steps");
    return summary();
}

/*
 * A plug-in that records what the engine hands it, for
 * tests/windows/message_host.c: the arguments of its "Init", which InitSeen
 * gives back, and every message its "OnMessage" is handed; the host asks
 * CountSeen how often a message (with a wParam) arrived.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdint.h>

typedef struct {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
} Seen;

static Seen g_seen[8192];
static int g_count;

static int g_inits;
static void* g_param;
static void* g_window;
static int32_t g_interval;

/* On 32-bit Windows a caller of the wrong convention leaves the stack three
 * arguments off here, which the host's checks after it see. */
__declspec(dllexport) void __stdcall Init(void* param, void* window, int32_t processInterval) {
    ++g_inits;
    g_param = param;
    g_window = window;
    g_interval = processInterval;
}

/* How many times "Init" ran, and its arguments of the last time. */
__declspec(dllexport) int __stdcall InitSeen(void** param, void** window, int32_t* processInterval) {
    *param = g_param;
    *window = g_window;
    *processInterval = g_interval;
    return g_inits;
}

/* The record is the head of the system's MSG: window, message, wParam, lParam. */
__declspec(dllexport) void __stdcall OnMessage(const MSG* m) {
    if (g_count < (int)(sizeof g_seen / sizeof g_seen[0])) {
        g_seen[g_count].message = m->message;
        g_seen[g_count].wParam = m->wParam;
        g_seen[g_count].lParam = m->lParam;
        ++g_count;
    }
}

/* How many times the message arrived with this wParam and lParam. */
__declspec(dllexport) int __stdcall CountSeen(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    int n = 0;
    for (int i = 0; i < g_count; ++i)
        n += g_seen[i].message == message && g_seen[i].wParam == wParam && g_seen[i].lParam == lParam;
    return n;
}

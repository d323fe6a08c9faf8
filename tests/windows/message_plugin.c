/*
 * A plug-in that records every message its "OnMessage" is handed, for
 * tests/windows/message_host.c: the host asks CountSeen how often a message
 * (with a wParam) arrived.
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

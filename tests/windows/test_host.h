/*
 * What the Windows test hosts share: loading vornix.dll and binding its
 * exports by name, as the simulator does; a check that prints and counts;
 * and a watchdog, since a stray modal box would wait forever under Xvfb.
 */
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int g_failures;

static inline void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    fflush(stdout);
    if (!ok) ++g_failures;
}

/* The last line of a run, and its exit status. */
static inline int summary(void) {
    printf("%s: %d failure(s)\n", g_failures ? "FAIL" : "PASS", g_failures);
    return g_failures ? 1 : 0;
}

static inline DWORD WINAPI watchdogThread(LPVOID milliseconds) {
    Sleep((DWORD)(uintptr_t)milliseconds);
    printf("FAIL: the session did not end within its time\n");
    fflush(stdout);
    ExitProcess(3);
    return 0;
}

/* Ends the process with status 3 once the run has taken `milliseconds`. */
static inline void startWatchdog(DWORD milliseconds) {
    CreateThread(NULL, 0, watchdogThread, (LPVOID)(uintptr_t)milliseconds, 0, NULL);
}

static inline HMODULE loadEngine(const char* path) {
    HMODULE lib = LoadLibraryA(path);
    if (!lib) printf("FAIL: LoadLibraryA(%s) failed with error %lu\n", path, (unsigned long)GetLastError());
    return lib;
}

/* Binds the export `name` of `lib` to the pointer variable of that name; returns 2 from the caller without it. */
#define BIND(name)                                                  \
    do {                                                            \
        FARPROC proc_ = GetProcAddress(lib, #name);                 \
        memcpy(&name, &proc_, sizeof proc_);                        \
        if (!name) {                                                \
            printf("FAIL: vornix.dll does not export %s\n", #name); \
            return 2;                                               \
        }                                                           \
    } while (0)

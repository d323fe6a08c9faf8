/*
 * A host for Windows, as the simulator is: it loads vornix.dll with
 * LoadLibraryA, binds every export it uses by name with GetProcAddress into
 * stdcall pointers, and runs one whole session: start-up with a settings
 * file, the init, process, draw and quit callbacks, a host timer, a key
 * press through the window's message queue, a texture from a package drawn
 * and read back, a screenshot, quit and shutdown. It then checks the log and
 * the files the session left. Exit status 0 when every check held.
 *
 * Usage (in an empty working directory that holds the package):
 *   session_host.exe PATH\vornix.dll PACKAGE ENTRY
 * The entry is a 16x8 image, its left half pure red and its right half pure blue.
 *   session_host.exe PATH\vornix.dll --missing-glu
 * expects start-up to fail on the GLU library VORNIX_GLU_LIBRARY names (which
 * does not exist): StartEngine gives 0, no callback runs, the log says why.
 */
#include "test_host.h"
#include <GL/gl.h>

#include <stdlib.h>

typedef void(__stdcall *Proc)(void);

typedef struct {
    uint32_t Texture;
    int32_t Width, Height;
    uint8_t Detail, Kind, Reserved[2];
} TextureInfo;

static void(__stdcall *SetEngineInitParametrs)(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t);
static void(__stdcall *SetEngineInifileName)(const char*);
static void(__stdcall *ApplicationName)(const char*);
static void(__stdcall *PleaseNoLogo)(void);
static void(__stdcall *RegProcedure)(uint16_t, Proc);
static int32_t(__stdcall *StartEngine)(void);
static void(__stdcall *QuitEngine)(void);
static void*(__stdcall *GetWindowHandle)(void);
static int32_t(__stdcall *AddTimer)(Proc, int32_t);
static uint8_t(__stdcall *IsKeyPressed)(int32_t);
static uint32_t(__stdcall *LoadTextureFromPackage)(const char*, const char*, uint8_t, int32_t);
static void(__stdcall *GetTextureInfo)(TextureInfo*, uint32_t);
static void(__stdcall *Begin2D)(void);
static void(__stdcall *End2D)(void);
static void(__stdcall *DrawTexture2D_Simple)(uint32_t, int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t);
static int32_t(__stdcall *PrintScreen)(const char*);
static void(__stdcall *EngineVersion)(char*);
static void(__stdcall *StartKeyboardTextInput)(void);
static const char*(__stdcall *GetKeyboardText)(void);

enum { kWidth = 320, kHeight = 240, kKey = 'K' };

static const char* g_package;
static const char* g_entry;

static struct {
    int inits, processes, draws, quits, timerCalls;
    uint32_t texture;
    TextureInfo info;
    HWND window;
    int keyPosted, keySeenDown;
    char typed[64]; /* the typed text, as the engine gave it */
    unsigned char left[4], right[4]; /* pixels read back from the last frame */
    int screenshot;
    int timedOut;
} g;

static int closeTo(int a, int b) { return abs(a - b) <= 8; }

static void __stdcall onInit(void) {
    ++g.inits;
    g.window = (HWND)GetWindowHandle();
    g.texture = LoadTextureFromPackage(g_package, g_entry, 0, -1);
    if (g.texture) GetTextureInfo(&g.info, g.texture);
}

static void __stdcall onTimer(void) { ++g.timerCalls; }

static void __stdcall onProcess(void) {
    ++g.processes;
    if (g.processes == 1) AddTimer(onTimer, 40);
    /* Typed characters arrive as UTF-16 and reach the engine in its code page:
     * in Windows-1251 Cyrillic Zhe is 0xC6, in 1252 e acute is 0xE9; a
     * character the code page lacks is dropped. */
    if (g.processes == 2 && g.window) {
        StartKeyboardTextInput();
        PostMessageW(g.window, WM_CHAR, 0x0416, 1);
        PostMessageW(g.window, WM_CHAR, 0x4E2D, 1);
        PostMessageW(g.window, WM_CHAR, 0x00E9, 1);
        PostMessageW(g.window, WM_CHAR, 'a', 1);
    }
    if (g.processes > 2) {
        strncpy(g.typed, GetKeyboardText(), sizeof g.typed - 1);
        g.typed[sizeof g.typed - 1] = 0;
    }
    /* A key press through the real message queue, as the system delivers it. */
    if (g.processes == 3 && g.window) {
        PostMessageA(g.window, WM_KEYDOWN, kKey, 1);
        g.keyPosted = 1;
    }
    if (g.keyPosted && IsKeyPressed(kKey)) g.keySeenDown = 1;
    if (g.draws >= 10 && g.timerCalls >= 3 && g.keySeenDown && g.screenshot < 0) {
        g.screenshot = PrintScreen("");
        QuitEngine();
    }
    if (g.processes > 1500) { /* 30 s of game time: something never happened */
        g.timedOut = 1;
        QuitEngine();
    }
}

static void __stdcall onDraw(void) {
    ++g.draws;
    Begin2D();
    DrawTexture2D_Simple(g.texture, 0, 0, kWidth, kHeight, 0, 0);
    End2D();
    glReadPixels(kWidth / 4, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, g.left);
    glReadPixels(kWidth * 3 / 4, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, g.right);
}

static void __stdcall onQuit(void) { ++g.quits; }

static char* readWhole(const char* name, long* size) {
    FILE* f = fopen(name, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* data = malloc((size_t)n + 1);
    if (data && fread(data, 1, (size_t)n, f) != (size_t)n) {
        free(data);
        data = NULL;
    }
    fclose(f);
    if (data) data[n] = 0;
    *size = n;
    return data;
}

static uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t le16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

/* The screenshot: a 32-bit bottom-up BMP of the client area. */
static void checkScreenshot(const char* name) {
    long size = 0;
    unsigned char* bmp = (unsigned char*)readWhole(name, &size);
    check(bmp != NULL, "the screenshot file exists");
    if (!bmp) return;
    int headerOk = size > 54 && bmp[0] == 'B' && bmp[1] == 'M';
    check(headerOk, "the screenshot is a BMP");
    if (headerOk) {
        uint32_t offset = le32(bmp + 10);
        int32_t w = (int32_t)le32(bmp + 18), h = (int32_t)le32(bmp + 22);
        uint16_t bits = le16(bmp + 28);
        check(w == kWidth && h == kHeight && bits == 32, "the screenshot is 320x240 at 32 bits");
        if (w == kWidth && h == kHeight && bits == 32 && offset + (uint32_t)(w * h * 4) <= (uint32_t)size) {
            const unsigned char* l = bmp + offset + ((kHeight / 2) * w + kWidth / 4) * 4;
            const unsigned char* r = bmp + offset + ((kHeight / 2) * w + kWidth * 3 / 4) * 4;
            printf("  screenshot left BGR %d,%d,%d right BGR %d,%d,%d\n", l[0], l[1], l[2], r[0], r[1], r[2]);
            check(closeTo(l[2], 255) && closeTo(l[1], 0) && closeTo(l[0], 0), "the screenshot shows red on the left");
            check(closeTo(r[2], 0) && closeTo(r[1], 0) && closeTo(r[0], 255), "the screenshot shows blue on the right");
        }
    }
    free(bmp);
}

static int missingGlu(HMODULE lib) {
    BIND(SetEngineInitParametrs);
    BIND(RegProcedure);
    BIND(StartEngine);
    SetEngineInitParametrs(kWidth, kHeight, 32, 0, 0, 0, 0, 1);
    RegProcedure(2, onInit);
    RegProcedure(3, onQuit);
    check(StartEngine() == 0, "StartEngine gives 0 when GLU cannot be loaded");
    check(g.inits == 0, "the init callback did not run");
    long size = 0;
    char* log = readWhole("Vornix_Log.txt", &size);
    check(log != NULL && strstr(log, "Unable to load the library \"glu-not-here.dll\"!") != NULL,
          "the log names the library that failed");
    free(log);
    return summary();
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[2], "--missing-glu") == 0) {
        HMODULE lib = loadEngine(argv[1]);
        if (!lib) return 2;
        return missingGlu(lib);
    }
    if (argc != 4) {
        fprintf(stderr, "usage: session_host DLL PACKAGE ENTRY\n");
        return 2;
    }
    g_package = argv[2];
    g_entry = argv[3];
    g.screenshot = -1;
    startWatchdog(120000);

    HMODULE lib = loadEngine(argv[1]);
    if (!lib) return 2;
    BIND(SetEngineInitParametrs);
    BIND(SetEngineInifileName);
    BIND(ApplicationName);
    BIND(PleaseNoLogo);
    BIND(RegProcedure);
    BIND(StartEngine);
    BIND(QuitEngine);
    BIND(GetWindowHandle);
    BIND(AddTimer);
    BIND(IsKeyPressed);
    BIND(LoadTextureFromPackage);
    BIND(GetTextureInfo);
    BIND(Begin2D);
    BIND(End2D);
    BIND(DrawTexture2D_Simple);
    BIND(PrintScreen);
    BIND(EngineVersion);
    BIND(StartKeyboardTextInput);
    BIND(GetKeyboardText);
    /* A 32-bit host binds the same names: no "_Name@N" decoration. */
    check(GetProcAddress(lib, "_StartEngine@0") == NULL, "exports carry no stdcall decoration");

    char version[256] = {0};
    EngineVersion(version);
    check(version[0] > 0, "EngineVersion writes a length-prefixed string");

    SetEngineInitParametrs(kWidth, kHeight, 32, 0, 0, 0, 1, 1);
    SetEngineInifileName("Session.ini");
    ApplicationName("Session host");
    PleaseNoLogo();
    RegProcedure(2, onInit);
    RegProcedure(1, onProcess);
    RegProcedure(0, onDraw);
    RegProcedure(3, onQuit);
    StartEngine();

    check(g.inits == 1, "the init callback ran once");
    check(g.quits == 1, "the quit callback ran once");
    check(!g.timedOut, "the session reached its end before the time limit");
    check(g.processes > 0 && g.draws >= 10, "process steps ran and frames were drawn");
    printf("  processes %d, frames %d, timer calls %d\n", g.processes, g.draws, g.timerCalls);
    check(g.timerCalls >= 3, "the host timer ran");
    check(g.window != NULL, "GetWindowHandle gave the window in init");
    check(g.keySeenDown, "a WM_KEYDOWN from the queue shows in IsKeyPressed");
    printf("  typed:");
    for (const char* t = g.typed; *t; ++t) printf(" %02X", (unsigned char)*t);
    printf("\n");
    /* The 'k' is the character TranslateMessage makes of the WM_KEYDOWN posted
     * one step later, as the system does for a real key press. Without
     * VORNIX_CODEPAGE the engine speaks the system's ANSI code page. */
    const char* named = getenv("VORNIX_CODEPAGE");
    if (named && *named) {
        check(strcmp(named, "1251") == 0, "the run names code page 1251");
        check(strcmp(g.typed, "\xC6" "ak") == 0,
              "typed UTF-16 characters arrive in the code page VORNIX_CODEPAGE names, after them the key's");
    } else {
        printf("  the system's ANSI code page is %u\n", GetACP());
        check(GetACP() == 1252, "the run's system code page is 1252 (LC_ALL=C under wine)");
        check(strcmp(g.typed, "\xE9" "ak") == 0,
              "typed UTF-16 characters arrive in the system's ANSI code page, after them the key's");
    }
    check(g.texture != 0, "the texture loaded from the package");
    check(g.info.Texture == g.texture && g.info.Width == 16 && g.info.Height == 8, "the texture record is 16x8");
    printf("  read back left RGBA %d,%d,%d right %d,%d,%d\n", g.left[0], g.left[1], g.left[2], g.right[0], g.right[1],
           g.right[2]);
    check(closeTo(g.left[0], 255) && closeTo(g.left[1], 0) && closeTo(g.left[2], 0), "the drawn texture is red on the left");
    check(closeTo(g.right[0], 0) && closeTo(g.right[1], 0) && closeTo(g.right[2], 255), "the drawn texture is blue on the right");
    check(g.screenshot == 0, "PrintScreen saved ScreenShot0");
    checkScreenshot("ScreenShot0.bmp");

    long size = 0;
    char* log = readWhole("Vornix_Log.txt", &size);
    check(log != NULL, "the log file exists");
    if (log) {
        check(strstr(log, "Started...") != NULL, "the log has its first line");
        check(strstr(log, "Engine Closed.") != NULL, "the log ends with \"Engine Closed.\"");
        free(log);
    }
    char* ini = readWhole("Session.ini", &size);
    check(ini != NULL && strstr(ini, "[Screen Mode]") != NULL, "start-up wrote the settings file");
    free(ini);

    FreeLibrary(lib);
    return summary();
}

/*
 * A host that opens the sound card and then ends, as the simulator does: it
 * loads vornix.dll, calls DirectSoundInit, loads and plays a sample and
 * quits. The process must then end at once, however the host lets go of
 * the library. Run it where the system has a sound device (under wine, an
 * ALSA null device). The caller limits its time: a hang is the failure.
 *
 * Usage (in a working directory that holds the WAV file):
 *   sound_host.exe PATH\vornix.dll WAV MODE
 * MODE is one of
 *   session       a whole engine session plays the sample; main returns
 *   session-free  the same, then FreeLibrary, which must unload the library
 *   bare          sound without StartEngine (no shutdown); main returns
 *   bare-free     the same, then FreeLibrary
 */
#include "test_host.h"

#include <stdlib.h>

typedef void(__stdcall *Proc)(void);

static void(__stdcall *SetEngineInitParametrs)(int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t);
static void(__stdcall *PleaseNoLogo)(void);
static void(__stdcall *RegProcedure)(uint16_t, Proc);
static int32_t(__stdcall *StartEngine)(void);
static void(__stdcall *QuitEngine)(void);
static void(__stdcall *DirectSoundInit)(void);
static int32_t(__stdcall *LoadSample)(const char*, uint8_t, const char*);
static void(__stdcall *PlaySample)(int32_t);

static const char* g_wav;
static int g_processes;
static int32_t g_sample = -1;

static void playTheSample(void) {
    DirectSoundInit();
    g_sample = LoadSample(g_wav, 0, "");
    PlaySample(g_sample);
}

static void __stdcall onInit(void) { playTheSample(); }

/* A quarter of a second of game time with the sample sounding, then quit. */
static void __stdcall onProcess(void) {
    if (++g_processes == 12) QuitEngine();
}

static char* readLog(void) {
    FILE* f = fopen("Vornix_Log.txt", "rb");
    if (!f) return NULL;
    static char text[65536];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    return text;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: sound_host DLL WAV session|session-free|bare|bare-free\n");
        return 2;
    }
    g_wav = argv[2];
    const char* mode = argv[3];
    const int session = strncmp(mode, "session", 7) == 0;
    const int freeLibrary = strstr(mode, "-free") != NULL;

    HMODULE lib = loadEngine(argv[1]);
    if (!lib) return 2;
    BIND(SetEngineInitParametrs);
    BIND(PleaseNoLogo);
    BIND(RegProcedure);
    BIND(StartEngine);
    BIND(QuitEngine);
    BIND(DirectSoundInit);
    BIND(LoadSample);
    BIND(PlaySample);

    if (session) {
        SetEngineInitParametrs(160, 120, 32, 0, 0, 0, 0, 1);
        PleaseNoLogo();
        RegProcedure(2, onInit);
        RegProcedure(1, onProcess);
        StartEngine();
        const char* log = readLog();
        check(log && strstr(log, "Direct Sound has been initialized.") != NULL,
              "DirectSoundInit opened the sound device");
        check(log && strstr(log, "Direct Sound has been freed and closed.") != NULL, "the shutdown closed sound");
        check(log && strstr(log, "Engine Closed.") != NULL, "the engine closed");
    } else {
        playTheSample();
        Sleep(250);
    }
    check(g_sample == 0, "the sample loaded");

    if (freeLibrary) {
        check(FreeLibrary(lib) != 0, "FreeLibrary returned");
        /* The library goes once nothing of it runs any more: within moments. */
        int gone = 0;
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = GetModuleHandleA("vornix.dll") == NULL;
            if (!gone) Sleep(50);
        }
        if (session) check(gone, "the library was unloaded");
        else printf("  the library %s loaded\n", gone ? "is no longer" : "stays");
    }
    printf("%s: %d failure(s); main returns\n", g_failures ? "FAIL" : "PASS", g_failures);
    fflush(stdout);
    return g_failures ? 1 : 0;
}

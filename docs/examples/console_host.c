/* A host with the console, in the folder of the bitmap font sans.fnt
 * (fontmaker DejaVuSans.ttf sans.fnt): the ` key opens it; "say TEXT" writes
 * TEXT into the log, "speed N" sets the host's speed (0 to 10) shown on the
 * screen, and "quit" ends the run. */
#include <stdio.h>
#include <vornix.h>

static int32_t Speed = 3; /* lives as long as the process: the console keeps its address */
static int32_t Font = -1;

static void Say(void) {
    AddToLogFile("Vornix_Log.txt", GetLastComParam(), /*ShowDate*/ 0, /*ShowTime*/ 0, /*NewFile*/ 0);
    AddStringToConsole("written into the log");
}

static void Leave(void) { QuitEngine(); }

static void Init(void) {
    Font = LoadFontFromFile("sans.fnt");
    CreateConsole(Font, 1.0, /*Texture: dark grey*/ 0);
    RegisterCommandProcedure("say", Say);
    RegisterCommandValue("speed", &Speed, /*Upper*/ 10, /*Lower*/ 0);
    RegisterCommandProcedure("quit", Leave);
}

static void Process(void) { ProcessConsole(); }

static void Draw(void) {
    char line[32];
    snprintf(line, sizeof line, "speed %d", (int)Speed);
    Begin2D();
    DrawRectangle2D(0, 400, 20 + 40 * Speed, 40, 0x00C000, 255, /*Fill*/ 1); /* green bar */
    DrawText2D(Font, 10, 440, line, 0xFFFFFF, 255, 1.0);
    DrawConsole(); /* last, over everything else */
    End2D();
}

static void Quit(void) {
    char line[32];
    snprintf(line, sizeof line, "speed at quit: %d", (int)Speed);
    AddToLogFile("Vornix_Log.txt", line, 0, 0, 0);
    PrintScreen("");
}

int main(void) {
    SetEngineInitParametrs(640, 480, 32, 60, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
    ApplicationName("Vornix console host");
    PleaseNoLogo();
    AutoPause(0); /* keeps stepping without the focus */
    RegProcedure(VX_CALLBACK_INIT, Init);
    RegProcedure(VX_CALLBACK_PROCESS, Process);
    RegProcedure(VX_CALLBACK_DRAW, Draw);
    RegProcedure(VX_CALLBACK_QUIT, Quit);
    StartEngine();
    return 0;
}

#include <vornix.h>

static uint32_t Picture;

/* Once, when the window and the OpenGL context exist. */
static void Init(void) {
    const uint8_t Texels[] = {255, 160, 0, 0, 96, 255};  /* orange, blue */
    Picture = CreateTexture(2, 1, 0x1907 /* GL_RGB */, Texels);
    AddTimer(QuitEngine, 2000);  /* ends the run after two seconds of game time */
}

/* Every frame. */
static void Draw(void) {
    Begin2D();
    DrawTexture2D_Simple(Picture, 0, 0, GetScreenResX(), GetScreenResY(), 0, 0);
    DrawRectangle2D(280, 200, 80, 80, 0xFFFFFF, 255, /*Fill*/ 1);
    End2D();
}

/* Once, before shutdown, while everything still exists. */
static void Quit(void) { PrintScreen(""); }

int main(void) {
    SetEngineInitParametrs(640, 480, 32, 60, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
    ApplicationName("Vornix host");
    PleaseNoLogo();
    TextureFiltering(0);
    RegProcedure(VX_CALLBACK_INIT, Init);
    RegProcedure(VX_CALLBACK_DRAW, Draw);
    RegProcedure(VX_CALLBACK_QUIT, Quit);
    StartEngine();  /* returns when the window closes or QuitEngine is called */
    return 0;
}

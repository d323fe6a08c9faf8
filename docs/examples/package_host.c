/* A host that takes everything from one package, data.qpk (made with
 * qpk create data.qpk sign.tga box.kmd sans.fnt): a texture loaded straight
 * from the package, and a model and a font, which load only from files, so
 * they are extracted first. It quits after two seconds with a screenshot. */
#include <vornix.h>

static uint32_t Sign;
static int32_t Box;
static int32_t Font = -1;

static void Init(void) {
    Sign = LoadTextureFromPackage("data.qpk", "sign.tga", /*Detail*/ 0, /*TransparentColor*/ -1);
    /* Models and fonts load from files: extract them next to the program first. */
    ExtractFromPackage("data.qpk", "box.kmd", "box.kmd");
    Box = LoadModel("box.kmd", /*ScaleMode: by largest coordinate*/ 1, /*InvertNormals*/ 0);
    ExtractFromPackage("data.qpk", "sans.fnt", "sans.fnt");
    Font = LoadFontFromFile("sans.fnt");
    AddTimer(QuitEngine, 2000);
}

static void Draw(void) {
    SetCamera(0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f);
    BeginObj3D();
    SetTexture(0);
    Color3D(0xFFFF00, 255, /*Additive*/ 0, 0.0f); /* cyan: colours are 0x00BBGGRR */
    DrawModel(Box, /*Frame*/ 0, /*Smooth*/ 0);
    EndObj3D();

    Begin2D();
    DrawTexture2D_Simple(Sign, 0, 0, 128, 128, /*FlipX*/ 0, /*FlipY*/ 0);
    DrawText2D(Font, 10, 420, "Everything from data.qpk", 0x00FFFF, 255, 1.0); /* yellow */
    End2D();
}

static void Quit(void) { PrintScreen(""); }

int main(void) {
    SetEngineInitParametrs(640, 480, 32, 60, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
    ApplicationName("Vornix package host");
    PleaseNoLogo();
    TextureFiltering(0);
    RegProcedure(VX_CALLBACK_INIT, Init);
    RegProcedure(VX_CALLBACK_DRAW, Draw);
    RegProcedure(VX_CALLBACK_QUIT, Quit);
    StartEngine();
    return 0;
}

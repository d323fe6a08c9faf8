/* A model viewer: a model converted from OBJ (obj2kmd box.obj box.kmd) with
 * the texture its material names, lit by one light, under a camera that
 * circles it. Run it in the folder of box.kmd and its texture; it quits
 * after three seconds and takes a screenshot on its way out. */
#include <math.h>
#include <string.h>
#include <vornix.h>

static int32_t Model;
static uint32_t ModelTexture;
static float CameraAngle; /* degrees */

/* A length-prefixed name of a record (one length byte, then the characters) as a C string. */
static void NameOf(const uint8_t* Field, char* Out) {
    size_t length = Field[0] <= 128 ? Field[0] : 128;
    memcpy(Out, Field + 1, length);
    Out[length] = '\0';
}

static void Init(void) {
    TModelMaterial material;
    char textureName[129];
    Model = LoadModel("box.kmd", /*ScaleMode: by largest coordinate*/ 1, /*InvertNormals*/ 0);
    /* DrawModel draws with whatever texture is current: load the one the
     * material names and bind it before drawing. */
    ModelMaterial(&material, Model);
    NameOf(material.Texture1Name, textureName);
    if (textureName[0]) ModelTexture = LoadTextureFromFile(textureName, /*Detail*/ 0, /*TransparentColor*/ -1);
    AddTimer(QuitEngine, 3000);
}

static void Process(void) { CameraAngle += 0.5f; } /* 25 degrees a second */

static void Draw(void) {
    const float radians = CameraAngle * 3.14159265f / 180.0f;
    SetCamera(5.0f * sinf(radians), 2.5f, 5.0f * cosf(radians), 0.0f, 0.0f, 0.0f);
    SetLight(0, 2.0f, 4.0f, 3.0f, 0xFFFFFF, /*Radius: no fall-off*/ -1.0f, /*Visualize*/ 0, 1.0f);
    BeginObj3D();
    SetTexture(ModelTexture);
    Color3D(0xFFFFFF, 255, /*Additive*/ 0, 0.0f);
    DrawModel(Model, /*Frame*/ 0, /*Smooth*/ 1);
    EndObj3D();
}

static void Quit(void) { PrintScreen(""); }

int main(void) {
    SetEngineInitParametrs(640, 480, 32, 60, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
    ApplicationName("Vornix model viewer");
    PleaseNoLogo();
    RegProcedure(VX_CALLBACK_INIT, Init);
    RegProcedure(VX_CALLBACK_PROCESS, Process);
    RegProcedure(VX_CALLBACK_DRAW, Draw);
    RegProcedure(VX_CALLBACK_QUIT, Quit);
    StartEngine();
    return 0;
}

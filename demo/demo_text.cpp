/*
 * Binds the library's text and console functions at run time, then runs a console whose commands
 * and variables change a banner. bind must succeed before anything else here is called, and init
 * must follow it. After that, process feeds typed characters to the console watch and steps the
 * console, while draw shows the banner from the variables that the console and the say command
 * change.
 */
#include "demo_text.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "vornix.h"

namespace demo_text {

namespace {

// One row per export: return type, name, parameter types. The list is expanded twice, into the
// pointers of Api and into the lookups in bind, so a new export needs only a new row. The name
// must match the exported symbol exactly, and the types must match the library's, since dlsym
// checks neither parameters nor result.
#define DEMO_TEXT_EXPORTS(X)                                              \
    X(int32_t, LoadFontFromFile, const char*)                             \
    X(void, DrawText2D, int32_t, int32_t, int32_t, const char*, uint32_t, \
      uint8_t, double)                                                    \
    X(int32_t, GetTextWidth, int32_t, const char*, double)                \
    X(int32_t, GetTextHeight, int32_t, const char*, double)               \
    X(void, Begin2D)                                                      \
    X(void, End2D)                                                        \
    X(void, DrawRectangle2D, int32_t, int32_t, int32_t, int32_t,          \
      uint32_t, int32_t, vx_bool)                                         \
    X(void, CreateConsole, int32_t, double, uint32_t)                     \
    X(void, AddStringToConsole, const char*)                              \
    X(void, RegisterCommandProcedure, const char*, TVxProc)               \
    X(void, RegisterCommandValue, const char*, int32_t*, int32_t, int32_t) \
    X(const char*, GetLastComParam)                                       \
    X(void, ProcessConsole)                                               \
    X(void, DrawConsole)                                                  \
    X(void, AddToLogFile, const char*, const char*, vx_bool, vx_bool,     \
      vx_bool)                                                            \
    X(void, StartKeyboardTextInput)                                       \
    X(const char*, GetKeyboardText)                                       \
    X(int32_t, GetScreenResY)

struct Api {
#define DEMO_TEXT_POINTER(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    DEMO_TEXT_EXPORTS(DEMO_TEXT_POINTER)
#undef DEMO_TEXT_POINTER
} api;

int32_t bigFont = -1, smallFont = -1;
int32_t textSize = 2;     // console variable "textsize": the banner's scale in halves
int32_t bannerShown = 1;  // console variable "banner"
std::string saying = "Hello, Vornix!";
ConsoleWatch watch;

void VX_CALL say() {
    // Assigning to a std::string copies the text, so the banner does not depend on the engine's
    // buffer after this command.
    saying = api.GetLastComParam();
    const std::string line = "The banner now says \"" + saying + "\"";
    api.AddStringToConsole(line.c_str());
    api.AddToLogFile("Vornix_Log.txt", ("Demo: " + line).c_str(), false, false, false);
}

void VX_CALL help() {
    api.AddStringToConsole("say TEXT - puts TEXT on the banner; banner 0/1; textsize 1..4; cmndlist");
}

}  // namespace

bool bind(void* library) {
    // A missing export does not end the lookups, so one run prints the name of each one that is
    // absent.
    bool complete = true;
#define DEMO_TEXT_BIND(ret, name, ...)                                              \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));          \
    if (!api.name) {                                                                 \
        std::fprintf(stderr, "vornix_demo: the library has no export %s\n", #name); \
        complete = false;                                                            \
    }
    DEMO_TEXT_EXPORTS(DEMO_TEXT_BIND)
#undef DEMO_TEXT_BIND
    return complete;
}

void init(const std::string& dataDir) {
    // make_demo_data writes the fonts with the sample data.
    const std::string big = dataDir + "/demo_sans24.fnt", small = dataDir + "/demo_sans14.fnt";
    bigFont = api.LoadFontFromFile(big.c_str());
    smallFont = api.LoadFontFromFile(small.c_str());
    // The console takes the small font's handle, so the fonts are loaded before it.
    api.CreateConsole(smallFont, 1.0, 0);
    watch.create();
    // Every character typed from now on reaches the text input, where
    // followTyping reads it, before the console.
    api.StartKeyboardTextInput();
    api.RegisterCommandProcedure("say", say);
    api.RegisterCommandProcedure("help", help);
    // The console gets the variable's address, so it must outlive the console; the upper limit
    // comes before the lower one.
    api.RegisterCommandValue("textsize", &textSize, 4, 1);
    api.RegisterCommandValue("banner", &bannerShown, 1, 0);
    api.AddStringToConsole("Type help and Enter; Tab completes, Up recalls.");
}

void followTyping() {
    const char* text = api.GetKeyboardText();
    // Copied before the input is restarted below, because the pointer belongs to the engine. The
    // restart begins a new collection, so the next call does not hand the same characters to watch
    // again.
    const std::string typed = text ? text : "";
    api.StartKeyboardTextInput();
    watch.typed(typed, api.GetScreenResY());
}

void process() {
    // The watch gets the typed characters before the engine's console runs, and takes its own step
    // after it.
    followTyping();
    api.ProcessConsole();
    watch.step(api.GetScreenResY());
}

const ConsoleWatch& console() { return watch; }

void label(int x, int y, const std::string& text, uint32_t color) {
    if (smallFont >= 0) api.DrawText2D(smallFont, x, y, text.c_str(), color, 255, 1.0);
}

void draw(int screenWidth, int screenHeight) {
    api.Begin2D();
    if (bannerShown) {
        // Dividing by 2.0 keeps the halves: textsize 3 gives 1.5, where an integer division would
        // give 1.
        const double scale = textSize / 2.0;
        const int32_t w = api.GetTextWidth(bigFont, saying.c_str(), scale);
        const int32_t h = api.GetTextHeight(bigFont, saying.c_str(), scale);
        // Centred: on a screen 800 wide, a text of 300 starts at 250, and its box runs from 242 to
        // 558, 8 beyond the text on each side.
        const int32_t x = (screenWidth - w) / 2, y = 24;
        api.DrawRectangle2D(x - 8, y - 4, w + 16, h + 8, 0x101010, 140, 1);
        api.DrawText2D(bigFont, x, y, saying.c_str(), 0x40E0FF, 255, scale);
    }
    // Cyrillic in the engine's code page (Windows-1251): "Привет, мир!"
    api.DrawText2D(smallFont, 20, screenHeight - 100, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! ` opens the console",
                   0xFFFFFF, 220, 1.0);
    // Drawn last, so that the open console covers the banner and the hint.
    api.DrawConsole();
    api.End2D();
}

}  // namespace demo_text

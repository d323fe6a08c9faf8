// Input through real window-system events: XTest presses keys and moves
// and clicks the mouse; the host polls the engine as a simulator does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <map>

#include "host/host_harness.h"
#include "host/x11_util.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

// Sends synthetic key, button and pointer events to a running engine and records what its polling
// functions answer; a second host asks about a virtual SDL joystick without starting the engine.
// The engine's process callback counts steps and runs the script entry for that number, if there
// is one. An entry mostly records the effect of the events sent by the one before it and then
// sends the next, so the gaps between the numbers give events time to arrive. The state is at file
// scope because the callback takes no arguments.
Vornix* api = nullptr;
// Process steps so far. It is raised before the lookup, so the first callback is step 1.
int step = 0;
// What to do on which frame; the script ends with a quit. Frames, not process
// steps: the loop looks at its message queue before every frame, while steps
// that fell behind on a busy machine run back to back without a look, and an
// event sent one step earlier could still be waiting.
std::map<int, std::function<void()>> script;

void VX_CALL runScript() {
    auto it = script.find(++step);
    if (it != script.end()) it->second();
}

// Starts from -1, so an array the engine left untouched shows as "-1,-1" and not as a believable
// position.
std::string mousePos() {
    int32_t p[2] = {-1, -1};
    api->GetMousePos(p);
    return std::to_string(p[0]) + "," + std::to_string(p[1]);
}

TEST(InputTest, KeysTextMouseAndScreenshotKeyFromRealEvents) {
    HostRun run = runHost([](Vornix& vx) {
        using namespace vx::host;
        api = &vx;
        vx.SetEngineInitParametrs(400, 300, 32, 60, false, false, false, true);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_DRAW, runScript);
        script = {
            {3, [] { fakeKey(XK_a, true); }},
            {6, [] { fact("aHeld", (int)api->IsKeyPressed('A')); fakeKey(XK_a, false); }},
            {9, [] {
                 fact("aReleased", (int)api->IsKeyPressed('A'));
                 api->StartKeyboardTextInput();
                 for (KeySym k : {XK_a, XK_b, XK_BackSpace, XK_c, XK_Return}) fakeTap(k);
                 fakeTypeKeysym(XK_Cyrillic_ya);
             }},
            {14, [] {
                 fact("text", api->GetKeyboardText());
                 api->EndKeyboardTextInput();
                 fakeTap(XK_x);
             }},
            {17, [] {
                 fact("textAfterEnd", api->GetKeyboardText());
                 fact("buttonBefore", (int)api->GetMouseButtonPressed());
                 fakeMotion(api->GetWindowHandle(), 30, 40);
             }},
            {20, [] {
                 fact("mouse", mousePos());
                 fact("moved", (int)api->IsMouseMoveing());  // statements in order: it is consumed
                 fact("movedAgain", (int)api->IsMouseMoveing());
                 fakeButton(1, true);
             }},
            {23, [] {
                 fact("leftDown", std::to_string(api->IsLeftMouseButtonPressed()) +
                                      std::to_string(api->GetMouseButtonPressed()));
                 fakeButton(3, true);
             }},
            {26, [] {
                 fact("rightDown", std::to_string(api->IsRightMouseButtonPressed()) +
                                       std::to_string(api->GetMouseButtonPressed()));
                 fakeButton(3, false);
             }},
            {29, [] {
                 // Releasing the right button while the left is held.
                 fact("rightUp", std::to_string(api->IsLeftMouseButtonPressed()) +
                                     std::to_string(api->GetMouseButtonPressed()));
                 fakeButton(1, false);
                 for (int i = 0; i < 2; ++i) { fakeButton(5, true); fakeButton(5, false); }
             }},
            {32, [] {
                 const int first = api->MouseWheelDelta();
                 const int second = api->MouseWheelDelta();
                 fact("wheel", std::to_string(first) + "," + std::to_string(second));
                 fakeTap(XK_Print);
             }},
            {36, [] {
                 fact("printHeld", (int)api->IsKeyPressed(44));
                 fakeKey(XK_Alt_L, true);
                 fakeKey(XK_f, true);
             }},
            {39, [] {
                 fact("altF", (int)api->IsKeyPressed('F'));
                 fakeKey(XK_f, false);
                 fakeKey(XK_Alt_L, false);
                 fakeKey(XK_Right, true);
             }},
            {42, [] {
                 fact("rightArrow", (int)api->IsKeyPressed(0x27));
                 fakeKey(XK_Right, false);
                 api->QuitEngine();
             }},
        };
        vx.StartEngine();
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["aHeld"], "1");
    EXPECT_EQ(run["aReleased"], "0");
    // Typed text arrives in the engine's code page: "я" is 0xFF in Windows-1251.
    EXPECT_EQ(run["text"], "ac\xFF");
    EXPECT_EQ(run["textAfterEnd"], "ac\xFF");
    EXPECT_EQ(run["buttonBefore"], "255");
    EXPECT_EQ(run["mouse"], "30,40");
    EXPECT_EQ(run["moved"], "1");
    EXPECT_EQ(run["movedAgain"], "0");
    EXPECT_EQ(run["leftDown"], "11");
    EXPECT_EQ(run["rightDown"], "12");
    EXPECT_EQ(run["rightUp"], "10");
    EXPECT_EQ(run["wheel"], "-1,0");
    EXPECT_EQ(run["printHeld"], "0");
    EXPECT_TRUE(run.exists("ScreenShot0.bmp"));
    EXPECT_EQ(run["altF"], "0");  // keys with Alt held are system keys
    EXPECT_EQ(run["rightArrow"], "1");
}

TEST(InputTest, JoystickAxesAtTheirExtremesAndButtons) {
    HostRun run = runHost([](Vornix& vx) {
        // Has to be set before SDL starts, or SDL installs its own handlers for interrupt and
        // termination signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        // Two axes, eight buttons and no hats.
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
        SDL_Joystick* joy = SDL_JoystickOpen(index);
        SDL_JoystickSetVirtualAxis(joy, 0, -32768);  // full left
        SDL_JoystickSetVirtualAxis(joy, 1, 32767);   // full down
        SDL_JoystickSetVirtualButton(joy, 1, 1);
        // Values set on a virtual joystick become visible only with an update.
        SDL_JoystickUpdate();
        std::string dirs;
        // Asks for one direction more at each end than the four that exist; 0 and 5 must give 0.
        for (uint8_t d = 0; d <= 5; ++d) dirs += std::to_string(vx.Input_JoyDirections(0, d));
        fact("directions", dirs);
        // SDL counts buttons from 0 and the engine from 1, so SDL's pressed button 1 answers to 2
        // here and not to 1. 0xFF asks for any button.
        fact("buttons", std::to_string(vx.Input_JoyDown(0, 1)) + std::to_string(vx.Input_JoyDown(0, 2)) +
                            std::to_string(vx.Input_JoyDown(0, 0xFF)));
        SDL_JoystickSetVirtualAxis(joy, 0, -32767);  // nearly left is not left: no threshold
        SDL_JoystickUpdate();
        fact("nearlyLeft", (int)vx.Input_JoyDirections(0, 1));
        // Only joystick 0 is attached; asking for joystick 1 must give 0 and not fail.
        fact("absent", std::to_string(vx.Input_JoyDown(1, 0xFF)) + std::to_string(vx.Input_JoyDirections(1, 1)));
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["directions"], "010010");  // none, left, right, up, down, none
    EXPECT_EQ(run["buttons"], "011");
    EXPECT_EQ(run["nearlyLeft"], "0");
    EXPECT_EQ(run["absent"], "00");
}

}  // namespace

// Exports: keyboard, typed text, mouse, joystick and the host's messages.
#include <cmath>

#include "core/context.h"
#include "core/engine_core.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "vornix.h"

using vx::engine;

VX_API vx_bool VX_CALL IsKeyPressed(int32_t Key) { return engine().input.keyPressed(Key); }
VX_API void VX_CALL StartKeyboardTextInput(void) { engine().input.startTextInput(); }
VX_API void VX_CALL EndKeyboardTextInput(void) { engine().input.endTextInput(); }

VX_API const char* VX_CALL GetKeyboardText(void) {
    return vx::guardExport("GetKeyboardText", "", [] {
        // The text is copied so that the returned pointer does not refer to the input state's own
        // string, which further typing may change.
        std::string& out = engine().results.keyboardText;
        out = engine().input.text();
        return out.c_str();
    });
}

// Pos must have room for two integers, x and then y. Under the default rounding mode halves go to
// the even number: 10.5 gives 10 and 11.5 gives 12.
VX_API void VX_CALL GetMousePos(int32_t* Pos) {
    if (!Pos) return;
    Pos[0] = static_cast<int32_t>(std::nearbyint(engine().input.mouseX()));
    Pos[1] = static_cast<int32_t>(std::nearbyint(engine().input.mouseY()));
}

VX_API vx_bool VX_CALL IsLeftMouseButtonPressed(void) { return engine().input.leftDown(); }
VX_API vx_bool VX_CALL IsRightMouseButtonPressed(void) { return engine().input.rightDown(); }
VX_API uint8_t VX_CALL GetMouseButtonPressed(void) { return engine().input.lastButton(); }
VX_API vx_bool VX_CALL IsMouseMoveing(void) { return engine().input.takeMouseMoved(); }
VX_API int32_t VX_CALL MouseWheelDelta(void) { return engine().input.takeWheelSign(); }

VX_API vx_bool VX_CALL Input_JoyDown(uint8_t Joystick, uint8_t Buttons) {
    vx::platform::JoystickState js;
    if (!vx::platform::readJoystick(Joystick, &js)) return 0;
    // One shared bit is enough: mask 3 with buttons 2 reports pressed. A mask of 0 reports
    // nothing, as does a failed read.
    return (js.buttons & Buttons) != 0;
}

VX_API vx_bool VX_CALL Input_JoyDirections(uint8_t Joystick, uint8_t Direction) {
    if (Direction < 1 || Direction > 4) return 0;
    vx::platform::JoystickState js;
    if (!vx::platform::readJoystick(Joystick, &js)) return 0;
    // Directions 1 and 2 test the two ends of x, 3 and 4 those of y. Just the exact extreme
    // counts, so 65534 is not a direction. The range check above leaves 4 as the sole default
    // case.
    switch (Direction) {
        case 1: return js.x == 0;
        case 2: return js.x == 65535;
        case 3: return js.y == 0;
        default: return js.y == 65535;
    }
}

VX_API void VX_CALL EngineProcessMessages(const TVxMessage* Msg) {
    vx::EngineContext& e = engine();
    // Runs before the checks, so a null Msg still delivers the panel's pending timer messages.
    vx::pumpPanelMessages();
    if (!Msg || !e.run.window) return;
    void* ours = vx::platform::nativeHandle(e.run.window);
    const bool keyboard = Msg->Message == vx::wm::KEYDOWN || Msg->Message == vx::wm::KEYUP ||
                          Msg->Message == vx::wm::CHAR;
    // Keyboard messages are taken whichever window they were sent to; others must be for the
    // engine's own window. The handle passed on is replaced with that window's.
    if (Msg->Window != ours && !keyboard) return;
    vx::windowProc(vx::Message{ours, Msg->Message, Msg->WParam, Msg->LParam});
}

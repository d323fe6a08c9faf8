// Keyboard, typed text and mouse state as the window procedure records it
// and the host polls it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/winmsg.h"

namespace vx {

class InputState {
public:
    // Records what a message says about the keys and the mouse. Returns true
    // when the message was one of the input messages.
    bool handle(const Message& m);

    bool keyPressed(int32_t key) const {
        return key >= 0 && key < 256 && keys_[static_cast<size_t>(key)];
    }
    // Whether the key went down since this was last asked for it (asking
    // clears it): a tap that is over before anyone polls the key state.
    // A repeat of a held key is not a new press.
    bool takeKeyDown(int32_t key) {
        if (key < 0 || key >= 256) return false;
        const bool down = keysDown_[static_cast<size_t>(key)];
        keysDown_[static_cast<size_t>(key)] = false;
        return down;
    }
    void startTextInput() { text_.clear(); textActive_ = true; }
    void endTextInput() { textActive_ = false; }
    const std::string& text() const { return text_; }
    void typeCharacter(unsigned code);

    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    bool leftDown() const { return leftDown_; }
    bool rightDown() const { return rightDown_; }
    uint8_t lastButton() const { return lastButton_; }
    bool takeMouseMoved() { bool m = mouseMoved_; mouseMoved_ = false; return m; }
    int32_t takeWheelSign() {
        int32_t d = wheelDelta_;
        wheelDelta_ = 0;
        return (d > 0) - (d < 0);
    }

private:
    std::array<bool, 256> keys_{};
    std::array<bool, 256> keysDown_{};  // went down since takeKeyDown last asked
    bool textActive_ = false;
    std::string text_;
    float mouseX_ = 0, mouseY_ = 0;
    bool leftDown_ = false, rightDown_ = false;
    uint8_t lastButton_ = 255;
    bool mouseMoved_ = false;
    int32_t wheelDelta_ = 0;
};

}  // namespace vx

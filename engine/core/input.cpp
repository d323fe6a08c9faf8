/*
 * Turns window messages into the key, mouse and text state that the host polls. handle() records
 * held keys, presses not yet asked for, and the mouse, while typed characters come in separately
 * through typeCharacter() and count only during text input.
 */
#include "core/input.h"

namespace vx {

void InputState::typeCharacter(unsigned code) {
    if (!textActive_) return;
    // One byte is stored per character, hence the limit of 255. Code 8 is backspace and does
    // nothing on empty text.
    if (code >= 32 && code <= 255) {
        text_.push_back(static_cast<char>(code));
    } else if (code == 8 && !text_.empty()) {
        text_.pop_back();
    }
}

bool InputState::handle(const Message& m) {
    switch (m.message) {
        case wm::KEYDOWN:
            if (m.wParam < 256) {
                // Bit 30 of lParam: the key was already down (an auto-repeat).
                const bool wasDown = keys_[m.wParam] && (m.lParam & (intptr_t(1) << 30)) != 0;
                if (!wasDown) keysDown_[m.wParam] = true;
                keys_[m.wParam] = true;
            }
            return true;
        case wm::KEYUP:
            if (m.wParam < 256) keys_[m.wParam] = false;
            return true;
        case wm::MOUSEMOVE:
            mouseMoved_ = true;
            mouseX_ = loWord(m.lParam);
            mouseY_ = hiWord(m.lParam);
            return true;
        case wm::LBUTTONDOWN: lastButton_ = 1; leftDown_ = true; return true;
        case wm::LBUTTONUP: leftDown_ = false; lastButton_ = 0; return true;
        case wm::RBUTTONDOWN: lastButton_ = 2; rightDown_ = true; return true;
        case wm::RBUTTONUP: rightDown_ = false; lastButton_ = 0; return true;
        case wm::MBUTTONDOWN: lastButton_ = 3; return true;
        case wm::MBUTTONUP: lastButton_ = 0; return true;
        case wm::MOUSEWHEEL:
            // The high word is signed: 0xFF88 becomes -120, which takeWheelSign() reports as -1. A
            // second message before the poll replaces the first.
            wheelDelta_ = static_cast<int16_t>((m.wParam >> 16) & 0xFFFF);
            return true;
        default: return false;
    }
}

}  // namespace vx

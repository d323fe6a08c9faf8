// The Windows message vocabulary the engine speaks on every platform: message
// numbers, virtual-key codes and the packing of wParam and lParam.
#pragma once

#include <cstdint>

namespace vx {

// One window message; the head of the Win32 MSG record, as hosts and
// plug-ins see it. `window` is the window's native handle.
struct Message {
    void* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

namespace wm {
constexpr uint32_t DESTROY = 0x0002;
constexpr uint32_t SIZE = 0x0005;
constexpr uint32_t SETFOCUS = 0x0007;
constexpr uint32_t KILLFOCUS = 0x0008;
constexpr uint32_t CLOSE = 0x0010;
constexpr uint32_t QUIT = 0x0012;
constexpr uint32_t KEYDOWN = 0x0100;
constexpr uint32_t KEYUP = 0x0101;
constexpr uint32_t CHAR = 0x0102;
constexpr uint32_t SYSKEYDOWN = 0x0104;
constexpr uint32_t SYSKEYUP = 0x0105;
constexpr uint32_t TIMER = 0x0113;
constexpr uint32_t MOUSEMOVE = 0x0200;
constexpr uint32_t LBUTTONDOWN = 0x0201;
constexpr uint32_t LBUTTONUP = 0x0202;
constexpr uint32_t RBUTTONDOWN = 0x0204;
constexpr uint32_t RBUTTONUP = 0x0205;
constexpr uint32_t MBUTTONDOWN = 0x0207;
constexpr uint32_t MBUTTONUP = 0x0208;
constexpr uint32_t MOUSEWHEEL = 0x020A;
}  // namespace wm

// Mouse-key flags of wParam in mouse messages.
namespace mk {
constexpr uintptr_t LBUTTON = 0x0001;
constexpr uintptr_t RBUTTON = 0x0002;
constexpr uintptr_t SHIFT = 0x0004;
constexpr uintptr_t CONTROL = 0x0008;
constexpr uintptr_t MBUTTON = 0x0010;
}  // namespace mk

namespace vk {
constexpr int LBUTTON = 0x01, RBUTTON = 0x02, CANCEL = 0x03, MBUTTON = 0x04;
constexpr int BACK = 0x08, TAB = 0x09, CLEAR = 0x0C, RETURN = 0x0D;
constexpr int SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12, PAUSE = 0x13, CAPITAL = 0x14;
constexpr int ESCAPE = 0x1B, SPACE = 0x20, PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24;
constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;
constexpr int SELECT = 0x29, PRINT = 0x2A, EXECUTE = 0x2B, SNAPSHOT = 0x2C, INSERT = 0x2D, DELETE_ = 0x2E, HELP = 0x2F;
constexpr int KEY_0 = 0x30, KEY_A = 0x41;
constexpr int LWIN = 0x5B, RWIN = 0x5C, APPS = 0x5D;
constexpr int NUMPAD0 = 0x60, MULTIPLY = 0x6A, ADD = 0x6B, SEPARATOR = 0x6C, SUBTRACT = 0x6D, DECIMAL = 0x6E, DIVIDE = 0x6F;
constexpr int F1 = 0x70;
constexpr int NUMLOCK = 0x90, SCROLL = 0x91;
constexpr int LSHIFT = 0xA0, RSHIFT = 0xA1, LCONTROL = 0xA2, RCONTROL = 0xA3, LMENU = 0xA4, RMENU = 0xA5;
constexpr int OEM_1 = 0xBA, OEM_PLUS = 0xBB, OEM_COMMA = 0xBC, OEM_MINUS = 0xBD, OEM_PERIOD = 0xBE, OEM_2 = 0xBF, OEM_3 = 0xC0;
constexpr int OEM_4 = 0xDB, OEM_5 = 0xDC, OEM_6 = 0xDD, OEM_7 = 0xDE, OEM_102 = 0xE2;
}  // namespace vk

// lParam of mouse and size messages: low word x (or width), high word y.
constexpr intptr_t makeLParam(int low, int high) {
    return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(high) & 0xFFFFu) << 16 |
                                                       (static_cast<uint32_t>(low) & 0xFFFFu)));
}
constexpr uint16_t loWord(intptr_t v) { return static_cast<uint16_t>(static_cast<uintptr_t>(v) & 0xFFFF); }
constexpr uint16_t hiWord(intptr_t v) { return static_cast<uint16_t>((static_cast<uintptr_t>(v) >> 16) & 0xFFFF); }

}  // namespace vx

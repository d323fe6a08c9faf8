// The message queue: SDL events translated into Windows messages, posted
// messages, and window timers that fire once nothing else is waiting.
#include <SDL.h>

#include <algorithm>

#include "platform/sdl/sdl_state.h"

namespace vx::platform {

namespace {

// Virtual-key code of a key by its position (US layout), as Windows reports it.
int virtualKey(SDL_Scancode sc) {
    // SDL numbers the letters in one run, so the offset carries over: SDL_SCANCODE_C is two past A
    // and gives KEY_A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::KEY_A + (sc - SDL_SCANCODE_A);
    // SDL places 0 after 9, unlike the virtual keys, so 0 has its own test; SDL_SCANCODE_3 gives
    // KEY_0 + 1 + 2. The keypad digits are split in the same way, with KP_0 in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::KEY_0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return vk::KEY_0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return vk::F1 + 12 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return vk::RETURN;
        case SDL_SCANCODE_ESCAPE: return vk::ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return vk::BACK;
        case SDL_SCANCODE_TAB: return vk::TAB;
        case SDL_SCANCODE_SPACE: return vk::SPACE;
        case SDL_SCANCODE_MINUS: return vk::OEM_MINUS;
        case SDL_SCANCODE_EQUALS: return vk::OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET: return vk::OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET: return vk::OEM_6;
        case SDL_SCANCODE_BACKSLASH: return vk::OEM_5;
        case SDL_SCANCODE_NONUSBACKSLASH: return vk::OEM_102;
        case SDL_SCANCODE_SEMICOLON: return vk::OEM_1;
        case SDL_SCANCODE_APOSTROPHE: return vk::OEM_7;
        case SDL_SCANCODE_GRAVE: return vk::OEM_3;
        case SDL_SCANCODE_COMMA: return vk::OEM_COMMA;
        case SDL_SCANCODE_PERIOD: return vk::OEM_PERIOD;
        case SDL_SCANCODE_SLASH: return vk::OEM_2;
        case SDL_SCANCODE_CAPSLOCK: return vk::CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN: return vk::SNAPSHOT;
        case SDL_SCANCODE_SCROLLLOCK: return vk::SCROLL;
        case SDL_SCANCODE_PAUSE: return vk::PAUSE;
        case SDL_SCANCODE_INSERT: return vk::INSERT;
        case SDL_SCANCODE_HOME: return vk::HOME;
        case SDL_SCANCODE_PAGEUP: return vk::PRIOR;
        case SDL_SCANCODE_DELETE: return vk::DELETE_;
        case SDL_SCANCODE_END: return vk::END;
        case SDL_SCANCODE_PAGEDOWN: return vk::NEXT;
        case SDL_SCANCODE_RIGHT: return vk::RIGHT;
        case SDL_SCANCODE_LEFT: return vk::LEFT;
        case SDL_SCANCODE_DOWN: return vk::DOWN;
        case SDL_SCANCODE_UP: return vk::UP;
        case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE: return vk::DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY: return vk::MULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return vk::SUBTRACT;
        case SDL_SCANCODE_KP_PLUS: return vk::ADD;
        case SDL_SCANCODE_KP_0: return vk::NUMPAD0;
        case SDL_SCANCODE_KP_PERIOD: return vk::DECIMAL;
        case SDL_SCANCODE_APPLICATION: return vk::APPS;
        // Left and right share one code here, so a receiver cannot tell them apart by wParam.
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return vk::CONTROL;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return vk::SHIFT;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return vk::MENU;
        case SDL_SCANCODE_LGUI: return vk::LWIN;
        case SDL_SCANCODE_RGUI: return vk::RWIN;
        // 0 means no virtual key, and translateEvent then drops the event.
        default: return 0;
    }
}

// The character Windows' TranslateMessage makes of keys SDL sends no text for.
int controlCharacter(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_ESCAPE: return 27;
        default: break;
    }
    // Ctrl with a letter gives 1 to 26, so Ctrl+C is 1 + 2 = 3. Alt rules this out, because
    // Ctrl+Alt combinations can type ordinary text on some layouts.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.scancode >= SDL_SCANCODE_A &&
        key.scancode <= SDL_SCANCODE_Z)
        return 1 + (key.scancode - SDL_SCANCODE_A);
    return 0;
}

// Built from SDL's current button and modifier state, not from the event being translated.
uintptr_t mouseKeys() {
    uintptr_t keys = 0;
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) keys |= mk::LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= mk::RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= mk::MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) keys |= mk::SHIFT;
    if (mod & KMOD_CTRL) keys |= mk::CONTROL;
    return keys;
}

}  // namespace

// Appends no message, one or several for an event, so a caller must look at the queue to learn
// whether anything came of it.
void translateEvent(const SDL_Event& e, std::deque<Message>* out) {
    auto push = [out](Window* w, uint32_t msg, uintptr_t wp, intptr_t lp) {
        // A null window drops the message, so the cases below pass on the lookup's result
        // untested.
        if (w) out->push_back(Message{w->native, msg, wp, lp});
    };
    switch (e.type) {
        case SDL_WINDOWEVENT: {
            Window* w = windowFromSdlId(e.window.windowID);
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: push(w, wm::SETFOCUS, 0, 0); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: push(w, wm::KILLFOCUS, 0, 0); break;
                // SDL sends this for every size change, including those made by the program.
                // SDL_WINDOWEVENT_RESIZED follows it for outside changes, so handling both would
                // report one resize twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    push(w, wm::SIZE, 0, makeLParam(e.window.data1, e.window.data2));
                    break;
                case SDL_WINDOWEVENT_CLOSE: push(w, wm::CLOSE, 0, 0); break;
                default: break;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Window* w = windowFromSdlId(e.key.windowID);
            int key = virtualKey(e.key.keysym.scancode);
            if (!key) break;
            bool down = e.type == SDL_KEYDOWN;
            // Alt is tested as a key too, because on its own release the modifier state no longer
            // holds it. F1 + 9 is F10, which Windows also reports as a system key.
            bool system = (e.key.keysym.mod & KMOD_ALT) || key == vk::MENU || key == vk::F1 + 9;
            uint32_t msg = down ? (system ? wm::SYSKEYDOWN : wm::KEYDOWN) : (system ? wm::SYSKEYUP : wm::KEYUP);
            // Repeat count 1 in the low word, and the low byte of SDL's own scancode in bits 16 to
            // 23: SDL_SCANCODE_A, which is 4, gives 0x40001. The mask keeps larger scancodes out
            // of the flag bits above.
            intptr_t lp = 1 | (static_cast<intptr_t>(e.key.keysym.scancode & 0xFF) << 16);
            // Bit 30 says the key was already down, which is how a receiver tells auto-repeat from
            // a first press. A release sets it as well, together with bit 31.
            if (e.key.repeat) lp |= intptr_t(1) << 30;
            if (!down) lp |= (intptr_t(1) << 30) | (intptr_t(1) << 31);
            push(w, msg, static_cast<uintptr_t>(key), lp);
            // Only keys without SDL text get their character here; printable ones arrive through
            // SDL_TEXTINPUT, so none is delivered twice. The character follows its KEYDOWN and
            // comes again with each auto-repeat.
            if (down && !system) {
                if (int ch = controlCharacter(e.key.keysym)) push(w, wm::CHAR, static_cast<uintptr_t>(ch), lp);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            Window* w = windowFromSdlId(e.text.windowID);
            // One CHAR for each byte of the converted text. The unsigned type keeps bytes above
            // 127 positive: 0xE9 arrives as 233 and is not sign-extended.
            for (unsigned char c : utf8ToCodePage(e.text.text)) push(w, wm::CHAR, c, 1);
            break;
        }
        case SDL_MOUSEMOTION: {
            // Motion that SDL synthesizes from touch is left out.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            push(windowFromSdlId(e.motion.windowID), wm::MOUSEMOVE, mouseKeys(),
                 makeLParam(e.motion.x, e.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Stays 0 for buttons other than these three, and nothing is sent.
            uint32_t msg = 0;
            if (e.button.button == SDL_BUTTON_LEFT) msg = down ? wm::LBUTTONDOWN : wm::LBUTTONUP;
            if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? wm::RBUTTONDOWN : wm::RBUTTONUP;
            if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? wm::MBUTTONDOWN : wm::MBUTTONUP;
            if (msg) push(windowFromSdlId(e.button.windowID), msg, mouseKeys(), makeLParam(e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign; negating it makes positive mean away from
            // the user again.
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) break;
            // One notch is 120, held as a signed 16-bit value in the high word. One notch back is
            // -120, or 0xFF88; without the 16-bit cast its sign would spread into the bits above.
            uintptr_t wp = (static_cast<uintptr_t>(static_cast<uint16_t>(notches * 120)) << 16) | mouseKeys();
            int x = 0, y = 0;
            // Wheel messages carry screen coordinates, unlike the other mouse messages, which use
            // the window's.
            SDL_GetGlobalMouseState(&x, &y);
            push(windowFromSdlId(e.wheel.windowID), wm::MOUSEWHEEL, wp, makeLParam(x, y));
            break;
        }
        default: break;
    }
}

bool peekMessage(Message* message) {
    SdlState& s = sdlState();
    // SDL is polled only when no message waits, and only until an event yields one. Further
    // messages from that event leave on later calls. Without video, posted messages and timers
    // still work.
    if (s.posted.empty() && s.videoReady) {
        SDL_Event e;
        while (s.posted.empty() && SDL_PollEvent(&e)) translateEvent(e, &s.posted);
    }
    if (!s.posted.empty()) {
        *message = s.posted.front();
        s.posted.pop_front();
        return true;
    }
    // Timers come last, as WM_TIMER does: once, however late, never queued up.
    uint32_t now = tickCount();
    for (WindowTimer& t : s.timers) {
        // The signed difference survives the tick count's wrap: due 0xFFFFFFF0 and now 0x10 differ
        // by 32, so the timer fires. It holds for gaps below 2^31 ms, about 24 days.
        if (static_cast<int32_t>(now - t.due) >= 0) {
            // Counted from now, not from the missed time: a 100 ms timer due at 1000 and seen at
            // 1350 is next due at 1450.
            t.due = now + t.interval;
            *message = Message{t.window->native, wm::TIMER, t.id, 0};
            // Rotate so one fast timer cannot starve the others.
            std::rotate(s.timers.begin(), s.timers.begin() + (&t - s.timers.data()) + 1, s.timers.end());
            // The loop must end here, since the rotation has moved the elements under it. If B
            // fires among A, B, C, the order becomes C, A, B.
            return true;
        }
    }
    return false;
}

// Takes its turn at the end of the queue, so messages posted earlier are delivered first.
void postQuitMessage(int exitCode) {
    sdlState().posted.push_back(Message{nullptr, wm::QUIT, static_cast<uintptr_t>(exitCode), 0});
}

void postMessage(const Message& message) { sdlState().posted.push_back(message); }

void setTimer(Window* window, uintptr_t id, uint32_t intervalMs) {
    // peekMessage reads the window of each timer that falls due, so none may be stored without
    // one.
    if (!window) return;
    SdlState& s = sdlState();
    uint32_t interval = std::max<uint32_t>(intervalMs, 10);  // USER_TIMER_MINIMUM
    for (WindowTimer& t : s.timers) {
        if (t.window == window && t.id == id) {
            t.interval = interval;
            // Setting an existing timer restarts its wait, so repeated calls before it is due keep
            // postponing it.
            t.due = tickCount() + interval;
            return;
        }
    }
    // The window is held by plain pointer, so its timers must be gone before it is freed.
    s.timers.push_back(WindowTimer{window, id, interval, tickCount() + interval});
}

void killTimer(Window* window, uintptr_t id) {
    auto& timers = sdlState().timers;
    // An unknown pair changes nothing. Timer messages are made on demand in peekMessage, so no
    // queued one is left to remove.
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const WindowTimer& t) { return t.window == window && t.id == id; }),
                 timers.end());
}

// No default action is taken: a CLOSE passed here leaves the window open.
intptr_t defaultWindowProc(const Message&) { return 0; }

void setWindowProcedure(WindowProcedure) {}  // every SDL event is taken by peekMessage

}  // namespace vx::platform

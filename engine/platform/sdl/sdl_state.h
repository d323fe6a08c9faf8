// State the SDL backend's files share. Private to engine/platform/sdl.
#pragma once

#include <SDL.h>

#include <deque>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

struct Window {
    SDL_Window* sdl = nullptr;
    bool adopted = false;
    void* native = nullptr;
};

struct GLContext {
    SDL_GLContext sdl = nullptr;
};

struct WindowTimer {
    Window* window = nullptr;
    uintptr_t id = 0;
    uint32_t interval = 0;
    uint32_t due = 0;
};

struct SdlState {
    bool videoReady = false;
    std::vector<Window*> windows;
    std::deque<Message> posted;
    std::vector<WindowTimer> timers;
    bool fullscreenModeWanted = false;
    SDL_DisplayMode fullscreenMode{};
    int cursorCount = 0;
};

SdlState& sdlState();
Window* windowFromSdlId(uint32_t windowId);
// Translates one SDL event into the window messages it stands for.
void translateEvent(const SDL_Event& event, std::deque<Message>* out);

}  // namespace vx::platform

// The engine's own window and rendering context for a benchmark, made
// through the platform layer as the engine makes them, with the engine's
// record of the card's abilities filled in.
#pragma once

#include <string>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"

namespace vx::bench {

inline bool makeEngineWindow(int size) {
    EngineContext& e = engine();
    std::string error;
    if (!platform::initVideo(&error)) return false;
    platform::WindowDesc desc;
    desc.clientWidth = desc.clientHeight = size;
    platform::WindowError windowError;
    e.run.window = platform::createWindow(desc, &windowError);
    if (!e.run.window) return false;
    e.run.context = platform::createContext(e.run.window);
    if (!e.run.context || !platform::makeCurrent(e.run.window, e.run.context)) return false;
    e.caps.read(std::string(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))));
    e.run.glReady = true;
    return true;
}

}  // namespace vx::bench

#include "core/context.h"

#include <chrono>

#include "platform/platform.h"

namespace vx {

EngineContext::EngineContext()
    : random(static_cast<std::minstd_rand::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {
    // Engine arithmetic relies on divisions by zero giving infinities, never traps.
    platform::maskFloatingPointExceptions();
}

EngineContext& engine() {
    static EngineContext context;
    return context;
}

// Made when the library loads, before any export can be called.
[[maybe_unused]] static EngineContext& g_loaded = engine();

}  // namespace vx

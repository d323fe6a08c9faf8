// What the advanced-rendering subsystem keeps between calls.
#pragma once

#include <cstdint>

namespace vx {

struct EffectsState {
    uint32_t shadowRenderAngle = 90;  // degrees, vertical, aspect 1: the light's field of view
};

}  // namespace vx

// What the 2D layer remembers between calls.
#pragma once

#include <array>

namespace vx {

struct Draw2DState {
    // The colour current at Begin2D, given back by End2D.
    std::array<float, 4> savedColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace vx

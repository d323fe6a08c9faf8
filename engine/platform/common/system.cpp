// The processor's brand string, read with cpuid on every x86 backend.
#include <cpuid.h>

#include <cstring>

#include "platform/platform.h"

namespace vx::platform {

std::optional<std::string> cpuBrand() {
    unsigned a, b, c, d;
    if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000004u) return std::nullopt;
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
        std::memcpy(brand + leaf * 16 + 0, &a, 4);
        std::memcpy(brand + leaf * 16 + 4, &b, 4);
        std::memcpy(brand + leaf * 16 + 8, &c, 4);
        std::memcpy(brand + leaf * 16 + 12, &d, 4);
    }
    return std::string(brand);  // cut at the first NUL
}

}  // namespace vx::platform

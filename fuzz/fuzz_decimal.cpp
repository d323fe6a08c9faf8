// The model reader's short-number paths against std::from_chars: whatever
// they accept, from_chars must read to the same end and the same bits.
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "scene/decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    for (const char* p = text; p < end && p < text + 64; ++p) {
        float f = 0, reference = 0;
        if (const char* q = vx::parseShortFloat(p, end, &f)) {
            auto [r, ec] = std::from_chars(p, end, reference, std::chars_format::general);
            if (ec != std::errc() || r != q || std::bit_cast<uint32_t>(f) != std::bit_cast<uint32_t>(reference))
                __builtin_trap();
        }
        int32_t i = 0, referenceInt = 0;
        if (const char* q = vx::parseShortInt(p, end, &i)) {
            auto [r, ec] = std::from_chars(p, end, referenceInt);
            if (ec != std::errc() || r != q || i != referenceInt) __builtin_trap();
        }
    }
    return 0;
}

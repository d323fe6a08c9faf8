// O3TC files: every level the parser accepts lies inside the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/o3tc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vx::O3tcImage image;
    if (vx::parseO3tc(bytes, &image) != vx::O3tcStatus::Ok) return 0;
    uint32_t sum = 0;
    for (const auto& level : image.levels) {
        if (level.offset > size || level.size > size - level.offset) __builtin_trap();
        for (size_t i = 0; i < level.size; i += 64) sum += data[level.offset + i];  // touch what an upload reads
    }
    return static_cast<int>(sum & 0);
}

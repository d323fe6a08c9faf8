// O3TC files: a 184-byte header and DXT1 or DXT5 compressed levels, level
// 0 first, each half the size of the one before.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

enum class O3tcStatus {
    Ok,
    WrongHeader,  // no "O3TC" signature at offset 4
    Ati2n,        // format 16, which the engine does not take
    Unreadable,   // other formats, no levels, zero size, levels past the end
};

struct O3tcImage {
    uint32_t glFormat = 0;  // GL_COMPRESSED_RGB_S3TC_DXT1_EXT or GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    uint32_t width = 0, height = 0;
    struct Level {
        uint32_t width, height;
        size_t offset, size;  // within the file's bytes
    };
    std::vector<Level> levels;
};

O3tcStatus parseO3tc(std::string_view bytes, O3tcImage* image);

}  // namespace vx

#include "resources/o3tc_reader.h"

#include <algorithm>

#include "core/gl.h"

namespace vx {

namespace {

constexpr size_t kHeaderSize = 184;
constexpr uint32_t kDxt1 = 1, kDxt5 = 4, kAti2n = 16;

uint32_t u32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}

}  // namespace

O3tcStatus parseO3tc(std::string_view bytes, O3tcImage* image) {
    if (bytes.size() < 8 || bytes.substr(4, 4) != "O3TC") return O3tcStatus::WrongHeader;
    if (bytes.size() < kHeaderSize) return O3tcStatus::Unreadable;
    const uint32_t format = u32(bytes, 32);
    if (format == kAti2n) return O3tcStatus::Ati2n;
    if (format != kDxt1 && format != kDxt5) return O3tcStatus::Unreadable;
    const uint32_t width = u32(bytes, 36), height = u32(bytes, 40), count = u32(bytes, 48);
    if (width == 0 || height == 0 || width > 65536 || height > 65536 || count == 0) return O3tcStatus::Unreadable;

    const size_t blockBytes = format == kDxt1 ? 8 : 16;
    O3tcImage out;
    out.glFormat = format == kDxt1 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    out.width = width;
    out.height = height;
    // OpenGL sizes level i as max(1, size >> i) and a chain ends at 1 x 1.
    // Files written for plain halving (w / 2, no floor) hold no data for
    // levels where one side reached 0; such a level that is missing ends
    // the chain instead of failing the file.
    uint32_t w = width, h = height, plainW = width, plainH = height;
    size_t offset = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t size = size_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
        if (size > bytes.size() - offset) {
            if (plainW == 0 || plainH == 0) break;
            return O3tcStatus::Unreadable;
        }
        out.levels.push_back({w, h, offset, size});
        offset += size;
        if (w == 1 && h == 1) break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        plainW /= 2;
        plainH /= 2;
    }
    *image = std::move(out);
    return O3tcStatus::Ok;
}

}  // namespace vx

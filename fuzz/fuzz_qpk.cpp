// QPK packages: header, directory and entries parse, look up and inflate
// without reading or writing out of bounds, whatever the bytes claim.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/qpk_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vx::qpk::Header header;
    if (vx::qpk::readHeader(bytes, size, &header) != vx::qpk::HeaderStatus::Ok) return 0;
    std::optional<vx::qpk::Directory> dir =
        vx::qpk::Directory::parse(bytes.substr(header.directoryOffset), header.entryCount);
    if (!dir) return 0;
    size_t inflated = 0;
    for (const vx::qpk::Entry& e : dir->entries()) {
        if (dir->find(e.name) == nullptr) __builtin_trap();
        if (!vx::qpk::entryFits(e, size) || inflated > 64) continue;
        ++inflated;
        const std::string_view stored = bytes.substr(size_t(e.dataOffset), size_t(e.storedSize));
        std::optional<std::vector<uint8_t>> out = vx::qpk::inflateEntry(stored, e.unpackedSize);
        if (out && out->size() != size_t(e.unpackedSize)) __builtin_trap();
        (void)vx::qpk::verifyEntry(stored, e.unpackedSize);
    }
    return 0;
}

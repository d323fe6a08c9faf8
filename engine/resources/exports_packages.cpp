// Exports: QPK package entries, and the streams that hand them to hosts.
#include "core/context.h"
#include "resources/packages.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {
// Null becomes an empty name, since a std::string cannot be built from a null pointer.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

VX_API void* VX_CALL LoadFromPackage(const char* PackageName, const char* FileName) {
    return vx::guardExport("LoadFromPackage", static_cast<void*>(nullptr), [&]() -> void* {
        std::optional<std::vector<uint8_t>> bytes = vx::loadFromPackage(text(PackageName), text(FileName));
        if (!bytes) return nullptr;
        // The table takes the bytes over without a copy. The pointer returned is the key the
        // stream calls look up, and the host gives it back through FreePackageStream.
        return vx::engine().packages.streams.add(std::move(*bytes));
    });
}

VX_API void VX_CALL ExtractFromPackage(const char* PackageName, const char* FileName, const char* OutputFileName) {
    vx::guardExport("ExtractFromPackage",
                    [&] { vx::extractFromPackage(text(PackageName), text(FileName), text(OutputFileName)); });
}

// 0 stands for an unknown stream as well as for an empty one.
VX_API int32_t VX_CALL PackageStreamSize(const void* Stream) {
    const vx::PackageStream* s = vx::engine().packages.streams.find(Stream);
    // Entries are at most 2 GB - 1 (their size is stored in 31 bits).
    return s ? static_cast<int32_t>(s->bytes.size()) : 0;
}

// Points into the engine's own buffer: the host must not free it, nor use it after
// FreePackageStream.
VX_API const void* VX_CALL PackageStreamData(const void* Stream) {
    const vx::PackageStream* s = vx::engine().packages.streams.find(Stream);
    return s ? s->bytes.data() : nullptr;
}

VX_API void VX_CALL FreePackageStream(void* Stream) { vx::engine().packages.streams.free(Stream); }

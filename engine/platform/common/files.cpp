// Whole-file reads, the same on every backend: only opening the file by its
// resolved path belongs to the backend.
#include <cstdio>

#include "platform/platform.h"

namespace vx::platform {

bool readFile(const std::string& path, std::string* contents) {
    FILE* f = std::fopen(resolvePath(path).c_str(), "rb");
    if (!f) return false;
    contents->clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) contents->append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace vx::platform

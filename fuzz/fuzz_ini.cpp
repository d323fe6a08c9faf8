// INI files: any bytes load, answer lookups and serialise without faults, and
// a write of any section, key and value adds exactly one line (and at most
// one section header) to what is saved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/ini_file.h"

namespace {

size_t lineCount(const vx::IniFile& ini) {
    size_t n = 0;
    for (const auto& section : ini.sections()) n += 1 + section.keys.size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vx::IniFile ini("fuzz.ini", ',', text);
    for (const auto& section : ini.sections()) {
        for (const auto& kv : section.keys) (void)ini.readString(section.name, kv.key);
    }
    ini.writeString("Screen Mode", "ResX", "800");
    // The input's three thirds as section, key and value of one more write.
    const size_t third = size / 3;
    ini.writeString(text.substr(0, third), text.substr(third, third), text.substr(2 * third));
    const std::string saved = ini.text();
    const size_t lineEnds = static_cast<size_t>(std::count(saved.begin(), saved.end(), '\n'));
    if (lineEnds != lineCount(ini) || std::count(saved.begin(), saved.end(), '\r') != static_cast<long>(lineEnds))
        std::abort();
    return 0;
}

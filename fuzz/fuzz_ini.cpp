// INI files: any bytes load, answer lookups and serialise without faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vx::IniFile ini("fuzz.ini", ',', text);
    for (const auto& section : ini.sections()) {
        for (const auto& kv : section.keys) (void)ini.readString(section.name, kv.key);
    }
    ini.writeString("Screen Mode", "ResX", "800");
    (void)ini.text();
    return 0;
}

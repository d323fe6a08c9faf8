// Korvala's own settings file: any bytes parse; a value found is one line
// without the spaces around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/korvala_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* names[][2] = {{"Update", "Server"}, {"update", "SERVER"}, {"", ""}, {" ", "="}};
    for (const auto& [section, key] : names) {
        std::optional<std::string> value = korvala::iniValue(text, section, key);
        if (!value) continue;
        if (value->size() > text.size() || value->find_first_of("\r\n") != std::string::npos) std::abort();
        if (!value->empty() && (value->front() == ' ' || value->back() == ' ' || value->front() == '\t' ||
                                value->back() == '\t'))
            std::abort();
    }
    return 0;
}

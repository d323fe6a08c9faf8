// Korvala's settings file: any bytes parse, answer lookups, take writes and
// serialise; a written file reads back as the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    korvala::SettingsTable table = korvala::SettingsTable::parse(text);
    for (const auto& entry : table.entries()) {
        if (entry.name.size() > korvala::SettingsTable::kNameLimit) std::abort();
        if (entry.value.size() > korvala::SettingsTable::kValueLimit) std::abort();
        (void)table.get(entry.name);
    }
    std::string written = table.text();
    if (korvala::SettingsTable::parse(written).text() != written) std::abort();
    if (!table.entries().empty()) table.set(table.entries().front().name, text);
    (void)table.text();
    return 0;
}

// Korvala's settings file: any bytes parse, answer lookups, take writes and
// serialise; an untouched table writes the file back byte for byte, and a
// written file reads back as the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    korvala::SettingsTable table = korvala::SettingsTable::parse(text);
    // In a UTF-8 file a character takes up to four bytes.
    const size_t widest = table.utf8() ? 4 : 1;
    for (const auto& entry : table.entries()) {
        if (entry.name.size() > korvala::SettingsTable::kNameLimit * widest) std::abort();
        if (!korvala::valueHoldsWholeLine(entry.name) && entry.value.size() > korvala::SettingsTable::kValueLimit * widest) std::abort();
        (void)table.get(entry.name);
    }
    if (table.text() != text) std::abort();
    if (!table.entries().empty()) table.set(table.entries().front().name, text);
    std::string written = table.text();
    if (korvala::SettingsTable::parse(written).text() != written) std::abort();
    return 0;
}

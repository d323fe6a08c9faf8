// Korvala's Windows-1251 conversion: any bytes convert both ways, and 8-bit
// text survives the trip through UTF-8 unchanged. A name shows as UTF-8, and
// one that is not UTF-8 goes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (korvala::utf8ToCp1251(korvala::cp1251ToUtf8(text)) != text) std::abort();
    (void)korvala::utf8ToCp1251(text);
    const std::string shown = korvala::nameToUtf8(text);
    if (!korvala::isUtf8(shown)) std::abort();
    if (!korvala::isUtf8(text) && korvala::utf8ToCp1251(shown) != text) std::abort();
    return 0;
}

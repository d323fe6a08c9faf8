// Korvala's language files: any bytes fill the 200 texts without faults.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/language_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvala::LanguageTexts texts;
    texts.load(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i <= korvala::LanguageTexts::kCount + 1; ++i) (void)texts.text(i);
    return 0;
}

// The texts of the sample's two language files.
#pragma once

namespace korvala::sample {

struct LanguageLine {
    int number;
    const char* russian;
    const char* english;
    const char* note;  // what the text is for, after a TAB
};

extern const LanguageLine kLanguageLines[];
extern const int kLanguageLineCount;

}  // namespace korvala::sample

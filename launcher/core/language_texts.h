// The texts of a language file, numbered 1 to 200, used as captions.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvala {

class LanguageTexts {
public:
    static constexpr int kCount = 200;

    // Fills the texts the file reaches: empty lines and lines that are exactly
    // ";" are skipped, the others are counted from 1 and line N gives text N,
    // the part after its first "." up to the next TAB (the whole line up to
    // the first TAB when it has no "."). Texts the file does not reach keep
    // what they had.
    void load(std::string_view fileText);

    // Text `number` (1 to 200); empty for any other number.
    const std::string& text(int number) const;

private:
    std::array<std::string, kCount> texts_;
};

}  // namespace korvala

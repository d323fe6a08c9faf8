/*
 * Fills a fixed array of captions by counting lines, so a text's place in the file decides its
 * number, whatever number is printed before the dot.
 */
#include "core/language_texts.h"

#include "core/text_rules.h"

namespace korvala {

void LanguageTexts::load(std::string_view fileText) {
    int number = 0;
    for (const std::string& line : splitLines(fileText)) {
        if (line.empty() || line == ";") continue;
        if (++number > kCount) break;
        std::string_view text(line);
        size_t dot = text.find('.');
        if (dot != std::string_view::npos) text = text.substr(dot + 1);
        // "7.Start", a TAB and "note" give "Start".
        texts_[number - 1] = std::string(text.substr(0, text.find('\t')));
    }
}

const std::string& LanguageTexts::text(int number) const {
    static const std::string none;
    return number >= 1 && number <= kCount ? texts_[number - 1] : none;
}

}  // namespace korvala

/*
 * Looks up one value in an INI text by walking its lines once, remembering only whether the
 * current line lies in the wanted section. Nothing is cached, so each lookup scans the text
 * afresh.
 */
#include "core/korvala_settings.h"

#include "core/text_rules.h"

namespace korvala {

namespace {

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The length runs from first to last kept character inclusive: "  ab " has them at 2 and 3,
    // which gives 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
    // An editor may have saved the file as UTF-8 with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool inSection = false;
    for (const std::string& whole : splitLines(text)) {
        const std::string_view line = trimmed(whole);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // In "[Update]" the bracket closes at 7, leaving 6 characters of name. A header
            // without "]" matches nothing and ends the section before it.
            inSection = close != std::string_view::npos && sameName(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        const size_t equals = line.find('=');
        // The search goes on after a mismatch, also into a later section of the same name.
        if (equals == std::string_view::npos || !sameName(trimmed(line.substr(0, equals)), key)) continue;
        return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace korvala

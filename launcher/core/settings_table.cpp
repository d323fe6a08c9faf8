/*
 * Turns settings text into a list of entries and back, keeping line order and repeated keys.
 * Parsing and setting both store values through one helper, so the text and its two numeric
 * readings stay in step.
 */
#include "core/settings_table.h"

#include "core/text_rules.h"

namespace korvala {

namespace {

void assignValue(SettingsEntry& entry, std::string_view value) {
    entry.value = std::string(value.substr(0, SettingsTable::kValueLimit));
    // The numbers are read from the cut text, so they agree with what is written back.
    entry.integer = parseInteger(entry.value);
    entry.real = parseReal(entry.value);
}

}  // namespace

SettingsTable SettingsTable::parse(std::string_view text) {
    SettingsTable table;
    for (const std::string& line : splitLines(text)) {
        SettingsEntry entry;
        std::string_view rest(line);
        size_t equals = rest.find('=');
        // Without "=" the position is npos and the first cut keeps the whole line. A key over 25
        // characters can never match a stored name.
        entry.name = std::string(rest.substr(0, equals).substr(0, kNameLimit));
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = rest.substr(equals + 1);
            // "Speed=80 km" gives "80".
            value = value.substr(0, value.find(' '));
        }
        assignValue(entry, value);
        table.entries_.push_back(std::move(entry));
    }
    return table;
}

SettingsEntry SettingsTable::get(std::string_view key) const {
    // Searched from the end so that the last of several equal keys wins.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->name == key) return *it;
    return {};
}

bool SettingsTable::contains(std::string_view key) const {
    for (const SettingsEntry& entry : entries_)
        if (entry.name == key) return true;
    return false;
}

void SettingsTable::set(std::string_view key, std::string_view text) {
    text = text.substr(0, text.find_first_of("\r\n"));
    for (SettingsEntry& entry : entries_)
        if (entry.name == key) assignValue(entry, text);
}

std::string SettingsTable::text() const {
    std::string out;
    for (const SettingsEntry& entry : entries_) {
        out += entry.name;
        out += '=';
        out += entry.value;
        out += "\r\n";
    }
    return out;
}

}  // namespace korvala

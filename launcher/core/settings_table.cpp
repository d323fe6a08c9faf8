#include "core/settings_table.h"

#include "core/text_rules.h"

namespace korvala {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Names of files and folders the dialog chooses from may hold spaces and be
// of any length; cut at a space or at the limit they would name nothing, and
// the choice would be lost at the next start. Windows names never end with a
// space, so trailing ones are dropped.
bool holdsName(std::string_view key) {
    return key == "Lang" || key == "RoutePath" || key == "LocNum" || key == "WagsName" || key == "SceneryName";
}

// Boxes that show the value as text: what the user typed, spaces included,
// must come back as typed.
bool holdsText(std::string_view key) {
    return key == "student" || key == "IP" || key == "TrainNum" || key == "TMPressure" || key == "FreightWeight" ||
           key == "Shunting";
}

// The first `count` characters; in UTF-8 a character is a byte with the
// continuation bytes after it (three at most, even in malformed text), and is
// never split.
std::string_view firstCharacters(std::string_view text, size_t count, bool utf8) {
    if (!utf8) return text.substr(0, count);
    size_t pos = 0;
    for (size_t characters = 0, length = 0; pos < text.size(); ++pos) {
        const bool continuation = (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
        if (continuation && length > 0 && length < 4) {
            ++length;
            continue;
        }
        if (characters++ == count) break;
        length = 1;
    }
    return text.substr(0, pos);
}

}  // namespace

bool valueHoldsWholeLine(std::string_view key) { return holdsName(key) || holdsText(key); }

namespace {

void assignValue(SettingsEntry& entry, std::string_view value, bool utf8) {
    entry.value = std::string(valueHoldsWholeLine(entry.name) ? value : firstCharacters(value, SettingsTable::kValueLimit, utf8));
    entry.integer = parseInteger(entry.value);
    entry.real = parseReal(entry.value);
}

}  // namespace

SettingsTable SettingsTable::parse(std::string_view text) {
    SettingsTable table;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        table.utf8_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        Line line;
        line.text = std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            start = text.size();
        } else {
            const size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            line.end = std::string(text.substr(end, endLength));
            start = end + endLength;
        }

        SettingsEntry entry;
        std::string_view rest(line.text);
        const size_t equals = rest.find('=');
        entry.name = std::string(firstCharacters(rest.substr(0, equals), kNameLimit, table.utf8_));
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = rest.substr(equals + 1);
            if (holdsName(entry.name))
                value = value.substr(0, value.find_last_not_of(' ') + 1);
            else if (!holdsText(entry.name))
                value = value.substr(0, value.find(' '));
        }
        assignValue(entry, value, table.utf8_);
        table.entries_.push_back(std::move(entry));
        table.lines_.push_back(std::move(line));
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
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name != key) continue;
        assignValue(entries_[i], text, utf8_);
        std::string& line = lines_[i].text;
        line = line.substr(0, line.find('=')) + "=" + entries_[i].value;
    }
}

bool SettingsTable::readsBack(std::string_view key, std::string_view text) const {
    const std::string line = (utf8_ ? std::string(kByteOrderMark) : std::string()) + std::string(key) + "=" + std::string(text);
    const SettingsTable table = parse(line);
    return table.entries().size() == 1 && table.entries().front().name == key && table.entries().front().value == text;
}

std::string SettingsTable::text() const {
    std::string out = utf8_ ? std::string(kByteOrderMark) : std::string();
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

}  // namespace korvala

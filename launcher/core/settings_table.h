// The simulator's "Settings.ini" in memory: one entry per line, in file order.
// Text stays in the file's code page (Windows-1251).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvala {

struct SettingsEntry {
    std::string name;
    std::string value;
    int32_t integer = 0;
    double real = 0;
};

class SettingsTable {
public:
    static constexpr size_t kNameLimit = 25;
    static constexpr size_t kValueLimit = 50;

    // Every line becomes an entry, empty ones included: the name is the text
    // before the first "=" (the whole line without one), the value what
    // follows it up to the first space; both are cut to their limits.
    static SettingsTable parse(std::string_view text);

    // The last entry carrying the key, or an empty entry when none does.
    SettingsEntry get(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Stores the text in every entry carrying the key; a key the table does
    // not hold is not added. The text ends at a line break, so that an entry
    // stays one line of the file, and is cut to the value limit.
    void set(std::string_view key, std::string_view text);

    // The file text: "name=value" and CR LF per entry.
    std::string text() const;

    const std::vector<SettingsEntry>& entries() const { return entries_; }

private:
    std::vector<SettingsEntry> entries_;
};

}  // namespace korvala

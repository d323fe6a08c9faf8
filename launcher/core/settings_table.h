// The simulator's "Settings.ini" in memory: one entry per line, in file order.
// Text stays in the file's code page (Windows-1251, or UTF-8 when the file
// starts with a byte-order mark). Other programs keep their settings in the
// same file, so a line the launcher does not store goes back exactly as it
// was read.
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

// Whether the key's value is the rest of its line, uncut (see parse).
bool valueHoldsWholeLine(std::string_view key);

class SettingsTable {
public:
    // In characters (bytes, or UTF-8 characters in a UTF-8 file).
    static constexpr size_t kNameLimit = 25;
    static constexpr size_t kValueLimit = 50;

    // Every line becomes an entry, empty ones included: the name is the text
    // before the first "=" (the whole line without one), the value what
    // follows it up to the first space; both are cut to their limits. Keys
    // whose value is a name the dialog chooses (`Lang`, `RoutePath`,
    // `LocNum`, `WagsName`, `SceneryName`) or a text it shows as typed
    // (`student`, `IP`, `TrainNum`, `TMPressure`, `FreightWeight`,
    // `Shunting`) are the exception: their value is the rest of the line,
    // uncut, a name without its trailing spaces.
    static SettingsTable parse(std::string_view text);

    // The last entry carrying the key, or an empty entry when none does.
    SettingsEntry get(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Stores the text in every entry carrying the key, whose line becomes the
    // key as the file wrote it, "=" and the text; a key the table does not
    // hold is not added. The text ends at a line break, so that an entry
    // stays one line of the file, and is cut to the value limit (the keys
    // read to the end of the line excepted).
    void set(std::string_view key, std::string_view text);

    // Whether text stored under the key reads back as the same text (a line
    // break, a space or a cut would change it).
    bool readsBack(std::string_view key, std::string_view text) const;

    // The file text: every line as read, or as the last set made it, with its
    // own line end; the byte-order mark when the file had one.
    std::string text() const;

    // The file started with a UTF-8 byte-order mark: its text is UTF-8.
    bool utf8() const { return utf8_; }

    const std::vector<SettingsEntry>& entries() const { return entries_; }

private:
    struct Line {
        std::string text;  // without its end
        std::string end;   // "\r\n", "\n", "\r", or nothing for a last line without one
    };

    std::vector<SettingsEntry> entries_;
    std::vector<Line> lines_;  // one per entry
    bool utf8_ = false;
};

}  // namespace korvala

// The engine's own INI reader and writer: whole files in memory, exact
// letter-case rules, no comments kept, nothing trimmed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class IniFile {
public:
    struct KeyValue {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<KeyValue> keys;
    };

    // Opens and loads the file, creating it empty when it does not exist.
    // Every "." of a loaded value becomes `decimalSeparator`. A file that
    // exists but cannot be read loads as empty and is marked unreadable.
    explicit IniFile(std::string fileName, char decimalSeparator);
    // Loads `contents` as if read from `fileName`, touching no file.
    IniFile(std::string fileName, char decimalSeparator, const std::string& contents);

    bool sectionExists(const std::string& name) const;
    bool keyExists(const std::string& section, const std::string& key) const;
    // The value, or "-1" when the key does not exist.
    std::string readString(const std::string& section, const std::string& key) const;
    // Section, key and value each end at their first line break: one call
    // writes one key line, never lines or sections of its own.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    bool addSection(const std::string& name);
    // Writes the whole file anew (through a temporary file); false on failure.
    // Refused for a file that could not be read: what it holds was never seen,
    // and writing the keys known here would lose it.
    bool save() const;
    // The file exists but reading it failed.
    bool unreadable() const { return unreadable_; }

    const std::string& fileName() const { return fileName_; }
    const std::vector<Section>& sections() const { return sections_; }
    int32_t lineCount() const { return lineCount_; }
    // The text save() writes.
    std::string text() const;

private:
    KeyValue parseKeyLine(const std::string& line) const;
    const KeyValue* findIgnoringCase(const std::string& section, const std::string& key) const;
    void load(const std::string& contents);

    std::string fileName_;
    char decimalSeparator_;
    int32_t lineCount_ = 0;
    int32_t sectionCount_ = 0;
    bool unreadable_ = false;
    std::vector<Section> sections_;
};

// ASCII-only upper-case comparison, as the INI rules want it.
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);

// Splits text into lines at CR LF, LF or CR.
std::vector<std::string> splitLines(const std::string& text);

// Text up to its first CR or LF.
std::string firstLine(const std::string& text);

// Text stripped of leading and trailing characters up to the space (codes 0 to 32).
std::string stripControlAndSpace(const std::string& s);

}  // namespace vx

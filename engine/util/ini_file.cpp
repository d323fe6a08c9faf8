/*
 * Turns INI text into an ordered list of sections with their keys, answers lookups on it and
 * writes it back as text. A constructor passes the contents to load(), which splits them into
 * lines and sends key lines through parseKeyLine(). Edits touch memory only, and save() replaces
 * the file with what text() builds, so whatever load() skipped is gone after a save. The lookups
 * and text() treat a lineCount_ of zero as an empty file, so code that adds sections must raise
 * it.
 */
#include "util/ini_file.h"

#include <cstdio>

#include "platform/platform.h"

namespace vx {

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Moves only a to z, for example 'a' (97) to 'A' (65); bytes from 128 up must match
        // exactly.
        auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; };
        if (up(static_cast<unsigned char>(a[i])) != up(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            // CR LF counts as one break: without this skip, "a\r\nb" would give an extra empty
            // line between a and b.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    // Keeps a last line that has no break; text ending in a break gains no empty line.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Without a break the search gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string stripControlAndSpace(const std::string& s) {
    // The bytes are compared as unsigned, since a signed char would make codes from 128 up
    // negative and strip them as well.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

IniFile::IniFile(std::string fileName, char decimalSeparator)
    : fileName_(std::move(fileName)), decimalSeparator_(decimalSeparator) {
    std::string path = platform::resolvePath(fileName_);
    std::string contents;
    if (!platform::readFile(path, &contents)) {
        // Tells a failed read from a missing file: the flag set here makes save() refuse, while a
        // missing file is created and stays writable.
        if (platform::fileExists(path)) {
            unreadable_ = true;
            return;
        }
        // Opening a file that does not exist creates it, empty.
        if (FILE* f = std::fopen(path.c_str(), "ab")) std::fclose(f);
        return;
    }
    load(contents);
}

IniFile::IniFile(std::string fileName, char decimalSeparator, const std::string& contents)
    : fileName_(std::move(fileName)), decimalSeparator_(decimalSeparator) {
    load(contents);
}

void IniFile::load(const std::string& contents) {
    std::vector<std::string> lines = splitLines(contents);
    for (const std::string& line : lines)
        if (!stripControlAndSpace(line).empty()) ++lineCount_;
    if (lineCount_ <= 0) return;

    for (const std::string& line : lines) {
        if (stripControlAndSpace(line).empty()) continue;
        // Only the first column counts: " ;x" with a leading space is taken as a key line. Reading
        // line[0] is valid because blank lines were skipped above.
        if (line[0] == ';' || line[0] == '#') continue;
        // The bracket must be the very last character, so "[A] " with a trailing space is a key
        // line, and "[]" opens a section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections_.push_back(Section{line.substr(1, line.size() - 2), {}});
            ++sectionCount_;
            ++lineCount_;
            continue;
        }
        if (sections_.empty()) continue;  // keys before the first section belong nowhere
        sections_.back().keys.push_back(parseKeyLine(line));
        ++lineCount_;
    }
}

// Splits at the first '=', drops further ones and swaps each '.' of the value: with ',' as
// separator "a=1.5=2" gives key "a" and value "1,52". Spaces stay, so "a =1" has the key "a ". A
// line without '=' becomes a key with an empty value.
IniFile::KeyValue IniFile::parseKeyLine(const std::string& line) const {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return KeyValue{line, ""};
    KeyValue kv{line.substr(0, eq), {}};
    for (size_t i = eq + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '=') continue;
        kv.value.push_back(c == '.' ? decimalSeparator_ : c);
    }
    return kv;
}

bool IniFile::sectionExists(const std::string& name) const {
    if (lineCount_ <= 0 || sections_.empty()) return false;
    for (const Section& s : sections_)
        if (equalsIgnoringAsciiCase(s.name, name)) return true;
    return false;
}

// Section names match in any letter case, keys only exactly. Sections that repeat a name are all
// searched.
bool IniFile::keyExists(const std::string& section, const std::string& key) const {
    if (!sectionExists(section) || lineCount_ <= 0) return false;
    for (const Section& s : sections_) {
        if (!equalsIgnoringAsciiCase(s.name, section)) continue;
        for (const KeyValue& kv : s.keys)
            if (kv.key == key) return true;
    }
    return false;
}

// The pointer leads into sections_, so adding a section or key can invalidate it.
const IniFile::KeyValue* IniFile::findIgnoringCase(const std::string& section, const std::string& key) const {
    for (const Section& s : sections_) {
        if (!equalsIgnoringAsciiCase(s.name, section)) continue;
        for (const KeyValue& kv : s.keys)
            if (equalsIgnoringAsciiCase(kv.key, key)) return &kv;
    }
    return nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key) const {
    // The exact-case test decides first: with only "ResX" stored, asking for "resx" gives "-1".
    if (!keyExists(section, key)) return "-1";
    const KeyValue* kv = findIgnoringCase(section, key);
    return kv ? kv->value : "-1";
}

void IniFile::writeString(const std::string& sectionText, const std::string& keyText, const std::string& valueText) {
    const std::string section = firstLine(sectionText), key = firstLine(keyText), value = firstLine(valueText);
    if (keyExists(section, key)) {
        if (auto* kv = const_cast<KeyValue*>(findIgnoringCase(section, key))) kv->value = value;
        return;
    }
    if (sections_.empty() || !sectionExists(section)) addSection(section);
    // A new key is parsed like a loaded line, so with ',' as separator the value "1.5" is stored
    // as "1,5".
    for (Section& s : sections_)
        if (equalsIgnoringAsciiCase(s.name, section)) s.keys.push_back(parseKeyLine(key + "=" + value));
}

bool IniFile::addSection(const std::string& nameText) {
    const std::string name = firstLine(nameText);
    if (sectionExists(name)) return false;
    sections_.push_back(Section{name, {}});
    ++sectionCount_;
    // Without this, a section added to an empty file would stay invisible to sectionExists() and
    // text() would return nothing.
    ++lineCount_;
    return true;
}

std::string IniFile::text() const {
    std::string out;
    if (lineCount_ <= 0) return out;
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const KeyValue& kv : s.keys) out += kv.key + "=" + kv.value + "\r\n";
    }
    return out;
}

bool IniFile::save() const { return !unreadable_ && platform::writeFileAtomically(fileName_, text()); }

}  // namespace vx

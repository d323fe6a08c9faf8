/*
 * Picks fields out of the text lines of route files and recognises scenario and saved-game names.
 * Station lines are split into words, the second and third being the positions for the two
 * directions; stationAtPosition searches with the same stationPosition that reads them, so both
 * agree on the column. Lines too short for a field give empty text rather than an error.
 */
#include "core/route_files.h"

#include <vector>

#include "core/text_rules.h"

namespace korvala {

std::string stationLineForDisplay(std::string_view line, bool otherLanguage) {
    if (!otherLanguage) return std::string(line);
    std::vector<std::string> words = splitWords(line);
    if (words.size() < 4) return std::string(line);
    // Words "A 10 20 B" become "B 10 20"; anything after the fourth word is dropped.
    return words[3] + " " + words[1] + " " + words[2];
}

std::string stationPosition(std::string_view line, bool back) {
    std::vector<std::string> words = splitWords(line);
    size_t index = back ? 2 : 1;
    return index < words.size() ? words[index] : std::string();
}

int stationAtPosition(const std::vector<std::string>& lines, std::string_view position, bool back) {
    // Without this, an empty position would match the first line too short to hold one.
    if (position.empty()) return -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (stationPosition(lines[i], back) == position) return static_cast<int>(i);
    return -1;
}

bool isScenarioFileName(std::string_view fileName, int direction) {
    // The range keeps '0' + direction a single digit: direction 2 accepts "x.SC2".
    if (direction < 0 || direction > 9 || fileName.size() < 4) return false;
    std::string_view end = fileName.substr(fileName.size() - 4);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return end[0] == '.' && lower(end[1]) == 's' && lower(end[2]) == 'c' && end[3] == static_cast<char>('0' + direction);
}

bool isSavedGame(std::string_view entryName) { return entryName.find("saved") != std::string_view::npos; }

ScenarioLine ScenarioLine::parse(std::string_view firstLine) {
    ScenarioLine line;
    std::vector<std::string> fields = splitWords(firstLine, '\t');
    for (size_t i = 0; i < fields.size() && i < line.fields_.size(); ++i) line.fields_[i] = std::move(fields[i]);
    return line;
}

const std::string& ScenarioLine::field(int number) const {
    static const std::string none;
    return number >= 1 && number <= kFieldCount ? fields_[number - 1] : none;
}

std::string firstLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

}  // namespace korvala

// Rules of a route's files: station lines of "start_kilometers.dat" and the
// first line of scenario files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvala {

// A station line is "name forward-position back-position [other-name]". With
// the other language it shows as "other-name forward back" when the line has
// that fourth word; otherwise it shows unchanged.
std::string stationLineForDisplay(std::string_view line, bool otherLanguage);

// The word after the first space (forward) or the one after it (back); empty
// when the line has no such word.
std::string stationPosition(std::string_view line, bool back);

// The first of the station lines whose position for the direction is
// `position`, written the same; -1 when none is (an empty position never is).
int stationAtPosition(const std::vector<std::string>& lines, std::string_view position, bool back);

// Whether a file name is a scenario of the direction (1 forward, 2 back):
// "*.sc" and the digit, in any letter case.
bool isScenarioFileName(std::string_view fileName, int direction);

// A scenario entry naming a saved game, whose own first line names the
// scenario file it continues.
bool isSavedGame(std::string_view entryName);

// The 19 TAB-separated fields of a scenario's first line, numbered 1 to 19
// as field(n); fields missing at the end read as empty, fields past the
// 19th are ignored.
class ScenarioLine {
public:
    static constexpr int kFieldCount = 19;
    static constexpr std::string_view kKeep = "*";  // the field leaves its box to the user

    static ScenarioLine parse(std::string_view firstLine);
    const std::string& field(int number) const;

private:
    std::array<std::string, kFieldCount> fields_;
};

// The text up to the first line end.
std::string firstLine(std::string_view text);

}  // namespace korvala

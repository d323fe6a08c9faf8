// The simulator's installation folder as the launcher sees it: the settings
// file, the catalogues, the routes with their stations and scenarios, the
// wagon and locomotive folders and the language files.
//
// Names of folders and files are UTF-8, as the file system holds them; file
// contents come back as stored (Windows-1251). Reading a file that cannot be
// opened throws IoError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_texts.h"
#include "core/route_files.h"
#include "core/settings_table.h"

namespace korvala {

inline constexpr std::string_view kSettingsFile = "Settings.ini";

class SimulatorFolder {
public:
    explicit SimulatorFolder(std::string root);

    const std::string& root() const { return root_; }
    // A path relative to the folder, resolved as data made on Windows names it.
    std::string path(std::string_view relative) const;

    SettingsTable readSettings() const;
    void writeSettings(const SettingsTable& table) const;

    // "lang\" and the file name; the texts the file reaches are replaced.
    void readLanguage(std::string_view fileName, LanguageTexts& texts) const;
    std::vector<std::string> languageFiles() const;  // "lang\*.lng"

    // Every line of "locos.ini", empty ones included.
    std::vector<std::string> locomotiveCatalogue() const;

    std::vector<std::string> routes() const;
    // The lines of the route's "start_kilometers.dat"; nothing when it is missing.
    std::optional<std::vector<std::string>> stationLines(std::string_view route) const;
    // Scenario files of the route for a direction (1 forward, 2 back).
    std::vector<std::string> scenarioFiles(std::string_view route, int direction) const;
    std::string scenarioPath(std::string_view route, std::string_view entry) const;
    // The first line of a scenario entry; a saved game's first line names the
    // scenario file (in the same folder) whose first line counts instead.
    ScenarioLine readScenario(std::string_view route, std::string_view entry) const;

    // The file server named in "Korvala.ini"; nothing when the file or the key
    // is missing or the file cannot be read (the version check is silent).
    std::optional<std::string> updateServer() const;

    std::vector<std::string> wagonTypes(bool freight) const;
    std::vector<std::string> locomotiveNumbers(std::string_view locomotiveFolder) const;

private:
    std::string root_;
};

}  // namespace korvala

/*
 * Gives typed access to the files under one simulator folder. Relative names are written with
 * backslashes and pass through path(), which finds the real file whatever its letter case; the
 * contents then go to the parser for that kind of file. Only the root is stored, so every call
 * reads the disk again. Read and write failures reach the caller as IoError, except in the update
 * server lookup.
 */
#include "core/simulator_folder.h"

#include "core/codepage.h"
#include "core/file_io.h"
#include "core/korvala_settings.h"
#include "core/text_rules.h"

namespace korvala {

namespace {

std::string routeFolder(std::string_view route) { return "routes\\" + std::string(route); }

}  // namespace

SimulatorFolder::SimulatorFolder(std::string root) : root_(std::move(root)) {}

std::string SimulatorFolder::path(std::string_view relative) const { return resolvePath(root_, relative); }

SettingsTable SimulatorFolder::readSettings() const { return SettingsTable::parse(readFile(path(kSettingsFile))); }

void SimulatorFolder::writeSettings(const SettingsTable& table) const {
    // The resolved path makes the write replace an existing file whose name differs in case,
    // instead of adding a second one beside it.
    writeFileWhole(path(kSettingsFile), table.text());
}

void SimulatorFolder::readLanguage(std::string_view fileName, LanguageTexts& texts) const {
    // The file is read before the texts are touched, so a failed read leaves them as they were.
    texts.load(readFile(path("lang\\" + std::string(fileName))));
}

std::vector<std::string> SimulatorFolder::languageFiles() const {
    std::vector<std::string> names;
    for (std::string& name : listFiles(path("lang"))) {
        // A shorter name would make the start of the cut wrap around.
        if (name.size() < 4) continue;
        std::string end = name.substr(name.size() - 4);
        for (char& c : end) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if (end == ".lng") names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> SimulatorFolder::locomotiveCatalogue() const { return splitLines(readFile(path("locos.ini"))); }

std::vector<std::string> SimulatorFolder::routes() const { return listSubfolders(path("routes")); }

std::optional<std::vector<std::string>> SimulatorFolder::stationLines(std::string_view route) const {
    std::string file = path(routeFolder(route) + "\\start_kilometers.dat");
    // Tells a route without the file from one whose file is empty; a file that exists but cannot
    // be read still throws.
    if (!isFile(file)) return std::nullopt;
    return splitLines(readFile(file));
}

std::vector<std::string> SimulatorFolder::scenarioFiles(std::string_view route, int direction) const {
    std::vector<std::string> names;
    for (std::string& name : listFiles(path(routeFolder(route) + "\\scenaries")))
        if (isScenarioFileName(name, direction)) names.push_back(std::move(name));
    return names;
}

std::string SimulatorFolder::scenarioPath(std::string_view route, std::string_view entry) const {
    return path(routeFolder(route) + "\\scenaries\\" + std::string(entry));
}

ScenarioLine SimulatorFolder::readScenario(std::string_view route, std::string_view entry) const {
    // For a saved game this line is only a file name in the code page; it is converted to UTF-8
    // before it is used as a path, and the fields come from the file it names.
    std::string line = firstLine(readFile(scenarioPath(route, entry)));
    // One step only, so a saved game that names itself cannot loop.
    if (isSavedGame(entry)) line = firstLine(readFile(scenarioPath(route, cp1251ToUtf8(line))));
    return ScenarioLine::parse(line);
}

std::optional<std::string> SimulatorFolder::updateServer() const {
    const std::string file = path(kKorvalaSettingsFile);
    if (!isFile(file)) return std::nullopt;
    // The setting is optional, so an unreadable file counts the same as a missing one.
    try {
        return iniValue(readFile(file), kUpdateSection, kUpdateServerKey);
    } catch (const IoError&) {
        return std::nullopt;
    }
}

std::vector<std::string> SimulatorFolder::wagonTypes(bool freight) const {
    return listSubfolders(path(freight ? "data\\freight_wags" : "data\\pass_wags"));
}

std::vector<std::string> SimulatorFolder::locomotiveNumbers(std::string_view locomotiveFolder) const {
    // Takes a folder relative to the root, in the form the locomotive table holds, such as
    // "data\chs7".
    return listSubfolders(path(locomotiveFolder));
}

}  // namespace korvala

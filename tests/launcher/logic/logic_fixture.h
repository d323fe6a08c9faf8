// A small simulator folder made for each test, and a system that records
// what the dialog's logic asks of it instead of doing it.
#pragma once

#include <string>
#include <vector>

#include "logic/launcher_logic.h"
#include "test_support/temp_dir.h"

namespace korvala::test {

class RecordingSystem : public LauncherSystem {
public:
    std::vector<std::string> started, opened, errors, versionRequests;
    std::vector<DisplayMode> modes;
    bool programsStart = true;

    bool startProgram(const std::string& program) override;
    bool openDocument(const std::string& target) override;
    void showError(const std::string& message) override { errors.push_back(message); }
    std::vector<DisplayMode> displayModes() override { return modes; }
    // The JPEG start-of-image marker is what the fixture's pictures share.
    bool isPicture(const std::string& bytes) override { return bytes.rfind("\xFF\xD8\xFF", 0) == 0; }
    void startVersionRequest(const std::string& path) override { versionRequests.push_back(path); }

    std::string folder;  // where started programs must be
};

class LogicFixture {
public:
    LogicFixture();

    const std::string& root() const { return dir_.root(); }
    // Text in UTF-8, stored in Windows-1251 with CR LF after every line.
    void writeLines(const std::string& relative, const std::vector<std::string>& lines) const;
    void writeBytes(const std::string& relative, const std::string& bytes) const;
    std::string readBytes(const std::string& relative) const;
    void makeFolder(const std::string& relative) const;
    void remove(const std::string& relative) const;
    // Names in the order the system lists them.
    std::vector<std::string> listing(const std::string& relative) const;
    // Settings.ini with its lines changed: "Key=..." replaces that key's line.
    void changeSettings(const std::vector<std::string>& lines) const;
    std::vector<std::string> settingsLines() const;

    static const std::vector<std::string> kSettings;

private:
    vx::test::TempDir dir_;
};

// The logic over the fixture, created.
struct LogicUnderTest {
    explicit LogicUnderTest(const LogicFixture& fixture);
    RecordingSystem system;
    LauncherLogic logic;
    DialogModel& m;
};

}  // namespace korvala::test

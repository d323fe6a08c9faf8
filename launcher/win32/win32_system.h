// The system as Windows offers it to the dialog's logic: the shell for
// programs and documents, message boxes, the display modes, WIC for the
// JPEG pictures and WinINet for the version request, on a thread of its own
// so that the dialog goes on while it waits.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "logic/launcher_system.h"

namespace korvala {

// Posted to the window when the version request has ended; lParam is a
// VersionAnswer* the window deletes.
inline constexpr UINT kVersionAnswerMessage = WM_APP + 1;

// Overrides the server named in "Korvala.ini", as on Linux.
inline constexpr char kUpdateServerVariable[] = "KORVALA_UPDATE_SERVER";
std::string configuredUpdateServer(const std::string& simulatorFolder);

class Win32System : public LauncherSystem {
public:
    Win32System(std::string folder, std::string updateServer);
    void setWindow(HWND window) { window_ = window; }
    // Message boxes written to standard error instead (tests).
    bool logBoxes = false;

    bool startProgram(const std::string& program) override;
    bool openDocument(const std::string& target) override;
    void showError(const std::string& message) override;
    std::vector<DisplayMode> displayModes() override;
    bool isPicture(const std::string& bytes) override;
    void startVersionRequest(const std::string& path) override;

private:
    std::string inFolder(const std::string& relative) const;

    std::string folder_;
    std::string updateServer_;
    HWND window_ = nullptr;
};

// Asks `url` and reports how the request ended (blocking: call off the
// dialog's thread).
VersionAnswer askVersion(const std::wstring& url);

}  // namespace korvala

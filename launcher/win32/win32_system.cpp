/*
 * Carries out what the dialog's logic asks of Windows: starting programs, opening documents,
 * showing errors, listing display modes and fetching the version information. Relative paths are
 * taken from the simulator's folder. A version request runs on its own thread, which shares no
 * members with the dialog and hands its answer over as a posted message. The window must be set
 * before a request is started, since the answer is sent to it.
 */
#include "win32/win32_system.h"

#include <shellapi.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>

#include "core/codepage.h"
#include "core/simulator_folder.h"
#include "win32/wic_picture.h"
#include "win32/wide_text.h"

namespace korvala {

namespace {

bool isAddress(const std::string& target) {
    const auto startsWith = [&](const char* prefix) { return _strnicmp(target.c_str(), prefix, strlen(prefix)) == 0; };
    return target.find("://") != std::string::npos || startsWith("www.") || startsWith("mailto:");
}

// True for a path with a drive, such as "C:\Sim", and for a network path that begins with two
// backslashes.
bool isAbsolute(const std::string& path) {
    return (path.size() > 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
}

struct VersionRequest {
    HWND window;
    std::wstring url;
};

// Owns the request and deletes it. The answer passes to the window once it is posted; if posting
// fails, because the window is gone, it is deleted here.
DWORD WINAPI versionThread(void* parameter) {
    auto* request = static_cast<VersionRequest*>(parameter);
    auto* answer = new VersionAnswer(askVersion(request->url));
    if (!PostMessageW(request->window, kVersionAnswerMessage, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
    delete request;
    return 0;
}

}  // namespace

std::string configuredUpdateServer(const std::string& simulatorFolder) {
    // The variable wins whenever it is set. Its value is used as it stands, while the one from the
    // file is converted from code page 1251.
    if (const char* value = std::getenv(kUpdateServerVariable)) return value;
    const std::optional<std::string> server = SimulatorFolder(simulatorFolder).updateServer();
    return server ? cp1251ToUtf8(*server) : std::string();
}

Win32System::Win32System(std::string folder, std::string updateServer)
    : folder_(std::move(folder)), updateServer_(std::move(updateServer)) {}

std::string Win32System::inFolder(const std::string& relative) const {
    return isAbsolute(relative) ? relative : folder_ + "\\" + relative;
}

// The shell reports a result above 32 when it started something. No working
// directory of its own: the program inherits the launcher's, the simulator's
// folder.
bool Win32System::startProgram(const std::string& program) {
    if (program.empty()) return false;
    const std::wstring file = toWide(inFolder(program));
    // A missing file is reported as a failure before the shell is asked.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool Win32System::openDocument(const std::string& target) {
    std::string text = target;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
    if (text.empty()) return false;
    // An address goes to the shell unchanged. It also skips the file check below, which it could
    // not pass.
    const std::wstring file = toWide(isAddress(text) ? text : inFolder(text));
    if (!isAddress(text) && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(window_, L"open", file.c_str(), nullptr, nullptr, SW_SHOW));
    return result > 32;
}

void Win32System::showError(const std::string& message) {
    if (logBoxes) {
        std::fprintf(stderr, "Korvala: %s\n", message.c_str());
        std::fflush(stderr);
        return;
    }
    // The box runs a message loop of its own, so timer ticks can reach the dialog before this call
    // returns.
    MessageBoxW(window_, toWide(message).c_str(), L"Korvala", MB_OK | MB_ICONERROR);
}

std::vector<DisplayMode> Win32System::displayModes() {
    std::vector<DisplayMode> modes;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // The index starts at 0, where Windows reads the modes afresh, and goes up until the call
    // fails. One resolution can appear several times with different depths or frequencies.
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i)
        modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                         static_cast<int>(mode.dmBitsPerPel), static_cast<int>(mode.dmDisplayFrequency)});
    return modes;
}

bool Win32System::isPicture(const std::string& bytes) { return decodePicture(bytes).bitmap != nullptr; }

void Win32System::startVersionRequest(const std::string& path) {
    std::string base = updateServer_;
    while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.pop_back();
    while (!base.empty() && base.front() == ' ') base.erase(0, 1);
    if (!base.empty() && base.find("://") == std::string::npos) base = "http://" + base;
    if (base.empty()) {
        // Without a server an empty answer is posted, so the logic hears of the end in the same
        // way as after a real request.
        PostMessageW(window_, kVersionAnswerMessage, 0, reinterpret_cast<LPARAM>(new VersionAnswer{}));
        return;
    }
    auto* request = new VersionRequest{window_, toWide(base + path)};
    HANDLE thread = CreateThread(nullptr, 0, versionThread, request, 0, nullptr);
    if (thread) {
        // Closing the handle does not stop the thread, which now owns the request.
        CloseHandle(thread);
    } else {
        delete request;
        PostMessageW(window_, kVersionAnswerMessage, 0, reinterpret_cast<LPARAM>(new VersionAnswer{}));
    }
}

// The proxy the system is set up with, no agent name; the end of the
// resource is where the read position lands when moved to its end.
VersionAnswer askVersion(const std::wstring& url) {
    VersionAnswer answer;
    HINTERNET internet = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!internet) return answer;
    // In milliseconds, so connecting and receiving may each wait ten seconds.
    DWORD timeout = 10000;
    InternetSetOptionW(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    HINTERNET resource = InternetOpenUrlW(internet, url.c_str(), nullptr, 0, 0, 0);
    if (resource) {
        DWORD status = 0, size = sizeof status;
        if (HttpQueryInfoW(resource, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
            // Set for any HTTP status, 404 included; the logic gets the status itself to judge.
            answer.connected = true;
            answer.status = static_cast<int>(status);
        }
        const DWORD end = InternetSetFilePointer(resource, 0, nullptr, FILE_END, 0);
        if (end != INVALID_SET_FILE_POINTER) {
            answer.size = end;
        } else {
            // Without a stated length the position cannot move: one byte read
            // tells whether there is anything.
            char byte;
            DWORD read = 0;
            // The size is then 1 or 0 and tells only whether there is content, not how much.
            if (InternetReadFile(resource, &byte, 1, &read)) answer.size = read;
        }
        InternetCloseHandle(resource);
    }
    InternetCloseHandle(internet);
    return answer;
}

}  // namespace korvala

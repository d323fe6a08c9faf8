// The launcher's file access on Windows, behind the interface of
// core/file_io.h. Names are UTF-8 inside the launcher and wide characters
// for the system; Windows compares names without regard to letter case
// itself, so a path needs no matching component by component.
#include <windows.h>

#include <string>

#include "core/file_io.h"
#include "win32/wide_text.h"

namespace korvala {

namespace {

// Gives the system's text for an error code, or "error 5" style text when the system has none for
// it. FormatMessageW allocates the buffer itself, so it must be released with LocalFree after the
// copy is made.
std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    // System messages end in a line break, which would split the one-line "path: reason" text
    // built by fail().
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return fromWide(message);
}

[[noreturn]] void fail(const std::string& path, DWORD error) { throw IoError(path + ": " + systemMessage(error)); }

DWORD attributes(const std::string& path) { return GetFileAttributesW(toWide(path).c_str()); }

// Returns bare names of either the subfolders or the files, in whatever order the system lists
// them. An empty folder name means the current folder; a folder that cannot be searched gives an
// empty list, not an exception.
std::vector<std::string> list(const std::string& folder, bool wantFolders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = toWide((folder.empty() ? std::string(".") : folder) + "\\*");
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already delivered the first entry, so the body runs before FindNextFileW
    // is asked.
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folderEntry == wantFolders) names.push_back(fromWide(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

// Joins with exactly one separator: "C:\sim" and "routes/a.ini" give "C:\sim\routes\a.ini", and a
// root of "C:\" gets no second backslash. An empty root leaves the relative path alone.
std::string resolvePath(const std::string& root, std::string_view relative) {
    std::string rel(relative);
    for (char& c : rel)
        if (c == '/') c = '\\';
    if (root.empty()) return rel;
    return root.back() == '\\' || root.back() == '/' ? root + rel : root + "\\" + rel;
}

bool isFile(const std::string& path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDirectory(const std::string& path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Returns the bytes unchanged, without decoding or line-end conversion. A successful read of zero
// bytes marks the end of the file.
std::string readFile(const std::string& path) {
    HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(path, GetLastError());
    std::string contents;
    char buffer[65536];
    DWORD n = 0;
    DWORD error = 0;
    for (;;) {
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            error = GetLastError();
            break;
        }
        if (n == 0) break;
        contents.append(buffer, n);
    }
    CloseHandle(file);
    // Thrown only after the handle is closed, and from the saved code, since CloseHandle may
    // change the last error.
    if (error) fail(path, error);
    return contents;
}

// The new text goes to a file beside the old one, reaches the disk, and then
// takes the old one's name in one step: a failure anywhere leaves the old
// file as it was.
void writeFileWhole(const std::string& path, std::string_view contents) {
    static unsigned counter = 0;
    const std::string temporary =
        path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::wstring wideTemporary = toWide(temporary);
    // CREATE_NEW refuses a name that already exists, so a leftover temporary file is never
    // overwritten.
    HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(path, GetLastError());
    DWORD error = 0;
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0 && !error) {
        // WriteFile counts in 32 bits, so large contents go in pieces of at most 1 GiB: 2.5 GiB
        // takes three writes.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) {
            // A write of zero bytes without an error code still has to count as a failure, or the
            // move below would install a truncated file.
            error = written == 0 && GetLastError() == 0 ? ERROR_WRITE_FAULT : GetLastError();
            break;
        }
        p += written;
        left -= written;
    }
    if (!error && !FlushFileBuffers(file)) error = GetLastError();
    // Closing must come before the move, because the file was opened without sharing and could not
    // be renamed while open. An earlier error is kept over one from closing.
    if (!CloseHandle(file) && !error) error = GetLastError();
    if (!error && !MoveFileExW(wideTemporary.c_str(), toWide(path).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error) {
        DeleteFileW(wideTemporary.c_str());
        fail(path, error);
    }
}

std::vector<std::string> listSubfolders(const std::string& folder) { return list(folder, true); }
std::vector<std::string> listFiles(const std::string& folder) { return list(folder, false); }

}  // namespace korvala

// Files on Windows: paths are used as given (the file system ignores letter
// case and takes backslashes), and whole-file writes replace the old file in
// one step.
#include <io.h>

#include <cstdio>

#include "platform/win32/win32_state.h"

namespace vx::platform {

std::string resolvePath(const std::string& path) { return path; }

bool fileExists(const std::string& path) {
    DWORD attrs = GetFileAttributesA(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    // The temporary file goes beside the target: a move within one volume is
    // a rename, and a rename replaces the old file whole or not at all.
    std::string dir = path;
    size_t slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? "." : dir.substr(0, slash + 1);
    char tmp[MAX_PATH + 16];
    if (GetTempFileNameA(dir.c_str(), "vx", 0, tmp) == 0) return false;
    HANDLE f = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DeleteFileA(tmp);
        return false;
    }
    bool ok = true;
    const char* p = contents.data();
    size_t left = contents.size();
    while (ok && left > 0) {
        DWORD chunk = static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left), written = 0;
        ok = WriteFile(f, p, chunk, &written, nullptr) && written == chunk;
        p += written;
        left -= written;
    }
    if (ok && !FlushFileBuffers(f)) ok = false;
    if (!CloseHandle(f)) ok = false;
    if (ok && !MoveFileExA(tmp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ok = false;
    if (!ok) DeleteFileA(tmp);
    return ok;
}

bool fileStamp(std::FILE* file, FileStamp* stamp) {
    if (!file) return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    FILE_BASIC_INFO basic{};
    const bool haveBasic = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) != FALSE;
    auto ns = [](int64_t hundreds) { return hundreds * 100; };  // FILETIME counts 100 ns steps
    auto join = [](DWORD high, DWORD low) { return (uint64_t(high) << 32) | low; };
    stamp->device = info.dwVolumeSerialNumber;
    stamp->inode = join(info.nFileIndexHigh, info.nFileIndexLow);
    stamp->size = join(info.nFileSizeHigh, info.nFileSizeLow);
    stamp->modifiedNs = ns(static_cast<int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)));
    stamp->changedNs = haveBasic ? ns(basic.ChangeTime.QuadPart) : stamp->modifiedNs;
    return true;
}

}  // namespace vx::platform

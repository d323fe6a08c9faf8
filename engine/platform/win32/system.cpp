// Clock, dynamic libraries and system information (kernel32).
#include <float.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/win32_state.h"

namespace vx::platform {

uint64_t performanceCounter() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return static_cast<uint64_t>(v.QuadPart);
}

uint64_t performanceFrequency() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<uint64_t>(f.QuadPart);
}

uint32_t tickCount() { return GetTickCount(); }

void sleepMs(uint32_t ms) { Sleep(ms); }

void* loadLibrary(const std::string& path) {
    // A missing library is the caller's to report, not a box of the system's.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE m = LoadLibraryA(path.c_str());
    SetErrorMode(old);
    return m;
}

void* libraryProc(void* library, const std::string& name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
}

bool freeLibrary(void* library) { return library && FreeLibrary(static_cast<HMODULE>(library)); }

bool libraryContains(void* library, const void* address) {
    if (!library || !address) return false;
    HMODULE owner = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExA(flags, static_cast<LPCSTR>(address), &owner)) return false;
    return owner == static_cast<HMODULE>(library);
}

std::string findLibraryFile(const std::string& path) {
    if (!fileExists(path)) return "";
    // A full path, so LoadLibrary takes this very file and never searches the
    // system's library folders for one of the same name.
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

std::string lastLibraryError() {
    DWORD code = GetLastError();
    if (code == 0) return "";
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

static std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string openGLLibraryName() { return envOr("VORNIX_GL_LIBRARY", "opengl32.dll"); }
std::string gluLibraryName() { return envOr("VORNIX_GLU_LIBRARY", "glu32.dll"); }

OsVersion osVersion() {
    // GetVersionEx answers what the program's manifest claims; the kernel's
    // own RtlGetVersion tells the truth.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtl = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                     : nullptr;
    if (rtl && rtl(&info) == 0) return {static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion)};
    return {};
}

uint64_t availablePhysicalMemory() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    return GlobalMemoryStatusEx(&m) ? m.ullAvailPhys : 0;
}

uint64_t totalPhysicalMemory() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    return GlobalMemoryStatusEx(&m) ? m.ullTotalPhys : 0;
}

void useAllProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && system != 0)
        SetProcessAffinityMask(GetCurrentProcess(), system);
}

void maskFloatingPointExceptions() {
    // All six exceptions masked and rounding to nearest; the x87 unit of the
    // 32-bit build also computes at 64-bit precision (x86_64 has no such control).
    unsigned int current = 0;
    _controlfp_s(&current, _MCW_EM, _MCW_EM);
    _controlfp_s(&current, _RC_NEAR, _MCW_RC);
#if defined(_M_IX86) || defined(__i386__)
    _controlfp_s(&current, _PC_64, _MCW_PC);
#endif
}

}  // namespace vx::platform

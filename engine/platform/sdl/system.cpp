// Clock, dynamic libraries and system information (POSIX and Linux).
#include <dlfcn.h>
#include <link.h>
#include <fenv.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

// Answers the engine's questions about time, shared libraries, memory and processors straight from
// libc, the dynamic loader and the Linux kernel. The clock counts nanoseconds on CLOCK_MONOTONIC,
// which setting the system date doesn't move, and tickCount derives milliseconds from the same
// count. For libraries, findLibraryFile turns a name into a path that loadLibrary can open, and
// lastLibraryError explains a failure.
uint64_t performanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t performanceFrequency() { return 1000000000ull; }

// The cast wraps to 0 after 2^32 ms, about 49.7 days, so compare ticks by unsigned subtraction.
uint32_t tickCount() { return static_cast<uint32_t>(performanceCounter() / 1000000ull); }

void sleepMs(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the remaining time in ts, so each retry sleeps only
    // the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// RTLD_NOW makes an unresolved function fail here rather than at its first call.
void* loadLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* libraryProc(void* library, const std::string& name) {
    // On Linux a null handle would make dlsym search the global scope, so it is stopped here.
    return library ? dlsym(library, name.c_str()) : nullptr;
}

bool freeLibrary(void* library) { return library && dlclose(library) == 0; }

bool libraryContains(void* library, const void* address) {
    if (!library || !address) return false;
    // The loaded object that holds the address, compared with the library's own
    // (a handle's symbol search also reaches the libraries it links).
    Dl_info info{};
    link_map* owner = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) return false;
    link_map* own = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0) return false;
    return own == owner;
}

std::string findLibraryFile(const std::string& path) {
    std::vector<std::string> candidates;
    // A .dll on disk here is most likely the Windows build, which cannot load:
    // the system's own library of the same name goes first.
    const size_t n = path.size();
    // OR with 0x20 lowers ASCII letters, so "Foo.DLL" tries "Foo.so" first, then "Foo.DLL".
    if (n >= 4 && path[n - 4] == '.' && (path[n - 3] | 0x20) == 'd' && (path[n - 2] | 0x20) == 'l' &&
        (path[n - 1] | 0x20) == 'l')
        candidates.push_back(path.substr(0, n - 4) + ".so");
    candidates.push_back(path);
    for (const std::string& c : candidates) {
        if (!fileExists(c)) continue;
        std::string resolved = resolvePath(c);
        // dlopen looks a name without a slash up in the library path, not here.
        if (resolved.find('/') == std::string::npos) resolved = "./" + resolved;
        return resolved;
    }
    return "";
}

std::string lastLibraryError() {
    // dlerror clears its message when read, so a second call gives "".
    const char* e = dlerror();
    return e ? e : "";
}

static std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset.
    return v && *v ? v : fallback;
}

std::string openGLLibraryName() { return envOr("VORNIX_GL_LIBRARY", "libGL.so.1"); }
std::string gluLibraryName() { return envOr("VORNIX_GLU_LIBRARY", "libGLU.so.1"); }

OsVersion osVersion() {
    utsname u;
    OsVersion v;
    // A release of "6.8.0-generic" gives 6 and 8.
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &v.major, &v.minor);
    return v;
}

static uint64_t meminfoKb(const char* key) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t value = 0;
    std::string unit;
    // Reads name, number and unit together; a triple that doesn't parse ends the search with 0,
    // which the caller takes as absent.
    while (in >> name >> value >> unit)
        if (name == key) return value;
    return 0;
}

uint64_t availablePhysicalMemory() {
    uint64_t kb = meminfoKb("MemAvailable:");
    if (kb) return kb * 1024;
    struct sysinfo si;
    return sysinfo(&si) == 0 ? static_cast<uint64_t>(si.freeram) * si.mem_unit : 0;
}

uint64_t totalPhysicalMemory() {
    struct sysinfo si;
    // Widening before the multiplication keeps the product from overflowing where unsigned long
    // has 32 bits.
    return sysinfo(&si) == 0 ? static_cast<uint64_t>(si.totalram) * si.mem_unit : 0;
}

void useAllProcessors() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n <= 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (long i = 0; i < n && i < CPU_SETSIZE; ++i) CPU_SET(i, &set);
    // Pid 0 means the calling thread; threads it starts later inherit the mask.
    sched_setaffinity(0, sizeof set, &set);  // a restricted container may refuse: that is fine
}

}  // namespace vx::platform

namespace vx::platform {

void maskFloatingPointExceptions() { fedisableexcept(FE_ALL_EXCEPT); }

}  // namespace vx::platform

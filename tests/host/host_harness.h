// Hosts for tests: each runs in a child process of its own that loads
// libvornix afresh with dlopen and binds exports by name, as the simulator
// does. The child works in a fresh directory and writes what it saw as
// facts; the parent test asserts on those facts and on the files left behind.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_dir.h"
#include "vornix.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The child ends with _exit, which skips LeakSanitizer's check at exit: run
// it by hand first, so that what a host run leaves behind fails the test
// (as exit code 23) where leak detection is on.
inline void checkHostRunForLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0) _exit(23);
#endif
}

namespace vx::host {

// The exports tests use, bound by name.
struct Vornix {
    // The handle that bind() looks names up in. Nothing here closes it, so the library stays
    // loaded until the child exits.
    void* lib = nullptr;
// Each entry becomes a null function pointer member named after its export, so a call through the
// struct reads like a direct call: VX_FN(int32_t, GetFPS) declares int32_t (VX_CALL* GetFPS)().
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(void, SetEngineInitParametrs, int32_t, int32_t, int32_t, int32_t, vx_bool, vx_bool, vx_bool, vx_bool)
    VX_FN(void, SetEngineInifileName, const char*)
    VX_FN(void, ApplicationName, const char*)
    VX_FN(void, SetGameProcessInterval, uint8_t)
    VX_FN(void, SetWindowPosition, int32_t, int32_t)
    VX_FN(void, PleaseNoLogo)
    VX_FN(void, AutoPause, vx_bool)
    VX_FN(void, RegProcedure, uint16_t, TVxProc)
    VX_FN(void, EngineVersion, char*)
    VX_FN(uint8_t, DLL_ver)
    VX_FN(void*, GetWindowHandle)
    VX_FN(int32_t, GetScreenResX)
    VX_FN(int32_t, GetScreenResY)
    VX_FN(int32_t, GetFPS)
    VX_FN(vx_bool, IsFBOSupported)
    VX_FN(vx_bool, IsVBOSupported)
    VX_FN(vx_bool, IsShadowMapsSupported)
    VX_FN(uint8_t, MaxMultiTexturingLayers)
    VX_FN(int32_t, StartEngine)
    VX_FN(vx_bool, StartEngine_DrawToPanel, void*)
    VX_FN(void, UpdateRenderRect, int32_t, int32_t)
    VX_FN(int32_t, AddTimer, TVxProc, int32_t)
    VX_FN(void, DisableTimer, int32_t)
    VX_FN(void, EnableTimer, int32_t)
    VX_FN(void, EngineMainDraw)
    VX_FN(void, QuitEngine)
    VX_FN(vx_bool, IsKeyPressed, int32_t)
    VX_FN(void, StartKeyboardTextInput)
    VX_FN(void, EndKeyboardTextInput)
    VX_FN(const char*, GetKeyboardText)
    VX_FN(void, GetMousePos, int32_t*)
    VX_FN(vx_bool, IsLeftMouseButtonPressed)
    VX_FN(vx_bool, IsRightMouseButtonPressed)
    VX_FN(uint8_t, GetMouseButtonPressed)
    VX_FN(vx_bool, IsMouseMoveing)
    VX_FN(int32_t, MouseWheelDelta)
    VX_FN(vx_bool, Input_JoyDown, uint8_t, uint8_t)
    VX_FN(vx_bool, Input_JoyDirections, uint8_t, uint8_t)
    VX_FN(void, EngineProcessMessages, const TVxMessage*)
    VX_FN(void, AddToLogFile, const char*, const char*, vx_bool, vx_bool, vx_bool)
    VX_FN(const char*, ReadValueFromIniFile, const char*, const char*, const char*)
    VX_FN(void, WriteValueToIniFile, const char*, const char*, const char*, const char*)
    VX_FN(int32_t, PrintScreen, const char*)
#undef VX_FN

    // Loads the library and binds every export above; exits the child on a missing one.
    void load() {
        // RTLD_NOW makes an unresolved function fail here, with a message, and not at its first
        // call in the middle of a test.
        lib = dlopen(VX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!lib) die(std::string("dlopen: ") + dlerror());
// The name serves both as the member and, through #name, as the string to look up. An entry added
// to the list above needs one here too, or its pointer stays null.
#define VX_BIND(name) bind(name, #name);
        VX_BIND(SetEngineInitParametrs) VX_BIND(SetEngineInifileName) VX_BIND(ApplicationName)
        VX_BIND(SetGameProcessInterval) VX_BIND(SetWindowPosition) VX_BIND(PleaseNoLogo) VX_BIND(AutoPause)
        VX_BIND(RegProcedure) VX_BIND(EngineVersion) VX_BIND(DLL_ver) VX_BIND(GetWindowHandle)
        VX_BIND(GetScreenResX) VX_BIND(GetScreenResY) VX_BIND(GetFPS) VX_BIND(IsFBOSupported)
        VX_BIND(IsVBOSupported) VX_BIND(IsShadowMapsSupported) VX_BIND(MaxMultiTexturingLayers)
        VX_BIND(StartEngine) VX_BIND(StartEngine_DrawToPanel) VX_BIND(UpdateRenderRect) VX_BIND(AddTimer)
        VX_BIND(DisableTimer) VX_BIND(EnableTimer) VX_BIND(EngineMainDraw) VX_BIND(QuitEngine)
        VX_BIND(IsKeyPressed) VX_BIND(StartKeyboardTextInput) VX_BIND(EndKeyboardTextInput)
        VX_BIND(GetKeyboardText) VX_BIND(GetMousePos) VX_BIND(IsLeftMouseButtonPressed)
        VX_BIND(IsRightMouseButtonPressed) VX_BIND(GetMouseButtonPressed) VX_BIND(IsMouseMoveing)
        VX_BIND(MouseWheelDelta) VX_BIND(Input_JoyDown) VX_BIND(Input_JoyDirections)
        VX_BIND(EngineProcessMessages) VX_BIND(AddToLogFile) VX_BIND(ReadValueFromIniFile)
        VX_BIND(WriteValueToIniFile) VX_BIND(PrintScreen)
#undef VX_BIND
    }

    // Takes the pointer type from the member passed in, so the cast follows its declaration. dlsym
    // matches the name alone: the declared signature has to agree with the header. Tests also call
    // this for exports kept in structs of their own, after load() has set lib.
    template <typename F>
    void bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(lib, name));
        if (!fn) die(std::string("missing export ") + name);
    }

    // Leaves with _exit so that the exit handlers and static destructors inherited from the forked
    // test program do not run; stderr is therefore flushed by hand. The parent sees status 3 and
    // finds the message in stderrText.
    [[noreturn]] static void die(const std::string& why) {
        std::fprintf(stderr, "host: %s\n", why.c_str());
        std::fflush(stderr);
        _exit(3);
    }
};

// What a child host records for the parent, one "name=value" line each.
inline std::ofstream& factsFile() {
    // Opened on first use under a relative name, so the first call must come after the child's
    // chdir.
    static std::ofstream out("facts.txt", std::ios::app);
    return out;
}

// Flushes after each fact, so what was recorded survives a later crash or kill. The value must
// stay on one line, since the parent reads the file line by line, and an 8-bit integer has to be
// cast first or it is written as a character.
template <typename T>
void fact(const std::string& name, const T& value) {
    std::ostringstream s;
    s << value;
    factsFile() << name << "=" << s.str() << "\n";
    factsFile().flush();
}

struct HostRun {
    int exitCode = -1;   // the child's exit status, or -1 when it did not exit normally
    // Set when the parent killed the child at the deadline; exitCode then stays -1.
    bool timedOut = false;
    std::map<std::string, std::string> facts;
    std::string log;     // Vornix_Log.txt
    std::string stderrText;
    std::string dir;     // the child's working directory (kept until the HostRun goes)
    // Shared, so copies of a HostRun hold on to the same directory and file() and exists() keep
    // working on each.
    std::shared_ptr<vx::test::TempDir> keep;

    // Reads in binary, so CR LF pairs can be checked. A missing file gives an empty string;
    // exists() tells the two apart.
    std::string file(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
    // An absent fact gives a visible marker, which fails a comparison with a readable message and
    // adds nothing to the map.
    std::string operator[](const std::string& name) const {
        auto it = facts.find(name);
        return it == facts.end() ? "<missing>" : it->second;
    }
    // The log's lines without their CR LF.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::string line;
        std::istringstream in(log);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

// Runs `body` in a child process whose working directory is a fresh
// directory, prepared by `prepare` (called in the parent with its path).
inline HostRun runHost(const std::function<void(Vornix&)>& body,
                       const std::function<void(const std::string&)>& prepare = nullptr, int timeoutSeconds = 60) {
    HostRun run;
    run.keep = std::make_shared<vx::test::TempDir>();
    run.dir = run.keep->root();
    if (prepare) prepare(run.dir);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(run.dir.c_str()) != 0) _exit(4);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        setenv("VORNIX_MESSAGEBOX", "log", 1);
        Vornix vx;
        vx.load();
        body(vx);
        factsFile().flush();
        std::fflush(nullptr);
        checkHostRunForLeaks();
        _exit(0);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream facts(run.dir + "/facts.txt");
    std::string line;
    while (std::getline(facts, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) run.facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    run.log = run.file("Vornix_Log.txt");
    run.stderrText = run.file("stderr.txt");
    return run;
}

}  // namespace vx::host

// Plug-ins through whole engine runs: a host binds the plug-in exports by
// name and loads libraries the project built (the recorder test plug-in and
// the water example), copied under the names hosts use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/host_harness.h"
#include "host/x11_util.h"
#include "recorder_host.h"
#include "test_support/image_fixtures.h"
#include "water/water.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;
namespace fs = std::filesystem;

// Runs the engine as a host program would and checks what it does with plug-ins. Each test hands
// runHost two lambdas: the second fills the run's directory with libraries under chosen names, the
// first sets the host up with startHost, stores hooks in onInit, onStep or onDraw and calls
// StartEngine, which then drives those hooks. What happened comes back as named facts, as the
// event file that host and plug-ins both append to, and as the engine's log and error output, and
// the assertions after runHost read these. No member of this struct may be called before startHost
// has bound it.
struct PluginApi {
// The macro turns each line into a function pointer member that starts null. A new export needs
// two entries, one here for its signature and one in bind for its name. The name is a plain
// string, so the compiler cannot notice a signature that differs from the real export.
#define VX_FN(ret, name, ...) ret(VX_CALL* name)(__VA_ARGS__) = nullptr;
    VX_FN(const char*, LoadPlugin, const char*, void*)
    VX_FN(void, FreePlugin, const char*)
    VX_FN(vx_bool, IsPluginLoaded, const char*)
    VX_FN(void*, GetPluginHandle, const char*)
    VX_FN(uint32_t, LoadTextureFromFile, const char*, uint8_t, int32_t)
    VX_FN(void, CreateConsole, int32_t, double, uint32_t)
    VX_FN(void, ProcessConsole)
    VX_FN(void, RegisterCommandProcedure, const char*, TVxProc)
    VX_FN(void, RegisterCommandValue, const char*, int32_t*, int32_t, int32_t)
    VX_FN(void, RenderProjection, uint32_t, TVxProc, float, float, float, float, float, float, vx_bool)
    VX_FN(void, DisableProjector)
#undef VX_FN
    void bind(Vornix& vx) {
        vx.bind(LoadPlugin, "LoadPlugin");
        vx.bind(FreePlugin, "FreePlugin");
        vx.bind(IsPluginLoaded, "IsPluginLoaded");
        vx.bind(GetPluginHandle, "GetPluginHandle");
        vx.bind(LoadTextureFromFile, "LoadTextureFromFile");
        vx.bind(CreateConsole, "CreateConsole");
        vx.bind(ProcessConsole, "ProcessConsole");
        vx.bind(RegisterCommandProcedure, "RegisterCommandProcedure");
        vx.bind(RegisterCommandValue, "RegisterCommandValue");
        vx.bind(RenderProjection, "RenderProjection");
        vx.bind(DisableProjector, "DisableProjector");
    }
};

// State of the one host a child process runs.
Vornix* api = nullptr;
PluginApi plugins;
// Handed to the recorder plug-in as LoadPlugin's Param, by address, so it has to outlive the load.
// startHost sets two of its function pointers. The fields a test does not set stay zero, and tests
// switch on special behaviour by filling in more before StartEngine.
TRecorderHost recorderHost{};
// steps and draws are raised before the hooks run, so a hook sees 1 on its first call. quitAtDraw
// is compared for equality with draws, so -1 never matches and the test must call QuitEngine from
// a hook of its own.
int steps = 0, draws = 0, quitAtDraw = 3;
// Hooks a test may leave empty, since the callbacks check them before calling. They run inside
// StartEngine, after the code that stored them has moved on, so what they use has to live that
// long. The tests give them lambdas without captures that work on globals and statics.
std::function<void()> onInit, onStep, onDraw;

// The file is opened for appending and closed again for each event. Closing flushes the line, so
// the host's lines and those the plug-ins write to the same file stand in the order of the calls,
// which is what the tests compare.
void note(const std::string& event) {
    std::ofstream(kRecorderEvents, std::ios::app) << "host:" << event << "\n";
}

void VX_CALL hostInit() {
    note("Init");
    if (onInit) onInit();
}
void VX_CALL hostProcess() {
    note("Process");
    ++steps;
    if (onStep) onStep();
}
// The quit request comes after the hook, so a hook still runs in the last frame. That frame is
// finished too: the first test expects the plug-ins' DrawPost lines after the third and last host
// draw.
void VX_CALL hostDraw() {
    note("Draw");
    ++draws;
    if (onDraw) onDraw();
    if (draws == quitAtDraw) api->QuitEngine();
}
void VX_CALL hostQuit() { note("Quit"); }

// Binds the exports first, because the recorder's FreePlugin pointer is copied from them. A copy
// made before the binding would stay null. It stops short of StartEngine so that a test can change
// settings, load early plug-ins and store its hooks in between.
void startHost(Vornix& vx) {
    api = &vx;
    plugins.bind(vx);
    recorderHost.IsKeyPressed = vx.IsKeyPressed;
    recorderHost.FreePlugin = plugins.FreePlugin;
    vx.SetEngineInitParametrs(320, 240, 32, 60, false, false, false, true);
    vx.PleaseNoLogo();
    vx.RegProcedure(VX_CALLBACK_INIT, hostInit);
    vx.RegProcedure(VX_CALLBACK_PROCESS, hostProcess);
    vx.RegProcedure(VX_CALLBACK_DRAW, hostDraw);
    vx.RegProcedure(VX_CALLBACK_QUIT, hostQuit);
}

// The module of a library path while it is loaded in this process; null once it is not.
void* loadedModule(const std::string& path) {
    // RTLD_NOLOAD makes dlopen return a handle only for a library that is already in the process,
    // but it still adds a reference. The dlclose drops that reference, as the probe would
    // otherwise keep the library mapped itself. The result is good for comparing and null checks
    // only. Callers pass a path with a slash, such as "./first.so", because dlopen looks a bare
    // name up on the library search path instead of in the current directory.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h;
}

// The name may contain folders, as in "plugins/first.so", so the parent is created first. A real
// copy matters when one library is used under two names: the loader recognises the same file
// behind a link and would give both names one shared instance, with one set of globals.
void copyPlugin(const std::string& from, const std::string& dir, const std::string& name) {
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    fs::copy_file(from, dir + "/" + name, fs::copy_options::overwrite_existing);
}

std::vector<std::string> eventLines(const HostRun& run) {
    std::vector<std::string> lines;
    std::istringstream in(run.file(kRecorderEvents));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Stops at the end of the list when fewer than count lines remain. Asking for more lines than
// expected therefore also checks that nothing follows: with 10 asked for and three left, the three
// are joined, and any extra line would break the comparison.
std::string joined(const std::vector<std::string>& v, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < std::min(v.size(), from + count); ++i) s += (s.empty() ? "" : " ") + v[i];
    return s;
}

// Gives the first line that is equal as a whole, or lines.size() when there is none. A result
// below size() thus means the line is present. In a chain of "less than" checks, testing the last
// index against size() proves the earlier lines present as well.
size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(PluginsHostTest, EntryPointsRunAtTheirFixedPointsAndShutdownFreesInTableOrder) {
    HostRun run = runHost(
        [](Vornix& vx) {
            // Has to come before the LoadPlugin call below, which goes through a pointer that is
            // null until it is bound.
            startHost(vx);
            // Before StartEngine: no window yet, and no log line (start-up begins a new log).
            fact("partial", plugins.LoadPlugin("plugins/partial.so", nullptr));
            vx.SetGameProcessInterval(35);  // not the default: "Init" gets the current one
            // Runs while StartEngine is starting up, when the window exists, so the window
            // recorded here can be compared with the one each plug-in was given in "Init".
            onInit = [] {
                fact("window", windowText(api->GetWindowHandle()));
                fact("texture", plugins.LoadTextureFromFile("crate.tga", 0, -1));
                // plugins\first.dll is on disk as first.so; second.dll is there as named.
                fact("first", plugins.LoadPlugin("plugins\\first.dll", &recorderHost));
                // The path differs from the file on disk in its slashes and in its case, and still
                // has to find plugins/second.dll.
                fact("second", plugins.LoadPlugin("Plugins\\SECOND.dll", &recorderHost));
                fact("firstLoaded", (int)plugins.IsPluginLoaded("FIRST"));
                void* h = plugins.GetPluginHandle("First");
                fact("firstHandle", h != nullptr && h == loadedModule("plugins/first.so"));
            };
            vx.StartEngine();
            // StartEngine returns after shutdown, so by now both libraries must be out of the
            // process and the probe must return null.
            fact("firstUnloaded", loadedModule("plugins/first.so") == nullptr);
            fact("partialUnloaded", loadedModule("plugins/partial.so") == nullptr);
        },
        [](const std::string& dir) {
            copyPlugin(VX_RECORDER_PLUGIN, dir, "plugins/first.so");
            copyPlugin(VX_RECORDER_PLUGIN, dir, "plugins/second.dll");
            copyPlugin(VX_PARTIAL_PLUGIN, dir, "plugins/partial.so");
            // One texture is loaded so that shutdown logs "1 Textures has been freed.", the line
            // that the freeing of the plug-ins is ordered against below.
            std::ofstream(dir + "/crate.tga", std::ios::binary)
                << vx::test::tgaFile(2, 24, 2, 2, std::string(12, '\x7f'));
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["partial"], "partial");
    EXPECT_EQ(run["first"], "first");
    EXPECT_EQ(run["second"], "SECOND");  // the name as the host wrote it
    EXPECT_EQ(run["firstLoaded"], "1");
    EXPECT_EQ(run["firstHandle"], "1");
    EXPECT_EQ(run["firstUnloaded"], "1");
    EXPECT_EQ(run["partialUnloaded"], "1");

    const std::vector<std::string> ev = eventLines(run);
    ASSERT_GE(ev.size(), 10u) << run.file(kRecorderEvents);
    // "Init" gets the host's Param, the window once there is one, and the interval.
    ASSERT_NE(run["window"], "0");
    // The partial plug-in was loaded before these two, yet no line of it appears here. The first
    // event of the run is the host's own "Init", followed directly by the two recorders in load
    // order.
    EXPECT_EQ(joined(ev, 0, 3), "host:Init first:Init window=" + run["window"] + " interval=35 param=1 "
                                "second:Init window=" + run["window"] + " interval=35 param=1");
    // Every process step: the host, then the plug-ins in load order; every
    // frame: DrawPre in load order, the host's draw, DrawPost in load order.
    int processes = 0, frames = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
        if (ev[i] == "host:Process") {
            ++processes;
            EXPECT_EQ(joined(ev, i, 4), "host:Process partial:Process first:Process second:Process") << i;
        }
        if (ev[i] == "host:Draw") {
            ++frames;
            // Keeps i - 2 below from wrapping round, since the index is unsigned. The two lines
            // before a host draw are the DrawPre calls of the same frame.
            ASSERT_GE(i, 2u);
            EXPECT_EQ(joined(ev, i - 2, 6),
                      "first:DrawPre second:DrawPre host:Draw partial:DrawPost first:DrawPost second:DrawPost")
                << i;
        }
    }
    EXPECT_GE(processes, 1);
    // Three frames because quitAtDraw keeps its default of 3 in this test.
    EXPECT_EQ(frames, 3);
    // Shutdown: the host's quit callback, then "Free" of each plug-in in table order.
    const size_t quit = indexOf(ev, "host:Quit");
    ASSERT_LT(quit, ev.size());
    // Ten lines are asked for and three expected, so this also shows that no event comes after the
    // last "Free".
    EXPECT_EQ(joined(ev, quit, 10), "host:Quit first:Free second:Free");

    const std::vector<std::string> log = run.logLines();
    // An index equal to log.size() means the line is absent: the load came before StartEngine,
    // which begins a new log. The freeing of the same plug-in happens at shutdown and is in the
    // log.
    EXPECT_EQ(indexOf(log, "Plugin \"partial\" loaded successfully."), log.size()) << run.log;
    EXPECT_LT(indexOf(log, "Plugin \"first\" loaded successfully."), log.size()) << run.log;
    const size_t freedPartial = indexOf(log, "Plugin \"partial\" has been freed properly.");
    const size_t freedFirst = indexOf(log, "Plugin \"first\" has been freed properly.");
    const size_t freedSecond = indexOf(log, "Plugin \"SECOND\" has been freed properly.");
    const size_t textures = indexOf(log, "1 Textures has been freed.");
    ASSERT_LT(textures, log.size()) << run.log;
    EXPECT_LT(freedPartial, freedFirst);
    EXPECT_LT(freedFirst, freedSecond);
    EXPECT_LT(freedSecond, textures);  // plug-ins go before every resource table
}

TEST(PluginsHostTest, LookUpsIgnoreCaseButFreeingNeedsTheExactName) {
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            // One frame is enough, as the whole scenario takes place in onInit.
            quitAtDraw = 1;
            // Before StartEngine "Init" sees no window, and the interval set so far.
            vx.SetGameProcessInterval(7);
            plugins.LoadPlugin("early.so", nullptr);
            onInit = [] {
                fact("name", plugins.LoadPlugin("plugins\\water.dll", nullptr));
                void* h = plugins.GetPluginHandle("WATER");
                fact("handleIsTheLibrary", h != nullptr && h == loadedModule("plugins/water.so"));
                fact("loadedUpper", (int)plugins.IsPluginLoaded("WATER"));
                // Look-ups just accepted "WATER", but freeing under that spelling must leave the
                // plug-in loaded and log that it is not loaded. The exact name two lines below
                // then frees it.
                plugins.FreePlugin("WATER");
                fact("loadedAfterWrongCase", (int)plugins.IsPluginLoaded("water"));
                plugins.FreePlugin("water");
                fact("loadedAfterFree", (int)plugins.IsPluginLoaded("water"));
                // The library is gone by now, so h is only compared and never used. The table
                // entry outlives the free: IsPluginLoaded gives 0 while GetPluginHandle still
                // returns the old value.
                fact("handleKept", plugins.GetPluginHandle("water") == h);
                fact("unloaded", loadedModule("plugins/water.so") == nullptr);
                plugins.FreePlugin("water");
                fact("unknownLoaded", (int)plugins.IsPluginLoaded("lake"));
                fact("unknownHandle", plugins.GetPluginHandle("lake"));
                fact("nullName", (int)plugins.IsPluginLoaded(nullptr));
            };
            vx.StartEngine();
        },
        [](const std::string& dir) {
            copyPlugin(VX_WATER_PLUGIN, dir, "plugins/water.so");
            copyPlugin(VX_RECORDER_PLUGIN, dir, "early.so");
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The very first event, ahead of the host's own "Init", because the plug-in was loaded before
    // StartEngine. The null Param shows up as param=0.
    EXPECT_EQ(eventLines(run).at(0), "early:Init window=0 interval=7 param=0");
    EXPECT_EQ(run["name"], "water");
    EXPECT_EQ(run["handleIsTheLibrary"], "1");
    EXPECT_EQ(run["loadedUpper"], "1");
    EXPECT_EQ(run["loadedAfterWrongCase"], "1");
    EXPECT_EQ(run["loadedAfterFree"], "0");
    EXPECT_EQ(run["handleKept"], "1");
    EXPECT_EQ(run["unloaded"], "1");
    EXPECT_EQ(run["unknownLoaded"], "0");
    EXPECT_EQ(run["unknownHandle"], "0");
    EXPECT_EQ(run["nullName"], "0");

    const std::vector<std::string> log = run.logLines();
    const size_t loaded = indexOf(log, "Plugin \"water\" loaded successfully.");
    const size_t wrongCase = indexOf(log, "Plugin \"WATER\" is not loaded!");
    const size_t freed = indexOf(log, "Plugin \"water\" has been freed properly.");
    const size_t again = indexOf(log, "Plugin \"water\" is not loaded!");
    EXPECT_LT(loaded, wrongCase) << run.log;
    EXPECT_LT(wrongCase, freed) << run.log;
    EXPECT_LT(freed, again) << run.log;
    EXPECT_LT(again, log.size()) << run.log;
    // Freed already: shutdown does not free it again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Plugin \"water\" has been freed properly."), 1);
}

TEST(PluginsHostTest, MissingFilesAndFilesThatAreNotLibrariesFailWithTheirMessages) {
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            quitAtDraw = 1;
            onInit = [] {
                // The brackets turn an empty name into "[]", so the result of a failed load
                // differs from a fact that was never written.
                fact("missing", std::string("[") + plugins.LoadPlugin("x.dll", nullptr) + "]");
                fact("broken", std::string("[") + plugins.LoadPlugin("plugins\\broken.dll", nullptr) + "]");
                fact("brokenLoaded", (int)plugins.IsPluginLoaded("broken"));
                fact("brokenHandle", plugins.GetPluginHandle("broken"));
                // A folder exists under this name, but it is not a file, so the load is expected
                // to fail with the "not found" message and not with the loading error.
                fact("folder", std::string("[") + plugins.LoadPlugin("plugins", nullptr) + "]");
            };
            vx.StartEngine();
        },
        [](const std::string& dir) {
            fs::create_directories(dir + "/plugins");
            std::ofstream(dir + "/plugins/broken.dll") << "not a library\n";
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["missing"], "[]");
    EXPECT_EQ(run["broken"], "[]");
    EXPECT_EQ(run["brokenLoaded"], "0");
    EXPECT_EQ(run["brokenHandle"], "0");
    EXPECT_EQ(run["folder"], "[]");
    // A box for the user first (here on standard error), then the log line.
    EXPECT_NE(run.stderrText.find("[Plugin Unit] File \"x.dll\" not found!"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("[Plugin Unit] Error loading plugin \"broken\"!"), std::string::npos)
        << run.stderrText;
    EXPECT_NE(run.stderrText.find("[Plugin Unit] File \"plugins\" not found!"), std::string::npos)
        << run.stderrText;
    const std::vector<std::string> log = run.logLines();
    EXPECT_LT(indexOf(log, "File \"x.dll\" not found!"), log.size()) << run.log;
    const size_t broken = indexOf(log, "Error loading plugin \"broken\"!");
    // Guards the index of the following line, which is read next. It also fails when the error
    // line itself is missing, because indexOf then returns log.size().
    ASSERT_LT(broken + 1, log.size()) << run.log;
    // The system's reason follows, naming the file it tried.
    EXPECT_NE(log[broken + 1].find("broken.dll"), std::string::npos) << run.log;
    // A failed load leaves nothing in the table to free, so shutdown must not log a freeing for
    // any of the three attempts.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("has been freed") != std::string::npos; }),
              0);
}

TEST(PluginsHostTest, OnMessageSeesAKeyBeforeTheEngineRecordsIt) {
    HostRun run = runHost(
        [](Vornix& vx) {
            using namespace vx::host;
            startHost(vx);
            quitAtDraw = -1;
            onInit = [] { plugins.LoadPlugin("first.so", &recorderHost); };
            // The fake key goes through the X server and reaches the engine some time later. The
            // five steps between pressing, checking and releasing leave room for that. Step 13
            // ends the run, as quitAtDraw is switched off.
            onStep = [] {
                if (steps == 3) fakeKey(XK_a, true);
                if (steps == 8) {
                    fact("heldAfter", (int)api->IsKeyPressed('A'));
                    fakeKey(XK_a, false);
                }
                if (steps == 13) {
                    fact("releasedAfter", (int)api->IsKeyPressed('A'));
                    api->QuitEngine();
                }
            };
            vx.StartEngine();
        },
        [](const std::string& dir) { copyPlugin(VX_RECORDER_PLUGIN, dir, "first.so"); });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> ev = eventLines(run);
    // The plug-in asks for the key's state from within OnMessage. With the message delivered
    // first, it still sees the old state: 0 while the key goes down and 1 while it comes up. An
    // engine that recorded the key first would give 1 and 0.
    const size_t down = indexOf(ev, "first:OnMessage KEYDOWN 65 held=0");
    const size_t up = indexOf(ev, "first:OnMessage KEYUP 65 held=1");
    EXPECT_LT(down, up) << run.file(kRecorderEvents);
    EXPECT_LT(up, ev.size()) << run.file(kRecorderEvents);
    EXPECT_EQ(run["heldAfter"], "1");
    EXPECT_EQ(run["releasedAfter"], "0");
}

TEST(PluginsHostTest, APluginThatFreesItselfInsideProcessFinishesTheCall) {
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            quitAtDraw = -1;
            // The recorder calls FreePlugin on itself during its second Process call, while its
            // own code is still on the stack. Unloading the library at that moment would leave the
            // call nowhere to return to.
            recorderHost.FreeSelfAtStep = 2;
            onInit = [] { plugins.LoadPlugin("first.so", &recorderHost); };
            onStep = [] {
                // The run goes on for three more host steps after the free, so that a plug-in
                // still listed in the table would be called again and show up in the counts below.
                if (steps == 5) api->QuitEngine();
            };
            vx.StartEngine();
            fact("unloaded", loadedModule("./first.so") == nullptr);
        },
        [](const std::string& dir) { copyPlugin(VX_RECORDER_PLUGIN, dir, "first.so"); });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> ev = eventLines(run);
    const size_t freeing = indexOf(ev, "first:Free");
    ASSERT_LT(freeing, ev.size()) << run.file(kRecorderEvents);
    // Starts one line before the free. The line after "Free" is written by the plug-in's own code
    // once FreePlugin has returned, which proves that the library was still mapped then.
    EXPECT_EQ(joined(ev, freeing - 1, 3), "first:Process first:Free first:Process after freeing itself");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "first:Process"), 2);  // never called again
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "first:Free"), 1);
    EXPECT_EQ(run["unloaded"], "1");
    const std::vector<std::string> log = run.logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Plugin \"first\" has been freed properly."), 1) << run.log;
}

// The water example draws over the host's frame, and the W key, forwarded by
// the host as a window message, hides it.
TEST(PluginsHostTest, WaterDrawsAfterTheHostsFrameAndTheWKeyHidesIt) {
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            quitAtDraw = 4;
            recorderHost.ProbePixels = 1;
            // Static, so that the lambda below can take its address without a capture and the
            // settings stay in place for the whole run.
            static TWaterSettings water{0xFF0000, 255, 0.5f};  // opaque blue, half the view
            onInit = [] {
                fact("water", plugins.LoadPlugin("plugins\\water.dll", &water));
                plugins.LoadPlugin("probe.so", &recorderHost);  // after water: sees its pixels
            };
            // In the second frame's draw callback, before the plug-ins' DrawPost.
            onDraw = [] {
                // The plug-ins' DrawPost follows the host's draw in the same frame, so a key sent
                // here hides the water in frame 2 already. The probe must therefore see water in
                // the first of the four frames and none in the other three.
                if (draws != 2) return;
                TVxMessage w{nullptr, 0x0100, 0x57, 0};
                api->EngineProcessMessages(&w);
            };
            vx.StartEngine();
        },
        [](const std::string& dir) {
            copyPlugin(VX_WATER_PLUGIN, dir, "plugins/water.dll");  // a Linux library under a Windows name
            copyPlugin(VX_RECORDER_PLUGIN, dir, "probe.so");
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["water"], "water");
    std::vector<std::string> pixels;
    // The 13 characters cut off are "probe:pixels ". What remains looks like "bottom=RRGGBB
    // top=RRGGBB": the red, green and blue pairs of the bottom pixel start at 7, 9 and 11, and the
    // text for the top pixel starts at 13.
    for (const std::string& l : eventLines(run))
        if (l.rfind("probe:pixels", 0) == 0) pixels.push_back(l.substr(13));
    ASSERT_EQ(pixels.size(), 4u) << run.file(kRecorderEvents);
    // Deep at the bottom the water is its blue darkened; above it the clear colour.
    auto channel = [](const std::string& p, size_t at) { return std::stoi(p.substr(at, 2), nullptr, 16); };
    const std::string first = pixels[0];
    EXPECT_LE(channel(first, 7), 4) << first;
    EXPECT_LE(channel(first, 9), 4) << first;
    EXPECT_GE(channel(first, 11), 0x90) << first;
    EXPECT_LE(channel(first, 11), 0xA8) << first;
    EXPECT_EQ(first.substr(13), " top=000000");
    for (size_t i = 1; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], "bottom=000000 top=000000") << i;
}

// A plug-in's own console command, timer or callback that frees the plug-in:
// the call runs to its end in the plug-in's code, the library goes once the
// engine is back in its own code, and nothing of the plug-in is called
// afterwards. The host registered "unplug" and "plugval" too, after the
// plug-in: once the plug-in's are gone, the host's answer.
int hostSteps = 0, hostUnplugs = 0;
int32_t hostValue = 0;
// Actions by step number, looked up by hostStep. A step without an entry does nothing but process
// the console.
std::map<int, std::function<void()>> script;

// The scripted action runs before ProcessConsole, so a line typed in a step is carried out at the
// end of that same step. The release of Enter belongs in a later step, or after a ProcessConsole
// call of the script's own.
void VX_CALL hostStep() {
    ++hostSteps;
    auto it = script.find(hostSteps);
    if (it != script.end()) it->second();
    plugins.ProcessConsole();
}

void VX_CALL hostUnplug() {
    note("unplug");
    ++hostUnplugs;
}

// A line typed into the console and Enter pressed, as a host forwards them.
void typeLine(const std::string& line) {
    // Taken as unsigned char so that a byte above 127 would not become a negative character code.
    // Enter is left pressed at the end, and the caller has to follow with releaseEnter once the
    // console has been processed.
    for (unsigned char c : line) {
        TVxMessage m{nullptr, 0x0102, c, 1};
        api->EngineProcessMessages(&m);
    }
    TVxMessage down{nullptr, 0x0100, 13, 1};
    api->EngineProcessMessages(&down);
}

void releaseEnter() {
    TVxMessage up{nullptr, 0x0101, 13, static_cast<intptr_t>(0xC0000001u)};
    api->EngineProcessMessages(&up);
}

// Repeats one scenario for three ways into the plug-in. The plug-in frees itself from within the
// call, and from step 30 on the script types the plug-in's old command and value names to see who
// answers.
TEST(PluginsHostTest, APluginThatFreesItselfFromItsCommandTimerOrCallbackLeavesNothingOfItselfBehind) {
    struct Case {
        int32_t from;
        const char* name;
    } cases[] = {{kFreeFromCommand, "Command"}, {kFreeFromTimer, "Timer"}, {kFreeFromCallback, "Callback"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRun run = runHost(
            [&c](Vornix& vx) {
                startHost(vx);
                quitAtDraw = -1;
                // Hands the recorder the functions it needs to register a command, a value, a
                // timer and a callback of its own. They must be set before onInit loads the
                // plug-in, because its "Init" receives this structure.
                recorderHost.RegisterCommandProcedure = plugins.RegisterCommandProcedure;
                recorderHost.RegisterCommandValue = plugins.RegisterCommandValue;
                recorderHost.AddTimer = vx.AddTimer;
                recorderHost.RegProcedure = vx.RegProcedure;
                recorderHost.FreeSelfFrom = c.from;
                onInit = [] {
                    plugins.CreateConsole(-1, 1.0, 0);
                    // The plug-in takes the process callback: the host's steps are a timer.
                    api->AddTimer(hostStep, 0);
                    // The order matters: the plug-in's names come first and the host's equal names
                    // second. In the command case, the first "unplug" typed must reach the
                    // plug-in's procedure, and the host's takes over once that is gone.
                    plugins.LoadPlugin("first.so", &recorderHost);
                    plugins.RegisterCommandProcedure("unplug", hostUnplug);
                    plugins.RegisterCommandValue("plugval", &hostValue, 100, 0);
                };
                script[2] = [] {
                    TVxMessage grave{nullptr, 0x0102, '`', 1};
                    api->EngineProcessMessages(&grave);
                };
                if (c.from == kFreeFromCommand) {
                    // ProcessConsole is called by hand so that the free happens inside the host's
                    // timer call. Back from it, the plug-in's code has ended but the host's step
                    // is still running, so the library is expected to be in the process still. The
                    // timer and callback cases need no typing to set off the free.
                    script[15] = [] {
                        typeLine("unplug");
                        plugins.ProcessConsole();  // the plug-in's command frees it
                        releaseEnter();
                        fact("loadedInTheStep", loadedModule("./first.so") != nullptr);
                    };
                }
                script[30] = [] {
                    fact("loaded", (int)plugins.IsPluginLoaded("first"));
                    fact("unloaded", loadedModule("./first.so") == nullptr);
                    // Marks the place in the event file from which the host's command has to
                    // answer. The "unplug" typed next is processed at the end of this step and so
                    // must be recorded after the mark.
                    note("after");
                    typeLine("unplug");
                };
                script[31] = releaseEnter;
                script[45] = [] { typeLine("plugval 7"); };
                script[46] = releaseEnter;
                script[60] = [] {
                    fact("hostUnplugs", hostUnplugs);
                    fact("hostValue", hostValue);
                    api->QuitEngine();
                };
                vx.StartEngine();
            },
            [](const std::string& dir) { copyPlugin(VX_RECORDER_PLUGIN, dir, "first.so"); });
        EXPECT_EQ(run.exitCode, 0) << run.stderrText << run.file(kRecorderEvents);
        const std::vector<std::string> ev = eventLines(run);
        const std::string from = std::string("first:") + c.name;
        const size_t freeing = indexOf(ev, from + " frees the plug-in");
        EXPECT_LT(freeing, ev.size()) << run.file(kRecorderEvents);
        // Skips the rest of this case, as the checks below index from the freeing line.
        // Expectations that let the loop go on are used here so that one failing case does not
        // hide the results of the others.
        if (run.exitCode != 0 || freeing >= ev.size()) continue;
        EXPECT_EQ(joined(ev, freeing, 3), from + " frees the plug-in first:Free " + from + " after freeing itself");
        if (c.from == kFreeFromCommand) {
            EXPECT_EQ(run["loadedInTheStep"], "1");  // the host's timer still ran
        }
        EXPECT_EQ(run["loaded"], "0");
        EXPECT_EQ(run["unloaded"], "1");
        // From the free on, nothing of the plug-in runs: its command, value,
        // timer and callback went with it.
        const size_t after = indexOf(ev, "host:after");
        EXPECT_LT(after, ev.size());
        // Starts behind the three lines compared above, the last ones the plug-in may write. The
        // rfind with position 0 tests whether a line begins with "first:".
        for (size_t i = freeing + 3; i < ev.size(); ++i)
            EXPECT_EQ(ev[i].rfind("first:", 0), std::string::npos) << ev[i];
        EXPECT_LT(indexOf(ev, "host:unplug"), ev.size());
        EXPECT_GT(indexOf(ev, "host:unplug"), after);
        // Exactly one in each of the three cases. In the command case "unplug" is typed twice, but
        // the first one went to the plug-in's procedure and not to the host's.
        EXPECT_EQ(run["hostUnplugs"], "1");
        EXPECT_EQ(run["hostValue"], "7");
        const std::vector<std::string> log = run.logLines();
        EXPECT_EQ(std::count(log.begin(), log.end(), "Plugin \"first\" has been freed properly."), 1) << run.log;
    }
}

// The scene procedure a host hands RenderProjection may be a plug-in's, and
// may free its plug-in: the library stays until the host's draw callback,
// the outermost call, has returned to the engine.
TEST(PluginsHostTest, APluginThatFreesItselfFromTheSceneProcedureOfAProjectionIsUnloadedAfterTheCall) {
    // The recorder is given this variable's address and puts its scene procedure there, which the
    // host then passes to RenderProjection. It is static so that the lambdas can use it without a
    // capture and it outlives the set-up code.
    static TVxProc sceneProcedure = nullptr;
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            quitAtDraw = 3;
            recorderHost.FreeSelfFrom = kFreeFromScene;
            recorderHost.SceneProcedure = &sceneProcedure;
            onInit = [] { plugins.LoadPlugin("first.so", &recorderHost); };
            onDraw = [] {
                if (draws == 1) {
                    fact("given", sceneProcedure != nullptr);
                    plugins.RenderProjection(0, sceneProcedure, 0, 0, 5, 0, 0, 0, 0);
                    plugins.DisableProjector();
                    // Being freed and being unmapped are two separate moments. Right after
                    // RenderProjection the plug-in already counts as not loaded, while its library
                    // is still in the process because the host's draw callback has not returned.
                    fact("loadedAfterTheCall", (int)plugins.IsPluginLoaded("first"));
                    fact("mappedAfterTheCall", loadedModule("./first.so") != nullptr);
                    note("projected");
                }
                if (draws == 2) fact("unloadedByTheNextFrame", loadedModule("./first.so") == nullptr);
            };
            vx.StartEngine();
        },
        [](const std::string& dir) { copyPlugin(VX_RECORDER_PLUGIN, dir, "first.so"); });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText << run.file(kRecorderEvents);
    EXPECT_EQ(run["given"], "1");
    EXPECT_EQ(run["loadedAfterTheCall"], "0");
    EXPECT_EQ(run["mappedAfterTheCall"], "1");  // the host's draw callback is still running
    EXPECT_EQ(run["unloadedByTheNextFrame"], "1");
    const std::vector<std::string> ev = eventLines(run);
    const size_t first = indexOf(ev, "first:Scene");
    ASSERT_LT(first, ev.size()) << run.file(kRecorderEvents);
    // Six lines, all from the one RenderProjection call apart from the last: two plain scene
    // calls, then a third that frees the plug-in, the "Free" it causes, and the line written after
    // it. The host's "projected" closes the sequence, so no scene call comes after the free.
    EXPECT_EQ(joined(ev, first, 6),
              "first:Scene first:Scene first:Scene frees the plug-in first:Free first:Scene after freeing itself "
              "host:projected");
    for (size_t i = first + 6; i < ev.size(); ++i) EXPECT_EQ(ev[i].rfind("first:", 0), std::string::npos) << ev[i];
    const std::vector<std::string> log = run.logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Plugin \"first\" has been freed properly."), 1) << run.log;
}

TEST(PluginsHostTest, APluginGetsNoInitOrFreeFromALibraryItLinks) {
    HostRun run = runHost(
        [](Vornix& vx) {
            startHost(vx);
            quitAtDraw = 4;
            onInit = [] { fact("name", plugins.LoadPlugin("linking.so", nullptr)); };
            // Freed in the third of four frames, so the run covers frames with the plug-in loaded
            // and one after it, and the freeing is asked for by the host and not left to shutdown.
            onDraw = [] {
                if (draws == 3) plugins.FreePlugin("linking");
            };
            vx.StartEngine();
        },
        [](const std::string& dir) { copyPlugin(VX_LINKING_PLUGIN, dir, "linking.so"); });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["name"], "linking");
    const std::vector<std::string> ev = eventLines(run);
    // Shows that the plug-in was really loaded and called, since the check for missing "helper:"
    // lines below would also pass if nothing had run. The linked library writes those lines when
    // its own "Init" or "Free" is called, which a look-up that also searches a library's
    // dependencies would do.
    EXPECT_LT(indexOf(ev, "linking:Process"), ev.size()) << run.file(kRecorderEvents);
    for (const std::string& e : ev) EXPECT_EQ(e.rfind("helper:", 0), std::string::npos) << e;
    const std::vector<std::string> log = run.logLines();
    EXPECT_LT(indexOf(log, "Plugin \"linking\" has been freed properly."), log.size()) << run.log;
}

}  // namespace

// Start-up, the frame loop and shutdown, seen from a host that binds the
// library by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>

#include "host/host_harness.h"
#include "host/x11_util.h"
#include "test_support/unreadable_file.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

// State of the one host a child process runs.
Vornix* api = nullptr;
// Each callback appends its letter, so the string is the order of calls in the run. A test that
// registers its own callback in place of one of these gets no letter for that kind.
std::string events;  // I init, P process, T timer, D draw, Q quit
// The counters are raised before they are compared, so the first value tested is 1 and a limit of
// -1 means no quit from that callback. The test is for equality: a second start in the same
// process must set draws back to 0, or the count passes the limit without meeting it.
int processSteps = 0, draws = 0, quitAtStep = -1, quitAtDraw = -1;
// Set by onInit. A test that replaces the init callback leaves it at the clock's epoch, so times
// measured from it need onInit registered.
std::chrono::steady_clock::time_point startedAt;

void VX_CALL onInit() { events += 'I'; startedAt = std::chrono::steady_clock::now(); }
// The letter is added before the quit check, so the step that asks to quit is in the trace as
// well. The elapsed time is reported before QuitEngine and reaches the parent as the fact
// msAtLastStep.
void VX_CALL onProcess() {
    events += 'P';
    if (++processSteps == quitAtStep) {
        fact("msAtLastStep", std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - startedAt).count());
        api->QuitEngine();
    }
}
void VX_CALL onTimer() { events += 'T'; }
void VX_CALL onDraw() {
    events += 'D';
    if (++draws == quitAtDraw) api->QuitEngine();
}
void VX_CALL onQuit() { events += 'Q'; }

// Call this before a test registers callbacks of its own: a later RegProcedure for the same kind
// replaces the earlier one. It also sets api, through which callbacks without captures reach the
// engine. Timers are left to the tests.
void registerAll(Vornix& vx) {
    api = &vx;
    vx.RegProcedure(VX_CALLBACK_INIT, onInit);
    vx.RegProcedure(VX_CALLBACK_PROCESS, onProcess);
    vx.RegProcedure(VX_CALLBACK_DRAW, onDraw);
    vx.RegProcedure(VX_CALLBACK_QUIT, onQuit);
}

// The fifth and sixth arguments turn full screen and VSync off. The seventh decides whether
// Settings.ini takes part: with false none is read or created, so the size stays 640x480 whatever
// the directory holds.
void windowed(Vornix& vx, bool useIniFile = false) {
    vx.SetEngineInitParametrs(640, 480, 32, 60, false, false, useIniFile, true);
    vx.PleaseNoLogo();
}

// Binary mode keeps the \r\n of the settings text as given. The temporary stream closes at the end
// of the statement, so the file is complete before the engine starts.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives the first line equal to the whole text, or lines.size() when there is none. Hence a result
// below size() asserts that the line is present, and one equal to size() that it is absent.
size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The host sets no parameters here, so the engine's own defaults are what ends up in the settings
// file: 800x600, full screen, with the file in use.
TEST(StartupTest, DefaultsCreateTheSettingsFileAndLogTheStartInOrder) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        quitAtDraw = 1;
        fact("result", vx.StartEngine());
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["result"], "0");
    // The first pass runs one process step before it draws. The quit asked for in that draw ends
    // the loop before another step.
    EXPECT_EQ(run["events"], "IPDQ");
    EXPECT_EQ(run.file("Settings.ini"),
              "[Screen Mode]\r\nResX=800\r\nResY=600\r\nPixelDepth=32\r\nDisplayFrequency=60\r\n"
              "Fullscreen=1\r\nVSync=0\r\n");
    // The display offers no 800x600 mode: the user is told, and the window is windowed.
    EXPECT_NE(run.stderrText.find("[Error] Unable to switch to fullscreen!"), std::string::npos);

    const std::vector<std::string> lines = run.logLines();
    ASSERT_GE(lines.size(), 12u) << run.log;
    EXPECT_EQ(lines[0].front(), '[');
    EXPECT_NE(lines[0].find("|"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].find("] ")), "] Vornix Version 1.1 RC2 Started...");
    EXPECT_EQ(lines[1], "Build: v1.1 RC2,30.04.2008,21:12");
    EXPECT_EQ(lines[3], "Write Ini File (\"Settings.ini\").");
    EXPECT_EQ(lines[4], "Unable to switch to fullscreen!");
    EXPECT_EQ(lines[5], "--System Information--");
    // rfind with position 0 looks for a match at the start of the line alone, which makes it a
    // prefix test. What follows the prefix depends on the machine.
    EXPECT_EQ(lines[6].rfind("Windows version: ", 0), 0u);
    EXPECT_EQ(lines[7].rfind("CPU            : ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("RAM Available  : ", 0), 0u);
    EXPECT_EQ(lines[10].rfind("Video device   : llvmpipe", 0), 0u);
    EXPECT_EQ(lines[11].rfind("OpenGL         : ", 0), 0u);
    // This line's position varies with the number of capability warnings before it, so its
    // neighbours are checked relative to it. The assertion that follows also catches the case
    // where it is absent.
    const size_t created = indexOf(lines, "Engine created.");
    ASSERT_LT(created + 1, lines.size());
    EXPECT_EQ(lines[created - 1], "----------------------");
    EXPECT_EQ(lines[created + 1], "Windowed Mode.");
    // llvmpipe offers no swap control: the one capability warning it gives.
    EXPECT_LT(indexOf(lines, "WARNING: Your card does not support VSync!"), created);
    EXPECT_EQ(indexOf(lines, "WARNING: Your card does not support Frame Buffer Objects!"), lines.size());
    // The run ends after one frame, before the first one-second tick of the frame counter, so the
    // figure is still 0.
    EXPECT_EQ(lines[lines.size() - 2], "Avarage FPS:0");
    EXPECT_EQ(lines.back().substr(lines.back().find("] ")), "] Engine Closed.");
    EXPECT_EQ(lines.back().find("|"), std::string::npos);  // time only
}

// The host asks for 800x600 in full screen and the file says 1024x700 in a window. Both the size
// and the mode must come from the file.
TEST(StartupTest, SettingsFileOverridesTheHostsValues) {
    HostRun run = runHost(
        [](Vornix& vx) {
            registerAll(vx);
            vx.SetEngineInitParametrs(800, 600, 32, 60, true, false, true, true);
            vx.PleaseNoLogo();
            quitAtDraw = 1;
            vx.RegProcedure(VX_CALLBACK_INIT, [] {
                // The size is asked of the X server as well as of the engine, so a resolution that
                // is stored but not applied to the window would show up as a difference.
                vx::host::Geometry g = vx::host::windowGeometry(api->GetWindowHandle());
                fact("client", std::to_string(g.width) + "x" + std::to_string(g.height));
                fact("resX", api->GetScreenResX());
            });
            vx.StartEngine();
        },
        [](const std::string& dir) {
            writeFile(dir + "/Settings.ini",
                      "[Screen Mode]\r\nResX=1024\r\nResY=700\r\nPixelDepth=32\r\nDisplayFrequency=60\r\n"
                      "Fullscreen=0\r\nVSync=0\r\n");
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["client"], "1024x700");
    EXPECT_EQ(run["resX"], "1024");
    const auto lines = run.logLines();
    EXPECT_LT(indexOf(lines, "Read Ini File (\"Settings.ini\")."), lines.size());
    EXPECT_LT(indexOf(lines, "Windowed Mode."), lines.size());
    // The host's full-screen request must be dropped before any mode switch is tried, since a
    // failed try would leave its message on stderr.
    EXPECT_EQ(run.stderrText.find("fullscreen"), std::string::npos);
}

TEST(StartupTest, FullScreenInAModeTheDisplayOffers) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        // The size equals that of the test display, so the mode switch can succeed. A frequency of
        // 0 leaves the rate to the system, which the log line below reports.
        vx.SetEngineInitParametrs(1280, 1024, 32, 0, true, true, false, true);
        // A full-screen window has to ignore this position: the geometry expected below starts at
        // 0,0.
        vx.SetWindowPosition(100, 100);
        vx.PleaseNoLogo();
        quitAtDraw = 2;
        vx.RegProcedure(VX_CALLBACK_INIT, [] {
            vx::host::Geometry g = vx::host::windowGeometry(api->GetWindowHandle());
            fact("geometry", std::to_string(g.x) + "," + std::to_string(g.y) + "," + std::to_string(g.width) + "x" +
                                 std::to_string(g.height));
        });
        vx.StartEngine();
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["geometry"], "0,0,1280x1024");
    // The message holds a lone \r in its middle, so it is looked for in the raw log text and not
    // among the split lines.
    EXPECT_NE(run.log.find("Fullscreen Mode:1280X1024X32 Windows define monitor friquency.\rVSync is On.\r\n"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.stderrText.find("Unable to switch"), std::string::npos);
}

TEST(StartupTest, WindowIsPlacedOrCentred) {
    struct Case { int x, y, wantX, wantY; };
    // The Xvfb screen is 1280x1024 and the client area 640x480.
    const Case cases[] = {{0, 0, 320, 272}, {100, 20, 100, 20}, {50, -50, 320, 272}};
    for (const Case& c : cases) {
        HostRun run = runHost([c](Vornix& vx) {
            registerAll(vx);
            windowed(vx);
            vx.SetWindowPosition(c.x, c.y);
            quitAtDraw = 2;
            vx.RegProcedure(VX_CALLBACK_INIT, [] {
                vx::host::Geometry g = vx::host::windowGeometry(api->GetWindowHandle());
                fact("at", std::to_string(g.x) + "," + std::to_string(g.y));
            });
            vx.StartEngine();
        });
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run["at"], std::to_string(c.wantX) + "," + std::to_string(c.wantY)) << c.x << "," << c.y;
        // The start ran with the settings file turned off, so it must not leave one behind.
        EXPECT_FALSE(run.exists("Settings.ini"));
    }
}

// The test fixes the order of steps and timer calls exactly but the elapsed time just within
// bounds, because the number of frames between steps depends on the machine.
TEST(FrameLoopTest, ProcessStepsFollowGameTimeAndTimersFireOnWholeSteps) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        vx.SetGameProcessInterval(10);
        fact("timer0", vx.AddTimer(onTimer, 50));
        // A timer of 1000 seconds cannot come due in the 500 ms of this run. It shows that the
        // second timer gets id 1 and does not disturb the first.
        fact("timer1", vx.AddTimer(onTimer, 1000000));
        // Step 50 falls on a timer boundary. The quit is asked for inside that step, yet the timer
        // due at 500 ms still fires after it and no 51st step follows.
        quitAtStep = 50;
        fact("result", vx.StartEngine());
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["timer0"], "0");
    EXPECT_EQ(run["timer1"], "1");
    const std::string ev = run["events"];
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front(), 'I');
    EXPECT_EQ(ev.back(), 'Q');
    EXPECT_EQ(std::count(ev.begin(), ev.end(), 'I'), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), 'Q'), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), 'P'), 50);
    EXPECT_GE(std::count(ev.begin(), ev.end(), 'D'), 1);
    // The timer of 50 ms fires right after every fifth step of 10 ms.
    std::string steps;
    // Draws are left out of the comparison, since any number of them may fall between two steps.
    for (char c : ev)
        if (c == 'P' || c == 'T') steps += c;
    std::string expected;
    // Steps 1 to 4 give P, step 5 gives PT, and so on, which makes 50 P and 10 T ending in PT.
    for (int i = 1; i <= 50; ++i) expected += i % 5 ? "P" : "PT";
    EXPECT_EQ(steps, expected);
    // Fifty steps of 10 ms cannot run before 490 ms of game time have passed
    // (the first pass runs one step at once); they run late only by a pass.
    const long ms = std::stol(run["msAtLastStep"]);
    // The cast to milliseconds cuts off the fraction, so a true 489.9 arrives as 489. The bound is
    // therefore one below the 490 of the comment above.
    EXPECT_GE(ms, 489);
    EXPECT_LT(ms, 490 + 2000);
}

// With an interval of 1 ms, the first of 100 steps runs at once and the other 99 need 99 ms. One
// less is allowed for the cut-off fraction, which gives the 98 below.
TEST(FrameLoopTest, ProcessIntervalZeroCountsAsOne) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        vx.SetGameProcessInterval(0);
        quitAtStep = 100;
        vx.StartEngine();
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GE(std::stol(run["msAtLastStep"]), 98);
    EXPECT_EQ(run["events"].back(), 'Q');
}

TEST(FrameLoopTest, QuitFromDrawEndsAfterThatFrameAndFpsIsCounted) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        fact("fpsBefore", vx.GetFPS());
        // This replaces onDraw, so quitAtDraw has no effect here and the lambda counts the frames
        // and quits by time. It relies on onInit from registerAll for startedAt.
        vx.RegProcedure(VX_CALLBACK_DRAW, [] {
            ++draws;
            // A little over one second: one tick of the frame counter.
            if (std::chrono::steady_clock::now() - startedAt > std::chrono::milliseconds(1300)) {
                fact("fps", api->GetFPS());
                fact("draws", draws);
                api->QuitEngine();
            }
        });
        vx.RegProcedure(VX_CALLBACK_QUIT, [] { fact("drawsAtQuit", draws); });
        fact("result", vx.StartEngine());
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["fpsBefore"], "0");
    EXPECT_GT(std::stoi(run["fps"]), 0);
    EXPECT_EQ(run["draws"], run["drawsAtQuit"]);  // no frame after the quitting one
    // StartEngine gives the wParam of the last message taken: here the one-second timer's id.
    EXPECT_EQ(run["result"], "1");
    const auto lines = run.logLines();
    ASSERT_GE(lines.size(), 2u);
    // The closing log line repeats the last counted value, the same one GetFPS gave in the
    // quitting frame.
    EXPECT_EQ(lines[lines.size() - 2], "Avarage FPS:" + run["fps"]);
}

TEST(FrameLoopTest, ClosingTheWindowEndsTheLoop) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        vx.RegProcedure(VX_CALLBACK_PROCESS, [] {
            // Equality sends one close request, at the third step. The request travels through the
            // display, so more steps may run before the loop sees it, and the test checks just
            // that the quit callback comes last.
            if (++processSteps == 3) vx::host::requestClose(api->GetWindowHandle());
        });
        fact("result", vx.StartEngine());
        fact("events", events);
        fact("handleAfter", vx.GetWindowHandle() == nullptr);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["result"], "0");
    EXPECT_EQ(run["events"].back(), 'Q');
    // The handle must be null again once StartEngine has returned, because the window is gone by
    // then.
    EXPECT_EQ(run["handleAfter"], "1");
}

// The frame count drives the phases: focus moves away at frame 20, the pause is measured from
// frame 120 to 300, focus returns at 300 and the catch-up is measured at 320. This works because
// frames go on while steps are paused.
TEST(FrameLoopTest, LosingTheFocusPausesProcessStepsButNotFrames) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        vx.ApplicationName("Paused host");
        // The callbacks are lambdas without captures, so what they share from one frame to the
        // next has to be static.
        static Window other = 0;
        static int stepsAtBlur = 0, stepsAtRefocus = 0;
        vx.RegProcedure(VX_CALLBACK_DRAW, [] {
            ++draws;
            if (draws == 20) {
                other = vx::host::makeHostWindow(0, 0, 50, 50);
                vx::host::focus(other);
            }
            // The focus change arrives some time after it is requested. The hundred frames since
            // then let it take effect, so that steps run before the pause do not count against it.
            if (draws == 120) {
                stepsAtBlur = processSteps;
                char* name = nullptr;
                // XFetchName allocates the caption and leaves the pointer null when the window has
                // no name, hence the check before use and before XFree.
                XFetchName(vx::host::xDisplay(), vx::host::xWindow(api->GetWindowHandle()), &name);
                fact("pausedCaption", name ? name : "");
                if (name) XFree(name);
            }
            if (draws == 300) {
                fact("stepsWhilePaused", processSteps - stepsAtBlur);
                // The count is taken before the focus is given back, so each step run after that
                // moment is included in the figure at frame 320.
                stepsAtRefocus = processSteps;
                vx::host::focus(vx::host::xWindow(api->GetWindowHandle()));
            }
            if (draws == 320) fact("stepsRightAfterRefocus", processSteps - stepsAtRefocus);
            // More than five new steps prove that processing has resumed, and the run ends on
            // that. The wait for frame 320 makes sure the catch-up figure has been reported first.
            if (draws > 320 && processSteps - stepsAtRefocus > 5) api->QuitEngine();
        });
        vx.RegProcedure(VX_CALLBACK_PROCESS, [] { ++processSteps; });
        vx.StartEngine();
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["pausedCaption"], "Paused host [Paused]");
    EXPECT_EQ(run["stepsWhilePaused"], "0");
    // No burst of the time spent paused: 180 frames of at least 1 ms each went by.
    EXPECT_LT(std::stoi(run["stepsRightAfterRefocus"]), 5);
}

TEST(StartupTest, QueriesBeforeAndAfterStart) {
    HostRun run = runHost([](Vornix& vx) {
        // One length byte and 25 characters fill the buffer exactly. There is no room for a
        // terminator, so the string below is built with an explicit length.
        char version[26] = {};
        vx.EngineVersion(version);
        fact("versionLength", static_cast<int>(version[0]));
        fact("version", std::string(version + 1, 25));
        fact("dll", static_cast<int>(vx.DLL_ver()));
        // The digits stand for FBO, VBO, shadow maps, texture layers, a null window handle and
        // FPS. The expected 000110 thus means no capabilities yet, one texture layer, no window
        // and no frames.
        fact("before", std::to_string(vx.IsFBOSupported()) + std::to_string(vx.IsVBOSupported()) +
                           std::to_string(vx.IsShadowMapsSupported()) + std::to_string(vx.MaxMultiTexturingLayers()) +
                           std::to_string(vx.GetWindowHandle() == nullptr) + std::to_string(vx.GetFPS()));
        vx.SetEngineInitParametrs(1024, 768, 16, 75, false, true, false, true);
        // The host's values can be read back as soon as they are set, before there is a window.
        fact("res", std::to_string(vx.GetScreenResX()) + "x" + std::to_string(vx.GetScreenResY()));
        registerAll(vx);
        // Had this taken any slot, onQuit would add a Q to the trace in a place other than the
        // end.
        vx.RegProcedure(4, onQuit);  // no such kind: changes nothing
        vx.RegProcedure(VX_CALLBACK_INIT, [] {
            fact("after", std::to_string(api->IsFBOSupported()) + std::to_string(api->IsVBOSupported()) +
                              std::to_string(api->IsShadowMapsSupported()) +
                              std::to_string(api->MaxMultiTexturingLayers()));
        });
        quitAtDraw = 1;
        vx.StartEngine();
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["versionLength"], "25");
    EXPECT_EQ(run["version"], "v1.1 RC2,30.04.2008,21:12");
    EXPECT_EQ(run["dll"], "2");
    EXPECT_EQ(run["before"], "000110");
    EXPECT_EQ(run["res"], "1024x768");
    EXPECT_EQ(run["after"], "1118");  // llvmpipe: FBO, VBO, shadow maps, 8 texture units
    EXPECT_EQ(run["events"], "PDQ");  // the init slot was replaced by the lambda above
}

TEST(StartupTest, ASecondStartWhileRunningIsRefusedAndKeepsTheLog) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        // Both start functions are called from inside a running frame, so the engine is certain to
        // be active. Each refusal must return 0 and add one log line, which is why two are counted
        // below.
        vx.RegProcedure(VX_CALLBACK_DRAW, [] {
            fact("second", api->StartEngine());
            fact("secondPanel", (int)api->StartEngine_DrawToPanel(nullptr));
            api->QuitEngine();
        });
        vx.StartEngine();
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["second"], "0");
    EXPECT_EQ(run["secondPanel"], "0");
    const auto lines = run.logLines();
    EXPECT_NE(lines.front().find("Started..."), std::string::npos);  // the running engine's log is whole
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Failed to register the window class! May be one Vornix instance is already opened."),
              2);
    EXPECT_EQ(lines.back().substr(lines.back().find("] ")), "] Engine Closed.");
    EXPECT_NE(run.stderrText.find("[Error] Failed to register the window class!"), std::string::npos);
}

TEST(StartupTest, BadSettingsValueFailsTheStartWithALogLine) {
    HostRun run = runHost(
        [](Vornix& vx) {
            registerAll(vx);
            fact("result", vx.StartEngine());
            fact("events", events);
        },
        [](const std::string& dir) {
            writeFile(dir + "/Settings.ini", "[Screen Mode]\r\nResX=wide\r\nResY=600\r\n");
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["result"], "0");
    // A normal run can return 0 too, so the result alone does not prove a failure. The empty trace
    // does: not even the init callback was called.
    EXPECT_EQ(run["events"], "");
    EXPECT_NE(run.log.find("Settings file \"Settings.ini\": \"ResX\" is \"wide\", not a whole number."),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("Engine Closed."), std::string::npos);
}

TEST(StartupTest, MissingGraphicsLibraryFailsTheStart) {
    HostRun run = runHost([](Vornix& vx) {
        // Set before StartEngine, because the library is loaded under this name during the start.
        setenv("VORNIX_GLU_LIBRARY", "libGLU-not-here.so.1", 1);
        registerAll(vx);
        windowed(vx);
        fact("result", vx.StartEngine());
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["result"], "0");
    EXPECT_NE(run.log.find("Unable to load the library \"libGLU-not-here.so.1\"!"), std::string::npos) << run.log;
    EXPECT_NE(run.stderrText.find("libGLU-not-here"), std::string::npos);
}

TEST(StartupTest, StartingTwiceInOneProcessRunsWithTheSettingsLeft) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        quitAtDraw = 1;
        // A timer with interval 0 fires from the first step on, so its calls are sure to appear in
        // the first run and their absence in the second means something.
        vx.AddTimer(onTimer, 0);
        vx.StartEngine();
        // Without this the next frame would count as 2, miss quitAtDraw and leave the second run
        // going.
        draws = 0;
        vx.StartEngine();
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The timer table was emptied by the first shutdown: the second run has
    // no timer calls. A loaded machine may fit more steps before a frame.
    EXPECT_TRUE(std::regex_match(run["events"], std::regex("IP+T[PT]*DQIP+DQ"))) << run["events"];
    // The first and the last match being at the same place means that the line occurs once.
    EXPECT_EQ(run.log.find("Vornix Version 1.1 RC2 Started..."), run.log.rfind("Vornix Version 1.1 RC2 Started..."))
        << "the second start begins a new log";
}

TEST(StartupTest, KeysTheSettingsFileLacksKeepTheHostsValues) {
    // Each row is the whole text of a settings file and the size it must lead to. A missing key,
    // section or content is no error: ResX=700 alone gives 700x480, with the height from the host.
    struct Case {
        const char* file;
        const char* client;  // the window's client area and GetScreenResX x GetScreenResY
    };
    // The host asks for a 640 x 480 window.
    const Case cases[] = {
        {"", "640x480"},
        {"[Screen Mode]\r\n", "640x480"},
        {"[Other]\r\nResX=1024\r\n", "640x480"},
        {"[Screen Mode]\r\nResX=700\r\n", "700x480"},
        {"[Screen Mode]\r\nresx=700\r\nResY=500\r\n", "640x500"},  // key names are matched exactly
    };
    for (const Case& c : cases) {
        HostRun run = runHost(
            [](Vornix& vx) {
                registerAll(vx);
                windowed(vx, true);
                quitAtDraw = 1;
                vx.RegProcedure(VX_CALLBACK_INIT, [] {
                    vx::host::Geometry g = vx::host::windowGeometry(api->GetWindowHandle());
                    fact("client", std::to_string(g.width) + "x" + std::to_string(g.height));
                    fact("res", std::to_string(api->GetScreenResX()) + "x" + std::to_string(api->GetScreenResY()));
                });
                fact("result", vx.StartEngine());
            },
            [&c](const std::string& dir) { writeFile(dir + "/Settings.ini", c.file); });
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run["client"], c.client) << c.file;
        EXPECT_EQ(run["res"], c.client) << c.file;
        // Fullscreen is missing from each row as well. The engine's own default is full screen, so
        // a window here shows that the host's value was kept.
        EXPECT_NE(run.log.find("Windowed Mode."), std::string::npos) << c.file;
        EXPECT_EQ(run.file("Settings.ini"), c.file);  // read, never rewritten
    }
}

TEST(StartupTest, SettingsValuesThatCannotStartAWindowFailTheStart) {
    // Each row puts one bad line under the section heading. ResX=0, ResY=-1 and ResX=40000 are
    // whole numbers outside the range of window sizes, while the others are no numbers. A key with
    // nothing after the equals sign is an error, unlike a key that is left out.
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"ResX=0", "Settings file \"Settings.ini\": \"ResX\" is \"0\", not a window size."},
        {"ResY=-1", "Settings file \"Settings.ini\": \"ResY\" is \"-1\", not a window size."},
        {"ResX=40000", "Settings file \"Settings.ini\": \"ResX\" is \"40000\", not a window size."},
        {"PixelDepth=deep", "Settings file \"Settings.ini\": \"PixelDepth\" is \"deep\", not a whole number."},
        {"Fullscreen=yes", "Settings file \"Settings.ini\": \"Fullscreen\" is \"yes\", not a whole number."},
        {"VSync=on", "Settings file \"Settings.ini\": \"VSync\" is \"on\", not a whole number."},
        {"VSync=", "Settings file \"Settings.ini\": \"VSync\" is \"\", not a whole number."},
    };
    for (const Case& c : cases) {
        HostRun run = runHost(
            [](Vornix& vx) {
                registerAll(vx);
                windowed(vx, true);
                quitAtDraw = 1;  // a start that should have failed ends at once
                fact("result", vx.StartEngine());
                fact("events", events);
                fact("res", vx.GetScreenResX());
            },
            [&c](const std::string& dir) {
                writeFile(dir + "/Settings.ini", std::string("[Screen Mode]\r\n") + c.line + "\r\n");
            });
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run["result"], "0") << c.line;
        EXPECT_EQ(run["events"], "") << c.line;
        EXPECT_EQ(run["res"], "640") << c.line;  // the host's value is left as it was
        // The line end is part of the search, so the message must stop where the expected text
        // stops.
        EXPECT_NE(run.log.find(std::string(c.message) + "\r\n"), std::string::npos) << run.log;
        EXPECT_NE(run.stderrText.find(std::string("[Error] ") + c.message), std::string::npos) << run.stderrText;
        EXPECT_EQ(run.log.find("Engine Closed."), std::string::npos);
    }
}

TEST(StartupTest, AFailedFirstSaveLeavesNoSettingsFile) {
    // A name the file system takes, but whose temporary file beside it is
    // too long for it: the save fails.
    static const std::string name = std::string(249, 's') + ".ini";
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx, true);
        vx.SetEngineInifileName(name.c_str());
        quitAtDraw = 1;
        fact("first", vx.StartEngine());
        fact("fileAfterFirst", std::filesystem::exists(name));
        draws = 0;
        // An empty file left by the failed save would make this start read instead of write.
        fact("second", vx.StartEngine());
        fact("events", events);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["fileAfterFirst"], "0");
    EXPECT_FALSE(run.exists(name));
    // The second start (whose log this is) writes the file again instead of reading an empty one.
    const std::string ev = run["events"];
    // A failed save does not stop the engine: both starts get as far as the init callback and
    // close normally.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), 'I'), 2) << ev;
    EXPECT_EQ(std::count(ev.begin(), ev.end(), 'Q'), 2) << ev;
    const auto lines = run.logLines();
    EXPECT_LT(indexOf(lines, "Write Ini File (\"" + name + "\")."), lines.size()) << run.log;
    EXPECT_LT(indexOf(lines, "Unable to write the settings file \"" + name + "\"!"), lines.size());
}

TEST(StartupTest, ACaptionSetBeforeStartReachesTheWindowInItsCodePage) {
    HostRun run = runHost([](Vornix& vx) {
        registerAll(vx);
        windowed(vx);
        // The space after \xE4 ends the escape. A digit directly behind it would be read as part
        // of the hexadecimal number.
        vx.ApplicationName("\xCF\xEE\xE5\xE7\xE4 1");  // "Поезд 1" in Windows-1251
        quitAtDraw = 1;
        vx.RegProcedure(VX_CALLBACK_INIT, [] {
            Display* d = vx::host::xDisplay();
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // The length of 256 is in units of 32 bits, so up to 1024 bytes are returned. The data
            // stays null when the window lacks the property, and the loop below then leaves the
            // text empty.
            XGetWindowProperty(d, vx::host::xWindow(api->GetWindowHandle()), XInternAtom(d, "_NET_WM_NAME", False), 0,
                               256, False, XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data);
            std::string hex;
            for (unsigned long i = 0; data && i < count; ++i) {
                char b[3];
                // Two digits and the terminator fill the three bytes. The data is unsigned, so
                // bytes above 7f do not widen to more digits.
                std::snprintf(b, sizeof b, "%02x", data[i]);
                hex += b;
            }
            if (data) XFree(data);
            fact("title", hex);
        });
        vx.StartEngine();
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Each of the five letters takes one byte in Windows-1251 and two in UTF-8, as CF becomes
    // d09f. The space and the digit stay 20 and 31, which makes 12 bytes.
    EXPECT_EQ(run["title"], "d09fd0bed0b5d0b7d0b42031");  // "Поезд 1" in UTF-8
}

TEST(StartupTest, ASettingsFileThatCannotBeReadFailsTheStart) {
    HostRun run = runHost(
        [](Vornix& vx) {
            // The object lives for the whole host function, so the file is locked before the start
            // and stays so during it. The setup function has to write the file first.
            vx::test::UnreadableFile locked("Settings.ini");
            fact("locked", locked.unreadable());
            registerAll(vx);
            windowed(vx, true);
            quitAtDraw = 1;
            fact("result", vx.StartEngine());
            fact("events", events);
        },
        [](const std::string& dir) {
            writeFile(dir + "/Settings.ini", "[Screen Mode]\r\nResX=1024\r\n");
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Where the lock has no effect the start would read the file normally, so the checks below
    // would not apply.
    if (run["locked"] != "1") GTEST_SKIP() << "the file stays readable here";
    EXPECT_EQ(run["result"], "0");
    EXPECT_EQ(run["events"], "");
    EXPECT_NE(run.log.find("Settings file \"Settings.ini\" cannot be read.\r\n"), std::string::npos) << run.log;
    // An unreadable file must not be taken for a missing one, which would be created anew with
    // other contents.
    EXPECT_EQ(run.file("Settings.ini"), "[Screen Mode]\r\nResX=1024\r\n");
}

}  // namespace

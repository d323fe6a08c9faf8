// Panel mode in a window the host owns, screenshots, and the host's INI and
// log operations.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/host_harness.h"
#include "host/x11_util.h"
#include "test_support/unreadable_file.h"

namespace {

using vx::host::fact;
using vx::host::HostRun;
using vx::host::runHost;
using vx::host::Vornix;

// Runs hosts that embed the engine in their own window, take screenshots or edit INI and log
// files, then checks the facts, the log and the files they leave. The panel hosts call message
// handling and drawing themselves; the screenshot hosts hand control to StartEngine and have to
// quit from a callback. The callbacks take no arguments, so they share the engine pointer and the
// counters at file scope. Every host is a forked child, so the counters start from zero in each
// test and the parent's copies never change.
Vornix* api = nullptr;
int steps = 0, draws = 0, quits = 0;

// The host draws with OpenGL itself, as hosts do between the engine's calls.
struct HostGL {
    // Filled by load(), which a host calls before it registers drawRed.
    void (*ClearColor)(float, float, float, float) = nullptr;
    void (*Clear)(unsigned) = nullptr;
    void load() {
        void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        ClearColor = reinterpret_cast<decltype(ClearColor)>(dlsym(gl, "glClearColor"));
        Clear = reinterpret_cast<decltype(Clear)>(dlsym(gl, "glClear"));
        // Ends the child with status 3, so drawRed can call both pointers without a check.
        if (!ClearColor || !Clear) Vornix::die("no libGL");
    }
} hostGL;

// Runs as the draw callback, between the engine's own calls. The count tells other callbacks when
// there is something on the screen to save.
void VX_CALL drawRed() {
    ++draws;
    hostGL.ClearColor(1, 0, 0, 1);
    hostGL.Clear(0x4000);  // GL_COLOR_BUFFER_BIT
}

// Gives a pixel as "rrggbb", with y counted from the top. The caller must have checked the file's
// size, because the header is read without a test.
std::string bmpPixel(const std::string& bmp, int x, int y) {
    int32_t width, height;
    // Width and height stand at offsets 18 and 22 of a BMP header; memcpy avoids an unaligned
    // read.
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    // Pixels follow the 54 bytes of headers, four bytes each, with the bottom row first. In a 200
    // x 100 picture the top left pixel is in stored row 99, at 54 + 99 * 200 * 4 = 79254, and the
    // bottom right one at 54 + 199 * 4 = 850. The bytes run blue, green, red, hence the reversed
    // order when they are printed.
    const size_t at = 54 + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    if (at + 3 > bmp.size()) return "out of range";
    char s[16];
    std::snprintf(s, sizeof s, "%02x%02x%02x", static_cast<uint8_t>(bmp[at + 2]), static_cast<uint8_t>(bmp[at + 1]),
                  static_cast<uint8_t>(bmp[at]));
    return s;
}

TEST(PanelTest, RendersIntoTheHostsWindowAndShutsDownAtOnce) {
    HostRun run = runHost([](Vornix& vx) {
        api = &vx;
        hostGL.load();
        Window panel = vx::host::makeHostWindow(10, 10, 320, 240);
        vx.SetEngineInitParametrs(320, 240, 32, 60, true, false, true, true);
        // At 20 ms a step, the 400 ms loop below has room for about 20 steps. The test asks for
        // only 5, so a slow machine still passes.
        vx.SetGameProcessInterval(20);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_PROCESS, [] { ++steps; });
        vx.RegProcedure(VX_CALLBACK_DRAW, drawRed);
        vx.RegProcedure(VX_CALLBACK_QUIT, [] { ++quits; });
        // An X11 window is an integer id, widened to pointer size to travel as the handle.
        void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(panel));
        fact("started", static_cast<int>(vx.StartEngine_DrawToPanel(handle)));
        fact("sameHandle", vx.GetWindowHandle() == handle);
        // The host's own loop: forward messages, draw when it likes.
        TVxMessage close{handle, 0x0010 /* WM_CLOSE */, 0, 0};
        // The loop comes after this message, so the steps and the red pixel are reached only if a
        // forwarded close does not shut the panel engine down.
        vx.EngineProcessMessages(&close);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until) {
            // There is no message to pass on here, yet the process steps still have to run while
            // the host drives the loop.
            vx.EngineProcessMessages(nullptr);
            vx.EngineMainDraw();
        }
        // The centre of the 320 x 240 panel, read before the engine is shut down.
        fact("pixel", vx::host::windowPixel(panel, 160, 120));
        fact("steps", steps);
        fact("draws", draws);
        vx.QuitEngine();
        // Read straight after the call: the quit callback must have run inside QuitEngine, not on
        // a later pass of the loop.
        fact("quitsAfterQuit", quits);
        vx.QuitEngine();  // a second quit has nothing left to shut down
        fact("quitsAfterSecondQuit", quits);
        XWindowAttributes a;
        // The window belongs to the host, so it must outlive the engine's shutdown.
        // XGetWindowAttributes returns 0 on failure.
        fact("panelAlive", XGetWindowAttributes(vx::host::xDisplay(), panel, &a) != 0);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["started"], "1");
    EXPECT_EQ(run["sameHandle"], "1");
    // The colour is recorded as a decimal number, so pure red reads 16711680.
    EXPECT_EQ(run["pixel"], std::to_string(0xFF0000));
    // Timer 2 ran process steps at 20 ms while the host drove the loop.
    EXPECT_GE(std::stoi(run["steps"]), 5);
    EXPECT_GT(std::stoi(run["draws"]), 0);
    EXPECT_EQ(run["quitsAfterQuit"], "1");
    EXPECT_EQ(run["quitsAfterSecondQuit"], "1");
    EXPECT_EQ(run["panelAlive"], "1");
    EXPECT_FALSE(run.exists("Settings.ini"));
    EXPECT_NE(run.log.find("Draw_To_Panel Mode.\r\n"), std::string::npos);
    EXPECT_NE(run.log.find("Engine Closed."), std::string::npos);
}

TEST(ScreenshotTest, PrintScreenNumbersFilesAndSavesWhatWasDrawn) {
    HostRun run = runHost(
        [](Vornix& vx) {
            api = &vx;
            hostGL.load();
            vx.SetEngineInitParametrs(200, 100, 32, 60, false, false, false, true);
            vx.PleaseNoLogo();
            vx.RegProcedure(VX_CALLBACK_DRAW, drawRed);
            vx.RegProcedure(VX_CALLBACK_PROCESS, [] {
                // Waits for two draws, so that the file holds a drawn picture. The engine keeps
                // calling until the quit below.
                if (draws < 2) return;
                fact("n", api->PrintScreen("shots"));
                fact("n2", api->PrintScreen("shots\\"));
                // An empty folder means the working directory, which has its own numbering and
                // starts at 0.
                fact("n3", api->PrintScreen(""));
                api->QuitEngine();
            });
            vx.StartEngine();
        },
        [](const std::string& dir) {
            // Numbers 0 and 1 are taken before the host starts, so the first free one in this
            // folder is 2.
            std::filesystem::create_directory(dir + "/shots");
            std::ofstream(dir + "/shots/ScreenShot0.bmp") << "x";
            std::ofstream(dir + "/shots/ScreenShot1.bmp") << "x";
        });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["n"], "2");
    EXPECT_EQ(run["n2"], "3");  // "shots\" gets a second backslash: the same folder here
    EXPECT_EQ(run["n3"], "0");
    const std::string bmp = run.file("shots/ScreenShot2.bmp");
    ASSERT_EQ(bmp.size(), 54u + 200u * 100u * 4u);
    // Opposite corners, the first and last pixels of the picture, show that red covers all of it
    // and that rows and columns are in place.
    EXPECT_EQ(bmpPixel(bmp, 0, 0), "ff0000");
    EXPECT_EQ(bmpPixel(bmp, 199, 99), "ff0000");
    EXPECT_TRUE(run.exists("ScreenShot0.bmp"));
    // The log joins folder and file with a backslash, although the file itself lies under shots/
    // on disk.
    EXPECT_NE(run.log.find("Screenshot saved to:shots\\ScreenShot2.bmp.\r\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Screenshot saved to:shots\\\\ScreenShot3.bmp.\r\n"), std::string::npos);
}

TEST(ScreenshotTest, WindowReachingPastTheScreenStillGivesAFile) {
    HostRun run = runHost([](Vornix& vx) {
        api = &vx;
        vx.SetEngineInitParametrs(640, 480, 32, 60, false, false, false, true);
        // Puts the right edge of the window at 1740 and its bottom edge at 1380.
        vx.SetWindowPosition(1100, 900);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_DRAW, [] {
            if (++draws < 3) return;
            fact("n", api->PrintScreen(""));
            api->QuitEngine();
        });
        vx.StartEngine();
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["n"], "0");
    // The file has the full size of the window; the part beyond the screen is not cut off.
    EXPECT_EQ(run.file("ScreenShot0.bmp").size(), 54u + 640u * 480u * 4u);
}

TEST(HostFilesTest, IniAccessAndLogOperations) {
    HostRun run = runHost(
        [](Vornix& vx) {
            // The engine is never started in this host: INI and log calls must work without it.
            // The brackets make an empty answer visible.
            fact("missing", std::string("[") + vx.ReadValueFromIniFile("nope.ini", "A", "x") + "]");
            // The section is found whatever its case, "a" for [A], but the key on the next line is
            // not: "X" does not match x and gives -1.
            fact("present", vx.ReadValueFromIniFile("a.ini", "a", "x"));
            fact("noKey", vx.ReadValueFromIniFile("a.ini", "A", "X"));
            // Writing to a file that does not exist must not create it.
            vx.WriteValueToIniFile("nope.ini", "A", "x", "1");
            vx.WriteValueToIniFile("a.ini", "B", "y", "2");
            // Changes x in place: section A stays ahead of the B added just before. The rewritten
            // file no longer has its comment line.
            vx.WriteValueToIniFile("a.ini", "A", "x", "3");
            vx.AddToLogFile("host.log", "abc", false, false, true);
            // The fourth argument puts a bracketed stamp in front of the text, which the check of
            // host.log looks for.
            vx.AddToLogFile("host.log", "def", false, true, false);
            // The last argument turns the engine's own log off from here on, so it comes after the
            // calls whose messages are checked. Other log files still get their lines.
            vx.SetEngineInitParametrs(800, 600, 32, 60, false, false, false, false);
            vx.AddToLogFile("Vornix_Log.txt", "dropped", false, false, false);
            vx.AddToLogFile("host.log", "kept", false, false, false);
        },
        [](const std::string& dir) { std::ofstream(dir + "/a.ini", std::ios::binary) << "[A]\r\n; c\r\nx=1\r\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["missing"], "[]");
    EXPECT_EQ(run["present"], "1");
    EXPECT_EQ(run["noKey"], "-1");
    EXPECT_FALSE(run.exists("nope.ini"));
    EXPECT_EQ(run.file("a.ini"), "[A]\r\nx=3\r\n[B]\r\ny=2\r\n");
    const std::string log = run.log;
    EXPECT_NE(log.find("File \"nope.ini\" not found!\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("File \"a.ini\" is incorrect ini file!\r\n"), std::string::npos);
    EXPECT_EQ(log.find("dropped"), std::string::npos);
    const std::string host = run.file("host.log");
    // rfind from position 0 can match only at the start, so this tests how the file begins.
    EXPECT_EQ(host.rfind("abc\r\n[", 0), 0u);
    EXPECT_NE(host.find("] def\r\nkept\r\n"), std::string::npos) << host;
}

TEST(PanelTest, QuittingAgainFromTheQuitCallbackShutsDownOnce) {
    HostRun run = runHost([](Vornix& vx) {
        api = &vx;
        Window panel = vx::host::makeHostWindow(10, 10, 160, 120);
        vx.SetEngineInitParametrs(160, 120, 32, 60, false, false, false, true);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_QUIT, [] {
            ++quits;
            // The nested call comes while the shutdown is already under way. It must return
            // without calling back again, or the two would call each other without end.
            api->QuitEngine();  // a host that quits on every way out
        });
        fact("started", static_cast<int>(vx.StartEngine_DrawToPanel(reinterpret_cast<void*>(panel))));
        vx.EngineMainDraw();
        vx.QuitEngine();
        fact("quits", quits);
        // After the shutdown the engine no longer hands out the host's window.
        fact("handleAfter", vx.GetWindowHandle() == nullptr);
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["started"], "1");
    EXPECT_EQ(run["quits"], "1");
    EXPECT_EQ(run["handleAfter"], "1");
    const auto lines = run.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Engine Closed.") != std::string::npos; }),
              1);
}

TEST(ScreenshotTest, AScreenshotWithoutMemoryFailsAndTheHostGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs the address space a limit would take away";
#endif
    HostRun run = runHost([](Vornix& vx) {
        api = &vx;
        vx.SetEngineInitParametrs(200, 100, 32, 60, false, false, false, true);
        vx.PleaseNoLogo();
        vx.RegProcedure(VX_CALLBACK_DRAW, [] {
            // Acts in the second draw callback, while the engine is running.
            if (++draws < 2) return;
            // A 16384 x 16384 viewport needs 1 GB of pixels; the address space
            // is held to 256 MB more than is in use, so the buffer cannot be had.
            api->UpdateRenderRect(16384, 16384);
            long pages = 0;
            // The first field of statm is the size of the whole address space in pages. If it
            // cannot be read, 0 leaves a limit of 256 MB, still too little for the buffer.
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            rlimit saved{};
            getrlimit(RLIMIT_AS, &saved);
            // Lowers only the soft limit. With the hard limit unchanged, the process may raise it
            // again without privileges.
            rlimit tight{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20),
                         saved.rlim_max};
            setrlimit(RLIMIT_AS, &tight);
            const int32_t n = api->PrintScreen("");
            // Restored before anything is recorded, because fact() itself needs memory.
            setrlimit(RLIMIT_AS, &saved);
            fact("n", n);
            // Back to the window's size, so the second screenshot is 54 + 200 * 100 * 4 = 80054
            // bytes.
            api->UpdateRenderRect(200, 100);
            fact("after", api->PrintScreen(""));
            api->QuitEngine();
        });
        fact("result", vx.StartEngine());
    });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run["n"], "-1");
    // The failed attempt used up no number and left no file, so the next screenshot is still
    // number 0.
    EXPECT_EQ(run["after"], "0");
    EXPECT_EQ(run.file("ScreenShot0.bmp").size(), 54u + 200u * 100u * 4u);
    EXPECT_FALSE(run.exists("ScreenShot1.bmp"));
    EXPECT_NE(run.log.find("PrintScreen failed: out of memory\r\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Engine Closed."), std::string::npos);
}

TEST(HostFilesTest, AnIniFileThatCannotBeReadIsNotWritten) {
    HostRun run = runHost(
        [](Vornix& vx) {
            vx::test::UnreadableFile locked("a.ini");
            fact("locked", locked.unreadable());
            // Writing means rewriting the whole file. If an unreadable file were taken for an
            // empty one, x and y would both be lost.
            vx.WriteValueToIniFile("a.ini", "A", "x", "2");
        },
        [](const std::string& dir) { std::ofstream(dir + "/a.ini", std::ios::binary) << "[A]\r\nx=1\r\ny=2\r\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Where the file could not be made unreadable the write goes through as usual, and the checks
    // below would not apply.
    if (run["locked"] != "1") GTEST_SKIP() << "the file stays readable here";
    EXPECT_EQ(run.file("a.ini"), "[A]\r\nx=1\r\ny=2\r\n");
    EXPECT_NE(run.log.find("Unable to read the file \"a.ini\"! Nothing written.\r\n"), std::string::npos) << run.log;
}

TEST(HostFilesTest, LineBreaksInWrittenTextAddNoLinesOrSections) {
    HostRun run = runHost(
        [](Vornix& vx) {
            // Only the text before the first line break is kept, so the value becomes 3 and no
            // section [Evil] appears.
            vx.WriteValueToIniFile("a.ini", "A", "x", "3\r\n[Evil]\r\nz=1");
            // The same cut applies to section, key and value, at a lone CR as well as a lone LF,
            // which leaves B, k and v.
            vx.WriteValueToIniFile("a.ini", "B\n[C]", "k\rj", "v\nw");
        },
        [](const std::string& dir) { std::ofstream(dir + "/a.ini", std::ios::binary) << "[A]\r\nx=1\r\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.file("a.ini"), "[A]\r\nx=3\r\n[B]\r\nk=v\r\n");
}

}  // namespace

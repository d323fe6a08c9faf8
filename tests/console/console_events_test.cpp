// The console in a running engine: XTest presses real keys, SDL turns them
// into key and character messages, the window procedure feeds the console
// and the host calls ProcessConsole every process step, as a game does.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/context.h"
#include "host/x11_util.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

using vx::host::fakeKey;
using vx::host::fakeTap;

int step = 0;
std::map<int, std::function<void()>> script;
int32_t speed = 5, fog = 0, fov = 0;
int hornCalls = 0;
std::string hornParam;

void VX_CALL horn() {
    ++hornCalls;
    hornParam = GetLastComParam();
}

void VX_CALL processStep() {
    auto it = script.find(++step);
    if (it != script.end()) it->second();
    ProcessConsole();
}

void VX_CALL drawFrame() {
    Begin2D();
    DrawConsole();
    End2D();
}

void typeText(const std::string& text) {
    for (char c : text) {
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c)));
        if (upper) fakeKey(XK_Shift_L, true);
        fakeTap(sym);
        if (upper) fakeKey(XK_Shift_L, false);
    }
}

const vx::Console& console() { return vx::engine().console; }
std::string lastLine() { return console().lines().empty() ? "" : console().lines().back(); }

// The scripts count process steps, but a key pressed during one step is seen
// only when the loop next takes messages, after the steps it was behind on.
// Steps of 40 ms keep a loaded machine from running several in a row, so a
// key held for N steps is seen held for N.
void prepareEngine(TVxProc process) {
    SetEngineInitParametrs(800, 600, 32, 60, false, false, false, true);
    PleaseNoLogo();
    SetGameProcessInterval(40);
    RegProcedure(VX_CALLBACK_PROCESS, process);
    RegProcedure(VX_CALLBACK_DRAW, drawFrame);
}

// Holds a key from step `from` to step `to`.
void hold(int from, int to, KeySym sym) {
    script[from] = [sym] { fakeKey(sym, true); };
    script[to] = [sym] { fakeKey(sym, false); };
}

TEST(ConsoleEventsTest, KeysAndCharactersFromTheWindowSystemDriveTheConsole) {
    vx::test::WorkDir dir;
    std::map<std::string, std::string> seen;
    auto note = [&seen](const std::string& k, const std::string& v) { seen[k] = v; };

    script[2] = [] {
        CreateConsole(-1, 1.0, 0);  // no font: only the background and the edge
        RegisterCommandValue("speed", &speed, 10, 1);
        RegisterCommandValue("fog", &fog, 100, 0);
        RegisterCommandValue("fov", &fov, 120, 30);
        RegisterCommandProcedure("horn", horn);
    };
    script[4] = [] { fakeTap(XK_grave); };
    script[7] = [] { fakeTap(XK_grave); };  // at once again: not yet past a third
    script[10] = [&] {
        note("openAfterSecondKey", std::to_string(console().visible()) + std::to_string(console().closing()));
        typeText("cmn");
    };
    hold(30, 33, XK_Tab);
    script[36] = [&] {
        note("completedOne", console().input());
        for (int i = 0; i < 9; ++i) fakeTap(XK_BackSpace);
        typeText("fo");
        note("linesBeforeHeldTab", std::to_string(console().lines().size()));
    };
    hold(45, 70, XK_Tab);
    // Enter, Up and the rest 14 steps apart: a key acts again only after 11.
    script[75] = [&] {
        note("inputAfterHeldTab", console().input());
        std::string listed;
        for (const std::string& l : console().lines()) listed += l + "|";
        note("lines", listed);
        fakeTap(XK_BackSpace);
        fakeTap(XK_BackSpace);
        typeText("speed 11");
    };
    hold(80, 82, XK_Return);
    script[85] = [&] {
        note("rangeLine", lastLine() + "#" + std::to_string(speed));
        typeText("speed x");
    };
    hold(94, 96, XK_Return);
    script[99] = [&] {
        note("errorLine", lastLine());
        typeText("SPEED 7");
    };
    hold(108, 110, XK_Return);
    script[113] = [&] {
        note("setLine", lastLine() + "#" + std::to_string(speed));
        typeText("horn two tones");
    };
    hold(122, 124, XK_Return);
    script[127] = [&] { typeText("speed"); };
    hold(136, 138, XK_Return);
    script[141] = [&] { note("showLine", lastLine()); };
    hold(150, 152, XK_Up);
    script[155] = [&] {
        note("recalled", console().input());
        note("height", std::to_string(console().height()));
        vx::host::fakeTypeKeysym(XK_Cyrillic_io);  // code 184: the console key of a Russian layout
    };
    script[158] = [&] { note("closing", std::to_string(console().closing())); };
    script[205] = [&] {
        note("closed", std::to_string(console().visible()) + "#" + console().input());
        QuitEngine();
    };

    prepareEngine(processStep);
    ASSERT_NE(StartEngine(), 0);

    EXPECT_EQ(seen["openAfterSecondKey"], "10");
    EXPECT_EQ(seen["completedOne"], "cmndlist ");
    // Held for 25 steps, Tab listed the two matches three times: once, then every 11 steps.
    const int before = std::stoi(seen["linesBeforeHeldTab"]);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(seen["lines"], "Vornix Version 1.1 RC2|  >fog|  >fov|  >fog|  >fov|  >fog|  >fov|");
    EXPECT_EQ(seen["inputAfterHeldTab"], "fo");
    EXPECT_EQ(seen["rangeLine"], "Value may vary from 1 up to 10.#5");
    EXPECT_EQ(seen["errorLine"], "Error, \"x\" is not a valid integer value!");
    EXPECT_EQ(seen["setLine"], "SPEED 7#7");
    EXPECT_EQ(hornCalls, 1);
    EXPECT_EQ(hornParam, "two tones");
    EXPECT_EQ(seen["showLine"], "SPEED current value is 7 value may vary from 1 up to 10.");
    EXPECT_EQ(seen["recalled"], "speed");
    EXPECT_EQ(seen["height"], "305");
    EXPECT_EQ(seen["closing"], "1");
    EXPECT_EQ(seen["closed"], "0#");
    // Shutdown emptied the tables.
    EXPECT_TRUE(console().lines().empty());
    EXPECT_TRUE(console().commands().empty());
}

// Ten commands typed and sent with a quick tap of Enter each, three steps
// apart: the taps are over before a step sees the key held, and every one
// runs its command.
TEST(ConsoleEventsTest, QuickTapsOfEnterLoseNoCommand) {
    vx::test::WorkDir dir;
    step = 0;
    script.clear();
    vx::engine().console = vx::Console{};  // shutdown keeps an earlier run's flags and input
    hornCalls = 0;
    script[2] = [] {
        CreateConsole(-1, 1.0, 0);
        RegisterCommandProcedure("horn", horn);
    };
    script[4] = [] { fakeTap(XK_grave); };
    for (int i = 0; i < 10; ++i)
        script[20 + 3 * i] = [] {
            typeText("horn");
            fakeTap(XK_Return);
        };
    std::string lines;
    script[70] = [&lines] {
        for (const std::string& l : console().lines()) lines += l + "|";
        QuitEngine();
    };
    prepareEngine(processStep);
    ASSERT_NE(StartEngine(), 0);
    EXPECT_EQ(hornCalls, 10);
    EXPECT_EQ(lines, "Vornix Version 1.1 RC2|");  // no "Unknown command" of lines run together
}

// The engine catches nothing around host code: what a command throws
// reaches the host that called ProcessConsole, and the line is gone.
int jams = 0;
void VX_CALL jammedHorn() {
    ++jams;
    throw std::runtime_error("horn jammed");
}

TEST(ConsoleEventsTest, ACommandsExceptionReachesTheHostThatCalledProcessConsole) {
    vx::test::WorkDir dir;
    step = 0;
    script.clear();
    vx::engine().console = vx::Console{};  // shutdown keeps an earlier run's flags and input
    static std::vector<std::string> caught;
    caught.clear();
    script[2] = [] {
        CreateConsole(-1, 1.0, 0);
        RegisterCommandProcedure("horn", jammedHorn);
    };
    script[4] = [] { fakeTap(XK_grave); };
    hold(20, 22, XK_Return);
    script[19] = [] { typeText("horn"); };
    hold(40, 42, XK_Return);  // Enter again: nothing left to run
    script[50] = [] { QuitEngine(); };
    prepareEngine([] {
        auto it = script.find(++step);
        if (it != script.end()) it->second();
        try {
            ProcessConsole();
        } catch (const std::runtime_error& e) {
            caught.push_back(e.what());
        }
    });
    ASSERT_NE(StartEngine(), 0);
    EXPECT_EQ(caught, std::vector<std::string>{"horn jammed"});
    EXPECT_EQ(jams, 1);
    EXPECT_EQ(dir.log().find("ProcessConsole failed"), std::string::npos) << dir.log();
}

// Under ISO-8859-5 the console key is small Io (0xF1 there); the capital
// letter I, which is 0xB8 there as small Io is in Windows-1251, is a letter.
TEST(ConsoleEventsTest, TheConsoleKeyIsSmallIoInTheActiveCodePage) {
    vx::test::WorkDir dir;
    step = 0;
    script.clear();
    vx::engine().console = vx::Console{};  // shutdown keeps an earlier run's flags and input
    setenv("VORNIX_CODEPAGE", "ISO-8859-5", 1);
    std::map<std::string, std::string> seen;
    script[2] = [] { CreateConsole(-1, 1.0, 0); };
    script[4] = [] { vx::host::fakeTypeKeysym(XK_Cyrillic_I); };
    script[10] = [&seen] {
        seen["afterI"] = std::to_string(console().visible());
        vx::host::fakeTypeKeysym(XK_Cyrillic_io);
    };
    script[16] = [&seen] {
        seen["afterIo"] = std::to_string(console().visible());
        vx::host::fakeTypeKeysym(XK_Cyrillic_I);
    };
    script[22] = [&seen] {
        seen["input"] = console().input();
        QuitEngine();
    };
    prepareEngine(processStep);
    const int32_t started = StartEngine();
    unsetenv("VORNIX_CODEPAGE");
    ASSERT_NE(started, 0);
    EXPECT_EQ(seen["afterI"], "0");
    EXPECT_EQ(seen["afterIo"], "1");
    EXPECT_EQ(seen["input"], "\xB8");
}

}  // namespace

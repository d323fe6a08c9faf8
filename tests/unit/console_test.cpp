// The console alone: characters, the slide, held keys, completion, recall,
// procedure and value commands with their lines, and what it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/console.h"
#include "platform/platform.h"

namespace {

using vx::Console;

// Drives a console without a window or OpenGL and checks its state after counted steps. Typed
// characters go straight to the console, while held keys pass as messages into an InputState that
// each process step reads. The slide and the key repeat advance by steps, not by time, so the step
// counts in the tests are exact. With a screen 600 high the console opens to at least 300 and can
// be closed only above 200. Drawing is checked through a canvas that records the calls made on it.
constexpr int32_t kScreenY = 600;

int calls = 0;
void VX_CALL countCall() { ++calls; }
void VX_CALL jammed() {
    ++calls;
    throw std::runtime_error("horn jammed");
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls = 0;
        console.create(0, 1.0, 0);
    }
    void type(const std::string& s) {
        for (unsigned char c : s) console.character(c, kScreenY);
    }
    void key(int vk, bool down) {
        keys.handle(vx::Message{nullptr, down ? vx::wm::KEYDOWN : vx::wm::KEYUP, static_cast<uintptr_t>(vk), 0});
    }
    // The key-down the system repeats while a key is held (lParam bit 30: it was down).
    void repeat(int vk) { keys.handle(vx::Message{nullptr, vx::wm::KEYDOWN, static_cast<uintptr_t>(vk), 1 << 30}); }
    // Pressed and released between two steps.
    void tap(int vk) {
        key(vk, true);
        key(vk, false);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) console.process(keys, kScreenY);
    }
    // Open fully, with the key delay run out.
    void open() {
        type("`");
        steps(40);
    }
    // Presses a key for one step.
    void press(int vk) {
        key(vk, true);
        steps(1);
        key(vk, false);
        steps(11);
    }
    std::string lastLine() const { return console.lines().empty() ? "" : console.lines().back(); }

    Console console;
    vx::InputState keys;
    // A target for value commands whose value does not matter to the test; it must exist because a
    // null variable is not registered.
    int32_t spare = 0;
};

TEST_F(ConsoleTest, CreationAddsTheTitleAndTheCommandList) {
    ASSERT_EQ(console.lines(), std::vector<std::string>{"Vornix Version 1.1 RC2"});
    ASSERT_EQ(console.commands().size(), 1u);
    EXPECT_EQ(console.commands()[0].Command, "cmndlist");
    console.registerValue("ghost", nullptr, 1, 0);  // no variable: not registered
    EXPECT_EQ(console.commands().size(), 1u);
    EXPECT_EQ(console.height(), -1);
    EXPECT_FALSE(console.visible());
    // Clearing does not leave the list empty: one line takes the place of the old ones, and it
    // differs from the title added at creation.
    console.clear();
    EXPECT_EQ(console.lines(), std::vector<std::string>{"v1.1 RC2,30.04.2008,21:12"});
}

// Neither the opening character nor a step has an effect until create() has run, so the height
// stays at its initial -1.
TEST_F(ConsoleTest, NothingBeforeCreation) {
    Console fresh;
    fresh.character('`', kScreenY);
    fresh.process(keys, kScreenY);
    EXPECT_FALSE(fresh.visible());
    EXPECT_EQ(fresh.height(), -1);
}

TEST_F(ConsoleTest, SlidesOpenToHalfTheScreenInStepsOfNine) {
    type("`");
    EXPECT_TRUE(console.visible());
    steps(1);
    EXPECT_EQ(console.height(), 8);
    // Far more steps than needed: step 33 gives 296, still short of 300, step 34 gives 305, and
    // the rest must not move it.
    steps(100);
    EXPECT_EQ(console.height(), 305);  // the first -1 + 9k at or past 300
}

TEST_F(ConsoleTest, ClosesOnlyOnceTallerThanAThirdOfTheScreen) {
    type("`");
    steps(2);
    type("`");  // 17 high: too early, ignored
    EXPECT_FALSE(console.closing());
    steps(20);  // -1 + 22 x 9 = 197
    type("~");
    EXPECT_FALSE(console.closing());
    steps(1);  // 206 > 200
    // At 206 the console is still sliding open towards 300, so closing may start before the
    // opening has finished.
    type("\xB8");  // small Io
    EXPECT_TRUE(console.closing());
    type("abc\xA8");  // ignored while closing
    EXPECT_EQ(console.input(), "");
    steps(23);  // 206 - 23 x 9 = -1
    EXPECT_TRUE(console.visible());
    // The console is hidden only below -2, so it stays visible at -1 and needs one more step,
    // which leaves the height at -10.
    steps(1);  // -10 < -2
    EXPECT_FALSE(console.visible());
    EXPECT_FALSE(console.closing());
    EXPECT_EQ(console.height(), -10);
}

TEST_F(ConsoleTest, ClosingClearsTheInputButKeepsLinesAndRecall) {
    open();
    type("nothing");
    press(13);
    type("half typed");
    type("`");
    // From 305 it takes 35 steps to get to -10, where the console hides.
    steps(40);
    EXPECT_FALSE(console.visible());
    EXPECT_EQ(console.input(), "");
    EXPECT_EQ(console.lastCommandLine(), "nothing");
    EXPECT_EQ(lastLine(), "Unknown command \"nothing\"");
}

TEST_F(ConsoleTest, CharactersAppendOnlyWhileVisibleAndBackspaceRemoves) {
    type("ab");
    EXPECT_EQ(console.input(), "");
    // Control characters are dropped, including tab and return, which act through the key state
    // instead. The backspace removes the "c", and the byte above 0x7F is kept.
    type("`ab\x01\t\rc\x08\xE0");
    EXPECT_EQ(console.input(), "ab\xE0");
    type("\x08\x08\x08");
    EXPECT_EQ(console.input(), "");
}

TEST_F(ConsoleTest, TabCompletesOneMatchWithATrailingSpaceAndListsSeveral) {
    console.registerValue("fog", &spare, 1, 0);
    console.registerValue("fov", &spare, 1, 0);
    open();
    type("cmn");
    press(9);
    EXPECT_EQ(console.input(), "cmndlist ");
    // The input still ends in the space that completion added, so this also shows that a command
    // runs with nothing after that space.
    press(13);
    const std::vector<std::string> listed(console.lines().end() - 3, console.lines().end());
    EXPECT_EQ(listed, (std::vector<std::string>{"  >cmndlist", "  >fog", "  >fov"}));

    // Matching ignores case, and with two candidates the typed text stays exactly as it was.
    type("FO");
    const size_t before = console.lines().size();
    press(9);
    EXPECT_EQ(console.input(), "FO");
    ASSERT_EQ(console.lines().size(), before + 2);
    EXPECT_EQ(console.lines()[before], "  >fog");
    EXPECT_EQ(console.lines()[before + 1], "  >fov");

    type("x");  // no match: nothing happens
    press(9);
    EXPECT_EQ(console.input(), "FOx");
    EXPECT_EQ(console.lines().size(), before + 2);
}

TEST_F(ConsoleTest, ValueCommandShowsRangeAndErrorLines) {
    int32_t speed = 5;
    // The limits are passed with the maximum first, then the minimum.
    console.registerValue("speed", &speed, 10, 1);
    open();
    struct Step {
        const char* input;
        const char* line;
        int32_t after;
    };
    // The rows run in order on the same variable, so each `after` depends on the rows before it: a
    // rejected input repeats the previous value. The last row shows that running a command needs
    // its whole name, unlike completion.
    for (const Step& s : {
             Step{"speed", "SPEED current value is 5 value may vary from 1 up to 10.", 5},
             Step{"speed 11", "Value may vary from 1 up to 10.", 5},
             Step{"speed 0", "Value may vary from 1 up to 10.", 5},
             Step{"speed 7", "speed 7", 7},
             Step{"SPEED 3", "SPEED 3", 3},
             Step{"speed x", "Error, \"x\" is not a valid integer value!", 3},
             Step{"speed 4 5", "Error, \"4 5\" is not a valid integer value!", 3},
             Step{"speed 99999999999", "Error, \"99999999999\" is not a valid integer value!", 3},
             Step{"speed +10", "speed +10", 10},
             Step{"speedy 2", "Unknown command \"speedy 2\"", 10},
         }) {
        type(s.input);
        press(13);
        EXPECT_EQ(lastLine(), s.line) << s.input;
        EXPECT_EQ(speed, s.after) << s.input;
        EXPECT_EQ(console.input(), "");
        EXPECT_EQ(console.lastCommandLine(), s.input);
    }
}

TEST_F(ConsoleTest, ProcedureCommandsGetTheirParameterAndTheFirstOfANameWins) {
    console.registerProcedure("Horn", countCall);
    // Were this entry chosen, the call count would not rise to 2 below.
    console.registerProcedure("horn", nullptr);  // a duplicate never found
    open();
    // The parameter is everything after the first space, with the double space and the trailing
    // one kept.
    type("hORN long  blast ");
    press(13);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(console.lastParam(), "long  blast ");
    type("horn");
    press(13);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(console.lastParam(), "");
    EXPECT_EQ(console.lines().size(), 1u);  // procedures add no line themselves
}

TEST_F(ConsoleTest, UpRecallsTheLastLineEvenAnUnknownOne) {
    open();
    press(38);
    EXPECT_EQ(console.input(), "");  // nothing run yet
    type("half");
    press(38);
    EXPECT_EQ(console.input(), "half");  // still nothing to recall: the input stays
    type("\x08\x08\x08\x08");
    type("warp 9");
    press(13);
    EXPECT_EQ(lastLine(), "Unknown command \"warp 9\"");
    type("zz");
    press(38);
    EXPECT_EQ(console.input(), "warp 9");
    press(13);
    EXPECT_EQ(console.lines().size(), 3u);
}

TEST_F(ConsoleTest, AHeldKeyActsOnceThenEveryElevenSteps) {
    console.registerValue("fog", &spare, 1, 0);
    console.registerValue("fov", &spare, 1, 0);
    open();
    type("fo");
    key(9, true);
    std::vector<int> actedAt;
    size_t count = console.lines().size();
    // Each action lists two names, so a change in the line count marks the steps where Tab acted.
    // The next one would fall on step 45, past the end of the loop.
    for (int step = 1; step <= 40; ++step) {
        steps(1);
        if (console.lines().size() != count) actedAt.push_back(step);
        count = console.lines().size();
    }
    EXPECT_EQ(actedAt, (std::vector<int>{1, 12, 23, 34}));
    key(9, false);
    type("\x08\x08");
    // Runs out the delay left by Tab, so that Enter can act on its first step.
    steps(11);
    // Enter on an empty line does nothing but still takes the delay.
    const size_t lines = console.lines().size();
    key(13, true);
    steps(1);
    EXPECT_EQ(console.keyDelay(), 0);
    EXPECT_EQ(console.lines().size(), lines);
    key(13, false);
}

TEST_F(ConsoleTest, KeyDelayWrapsAfterAThousandSteps) {
    open();
    // With the 40 steps of open() this makes 1040, so a delay that only counted up by one each
    // step could pass 1000.
    steps(1000);
    EXPECT_LE(console.keyDelay(), 1000);
    EXPECT_GE(console.keyDelay(), 14);
}

// Past 1000 the delay starts again at exactly 14, already past the 10 a
// held key waits for; creating the console again starts it from 0.
TEST_F(ConsoleTest, KeyDelayWrapsToFourteenAndCreationResetsIt) {
    EXPECT_EQ(console.keyDelay(), 0);
    type("`");
    std::vector<int32_t> delays;
    for (int step = 1; step <= 1002; ++step) {
        steps(1);
        if (step == 1 || step >= 999) delays.push_back(console.keyDelay());
    }
    EXPECT_EQ(delays, (std::vector<int32_t>{1, 999, 1000, 14, 15}));
    // A key held from here acts at once: 14 is past the delay.
    console.registerValue("fog", &spare, 1, 0);
    console.registerValue("fov", &spare, 1, 0);
    type("fo");
    key(9, true);
    keys.takeKeyDown(9);  // held, not newly pressed
    const size_t lines = console.lines().size();
    steps(1);
    EXPECT_EQ(console.lines().size(), lines + 2);
    key(9, false);
    steps(30);
    console.create(0, 1.0, 0);
    EXPECT_EQ(console.keyDelay(), 0);
    // Held again right after: not until the delay passes 10.
    key(9, true);
    keys.takeKeyDown(9);
    const size_t before = console.lines().size();
    steps(10);
    EXPECT_EQ(console.lines().size(), before);
    steps(1);
    EXPECT_EQ(console.lines().size(), before + 2);
    key(9, false);
}

// Visibility and input survive a shutdown, so the console still takes characters and Enter
// afterwards and adds lines to the emptied list.
TEST_F(ConsoleTest, ShutdownEmptiesLinesAndCommandsOnly) {
    open();
    type("abc");
    console.shutdown();
    EXPECT_TRUE(console.lines().empty());
    EXPECT_TRUE(console.commands().empty());
    EXPECT_TRUE(console.visible());
    EXPECT_EQ(console.input(), "abc");
    type("\x08");
    press(13);  // "ab" is now unknown: the command list went too
    EXPECT_EQ(lastLine(), "Unknown command \"ab\"");
}

// ---- Drawing ----

struct Call {
    std::string what;
    int64_t a = 0, b = 0, c = 0;
    std::string text;
    bool operator==(const Call&) const = default;
};

class RecordingCanvas : public vx::ConsoleCanvas {
public:
    explicit RecordingCanvas(int32_t height) : height_(height) {}
    void background(uint32_t texture, int32_t width, int32_t height, uint32_t color, uint8_t alpha) override {
        calls.push_back({"background", width, height, color, std::to_string(texture) + "/" + std::to_string(alpha)});
    }
    void edgeLine(int32_t y, int32_t width) override { calls.push_back({"edge", y, width, 0, ""}); }
    // Gives each non-empty text the same height, so the expected positions can be worked out by
    // hand.
    int32_t textHeight(int32_t, const std::string& t, double) override { return t.empty() ? 0 : height_; }
    void text(int32_t, int32_t x, int32_t y, const std::string& t, double) override {
        calls.push_back({"text", x, y, 0, t});
    }
    std::vector<Call> calls;

private:
    int32_t height_;
};

TEST_F(ConsoleTest, DrawsBackgroundEdgeInputAndTheNewestLinesThatFit) {
    RecordingCanvas hidden(10);
    console.draw(hidden, 800);
    EXPECT_TRUE(hidden.calls.empty());

    for (int i = 0; i < 50; ++i) console.addLine("line " + std::to_string(i));
    open();  // 305 high
    type("go");
    RecordingCanvas canvas(10);
    console.draw(canvas, 800);
    ASSERT_GE(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0], (Call{"background", 800, 305, 0x080808, "0/200"}));
    EXPECT_EQ(canvas.calls[1], (Call{"edge", 305, 800, 0, ""}));
    EXPECT_EQ(canvas.calls[2], (Call{"text", 2, 305 - 10 - 4, 0, ">go_"}));
    // 51 lines; 305 / 10 rounds to 30 (30.5, halves to even): lines 50 down to 20.
    ASSERT_EQ(canvas.calls.size(), 3u + 31u);
    EXPECT_EQ(canvas.calls[3], (Call{"text", 2, 305 - 10 - 6 - 10, 0, "line 49"}));
    // The oldest line drawn lands at 305 - 10 - 6 - 310 = -21, above the top of the screen.
    EXPECT_EQ(canvas.calls.back(), (Call{"text", 2, 305 - 10 - 6 - 31 * 10, 0, "line 19"}));
}

TEST_F(ConsoleTest, ATexturedBackgroundIsWhite) {
    Console textured;
    textured.create(3, 2.0, 42);
    textured.character('`', kScreenY);
    RecordingCanvas canvas(10);
    textured.draw(canvas, 640);
    // No step has run, so the console is drawn at its initial height of -1. Texture 0 gave the
    // dark 0x080808 instead; the alpha is 200 in both cases.
    EXPECT_EQ(canvas.calls[0], (Call{"background", 640, -1, 0xFFFFFF, "42/200"}));
}

// The number of lines that fit comes from dividing by the text height, so a height of zero must
// draw no text at all, not even the input line.
TEST_F(ConsoleTest, AFontMeasuringZeroDrawsOnlyBackgroundAndEdge) {
    open();
    RecordingCanvas canvas(0);
    console.draw(canvas, 800);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].what, "background");
    EXPECT_EQ(canvas.calls[1].what, "edge");
}

// The smallest height a font can measure still draws the text: the input
// line, and 305 / 1 = 305 lines fit, so every line shows, each one pixel
// above the next.
TEST_F(ConsoleTest, AFontMeasuringOnePixelDrawsEveryLine) {
    console.addLine("two");
    open();
    RecordingCanvas canvas(1);
    console.draw(canvas, 800);
    ASSERT_EQ(canvas.calls.size(), 5u);
    EXPECT_EQ(canvas.calls[2], (Call{"text", 2, 305 - 1 - 4, 0, ">_"}));
    EXPECT_EQ(canvas.calls[3], (Call{"text", 2, 305 - 1 - 6 - 1, 0, "two"}));
    EXPECT_EQ(canvas.calls[4], (Call{"text", 2, 305 - 1 - 6 - 2, 0, "Vornix Version 1.1 RC2"}));
}

TEST(ConsoleTextTest, PrefixMatchingAndNumbers) {
    EXPECT_TRUE(vx::matchesPrefix("CmN", "cmndlist"));
    EXPECT_TRUE(vx::matchesPrefix("cmndlist", "CMNDLIST"));
    // An empty prefix matches nothing, rather than every command.
    EXPECT_FALSE(vx::matchesPrefix("", "cmndlist"));
    EXPECT_FALSE(vx::matchesPrefix("cmndlist ", "cmndlist"));
    EXPECT_FALSE(vx::matchesPrefix("\xC0", "\xE0"));  // only ASCII letters fold
    int32_t v = 0;
    // The negative range goes one further than the positive: 2147483648 fits only with a minus
    // sign.
    EXPECT_TRUE(vx::parseInt32("-2147483648", &v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_TRUE(vx::parseInt32("2147483647", &v));
    EXPECT_FALSE(vx::parseInt32("2147483648", &v));
    EXPECT_FALSE(vx::parseInt32("-", &v));
    // The whole text must be an optional sign and decimal digits; leading spaces and hexadecimal
    // are refused, and leading zeros do not mean octal.
    EXPECT_FALSE(vx::parseInt32(" 1", &v));
    EXPECT_FALSE(vx::parseInt32("0x10", &v));
    EXPECT_TRUE(vx::parseInt32("+007", &v));
    EXPECT_EQ(v, 7);
}

// What the export relies on to run a command outside its guard: the step
// hands the procedure back instead of calling it, with the line consumed, so
// that one that throws is not run again by the next Enter.
TEST_F(ConsoleTest, AProcedureCommandIsHandedBackWithItsLineConsumed) {
    console.registerProcedure("horn", jammed);
    open();
    type("horn two");
    key(13, true);
    EXPECT_EQ(console.beginStep(keys, kScreenY), &jammed);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(console.input(), "");
    EXPECT_EQ(console.lastCommandLine(), "horn two");
    EXPECT_EQ(console.lastParam(), "two");
    console.endStep();
    key(13, false);
    // Through process() the procedure runs and its exception goes on to the caller.
    steps(11);
    type("horn");
    key(13, true);
    EXPECT_THROW(steps(1), std::runtime_error);
    key(13, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(console.input(), "");
    steps(11);
    press(13);  // nothing left to run
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(console.lines().size(), 1u);
}

// Pressed and released between two steps, Enter, Tab and Up still act: ten
// quick commands two steps apart all run, none runs into the next.
TEST_F(ConsoleTest, AKeyTappedBetweenTwoStepsActsInTheNextStep) {
    console.registerProcedure("horn", countCall);
    console.registerValue("fog", &spare, 100, 0);
    open();
    for (int i = 0; i < 10; ++i) {
        type("horn");
        tap(13);
        steps(2);
    }
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(console.input(), "");
    EXPECT_EQ(console.lines().size(), 1u);  // no "Unknown command" of lines run together
    type("fo");
    tap(9);
    steps(1);
    EXPECT_EQ(console.input(), "fog ");
    type("\x08\x08\x08\x08x");
    tap(38);
    steps(1);
    EXPECT_EQ(console.input(), "horn");
    // A tap is seen once: the steps after it do nothing more.
    steps(20);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(console.input(), "horn");
    // A press made while the console is hidden is not one for it.
    type("\x08\x08\x08\x08`");
    steps(40);
    ASSERT_FALSE(console.visible());
    tap(38);
    steps(1);
    type("`");
    steps(1);
    EXPECT_EQ(console.input(), "");
}

// A held key acts once and then every 11 steps, whether or not the system
// repeats its key-down meanwhile; the repeats are no new presses.
TEST_F(ConsoleTest, HeldKeysKeepTheirDelayWithOrWithoutRepeats) {
    console.registerValue("fog", &spare, 1, 0);
    console.registerValue("fov", &spare, 1, 0);
    open();
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "repeating" : "plain");
        steps(11);
        type("fo");
        key(9, true);
        std::vector<int> actedAt;
        size_t count = console.lines().size();
        for (int step = 1; step <= 40; ++step) {
            if (repeats) repeat(9);
            steps(1);
            if (console.lines().size() != count) actedAt.push_back(step);
            count = console.lines().size();
        }
        EXPECT_EQ(actedAt, (std::vector<int>{1, 12, 23, 34}));
        key(9, false);
        // Let go and pressed again within the delay: a new press acts at once.
        steps(2);
        key(9, true);
        steps(1);
        EXPECT_EQ(console.lines().size(), count + 2);
        key(9, false);
        type("\x08\x08");
    }
}

// Enter and Up held down keep the same rhythm as Tab: they act at the step
// they go down, then every 11 steps, never in between.
TEST_F(ConsoleTest, HeldEnterAndUpActAtStepsOneTwelveTwentyThreeAndThirtyFour) {
    console.registerProcedure("horn", countCall);
    open();
    type("horn");
    press(13);
    ASSERT_EQ(calls, 1);
    steps(11);
    struct Case {
        int key;
        const char* name;
    } cases[] = {{13, "Enter"}, {38, "Up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reset = [&] {
            type(std::string(console.input().size(), '\x08'));
            type(c.key == 13 ? "horn" : "x");
        };
        // Whether the step acted: Enter ran the command, Up recalled it.
        auto acted = [&](int callsBefore) { return c.key == 13 ? calls != callsBefore : console.input() == "horn"; };
        key(c.key, true);
        std::vector<int> actedAt;
        for (int step = 1; step <= 40; ++step) {
            reset();
            const int before = calls;
            steps(1);
            if (acted(before)) actedAt.push_back(step);
        }
        key(c.key, false);
        EXPECT_EQ(actedAt, (std::vector<int>{1, 12, 23, 34}));
        type(std::string(console.input().size(), '\x08'));
        steps(11);
    }
}

// The console keys are characters, found in whatever code page is active:
// the grave accent, the tilde and, where the code page has them, the capital
// and small letter Io.
TEST_F(ConsoleTest, ConsoleKeysAreTheCharactersOfTheActiveCodePage) {
    struct Case {
        const char* codePage;
        std::set<unsigned> keys;
    } cases[] = {
        {"", {96, 126, 168, 184}},  // the default, Windows-1251
        {"1251", {96, 126, 168, 184}},
        {"ISO-8859-5", {96, 126, 0xA1, 0xF1}},
        {"KOI8-R", {96, 126, 0xB3, 0xA3}},
        {"866", {96, 126, 0xF0, 0xF1}},
        {"1252", {96, 126}},  // no Io: its 168 and 184 are letters to type
        {"UTF-8", {96, 126}},  // Io takes two bytes there
    };
    const char* before = std::getenv("VORNIX_CODEPAGE");
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        setenv("VORNIX_CODEPAGE", c.codePage, 1);
        const vx::ConsoleKeys k = vx::ConsoleKeys::inCodePage(vx::platform::utf8ToCodePage);
        std::set<unsigned> found;
        for (unsigned code = 0; code < 256; ++code)
            if (k.contains(code)) found.insert(code);
        EXPECT_EQ(found, c.keys);
    }
    // Under ISO-8859-5 the capital letter I (0xB8) is a letter and small Io (0xF1) the key.
    setenv("VORNIX_CODEPAGE", "ISO-8859-5", 1);
    Console cyrillic;
    cyrillic.setKeys(vx::ConsoleKeys::inCodePage(vx::platform::utf8ToCodePage));
    cyrillic.create(0, 1.0, 0);
    cyrillic.character(0xB8, kScreenY);
    EXPECT_FALSE(cyrillic.visible());
    cyrillic.character(0xF1, kScreenY);
    EXPECT_TRUE(cyrillic.visible());
    cyrillic.character(0xB8, kScreenY);
    cyrillic.character(0xA8, kScreenY);
    EXPECT_EQ(cyrillic.input(), "\xB8\xA8");
    if (before)
        setenv("VORNIX_CODEPAGE", saved.c_str(), 1);
    else
        unsetenv("VORNIX_CODEPAGE");
}

// A freed plug-in's commands and values go; the host's stay, so a later
// host command of the same name is found again.
TEST_F(ConsoleTest, ForgottenProceduresAndVariablesAreUnknownCommands) {
    int32_t pluginValue = 3;
    console.registerProcedure("unplug", jammed);
    console.registerValue("plugval", &pluginValue, 10, 0);
    console.registerProcedure("unplug", countCall);
    console.registerValue("speed", &spare, 10, 0);
    const void* procedure = reinterpret_cast<const void*>(jammed);
    console.forget([&](const void* p) { return p == procedure || p == &pluginValue; });
    std::vector<std::string> names;
    for (const vx::TConEntery& c : console.commands()) names.push_back(c.Command);
    EXPECT_EQ(names, (std::vector<std::string>{"cmndlist", "unplug", "speed"}));
    open();
    type("unplug");
    press(13);
    EXPECT_EQ(calls, 1);  // the host's
    console.forget([](const void* p) { return p == reinterpret_cast<const void*>(countCall); });
    type("unplug");
    press(13);
    EXPECT_EQ(lastLine(), "Unknown command \"unplug\"");
    type("plugval 5");
    press(13);
    EXPECT_EQ(lastLine(), "Unknown command \"plugval 5\"");
    EXPECT_EQ(pluginValue, 3);
    EXPECT_EQ(calls, 1);
}

}  // namespace

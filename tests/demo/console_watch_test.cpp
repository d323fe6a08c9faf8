// The demo's view of the engine's console, against the console's own rules:
// the keys that move it, 9 pixels a step from -1 up to half the screen,
// closing only past a third of it, and hidden again below -2.
#include "console_watch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/console.h"

namespace {

void steps(ConsoleWatch& w, int n, int32_t screenResY) {
    for (int i = 0; i < n; ++i) w.step(screenResY);
}

ConsoleWatch openFor(int n, int32_t screenResY) {
    ConsoleWatch w;
    w.create();
    w.typed("`", screenResY);
    steps(w, n, screenResY);
    return w;
}

TEST(ConsoleWatch, OnlyTheConsoleKeysOfWindows1251OpenIt) {
    const struct {
        unsigned char code;
        bool opens;
    } cases[] = {{96, true},   {126, true},  {168, true},  {184, true},  {95, false},  {97, false},
                 {125, false}, {127, false}, {167, false}, {169, false}, {183, false}, {185, false},
                 {'7', false}, {'h', false}, {'H', false}, {' ', false}};
    for (const auto& c : cases) {
        ConsoleWatch w;
        w.create();
        w.typed(std::string(1, static_cast<char>(c.code)), 600);
        EXPECT_EQ(w.visible(), c.opens) << "code " << int{c.code};
        EXPECT_EQ(w.takesKeys(), c.opens) << "code " << int{c.code};
        EXPECT_EQ(ConsoleWatch::isConsoleKey(c.code), c.opens) << "code " << int{c.code};
    }
}

TEST(ConsoleWatch, NothingOpensBeforeTheConsoleIsCreated) {
    ConsoleWatch w;
    w.typed("`", 600);
    w.step(600);
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(w.height(), -1);
    w.create();
    w.typed("`", 600);
    EXPECT_TRUE(w.takesKeys());
}

TEST(ConsoleWatch, OpensNinePixelsAStepUpToHalfTheScreen) {
    ConsoleWatch w = openFor(0, 600);
    EXPECT_EQ(w.height(), -1);
    w.step(600);
    EXPECT_EQ(w.height(), 8);
    // The first -1 + 9k that reaches ScreenResY / 2, and no further.
    const struct {
        int32_t screenResY;
        int32_t finalHeight;
    } cases[] = {{600, 305}, {611, 305}, {612, 314}, {617, 314}, {2, 8}};
    for (const auto& c : cases) {
        ConsoleWatch open = openFor(200, c.screenResY);
        EXPECT_EQ(open.height(), c.finalHeight) << "screen height " << c.screenResY;
        EXPECT_TRUE(open.takesKeys());
    }
}

TEST(ConsoleWatch, ClosesOnlyWhenOpenPastAThirdOfTheScreen) {
    const struct {
        int32_t screenResY;
        int steps;
        int32_t height;
        bool closes;
    } cases[] = {
        {600, 0, -1, false},  {600, 22, 197, false}, {600, 23, 206, true}, {617, 23, 206, true},
        {618, 23, 206, false}, {618, 24, 215, true},  {600, 34, 305, true}, {0, 0, -1, false},
    };
    for (const auto& c : cases) {
        ConsoleWatch w = openFor(c.steps, c.screenResY);
        ASSERT_EQ(w.height(), c.height) << c.screenResY << " after " << c.steps;
        EXPECT_EQ(w.canClose(c.screenResY), c.closes) << c.screenResY << " at " << c.height;
        w.typed("`", c.screenResY);
        EXPECT_EQ(w.closing(), c.closes) << c.screenResY << " at " << c.height;
        EXPECT_TRUE(w.visible());
        EXPECT_EQ(w.takesKeys(), !c.closes) << c.screenResY << " at " << c.height;
    }
}

TEST(ConsoleWatch, ClosingTakesNoKeysAndEndsBelowMinusTwo) {
    ConsoleWatch w = openFor(34, 600);
    w.typed("`", 600);
    ASSERT_TRUE(w.closing());
    // While it slides away every character is ignored, its keys too.
    w.typed("`~", 600);
    steps(w, 33, 600);
    EXPECT_EQ(w.height(), 8);
    w.typed("`", 600);
    w.step(600);
    EXPECT_EQ(w.height(), -1);
    EXPECT_TRUE(w.visible());
    EXPECT_FALSE(w.takesKeys());
    w.step(600);
    EXPECT_EQ(w.height(), -10);
    EXPECT_FALSE(w.visible());
    EXPECT_FALSE(w.closing());
    // Hidden, it stays where it ended.
    steps(w, 5, 600);
    EXPECT_EQ(w.height(), -10);
}

TEST(ConsoleWatch, OpensAgainFromWhereItEnded) {
    ConsoleWatch w = openFor(34, 600);
    w.typed("`", 600);
    steps(w, 35, 600);
    ASSERT_FALSE(w.visible());
    w.typed("\xB8", 600);  // small Io
    ASSERT_TRUE(w.takesKeys());
    steps(w, 23, 600);
    EXPECT_EQ(w.height(), 197);
    EXPECT_FALSE(w.canClose(600));
    w.step(600);
    EXPECT_EQ(w.height(), 206);
    EXPECT_TRUE(w.canClose(600));
}

// CreateConsole again (a host may) starts from -1, not from where the last one hid.
TEST(ConsoleWatch, CreatingAgainStartsFromMinusOne) {
    ConsoleWatch w = openFor(34, 600);
    w.typed("`", 600);
    steps(w, 35, 600);
    ASSERT_EQ(w.height(), -10);
    w.create();
    EXPECT_EQ(w.height(), -1);
    w.typed("`", 600);
    w.step(600);
    EXPECT_EQ(w.height(), 8);
}

TEST(ConsoleWatch, TypedCharactersActInTheirOrder) {
    ConsoleWatch w;
    w.create();
    w.typed("cubes 7 h", 600);
    EXPECT_FALSE(w.visible());
    // The second key comes while the console has not yet moved.
    w.typed("say `h7`", 600);
    EXPECT_TRUE(w.takesKeys());
    steps(w, 23, 600);
    // The first key starts closing it; the second falls on a closing console.
    w.typed("7`x~", 600);
    EXPECT_TRUE(w.closing());
    steps(w, 25, 600);
    EXPECT_FALSE(w.visible());
    w.typed("h~", 600);
    EXPECT_TRUE(w.takesKeys());
}

// The engine's own console, fed the same characters and steps, agrees at
// every point of long random runs on screens of several heights.
TEST(ConsoleWatch, FollowsTheEngineConsole) {
    const char pool[] = {'`', '~', '\xA8', '\xB8', 'a', '7', ' ', 'h'};
    std::mt19937 random(1251);
    for (const int32_t screenResY : {600, 617, 618, 480, 1024, 100}) {
        vx::Console engine;
        vx::InputState keys;
        ConsoleWatch watch;
        engine.create(0, 1.0, 0);
        watch.create();
        for (int event = 0; event < 5000; ++event) {
            if (random() % 4 == 0) {
                std::string typed;
                for (unsigned n = random() % 3 + 1; n > 0; --n) typed += pool[random() % sizeof pool];
                for (const char c : typed) engine.character(static_cast<unsigned char>(c), screenResY);
                watch.typed(typed, screenResY);
            } else {
                engine.process(keys, screenResY);
                watch.step(screenResY);
            }
            ASSERT_EQ(watch.visible(), engine.visible()) << screenResY << ", event " << event;
            ASSERT_EQ(watch.closing(), engine.closing()) << screenResY << ", event " << event;
            ASSERT_EQ(watch.height(), engine.height()) << screenResY << ", event " << event;
        }
    }
}

}  // namespace

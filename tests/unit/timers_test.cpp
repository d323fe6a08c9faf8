/*
 * Drives the timer table with fixed 20 ms steps and checks which procedures fire, on which step
 * and in what order. The procedures take no arguments, so they report through g_fired and reach
 * the table through g_table. The fixture resets both before each test.
 */
#include "core/timers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> g_fired;
vx::TimerTable* g_table = nullptr;

void VX_CALL fireA() { g_fired.push_back(0); }
void VX_CALL fireB() { g_fired.push_back(1); }
void VX_CALL addAnother() {
    g_fired.push_back(9);
    g_table->add(fireB, 0);
}

class TimerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fired.clear();
        g_table = &table;
    }
    // Runs n steps of the default 20 ms and returns the steps (1-based) on which A fired.
    std::vector<int> stepsFiring(int n) {
        std::vector<int> steps;
        for (int i = 1; i <= n; ++i) {
            // Emptied before every step, so whatever the caller had collected is lost, and a
            // firing by any procedure counts.
            g_fired.clear();
            table.step(20);
            if (!g_fired.empty()) steps.push_back(i);
        }
        return steps;
    }
    vx::TimerTable table;
};

TEST_F(TimerTableTest, HandlesAreCreationOrderAndOutOfRangeHandlesAreIgnored) {
    EXPECT_EQ(table.add(fireA, 100), 0);
    EXPECT_EQ(table.add(fireB, 100), 1);
    table.setInterval(7, 10);
    table.setEnabled(-1, false);
    EXPECT_EQ(table.find(0)->interval, 100);
    EXPECT_EQ(table.find(1)->interval, 100);
    EXPECT_EQ(table.find(2), nullptr);
}

TEST_F(TimerTableTest, FiresOnWholeStepsOfGameTime) {
    struct Case { int interval; std::vector<int> steps; };
    // Elapsed time restarts from zero after a firing and the excess is dropped. At 50 ms the timer
    // fires at 60 ms and again three steps later; carrying the spare 10 ms over would make it step
    // 5.
    const Case cases[] = {
        {100, {5, 10, 15}},        // exactly five steps
        {50, {3, 6, 9, 12, 15}},   // rounds up to 60 ms
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {-5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        table.clear();
        table.add(fireA, c.interval);
        EXPECT_EQ(stepsFiring(15), c.steps) << "interval " << c.interval;
    }
}

TEST_F(TimerTableTest, DisablingKeepsElapsedTime) {
    table.add(fireA, 100);
    stepsFiring(3);  // 60 ms elapsed
    table.setEnabled(0, false);
    EXPECT_TRUE(stepsFiring(10).empty());
    table.setEnabled(0, true);
    // The 60 ms from before still count, so two steps reach 100 ms, and the next firing needs five
    // full steps.
    EXPECT_EQ(stepsFiring(7), (std::vector<int>{2, 7}));
}

TEST_F(TimerTableTest, TimersAddedDuringAStepWaitForTheNextStep) {
    table.add(addAnother, 0);
    table.step(20);
    EXPECT_EQ(g_fired, (std::vector<int>{9}));
    g_fired.clear();
    table.step(20);
    // The first fireB runs now, while the one added during this step waits again.
    EXPECT_EQ(g_fired, (std::vector<int>{9, 1}));
}

// A freed plug-in's timers: their handles stay, they never fire again, and
// enabling them again calls nothing.
TEST_F(TimerTableTest, ForgottenProceduresNeverFireAgain) {
    table.add(fireA, 0);
    table.add(fireB, 0);
    table.add(fireA, 40);
    const void* gone = reinterpret_cast<const void*>(fireA);
    table.forget([gone](const void* p) { return p == gone; });
    EXPECT_EQ(table.size(), 3u);
    table.setEnabled(0, true);
    for (int i = 0; i < 4; ++i) table.step(20);
    // Only timer 1 is left. A live timer 2 would have added a 0 on every second step.
    EXPECT_EQ(g_fired, (std::vector<int>{1, 1, 1, 1}));
    // Forgotten entries are not reused, so the new timer gets the next handle.
    EXPECT_EQ(table.add(fireA, 0), 3);
}

}  // namespace

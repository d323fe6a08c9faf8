/*
 * Pins down small rules that take plain values and return plain results: integer settings, window
 * size and position, megabytes, mode text, a date test, step planning and extension lookup. Times
 * and desktop sizes are passed in as arguments, so no clock, window or GL context is involved.
 * Most tests are tables of edge values on both sides of a limit.
 */
#include "core/startup_rules.h"

#include <gtest/gtest.h>

#include "core/capabilities.h"

namespace {

TEST(StartupRulesTest, SettingsIntegersAreStrictDecimal) {
    struct Case { const char* text; std::optional<int32_t> value; };
    // A leading blank or sign is accepted, but nothing may follow the digits. Numbers outside the
    // signed 32-bit range give no value instead of wrapping or being clamped.
    const Case cases[] = {
        {"800", 800}, {"-1", -1}, {"+5", 5}, {" 42", 42}, {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"12a", std::nullopt}, {"1 ", std::nullopt}, {"0x10", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(vx::parseDecimalInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(StartupRulesTest, WindowSizesRunFromOnePixelTo32767) {
    struct Case { int32_t size; bool usable; };
    const Case cases[] = {{INT32_MIN, false}, {-1, false}, {0, false},     {1, true},
                          {800, true},        {32767, true}, {32768, false}, {INT32_MAX, false}};
    for (const Case& c : cases) EXPECT_EQ(vx::isWindowSize(c.size), c.usable) << c.size;
}

TEST(StartupRulesTest, MemoryMegabytesAddFourTenthsBeforeRounding) {
    const uint64_t mb = 1048576;
    EXPECT_EQ(vx::memoryMegabytes(10 * mb), 10);            // 10.4
    EXPECT_EQ(vx::memoryMegabytes(10 * mb + mb / 20), 10);  // 10.45
    EXPECT_EQ(vx::memoryMegabytes(10 * mb + mb / 5), 11);   // 10.6
    EXPECT_EQ(vx::memoryMegabytes(0), 0);
}

TEST(StartupRulesTest, WindowIsCentredWhenCoordinatesAddUpToZero) {
    // Half the space left over on each axis: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
    EXPECT_EQ(vx::windowPosition(0, 0, 800, 600, 1280, 1024).x, 240);
    EXPECT_EQ(vx::windowPosition(0, 0, 800, 600, 1280, 1024).y, 212);
    EXPECT_EQ(vx::windowPosition(100, 20, 800, 600, 1280, 1024).x, 100);
    // The sum decides, not each coordinate: 50 + -50 is 0, so this window is centred although
    // neither value is 0.
    EXPECT_EQ(vx::windowPosition(50, -50, 800, 600, 1280, 1024).x, 240);
    // Larger than the desktop: truncation toward zero of a negative half.
    EXPECT_EQ(vx::windowPosition(0, 0, 1281, 600, 1280, 1024).x, 0);
    // (1280 - 1283) / 2 is -1.5, which truncates to -1; rounding down would give -2.
    EXPECT_EQ(vx::windowPosition(0, 0, 1283, 600, 1280, 1024).x, -1);
}

TEST(StartupRulesTest, ModeLines) {
    // The first flag wins even when the second, fullscreen, is set too.
    EXPECT_EQ(vx::modeLine(true, true, 800, 600, 32, 60, true), "Draw_To_Panel Mode.");
    EXPECT_EQ(vx::modeLine(false, false, 800, 600, 32, 60, true), "Windowed Mode.");
    EXPECT_EQ(vx::modeLine(false, true, 1024, 768, 32, 0, false),
              "Fullscreen Mode:1024X768X32 Windows define monitor friquency.\rVSync is Off.");
    EXPECT_EQ(vx::modeLine(false, true, 1024, 768, 16, 75, true), "Fullscreen Mode:1024X768X16 75Hz.\rVSync is On.");
}

TEST(StartupRulesTest, SpecialDateIsTheThirtiethOfMay) {
    EXPECT_TRUE(vx::isSpecialDate("30.05.2027"));
    EXPECT_FALSE(vx::isSpecialDate("05/30/27"));
    EXPECT_FALSE(vx::isSpecialDate("30.0"));
}

TEST(StartupRulesTest, StepsCarryTheRemainder) {
    // 35 ms hold three steps of 10, and lastTime moves on by 30 only, so the remaining 5 ms count
    // towards the next call.
    vx::StepPlan p = vx::planSteps(1000, 1035, 10);
    EXPECT_EQ(p.steps, 3u);
    EXPECT_EQ(p.lastTime, 1030u);
    p = vx::planSteps(1000, 1009, 10);  // no step: LastTime stays
    EXPECT_EQ(p.steps, 0u);
    EXPECT_EQ(p.lastTime, 1000u);
    p = vx::planSteps(1000, 3000, 20);  // a two-second stall: no cap
    EXPECT_EQ(p.steps, 100u);
    // Unsigned subtraction survives the wrap: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms, which makes
    // four steps of 8.
    p = vx::planSteps(0xFFFFFFF0u, 0x00000010u, 8);  // the 32-bit clock wraps
    EXPECT_EQ(p.steps, 4u);
    EXPECT_EQ(p.lastTime, 0x00000010u);
    p = vx::planSteps(1000, 1003, 0);  // an interval of 0 counts as 1
    EXPECT_EQ(p.steps, 3u);
}

TEST(CapabilitiesTest, ExtensionNamesMatchWhole) {
    const std::string list = "GL_ARB_shadow_ambient GL_ARB_multitexture GL_EXT_x GLX_EXT_swap_control";
    // The list holds this name only as the start of GL_ARB_shadow_ambient, which a plain substring
    // search would take for a match.
    EXPECT_FALSE(vx::hasExtension(list, "GL_ARB_shadow"));
    EXPECT_TRUE(vx::hasExtension(list + " GL_ARB_shadow", "GL_ARB_shadow"));
    EXPECT_TRUE(vx::hasExtension(list, "GL_ARB_multitexture"));
    EXPECT_TRUE(vx::hasExtension("GL_ARB_shadow2", "GL_ARB_shadow"));  // only a letter or underscore continues a name
    EXPECT_FALSE(vx::hasExtension(list, "GL_EXT_"));
    vx::Capabilities caps;
    caps.read(list);
    EXPECT_TRUE(caps.multitexture);
    EXPECT_TRUE(caps.shadowAmbient);
    EXPECT_FALSE(caps.shadow);
    EXPECT_TRUE(caps.swapControl);
}

}  // namespace

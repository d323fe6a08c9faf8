// The header's virtual-key names carry the codes the engine's window
// procedure and input state use (the Windows values the backends produce).
#include <gtest/gtest.h>

#include "platform/winmsg.h"
#include "vornix.h"

namespace {

namespace vk = vx::vk;

TEST(KeyCodesTest, HeaderNamesAreTheEngineCodes) {
    // The engine side of this table uses only the first code of the digit, letter, numpad and
    // function-key runs, so the later ends are worked out from it: KEY_0 + 9 for 9, KEY_A + 25 for
    // Z, NUMPAD0 + 9 for the last numpad digit and F1 + 23 for F24.
    const struct {
        const char* name;
        // Both codes are stored as int, so a macro and a constant of different integer types still
        // compare by plain value.
        int header, engine;
    } keys[] = {
        {"BACK", VX_VK_BACK, vk::BACK},           {"TAB", VX_VK_TAB, vk::TAB},
        {"RETURN", VX_VK_RETURN, vk::RETURN},     {"SHIFT", VX_VK_SHIFT, vk::SHIFT},
        {"CONTROL", VX_VK_CONTROL, vk::CONTROL},  {"MENU", VX_VK_MENU, vk::MENU},
        {"PAUSE", VX_VK_PAUSE, vk::PAUSE},        {"CAPITAL", VX_VK_CAPITAL, vk::CAPITAL},
        {"ESCAPE", VX_VK_ESCAPE, vk::ESCAPE},     {"SPACE", VX_VK_SPACE, vk::SPACE},
        {"PRIOR", VX_VK_PRIOR, vk::PRIOR},        {"NEXT", VX_VK_NEXT, vk::NEXT},
        {"END", VX_VK_END, vk::END},              {"HOME", VX_VK_HOME, vk::HOME},
        {"LEFT", VX_VK_LEFT, vk::LEFT},           {"UP", VX_VK_UP, vk::UP},
        {"RIGHT", VX_VK_RIGHT, vk::RIGHT},        {"DOWN", VX_VK_DOWN, vk::DOWN},
        {"SNAPSHOT", VX_VK_SNAPSHOT, vk::SNAPSHOT}, {"INSERT", VX_VK_INSERT, vk::INSERT},
        {"DELETE", VX_VK_DELETE, vk::DELETE_},    {"0", VX_VK_0, vk::KEY_0},
        {"9", VX_VK_9, vk::KEY_0 + 9},            {"A", VX_VK_A, vk::KEY_A},
        {"Z", VX_VK_Z, vk::KEY_A + 25},           {"LWIN", VX_VK_LWIN, vk::LWIN},
        {"RWIN", VX_VK_RWIN, vk::RWIN},           {"APPS", VX_VK_APPS, vk::APPS},
        {"NUMPAD0", VX_VK_NUMPAD0, vk::NUMPAD0},  {"NUMPAD9", VX_VK_NUMPAD9, vk::NUMPAD0 + 9},
        {"MULTIPLY", VX_VK_MULTIPLY, vk::MULTIPLY}, {"ADD", VX_VK_ADD, vk::ADD},
        {"SUBTRACT", VX_VK_SUBTRACT, vk::SUBTRACT}, {"DECIMAL", VX_VK_DECIMAL, vk::DECIMAL},
        {"DIVIDE", VX_VK_DIVIDE, vk::DIVIDE},     {"F1", VX_VK_F1, vk::F1},
        {"F12", VX_VK_F12, vk::F1 + 11},          {"F24", VX_VK_F24, vk::F1 + 23},
        {"NUMLOCK", VX_VK_NUMLOCK, vk::NUMLOCK},  {"SCROLL", VX_VK_SCROLL, vk::SCROLL},
        {"OEM_1", VX_VK_OEM_1, vk::OEM_1},        {"OEM_PLUS", VX_VK_OEM_PLUS, vk::OEM_PLUS},
        {"OEM_COMMA", VX_VK_OEM_COMMA, vk::OEM_COMMA}, {"OEM_MINUS", VX_VK_OEM_MINUS, vk::OEM_MINUS},
        {"OEM_PERIOD", VX_VK_OEM_PERIOD, vk::OEM_PERIOD}, {"OEM_2", VX_VK_OEM_2, vk::OEM_2},
        {"OEM_3", VX_VK_OEM_3, vk::OEM_3},        {"OEM_4", VX_VK_OEM_4, vk::OEM_4},
        {"OEM_5", VX_VK_OEM_5, vk::OEM_5},        {"OEM_6", VX_VK_OEM_6, vk::OEM_6},
        {"OEM_7", VX_VK_OEM_7, vk::OEM_7},        {"OEM_102", VX_VK_OEM_102, vk::OEM_102},
    };
    // The name serves only the failure message. EXPECT rather than ASSERT lets the loop go on, so
    // one run lists every key that differs; a key without a row in the table is not compared.
    for (const auto& k : keys) EXPECT_EQ(k.header, k.engine) << "VX_VK_" << k.name;
    // The runs between the named ends are contiguous, as Windows numbers them.
    EXPECT_EQ(VX_VK_5 - VX_VK_0, 5);
    // M is the thirteenth letter, so it stands 12 past A.
    EXPECT_EQ(VX_VK_M - VX_VK_A, 12);
    EXPECT_EQ(VX_VK_NUMPAD5 - VX_VK_NUMPAD0, 5);
    // F13 follows F12, which the table matches as F1 + 11, so a difference of 12 shows that the
    // numbering runs on without a jump.
    EXPECT_EQ(VX_VK_F13 - VX_VK_F1, 12);
}

}  // namespace

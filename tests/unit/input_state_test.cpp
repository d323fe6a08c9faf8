#include "core/input.h"

#include <gtest/gtest.h>

namespace {

using vx::InputState;
using vx::Message;

Message msg(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return Message{nullptr, message, wParam, lParam};
}

TEST(InputStateTest, KeysAreHeldBetweenDownAndUp) {
    InputState in;
    in.handle(msg(vx::wm::KEYDOWN, 'A'));
    EXPECT_TRUE(in.keyPressed(65));
    in.handle(msg(vx::wm::KEYUP, 'A'));
    EXPECT_FALSE(in.keyPressed(65));
    // Codes outside the key table count as not pressed.
    EXPECT_FALSE(in.keyPressed(300));
    EXPECT_FALSE(in.keyPressed(-1));
    in.handle(msg(vx::wm::KEYDOWN, 0x1234));  // out of the table: ignored, not written
    EXPECT_FALSE(in.keyPressed(0x34));
}

// A key that went down and up again before anyone looked is still a press
// once; the system's repeats of a held key (lParam bit 30) are none.
TEST(InputStateTest, KeyDownsAreTakenOnceAndRepeatsAreNoNewPress) {
    InputState in;
    EXPECT_FALSE(in.takeKeyDown(13));
    in.handle(msg(vx::wm::KEYDOWN, 13));
    in.handle(msg(vx::wm::KEYUP, 13));
    EXPECT_FALSE(in.keyPressed(13));
    EXPECT_TRUE(in.takeKeyDown(13));
    EXPECT_FALSE(in.takeKeyDown(13));
    in.handle(msg(vx::wm::KEYDOWN, 13));
    EXPECT_TRUE(in.takeKeyDown(13));
    in.handle(msg(vx::wm::KEYDOWN, 13, intptr_t(1) << 30));  // held: a repeat
    EXPECT_FALSE(in.takeKeyDown(13));
    in.handle(msg(vx::wm::KEYDOWN, 13));  // the system says it was up: a new press
    EXPECT_TRUE(in.takeKeyDown(13));
    EXPECT_FALSE(in.takeKeyDown(9));
    EXPECT_FALSE(in.takeKeyDown(256));
    EXPECT_FALSE(in.takeKeyDown(-1));
}

TEST(InputStateTest, TypedTextOnlyWhileActive) {
    InputState in;
    in.startTextInput();
    for (unsigned c : {97u, 98u, 8u, 99u, 13u, 27u, 0xE9u}) in.typeCharacter(c);  // a b BS c CR ESC é
    EXPECT_EQ(in.text(), "ac\xE9");
    in.endTextInput();
    in.typeCharacter('x');
    EXPECT_EQ(in.text(), "ac\xE9");
    // Starting again discards the earlier text.
    in.startTextInput();
    in.typeCharacter(8);  // backspace on empty text
    EXPECT_EQ(in.text(), "");
}

TEST(InputStateTest, MouseButtonsAndLastButton) {
    InputState in;
    // 255 means no button message has arrived yet, as opposed to 0 after a release.
    EXPECT_EQ(in.lastButton(), 255);
    in.handle(msg(vx::wm::LBUTTONDOWN));
    EXPECT_EQ(in.lastButton(), 1);
    EXPECT_TRUE(in.leftDown());
    in.handle(msg(vx::wm::RBUTTONDOWN));
    EXPECT_EQ(in.lastButton(), 2);
    in.handle(msg(vx::wm::RBUTTONUP));  // any release clears the last button
    EXPECT_EQ(in.lastButton(), 0);
    EXPECT_TRUE(in.leftDown());
    EXPECT_FALSE(in.rightDown());
    in.handle(msg(vx::wm::MBUTTONDOWN));
    EXPECT_EQ(in.lastButton(), 3);
    in.handle(msg(vx::wm::LBUTTONUP));
    EXPECT_EQ(in.lastButton(), 0);
    EXPECT_FALSE(in.leftDown());
}

TEST(InputStateTest, MousePositionIsUnsigned16BitAndMovementIsConsumed) {
    InputState in;
    EXPECT_FALSE(in.takeMouseMoved());
    // Each coordinate is packed into 16 bits, so -3 becomes 0xFFFD and is read back as 65533.
    in.handle(msg(vx::wm::MOUSEMOVE, 0, vx::makeLParam(-3, 20)));  // captured, left of the window
    EXPECT_EQ(in.mouseX(), 65533.0f);
    EXPECT_EQ(in.mouseY(), 20.0f);
    EXPECT_TRUE(in.takeMouseMoved());
    EXPECT_FALSE(in.takeMouseMoved());
}

TEST(InputStateTest, WheelReportsSignOfLastMessageOnce) {
    InputState in;
    // The delta is the high word of wParam. Going through uint16_t stops a negative value from
    // filling the bits above it: -120 gives 0xFF880000.
    auto wheel = [](int delta) { return msg(vx::wm::MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16); };
    in.handle(wheel(-120));
    in.handle(wheel(-120));
    EXPECT_EQ(in.takeWheelSign(), -1);
    EXPECT_EQ(in.takeWheelSign(), 0);
    in.handle(wheel(-240));
    in.handle(wheel(120));
    // The sum would be -120, so a result of 1 shows that the last message counts.
    EXPECT_EQ(in.takeWheelSign(), 1);
}

}  // namespace

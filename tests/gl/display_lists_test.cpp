// Display lists through the exports: what the host draws while recording is
// kept, not drawn; replaying draws it; freeing deletes the list.
#include <gtest/gtest.h>

#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// Fixture that leaves plain window pixels to draw in: x to the right, y upwards, both 0 to 256.
class DisplayListsTest : public DrawingTest {
protected:
    // Texturing and the depth test go off so that the quad's colour reaches the window unchanged
    // and no earlier depth value can reject it.
    void SetUp() override {
        DrawingTest::SetUp();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 256, 0, 256, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // A red quad over the window's left half, in window pixels.
    static void drawLeftHalf() {
        // The colour is set inside the recorded part, so it belongs to the list and comes back
        // with each replay.
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(128, 0);
        glVertex2f(128, 256);
        glVertex2f(0, 256);
        glEnd();
    }
};

TEST_F(DisplayListsTest, RecordsWithoutDrawingAndReplaysOnDemand) {
    const uint32_t list = StartWriteToVideoMemory();
    ASSERT_NE(list, 0u);
    GLint recording = 0;
    glGetIntegerv(GL_LIST_INDEX, &recording);
    EXPECT_EQ(GLuint(recording), list) << "recording has started on the returned list";
    drawLeftHalf();
    EndWriteToVideoMemory();
    glGetIntegerv(GL_LIST_INDEX, &recording);
    EXPECT_EQ(recording, 0) << "recording has ended";

    // A list that executed while compiling would already have lit the left half here.
    EXPECT_EQ(litPixels(0, 0, 256, 256), 0) << "nothing is drawn while recording";
    EXPECT_TRUE(glIsList(list));

    DrawFromVM(list);
    EXPECT_TRUE(pixelIs(40, 100, kRed));
    EXPECT_TRUE(pixelIs(200, 100, kBlack));
    // The exact count, 32768 pixels, also proves that nothing spilled into the right half.
    EXPECT_EQ(litPixels(0, 0, 256, 256), 128 * 256);

    // A replay is repeatable, and the recorded colour does not stick to a list
    // replayed after another colour was set.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 1);
    DrawFromVM(list);
    EXPECT_TRUE(pixelIs(40, 100, kRed));

    FreeFromVideoMemory(list);
    EXPECT_FALSE(glIsList(list));
    glClear(GL_COLOR_BUFFER_BIT);
    // OpenGL ignores a call to a list that does not exist, so this replay is harmless.
    DrawFromVM(list);
    EXPECT_EQ(litPixels(0, 0, 256, 256), 0) << "a freed list draws nothing";
}

TEST_F(DisplayListsTest, EachRecordingGetsItsOwnList) {
    const uint32_t first = StartWriteToVideoMemory();
    drawLeftHalf();
    EndWriteToVideoMemory();
    // The first list is still alive here. Had it been freed, OpenGL could hand out the same name
    // again.
    const uint32_t second = StartWriteToVideoMemory();
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    glVertex2f(128, 0);
    glVertex2f(256, 0);
    glVertex2f(256, 256);
    glVertex2f(128, 256);
    glEnd();
    EndWriteToVideoMemory();
    ASSERT_NE(first, second);

    // Only the second list is replayed, so a black left half shows that the two recordings did not
    // run together.
    DrawFromVM(second);
    EXPECT_TRUE(pixelIs(40, 100, kBlack));
    EXPECT_TRUE(pixelIs(200, 100, kGreen));

    FreeFromVideoMemory(first);
    EXPECT_FALSE(glIsList(first));
    EXPECT_TRUE(glIsList(second)) << "freeing one list leaves the others";
    FreeFromVideoMemory(second);
}

TEST_F(DisplayListsTest, WithoutAContextNothingIsRecorded) {
    // The flag is down only for the one call and is raised again before anything is checked. No
    // EndWriteToVideoMemory follows, because a result of 0 means no list was opened.
    vx::engine().run.glReady = false;
    const uint32_t list = StartWriteToVideoMemory();
    vx::engine().run.glReady = true;
    EXPECT_EQ(list, 0u);
    GLint recording = 0;
    // An index of 0 shows that no list was left open, which would swallow later drawing.
    glGetIntegerv(GL_LIST_INDEX, &recording);
    EXPECT_EQ(recording, 0);
}

}  // namespace

// A real OpenGL context for rendering tests, made once per test process
// through the platform layer, with the engine's run state set as start-up
// would set it (window, context, capabilities, viewport and projection).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "platform/platform.h"

namespace vx::test {

inline void ensureGLContext(int width = 256, int height = 256) {
    RunState& run = engine().run;
    if (run.glReady) return;
    std::string error;
    ASSERT_TRUE(platform::initVideo(&error)) << error;
    platform::WindowDesc desc;
    desc.caption = "vx test";
    desc.clientWidth = width;
    desc.clientHeight = height;
    desc.pixelFormat.stencilBits = 8;
    platform::WindowError werr;
    run.window = platform::createWindow(desc, &werr);
    ASSERT_NE(run.window, nullptr);
    run.context = platform::createContext(run.window);
    ASSERT_NE(run.context, nullptr);
    ASSERT_TRUE(platform::makeCurrent(run.window, run.context));
    Capabilities& caps = engine().caps;
    caps.read(std::string(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) + " " +
              platform::windowSystemExtensions(run.window));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &caps.maxTextureUnits);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &caps.maxTextureImageUnits);
    run.glReady = true;
    engine().settings.screenResX = width;
    engine().settings.screenResY = height;
    updateRenderRect(width, height);
}

// Test fixture: every test starts on the shared context with a cleared
// back buffer and the engine's initial OpenGL state.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        ASSERT_TRUE(engine().run.glReady);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // RGBA of one pixel of the back buffer, origin bottom-left as in GL.
    static std::array<uint8_t, 4> pixel(int x, int y) {
        std::array<uint8_t, 4> p{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
};

}  // namespace vx::test

// For drawing tests on the real context: the toolkit's start-up state (the
// engine's initial OpenGL state, then the drawing state with its sphere list
// and quadric), a clean slate before every test, small textures written
// here, pixel probes in screen coordinates and OpenGL feedback capture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "resources/texture_create.h"
#include "scene/draw3d.h"
#include "test_support/gl_context.h"

namespace vx::test {

using Rgba = std::array<uint8_t, 4>;

inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kYellow{255, 255, 0, 255};
inline constexpr Rgba kCyan{0, 255, 255, 255};
inline constexpr Rgba kMagenta{255, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kGrey{128, 128, 128, 255};

inline std::string describe(const Rgba& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]) + ")";
}

// One vertex as OpenGL feedback reports it: window coordinates (origin
// bottom-left), colour and unit 0's texture coordinates.
struct FeedbackVertex {
    float x = 0, y = 0, z = 0;
    std::array<float, 4> color{};
    std::array<float, 4> tex{};
};
struct FeedbackPrimitive {
    GLenum token = 0;  // GL_POINT_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_POLYGON_TOKEN
    std::vector<FeedbackVertex> vertices;
};

// The start-up state of the engine as far as drawing needs it: the initial
// OpenGL state, then the toolkit's (sphere list, quadric, texture units).
inline void setStartupDrawingState() {
    setInitialGLState();
    static bool toolkitReady = false;
    if (!toolkitReady) {
        initDrawingState();
        toolkitReady = true;
    }
}

class DrawingTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        resetState();
        setStartupDrawingState();
        ASSERT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1) << "a test left a matrix pushed";
        ASSERT_EQ(stackDepth(GL_PROJECTION_STACK_DEPTH), 1) << "a test left a matrix pushed";
    }

    void TearDown() override {
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        textures_.clear();
        GLTest::TearDown();
    }

    // Everything an earlier test may have changed, back as start-up leaves it.
    static void resetState() {
        EngineContext& e = engine();
        e.settings.screenResX = 256;
        e.settings.screenResY = 256;
        e.run.multitexturingActive = false;
        Draw3DState& d = e.draw3d;
        d.currentTexture = 0;
        d.insideObj3D = false;
        d.obj3DStack.clear();
        d.matrix2DMode = false;
        d.lightsOn.fill(false);
        d.texCoordLayers.fill(TTexCoordLayer{});
        d.projectedPass = false;
        for (GLenum cap : {GL_BLEND, GL_FOG, GL_LIGHTING, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                           GL_LINE_SMOOTH, GL_POINT_SMOOTH})
            glDisable(cap);
        GLint lights = 0;
        glGetIntegerv(GL_MAX_LIGHTS, &lights);
        for (GLint i = 0; i < lights; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        for (GLint u = units - 1; u >= 0; --u) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            glMultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(u), 0, 0, 0, 1);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        glLineWidth(1);
        glPointSize(1);
        glCullFace(GL_BACK);
        updateRenderRect(256, 256);
    }

    static GLint stackDepth(GLenum which) {
        GLint depth = 0;
        glGetIntegerv(which, &depth);
        return depth;
    }

    // A w x h RGBA texture, texel rows top first, sampled nearest so each
    // texel shows as one flat colour. Deleted after the test.
    GLuint makeTexture(int w, int h, const std::vector<Rgba>& texels) {
        std::vector<uint8_t> bytes;
        for (const Rgba& t : texels) bytes.insert(bytes.end(), t.begin(), t.end());
        const GLuint name = createTexture(static_cast<uint16_t>(w), static_cast<uint16_t>(h), GL_RGBA, bytes.data());
        EXPECT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_.push_back(name);
        return name;
    }

    // Screen coordinates: origin top-left, y downwards, as the 2D layer's.
    static Rgba screenPixel(int x, int y) { return pixel(x, 255 - y); }

    static bool near(const Rgba& a, const Rgba& b, int tolerance) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
        return true;
    }

    static ::testing::AssertionResult pixelIs(int x, int y, const Rgba& expected, int tolerance = 2) {
        const Rgba got = screenPixel(x, y);
        if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << describe(got)
                                             << ", expected " << describe(expected) << " +-" << tolerance;
    }

    // Counts the lit (not black) pixels of a screen rectangle.
    static int litPixels(int x, int y, int w, int h) {
        std::vector<uint8_t> p(size_t(w) * h * 4);
        glReadPixels(x, 256 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        int lit = 0;
        for (size_t i = 0; i < p.size(); i += 4) lit += (p[i] | p[i + 1] | p[i + 2]) != 0;
        return lit;
    }

    // What `draw` sends to OpenGL, as feedback in window coordinates.
    static std::vector<FeedbackPrimitive> feedback(const std::function<void()>& draw) {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        std::vector<FeedbackPrimitive> out;
        auto readVertex = [&](GLint& i) {
            FeedbackVertex v;
            v.x = buffer[i++];
            v.y = buffer[i++];
            v.z = buffer[i++];
            for (float& c : v.color) c = buffer[i++];
            for (float& t : v.tex) t = buffer[i++];
            return v;
        };
        for (GLint i = 0; i < used;) {
            FeedbackPrimitive prim;
            prim.token = static_cast<GLenum>(buffer[i++]);
            int count = 0;
            switch (prim.token) {
                case GL_POINT_TOKEN: case GL_BITMAP_TOKEN: case GL_DRAW_PIXEL_TOKEN: case GL_COPY_PIXEL_TOKEN:
                    count = 1; break;
                case GL_LINE_TOKEN: case GL_LINE_RESET_TOKEN: count = 2; break;
                case GL_POLYGON_TOKEN: count = static_cast<int>(buffer[i++]); break;
                case GL_PASS_THROUGH_TOKEN: ++i; continue;
                default: ADD_FAILURE() << "unknown feedback token " << prim.token; return out;
            }
            for (int k = 0; k < count; ++k) prim.vertices.push_back(readVertex(i));
            out.push_back(std::move(prim));
        }
        return out;
    }

private:
    std::vector<GLuint> textures_;
};

}  // namespace vx::test

// For tests of render to texture, shaders, shadow maps and projectors on the
// real context: the drawing fixture plus the render-target objects made as
// start-up makes them, a work directory for the engine log, textures with
// table records that are removed again after each test, and texel readback.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "resources/texture_create.h"
#include "scene/render_target.h"
#include "test_support/drawing_fixture.h"
#include "test_support/resource_test_support.h"

namespace vx::test {

// A texture's level 0 as tightly packed rows, bottom row first.
struct Texels {
    int width = 0, height = 0, channels = 4;
    std::vector<uint8_t> bytes;
    Rgba at(int x, int y) const {
        const uint8_t* p = &bytes[(size_t(y) * width + x) * channels];
        return {p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t(255)};
    }
};

inline Texels readTexels(GLuint texture, GLenum format = GL_RGBA) {
    Texels t;
    t.channels = format == GL_RGBA ? 4 : 3;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.bytes.resize(size_t(t.width) * t.height * t.channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, t.bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

class EffectsTest : public DrawingTest {
protected:
    WorkDir dir;
    Settings savedSettings;
    Capabilities savedCaps;

    void SetUp() override {
        DrawingTest::SetUp();
        savedSettings = engine().settings;
        savedCaps = engine().caps;
        engine().textures.clear();
        if (engine().renderTarget.composeFbo == 0) initRenderTargets();
    }
    void TearDown() override {
        for (const TTextureInfo& r : engine().textures.records()) {
            GLuint name = r.Texture;
            glDeleteTextures(1, &name);
        }
        engine().textures.clear();
        engine().settings = savedSettings;
        engine().caps = savedCaps;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        DrawingTest::TearDown();
    }

    // A w x h RGBA texture with a table record (kind 1), texels bottom row
    // first, sampled nearest.
    GLuint recordedTexture(int w, int h, const std::vector<Rgba>& texels) {
        std::vector<uint8_t> bytes;
        for (const Rgba& t : texels) bytes.insert(bytes.end(), t.begin(), t.end());
        const GLuint name = createTexture(uint16_t(w), uint16_t(h), GL_RGBA, bytes.data());
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        writeTextureInfo(name, w, h, 0, VX_TEXTURE_TGA);
        return name;
    }
    GLuint solidTexture(int w, int h, const Rgba& colour) {
        return recordedTexture(w, h, std::vector<Rgba>(size_t(w) * h, colour));
    }

    // Draws a texture over the whole window, 1:1 on a 256 x 256 texture.
    static void drawBack(GLuint texture) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0, 1, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(0, 0);
        glTexCoord2f(1, 0); glVertex2f(1, 0);
        glTexCoord2f(1, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(0, 1);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    static GLint levelInternalFormat(GLuint texture) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
        glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }
    static GLint integer(GLenum name) {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }
};

}  // namespace vx::test

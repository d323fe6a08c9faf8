// 3D fonts on the real context, made from the DejaVu fonts the machine has:
// glyph size and advance in world units, the depth of the extrusion, faces
// and walls turned outwards, object-linear texture coordinates during the
// call only, the handle rules, the code page, and the shutdown tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/fonts3d.h"
#include "test_support/effects_fixture.h"
#include "vornix.h"

namespace {

using namespace vx::test;

// DejaVu Sans, in font units of its 2048-unit em: the height of a capital H
// and the advances of H and i. DejaVu Sans Mono advances every glyph 1233.
constexpr double kCapHeight = 1493.0 / 2048;
constexpr double kAdvanceH = 1540.0 / 2048;
constexpr double kAdvanceI = 569.0 / 2048;
constexpr double kMonoAdvance = 1233.0 / 2048;

// The window shows x from -0.25 to 4.75 and y from -1.5 to 3.5 world units:
// 51.2 pixels per unit, the origin at pixel (12.8, 76.8). Depth runs from
// z = 1 (0.0) to z = -1 (1.0), so z = 0 is depth 0.5 and z = -0.2 is 0.6.
constexpr double kPixelsPerUnit = 256 / 5.0;
constexpr double kOriginX = 0.25 * kPixelsPerUnit;
constexpr double kOriginY = 1.5 * kPixelsPerUnit;

struct Box {
    int left = 256, right = -1, bottom = 256, top = -1;  // inclusive window pixels, origin bottom-left
    bool empty() const { return right < left; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : top - bottom + 1; }
};

class Fonts3DTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.25, 4.75, -1.5, 3.5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 1, 1);
    }
    void TearDown() override {
        vx::freeAllFonts3D();
        glDepthFunc(GL_LEQUAL);
        glClearDepth(1.0);
        glDisable(GL_CULL_FACE);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        EffectsTest::TearDown();
    }

    // The font is made once per test: each test sees its own table.
    int32_t sans() {
        if (sans_ < 0) sans_ = CreateFont3D("DejaVu Sans");
        return sans_;
    }

    static void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    static Box litBox() {
        std::vector<uint8_t> p(256 * 256 * 4);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        Box b;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t* q = &p[(size_t(y) * 256 + x) * 4];
                if (q[0] | q[1] | q[2]) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.bottom = std::min(b.bottom, y);
                    b.top = std::max(b.top, y);
                }
            }
        return b;
    }
    static Box drawnBox(int32_t font, const char* text) {
        clear();
        Write3D(font, text);
        return litBox();
    }
    static float depthAt(int x, int y) {
        float d = -1;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }

private:
    int32_t sans_ = -1;
};

TEST_F(Fonts3DTest, HandlesCountFromZeroInCreationOrder) {
    EXPECT_EQ(CreateFont3D("DejaVu Sans"), 0);
    EXPECT_EQ(CreateFont3D("DejaVu Serif"), 1);
    EXPECT_EQ(CreateFont3D("DejaVu Sans"), 2) << "the same face again is a font of its own";
}

TEST_F(Fonts3DTest, GlyphsAreOneEmHighAndSitOnTheBaseline) {
    const Box h = drawnBox(sans(), "H");
    ASSERT_FALSE(h.empty());
    EXPECT_NEAR(h.height() / kPixelsPerUnit, kCapHeight, 0.03) << "a capital is about 0.73 em high";
    EXPECT_NEAR(h.bottom, kOriginY, 1.5) << "the baseline is the origin's y";
    EXPECT_GT(h.left, kOriginX) << "H has a left side bearing";
    EXPECT_LT(h.left, kOriginX + 0.15 * kPixelsPerUnit);
}

TEST_F(Fonts3DTest, WidthGrowsByTheAdvanceOfEachGlyph) {
    const struct {
        const char* text;
        double advances;  // total advance before the last glyph, in ems
    } cases[] = {{"H", 0}, {"HH", kAdvanceH}, {"HHHH", 3 * kAdvanceH}, {"iH", kAdvanceI}, {"iiiH", 3 * kAdvanceI}};
    const Box single = drawnBox(sans(), "H");
    ASSERT_FALSE(single.empty());
    int previousWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Box b = drawnBox(sans(), c.text);
        EXPECT_NEAR(b.right - single.right, c.advances * kPixelsPerUnit, 1.5) << "the last H moved by the advances";
        if (c.text[0] == 'H') {
            EXPECT_EQ(b.height(), single.height());
            EXPECT_GT(b.width(), previousWidth);
            previousWidth = b.width();
        }
    }
}

TEST_F(Fonts3DTest, TheFaceNameChoosesTheFont) {
    // Three i's move the H by three advances: narrow in DejaVu Sans, the
    // fixed pitch in DejaVu Sans Mono.
    const int32_t mono = CreateFont3D("DejaVu Sans Mono");
    const struct {
        const char* face;
        int32_t font;
        double advance;
    } fonts[] = {{"DejaVu Sans", sans(), kAdvanceI}, {"DejaVu Sans Mono", mono, kMonoAdvance}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.face);
        const int shift = drawnBox(f.font, "iiiH").right - drawnBox(f.font, "H").right;
        EXPECT_NEAR(shift, 3 * f.advance * kPixelsPerUnit, 1.5);
    }
}

TEST_F(Fonts3DTest, AnUnknownFaceIsSubstituted) {
    const int32_t font = CreateFont3D("No Such Face Anywhere 7f3a");
    EXPECT_EQ(font, 0);
    const Box b = drawnBox(font, "Hi");
    EXPECT_GT(b.width(), 0.5 * kPixelsPerUnit);
    EXPECT_GT(b.height(), 0.5 * kPixelsPerUnit);
}

TEST_F(Fonts3DTest, FrontFaceAtZeroBackFaceAtMinusExtrusion) {
    const int32_t font = sans();
    const Box h = drawnBox(font, "H");
    // The middle of the H's left stem.
    const int x = h.left + 3, y = (h.bottom + h.top) / 2;

    EXPECT_NEAR(depthAt(x, y), 0.5, 0.002) << "the nearest surface is the front face at z = 0";
    EXPECT_NEAR(depthAt(h.left - 3, y), 1.0, 1e-6) << "beside the glyph nothing is drawn";

    // The farthest surface drawn: the back face.
    glClearDepth(0.0);
    glDepthFunc(GL_GREATER);
    clear();
    Write3D(font, "H");
    EXPECT_NEAR(depthAt(x, y), 0.5 + vx::kFont3DExtrusion / 2, 0.002) << "the back face is at z = -0.2";
}

TEST_F(Fonts3DTest, WallsCloseTheSolidSeenFromTheSide) {
    const int32_t font = sans();
    const Box front = drawnBox(font, "H");
    clear();
    glRotatef(-90, 0, 1, 0);  // the glyph's +x side now faces the viewer; z runs along the window's x
    Write3D(font, "H");
    const Box side = litBox();
    ASSERT_FALSE(side.empty()) << "the walls are drawn";
    EXPECT_NEAR(side.width() / kPixelsPerUnit, vx::kFont3DExtrusion, 2.5 / kPixelsPerUnit);
    EXPECT_NEAR(side.height(), front.height(), 1);
}

TEST_F(Fonts3DTest, EverySurfaceFacesOutwards) {
    // With back faces culled the solid must look the same from each side: a
    // face or wall turned inwards would be dropped and show what lies behind.
    const int32_t font = sans();
    const struct {
        const char* view;
        float angle;
    } views[] = {{"front", 0}, {"back", 180}, {"right side", -90}, {"left side", 90}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        auto nearestDepths = [&](bool cull) {
            if (cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            clear();
            glLoadIdentity();
            glTranslatef(0.5f, 0, 0);
            glRotatef(v.angle, 0, 1, 0);
            Write3D(font, "O");
            std::vector<float> depth(256 * 256);
            glReadPixels(0, 0, 256, 256, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
            return depth;
        };
        const std::vector<float> all = nearestDepths(false);
        const std::vector<float> culled = nearestDepths(true);
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            drawn += all[i] < 1;
            differing += std::abs(all[i] - culled[i]) > 1e-4f;
        }
        EXPECT_GT(drawn, 100);
        EXPECT_LE(differing, drawn / 100) << differing << " of " << drawn << " pixels change with culling";
    }
}

TEST_F(Fonts3DTest, TextureCoordinatesFollowTheGlyphsObjectCoordinates) {
    // Red for s in [0, 0.5), green for s in [0.5, 1): with s = x the H's left
    // stem (x about 0.1) is red and its right stem (x about 0.65) green.
    const GLuint texture = solidTexture(2, 1, kRed);
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255};
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const Box h = drawnBox(sans(), "H");
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    const int y = (h.bottom + h.top) / 2;
    EXPECT_EQ(pixel(h.left + 2, y), kRed);
    EXPECT_EQ(pixel(h.right - 2, y), kGreen);
}

TEST_F(Fonts3DTest, GenerationIsObjectLinearButOffAfterTheCall) {
    const int32_t font = sans();
    const char* texts[] = {"H", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        Write3D(font, text);
        GLint s = 0, t = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &s);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &t);
        EXPECT_EQ(s, GL_OBJECT_LINEAR);
        EXPECT_EQ(t, GL_OBJECT_LINEAR);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    }
}

TEST_F(Fonts3DTest, TheModelviewMatrixIsAsBefore) {
    const int32_t font = sans();
    glTranslatef(0.25f, 0.5f, 0);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    for (const char* text : {"HHH", ""}) {
        SCOPED_TRACE(text);
        Write3D(font, text);
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(before, before + 16, after)) << "the advances are undone";
    }
}

TEST_F(Fonts3DTest, EmptyTextAndUnknownHandlesDrawNothing) {
    const int32_t font = sans();
    const struct {
        int32_t handle;
        const char* text;
    } cases[] = {{font, ""}, {font, nullptr}, {font + 1, "H"}, {-1, "H"}, {1 << 30, "H"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("handle " + std::to_string(c.handle));
        clear();
        Write3D(c.handle, c.text);
        EXPECT_TRUE(litBox().empty());
        EXPECT_EQ(stackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    }
    EXPECT_FALSE(drawnBox(font, "H").empty()) << "the font itself draws";
}

TEST_F(Fonts3DTest, CharacterCodesAreTheEnginesCodePage) {
    // Windows-1251: 0xC4 is Cyrillic De, 0x98 is unassigned. De is wider
    // than an i; an unassigned code draws nothing and does not move on.
    const int32_t font = sans();
    const Box de = drawnBox(font, "\xC4");
    EXPECT_GT(de.width(), 0.5 * kPixelsPerUnit);
    EXPECT_LT(de.bottom, kOriginY - 0.1 * kPixelsPerUnit) << "De reaches below the baseline";
    EXPECT_TRUE(drawnBox(font, "\x98").empty());
    EXPECT_EQ(drawnBox(font, "\x98H").right, drawnBox(font, "H").right);
}

TEST_F(Fonts3DTest, ShutdownDeletesEveryFontsListsAndLogsTheTally) {
    const int32_t a = CreateFont3D("DejaVu Sans");
    const int32_t b = CreateFont3D("DejaVu Serif");
    const GLuint baseA = vx::engine().effects.fonts3d.find(a)->listBase;
    const GLuint baseB = vx::engine().effects.fonts3d.find(b)->listBase;
    ASSERT_NE(baseA, 0u);
    ASSERT_TRUE(glIsList(baseA + 'H'));
    dir.clearLog();
    vx::freeAllFonts3D();
    EXPECT_EQ(dir.log(), "2 3D Fonts has been freed.\r\n");
    for (GLuint base : {baseA, baseB})
        for (GLuint code : {0u, 72u, 255u}) EXPECT_FALSE(glIsList(base + code)) << base << "+" << code;
    EXPECT_TRUE(drawnBox(a, "H").empty()) << "a handle from before names nothing now";
    vx::freeAllFonts3D();
    EXPECT_EQ(dir.log(), "2 3D Fonts has been freed.\r\n") << "no tally for an empty table";
    EXPECT_EQ(CreateFont3D("DejaVu Sans"), 0) << "the emptied table counts from 0 again";
}

TEST_F(Fonts3DTest, WithoutAContextNoFontIsMade) {
    vx::engine().run.glReady = false;
    const int32_t font = CreateFont3D("DejaVu Sans");
    vx::engine().run.glReady = true;
    EXPECT_EQ(font, -1);
    EXPECT_EQ(vx::engine().effects.fonts3d.size(), 0u);
}

}  // namespace

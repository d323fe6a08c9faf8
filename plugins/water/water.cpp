// The water plug-in: see water.h. It keeps to its own OpenGL state: every
// matrix and attribute it changes is restored before DrawPost returns, so
// the engine's logo and the host's next frame see what they left.
#include "water.h"

#include <GL/gl.h>

#include <cmath>

#include "vornix_plugin.h"

namespace {

TWaterSettings settings{0x804010, 160, 0.25f};
bool visible = true;
double seconds = 0.0;  // game time since load
int32_t interval = 20;

constexpr uint32_t kKeyDown = 0x0100;  // WM_KEYDOWN
constexpr uintptr_t kKeyW = 0x57;      // virtual key W

}  // namespace

VX_PLUGIN_INIT {
    if (Param) settings = *static_cast<const TWaterSettings*>(Param);
    interval = ProcessInterval > 0 ? ProcessInterval : 1;
    visible = true;
    seconds = 0.0;
}

VX_PLUGIN_PROCESS { seconds += interval / 1000.0; }

VX_PLUGIN_ONMESSAGE {
    // Bit 30 of lParam: the key was already down (auto-repeat).
    if (Msg->Message == kKeyDown && Msg->WParam == kKeyW && !(Msg->LParam & (1L << 30))) visible = !visible;
}

VX_PLUGIN_DRAWPOST {
    if (!visible || settings.Level <= 0.0f) return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float width = static_cast<float>(viewport[2]);
    const float height = static_cast<float>(viewport[3]);
    if (width <= 0 || height <= 0) return;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);  // pixels, origin bottom-left
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const float r = (settings.Color & 0xFF) / 255.0f;
    const float g = ((settings.Color >> 8) & 0xFF) / 255.0f;
    const float b = ((settings.Color >> 16) & 0xFF) / 255.0f;
    const float a = settings.Alpha / 255.0f;
    const float level = height * (settings.Level > 1.0f ? 1.0f : settings.Level);
    const float ripple = height * 0.01f;
    const int columns = 64;
    // One strip from the bottom edge to a surface of two travelling waves;
    // the crests are lighter.
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= columns; ++i) {
        const float x = width * i / columns;
        const double phase = x / width * 12.0;
        const float wave = static_cast<float>(0.6 * std::sin(phase + seconds * 2.0) +
                                              0.4 * std::sin(phase * 2.3 - seconds * 3.1));
        glColor4f(r * 0.6f, g * 0.6f, b * 0.6f, a);
        glVertex2f(x, 0.0f);
        const float crest = 0.15f * (wave + 1.0f);
        glColor4f(r + (1.0f - r) * crest, g + (1.0f - g) * crest, b + (1.0f - b) * crest, a);
        glVertex2f(x, level + ripple * wave);
    }
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

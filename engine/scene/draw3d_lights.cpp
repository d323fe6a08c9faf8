// Point lights, the drawing colour and the material.
#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"

namespace vx {

namespace {

bool isLightId(int32_t id) { return id >= 0 && id < kLightCount; }

GLenum lightName(int32_t id) { return GL_LIGHT0 + static_cast<GLenum>(id); }

std::array<float, 4> currentColor() {
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

void drawLightMarker(float x, float y, float z, uint32_t color, float pointSize) {
    const std::array<float, 4> saved = currentColor();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(pointSize);
    glBegin(GL_POINTS);
    glColor3f(colorRed(color) / 255.0f, colorGreen(color) / 255.0f, colorBlue(color) / 255.0f);
    glVertex3f(x, y, z);
    glEnd();
    glPointSize(1.0f);
    glEnable(GL_TEXTURE_2D);
    glColor4f(saved[0], saved[1], saved[2], saved[3]);
}

}  // namespace

void setLight(int32_t id, float x, float y, float z, uint32_t color, float radius, bool visualize, float pointSize) {
    if (!isLightId(id)) return;  // no such light, and no entry in LightsOn for it
    Draw3DState& d = engine().draw3d;
    const GLenum light = lightName(id);
    const float position[4] = {x, y, z, 1.0f};
    glLightfv(light, GL_POSITION, position);
    d.lightDiffuse = colorFloats(color, 1.0f);
    glMaterialfv(GL_FRONT, GL_SPECULAR, d.materialSpecular.data());
    glLightfv(light, GL_AMBIENT, d.lightAmbient.data());
    glLightfv(light, GL_DIFFUSE, d.lightDiffuse.data());
    glLightfv(light, GL_SPECULAR, d.lightDiffuse.data());
    if (radius < 0.0f) {
        glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
    } else {
        // Full strength at a tenth of the radius, a tenth of it at the radius.
        glLightf(light, GL_CONSTANT_ATTENUATION, 0.0f);
        glLightf(light, GL_LINEAR_ATTENUATION, 10.0f / radius);
    }
    if (visualize) drawLightMarker(x, y, z, color, pointSize);
    glEnable(GL_LIGHTING);
    glEnable(light);
    d.lightsOn[static_cast<size_t>(id)] = true;
}

void deactiveLight(int32_t id) {
    Draw3DState& d = engine().draw3d;
    if (id == -1) {
        d.lightsOn.fill(false);
        for (int32_t i = 0; i < kLightCount; ++i) glDisable(lightName(i));
        glDisable(GL_LIGHTING);
        return;
    }
    if (!isLightId(id)) return;
    glDisable(lightName(id));
    d.lightsOn[static_cast<size_t>(id)] = false;
}

void color3D(uint32_t color, uint8_t alpha, bool additive, float shininess) {
    Draw3DState& d = engine().draw3d;
    d.shininess = shininess;
    glMaterialfv(GL_FRONT, GL_SHININESS, &d.shininess);
    if (alpha != 255) {
        glEnable(GL_BLEND);
        // A projected pass keeps the blend function it set up.
        if (!d.projectedPass) glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    // 254 asks for blending with the chosen function while drawing opaque.
    if (alpha == 254) alpha = 255;
    glColor4ub(colorRed(color), colorGreen(color), colorBlue(color), alpha);
}

}  // namespace vx

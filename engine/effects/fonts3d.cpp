#include "effects/fonts3d.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "util/log.h"

namespace vx {

int32_t createFont3D(const char* faceName) {
    const std::string name = faceName ? faceName : "";
    const GLuint base = glGenLists(kFont3DGlyphs);
    const int32_t handle = engine().effects.fonts3d.add(base);
    // A face the system does not have is substituted, as Windows does; that
    // no font at all exists goes unnoticed, as there: the glyphs stay empty.
    if (base != 0) platform::compileOutlineFont(engine().run.window, name, base, kFont3DExtrusion);
    return handle;
}

void write3D(int32_t font, const char* text) {
    const TFont3DInfo* record = engine().effects.fonts3d.find(font);
    if (!record) return;
    glPushMatrix();
    // Object-linear coordinates let a bound texture run across the glyphs by
    // their own x and y. Only the enabling is undone afterwards: the mode
    // stays, which shadow maps rely on.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // A font whose lists could not be made must not replay lists 1 to 255,
    // which may be the host's.
    if (record->listBase != 0 && text) {
        glListBase(record->listBase);
        glCallLists(static_cast<GLsizei>(strnlen(text, INT_MAX)), GL_UNSIGNED_BYTE, text);
    }
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPopMatrix();
}

void freeAllFonts3D() {
    const std::vector<TFont3DInfo> all = engine().effects.fonts3d.takeAll();
    for (const TFont3DInfo& r : all)
        if (r.listBase != 0) glDeleteLists(r.listBase, kFont3DGlyphs);
    if (!all.empty()) logLine(std::to_string(all.size()) + " 3D Fonts has been freed.");
}

}  // namespace vx

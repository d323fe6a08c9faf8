// Small helpers around OpenGL state that texture uploads and pixel copies share.
#pragma once

#include "core/gl.h"

namespace vx {

inline GLint glInteger(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Callers hand over and take back tightly packed rows; OpenGL's default row
// alignment of 4 would read or write past the end of an RGB image whose width
// is not a multiple of 4. Holds pack and unpack alignment 1 while it lives.
class TightRows {
public:
    TightRows() : unpack_(glInteger(GL_UNPACK_ALIGNMENT)), pack_(glInteger(GL_PACK_ALIGNMENT)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~TightRows() {
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
        glPixelStorei(GL_PACK_ALIGNMENT, pack_);
    }
    TightRows(const TightRows&) = delete;
    TightRows& operator=(const TightRows&) = delete;

private:
    GLint unpack_, pack_;
};

}  // namespace vx

// Exports: display lists, named for the video memory they are meant to live
// in. The host records its own drawing between the start and the end call.
// The engine keeps no table of them; without a rendering context the calls
// do nothing and a start returns 0, which names no list.
#include "core/context.h"
#include "core/gl.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }

}  // namespace

VX_API uint32_t VX_CALL StartWriteToVideoMemory(void) {
    if (!glReady()) return 0;
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    return list;
}
VX_API void VX_CALL EndWriteToVideoMemory(void) {
    if (glReady()) glEndList();
}
VX_API void VX_CALL DrawFromVM(uint32_t List) {
    if (glReady()) glCallList(List);
}
VX_API void VX_CALL FreeFromVideoMemory(uint32_t List) {
    if (glReady()) glDeleteLists(List, 1);
}

// Loads the OpenGL entry points beyond 1.1 for the current context.
#include "platform/win32/win32_state.h"
#include "platform/win32/gl_loader.h"

#define VX_GL_ENTRY(type, name) type vx_##name = nullptr;
#include "platform/win32/gl_entry_points.inc"
#undef VX_GL_ENTRY

namespace vx::platform {

namespace {

// wglGetProcAddress answers 1, 2, 3 or -1 instead of null on some drivers;
// core functions of 1.1 come from opengl32.dll itself.
void* glProc(const char* name) {
    void* p = reinterpret_cast<void*>(wglGetProcAddress(name));
    const intptr_t v = reinterpret_cast<intptr_t>(p);
    if (v == 0 || v == 1 || v == 2 || v == 3 || v == -1) {
        static HMODULE opengl = LoadLibraryA("opengl32.dll");
        p = opengl ? reinterpret_cast<void*>(GetProcAddress(opengl, name)) : nullptr;
    }
    return p;
}

}  // namespace

void loadGLEntryPoints() {
#define VX_GL_ENTRY(type, name) vx_##name = reinterpret_cast<type>(glProc(#name));
#include "platform/win32/gl_entry_points.inc"
#undef VX_GL_ENTRY
}

}  // namespace vx::platform

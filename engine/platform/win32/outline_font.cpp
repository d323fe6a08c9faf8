// 3D outline fonts through GDI: wglUseFontOutlinesA tessellates the glyphs
// of a TrueType face into the current rendering context's display lists.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/win32_state.h"

namespace vx::platform {

namespace {

// The character set whose glyphs the code page's bytes name: GDI reads the
// 8-bit codes of wglUseFontOutlinesA in the selected font's character set.
DWORD charsetOf(UINT codePage) {
    CHARSETINFO info{};
    if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(codePage)), &info, TCI_SRCCODEPAGE))
        return info.ciCharset;
    return DEFAULT_CHARSET;
}

// Empties the lists after a failure that may have filled some of them. GL 1.1
// entry points come straight from the system's OpenGL library, which the
// process has loaded since it has a current context.
void emptyLists(uint32_t listBase) {
    using NewList = void(WINAPI*)(unsigned, unsigned);
    using EndList = void(WINAPI*)();
    HMODULE gl = GetModuleHandleA("opengl32.dll");
    if (!gl) return;
    const auto newList = reinterpret_cast<NewList>(reinterpret_cast<void*>(GetProcAddress(gl, "glNewList")));
    const auto endList = reinterpret_cast<EndList>(reinterpret_cast<void*>(GetProcAddress(gl, "glEndList")));
    if (!newList || !endList) return;
    constexpr unsigned kCompile = 0x1300;  // GL_COMPILE
    for (uint32_t i = 0; i < 256; ++i) {
        newList(listBase + i, kCompile);
        endList();
    }
}

}  // namespace

bool compileOutlineFont(Window* window, const std::string& faceName, uint32_t listBase, float extrusion) {
    HDC dc = windowDeviceContext(window);
    if (!dc) return false;
    // The height only picks a size to ask for: the outlines come back scaled
    // to one em whatever it is. TrueType only, since bitmap fonts have no outlines.
    HFONT font = CreateFontA(-32, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charsetOf(engineCodePage()),
                             OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             faceName.substr(0, LF_FACESIZE - 1).c_str());
    if (!font) {
        emptyLists(listBase);
        return false;
    }
    HGDIOBJ previous = SelectObject(dc, font);
    GLYPHMETRICSFLOAT metrics[256];
    const BOOL made = previous && wglUseFontOutlinesA(dc, 0, 256, listBase, 0.0f, extrusion, WGL_FONT_POLYGONS,
                                                      metrics);
    if (previous) SelectObject(dc, previous);
    DeleteObject(font);
    if (!made) emptyLists(listBase);
    return made != FALSE;
}

}  // namespace vx::platform

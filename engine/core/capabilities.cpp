/*
 * Turns a space-separated extension list into flags. Capabilities::read stores the list and then
 * looks up each name through has, which searches that stored copy with hasExtension, so the list
 * must be assigned before the first lookup.
 */
#include "core/capabilities.h"

#include <cctype>

namespace vx {

bool hasExtension(const std::string& list, const std::string& name) {
    if (name.empty()) return false;
    // A match inside a longer name does not end the search. GL_ARB_shadow is first rejected within
    // GL_ARB_shadow_ambient, because an underscore follows, and the scan goes on one character
    // later to find it standing alone.
    for (size_t pos = list.find(name); pos != std::string::npos; pos = list.find(name, pos + 1)) {
        size_t end = pos + name.size();
        if (end == list.size()) return true;
        unsigned char next = static_cast<unsigned char>(list[end]);
        if (!std::isalpha(next) && next != '_') return true;
    }
    return false;
}

void Capabilities::read(const std::string& extensionList) {
    extensions = extensionList;
    multitexture = has("GL_ARB_multitexture");
    textureCompression = has("GL_ARB_texture_compression");
    nonPowerOfTwo = has("GL_ARB_texture_non_power_of_two");
    vertexProgram = has("GL_ARB_vertex_program");
    fragmentProgram = has("GL_ARB_fragment_program");
    envCombine = has("GL_ARB_texture_env_combine");
    shadow = has("GL_ARB_shadow");
    shadowAmbient = has("GL_ARB_shadow_ambient");
    depthTexture = has("GL_ARB_depth_texture");
    dot3 = has("GL_ARB_texture_env_dot3");
    cubeMap = has("GL_ARB_texture_cube_map");
    vertexBufferObject = has("GL_ARB_vertex_buffer_object");
    framebufferObject = has("GL_EXT_framebuffer_object");
    // The window system's swap control under its Windows name or its GLX ones.
    swapControl = has("WGL_EXT_swap_control") || has("GLX_EXT_swap_control") || has("GLX_MESA_swap_control") ||
                  has("GLX_SGI_swap_control");
}

}  // namespace vx

// OpenGL and window-system extensions, read once the rendering context exists.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// True when `name` occurs in the space-separated `list` followed by its end or
// by a character that is neither a letter nor an underscore.
bool hasExtension(const std::string& list, const std::string& name);

struct Capabilities {
    std::string extensions;  // GL list, one space, window-system list
    bool multitexture = false;
    bool textureCompression = false;
    bool nonPowerOfTwo = false;
    bool vertexProgram = false;
    bool fragmentProgram = false;
    bool envCombine = false;
    bool shadow = false;
    bool shadowAmbient = false;
    bool depthTexture = false;
    bool dot3 = false;
    bool cubeMap = false;
    bool vertexBufferObject = false;
    bool framebufferObject = false;
    bool swapControl = false;
    int32_t maxTextureUnits = 1;       // fixed pipeline
    int32_t maxTextureImageUnits = 0;  // programs
    int32_t maxTextureSize = 0;

    void read(const std::string& extensionList);
    bool has(const std::string& name) const { return hasExtension(extensions, name); }
};

}  // namespace vx

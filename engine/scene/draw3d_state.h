// What the immediate-mode 3D toolkit remembers between calls: the texture
// bound outside object brackets, the bracket stack, the 2D-on-3D matrix mode,
// which lights the engine switched on, the texture-coordinate transform of
// each extra texture unit, and the shared sphere list and GLU quadric.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class GLUquadric;

namespace vx {

inline constexpr int kLightCount = 21;        // GL_LIGHT0 .. GL_LIGHT0 + 20
inline constexpr int kFanOutUnits = 6;        // units 0..5 get texture coordinates
inline constexpr int kFirstExtraLayer = 1;    // unit 0 has no transform
inline constexpr int kLastExtraLayer = 5;

// Texture coordinates of one extra unit are (s + offsetU) * multiU, (t + offsetV) * multiV.
struct TTexCoordLayer {
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float multiU = 1.0f;
    float multiV = 1.0f;
};

// What BeginObj3D saves and EndObj3D restores.
struct TObj3DState {
    uint32_t texture = 0;
    std::array<float, 4> color{};
    bool projectionPass = false;
};

struct Draw3DState {
    uint32_t currentTexture = 0;
    bool insideObj3D = false;
    std::vector<TObj3DState> obj3DStack;
    bool matrix2DMode = false;
    std::array<bool, kLightCount> lightsOn{};
    // Indexed by unit; entry 0 is never used.
    std::array<TTexCoordLayer, kFanOutUnits> texCoordLayers{};
    uint32_t sphereList = 0;
    GLUquadric* quadric = nullptr;
    float shininess = 0.0f;
    std::array<float, 4> lightAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> lightDiffuse{1.0f, 1.0f, 1.0f, 1.0f};  // also the specular colour
    std::array<float, 4> materialSpecular{0.0f, 0.0f, 0.0f, 1.0f};
    // True while a projected texture or projection pass renders; the
    // projectors set it, the toolkit only reads and restores it.
    bool projectedPass = false;
};

}  // namespace vx

// Writing KMD text: what the converter and the data generators produce, in
// the layout the reader takes (headings on the lines it skips).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct KmdFrameData {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<int32_t, 3>> faces;     // 0-based
    std::vector<std::array<float, 3>> normals;     // written as given when not empty
};

struct KmdMaterialData {
    std::array<float, 3> color{255, 255, 255};     // 0 to 255
    float shininess = 10.0f;
    float opacity = 100.0f;                         // percent
    std::array<std::string, 3> textures{"None", "None", "None"};
};

struct KmdModelData {
    std::vector<KmdFrameData> frames;
    std::vector<std::array<float, 3>> texVerts;    // u v w
    std::vector<std::array<int32_t, 3>> texFaces;  // 0-based; no mapping when empty
    std::optional<KmdMaterialData> material;
};

// The model as KMD text, lines ended by CR LF or LF.
std::string writeKmd(const KmdModelData& model, bool crlf = true);

}  // namespace vx

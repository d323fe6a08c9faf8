// What the viewer shows: one KMD model with the textures its material
// names, or every object of a scene file; their bounds over all frames, the
// counts, and the drawing of a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view_camera.h"

namespace vx::viewer {

struct Sources {
    std::string file;      // FILE.kmd or a scene file
    std::string models;    // a scene's models: a folder or a .qpk package; empty: the file's folder
    std::string textures;  // a folder or a .qpk package; empty: the file's folder
};

// A texture slot of the material, as the overlay reports it.
struct TextureSlot {
    std::string name;      // "None" when the material names none
    uint32_t texture = 0;  // 0 when missing or unreadable
};

class ViewModel {
public:
    // Loads everything; false with `error` set when nothing can be shown.
    // `warnings` gets a line for each texture that is missing or unreadable
    // and for each scene object whose model did not load.
    bool load(const Sources& sources, std::string* error, std::vector<std::string>* warnings);

    bool isScene() const { return scene_ != 0; }
    int32_t modelCount() const { return int32_t(placed_.size()); }
    int32_t frames() const { return frames_; }
    int32_t vertices() const { return vertices_; }
    int32_t triangles() const { return triangles_; }
    const Box& box() const { return box_; }
    // The sum of frame 0's vertex normals: the side a flat model shows.
    const Vec3& facing() const { return facing_; }
    const TextureSlot* textures() const { return slots_; }

    void draw(int32_t frame, bool smooth) const;
    // Vertex normals of a frame as line ends, `length` long in model units.
    std::vector<float> normalLines(int32_t frame, float length) const;

private:
    struct Placed {
        int32_t model = 0;
        float x = 0, y = 0, z = 0, scale = 1;
    };
    int32_t scene_ = 0;
    std::vector<Placed> placed_;
    TextureSlot slots_[3];
    uint8_t color_[3] = {255, 255, 255};
    uint8_t alpha_ = 255;
    float shininess_ = 10;
    int32_t frames_ = 1, vertices_ = 0, triangles_ = 0;
    Box box_;
    Vec3 facing_{0, 0, 0};
};

}  // namespace vx::viewer

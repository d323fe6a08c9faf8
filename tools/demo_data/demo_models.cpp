#include "demo_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "obj_convert.h"
#include "scene/kmd_writer.h"
#include "util/little_endian.h"

namespace vx::demo {

namespace {

using V3 = std::array<float, 3>;
constexpr float kPi = 3.14159265f;

// Builds one frame of the flag, written straight as KMD (an OBJ file holds
// one frame); texture vertex k belongs to vertex k (the reader's tangent
// space takes them that way), and texture faces repeat the faces.
struct Builder {
    KmdFrameData frame;
    std::vector<V3> uv;

    int32_t vertex(V3 p, float u, float v) {
        frame.vertices.push_back(p);
        uv.push_back({u, v, 0});
        return int32_t(frame.vertices.size() - 1);
    }
    // A quad a b c d, counter-clockwise seen from the side it faces.
    void quad(V3 a, V3 b, V3 c, V3 d, float us = 1, float vs = 1) {
        const int32_t i = vertex(a, 0, 0), j = vertex(b, us, 0), k = vertex(c, us, vs), l = vertex(d, 0, vs);
        frame.faces.push_back({i, j, k});
        frame.faces.push_back({i, k, l});
    }
    // An upright prism of n sides around (cx, cz) from y0 to y1, with a lid.
    void prism(float cx, float cz, float r, float y0, float y1, int n) {
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
            const V3 p0{cx + r * std::cos(a0), y0, cz - r * std::sin(a0)};
            const V3 p1{cx + r * std::cos(a1), y0, cz - r * std::sin(a1)};
            quad(p0, p1, {p1[0], y1, p1[2]}, {p0[0], y1, p0[2]});
            const int32_t c = vertex({cx, y1, cz}, 0.5f, 0.5f);
            const int32_t a = vertex({p0[0], y1, p0[2]}, 0, 0), b = vertex({p1[0], y1, p1[2]}, 1, 0);
            frame.faces.push_back({c, a, b});
        }
    }
};

KmdMaterialData material(float r, float g, float b, float shininess, const char* texture) {
    KmdMaterialData m;
    m.color = {r, g, b};
    m.shininess = shininess;
    m.textures[0] = texture;
    return m;
}

// Wavefront OBJ text as a modelling program exports it: every polygon has
// corners of its own (so the reader's smooth normals stay those of the face
// and the edges stay sharp) and names them by negative indices, counting
// back from the last "v" written. A textured model writes a "vt" in step
// with each "v", so texture vertex k belongs to vertex k as the reader's
// tangent space takes it.
class ObjWriter {
public:
    ObjWriter(const std::string& name, const std::string& mtlFile, const std::string& material, bool textured)
        : textured_(textured) {
        text_ = "# " + name + ", made by make_demo_data\nmtllib " + mtlFile + "\no " + name + "\nusemtl " + material +
                "\n";
    }

    // A polygon, its corners counter-clockwise seen from the side it faces;
    // `uv` one (u, v) for each corner when the model is textured.
    void polygon(const std::vector<V3>& corners, const std::vector<std::array<float, 2>>& uv = {}) {
        for (size_t i = 0; i < corners.size(); ++i) {
            text_ += "v " + num(corners[i][0]) + " " + num(corners[i][1]) + " " + num(corners[i][2]) + "\n";
            if (textured_) {
                const std::array<float, 2> t = i < uv.size() ? uv[i] : std::array<float, 2>{0, 0};
                text_ += "vt " + num(t[0]) + " " + num(t[1]) + "\n";
            }
        }
        text_ += "f";
        const long n = long(corners.size());
        for (long i = -n; i < 0; ++i) {
            text_ += " " + std::to_string(i);
            if (textured_) text_ += "/" + std::to_string(i);
        }
        text_ += "\n";
    }

    void quad(V3 a, V3 b, V3 c, V3 d) { polygon({a, b, c, d}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }

    // A box between lo and hi, each side a quad the whole texture covers.
    void box(V3 lo, V3 hi) {
        const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
        quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // +z
        quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0});  // -z
        quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1});  // +x
        quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // -x
        quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0});  // +y
        quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // -y
    }

    // An upright prism of n sides around (cx, cz) from y0 to y1, its lid one
    // polygon of n corners.
    void prism(float cx, float cz, float r, float y0, float y1, int n) {
        auto at = [&](int i, float y) {
            const float a = 2 * kPi * float(i) / float(n);
            return V3{cx + r * std::cos(a), y, cz - r * std::sin(a)};
        };
        std::vector<V3> lid;
        for (int i = 0; i < n; ++i) {
            quad(at(i, y0), at(i + 1, y0), at(i + 1, y1), at(i, y1));
            lid.push_back(at(i, y1));
        }
        polygon(lid);
    }

    // A cone roof of n sides from radius r at y0 to a point at y1.
    void cone(float r, float y0, float y1, int n) {
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
            polygon({{r * std::cos(a0), y0, -r * std::sin(a0)}, {r * std::cos(a1), y0, -r * std::sin(a1)}, {0, y1, 0}},
                    {{0, 0}, {1, 0}, {0.5f, 1}});
        }
    }

    // A wheel on an axle along z: n sides around (cx, cy) from z0 to z1,
    // closed by a polygon of n corners at each end.
    void wheel(float cx, float cy, float r, float z0, float z1, int n) {
        auto at = [&](int i, float z) {
            const float a = 2 * kPi * float(i) / float(n);
            return V3{cx + r * std::cos(a), cy + r * std::sin(a), z};
        };
        std::vector<V3> front, back;
        for (int i = 0; i < n; ++i) {
            quad(at(i, z1), at(i, z0), at(i + 1, z0), at(i + 1, z1));
            front.push_back(at(i, z1));
            back.push_back(at(n - i, z0));
        }
        polygon(front);
        polygon(back);
    }

    const std::string& text() const { return text_; }

private:
    static std::string num(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", double(v));
        return buf;
    }

    bool textured_;
    std::string text_;
};

// One material of an MTL file, its colour in bytes as `rgb`.
std::string mtl(const std::string& name, std::array<int, 3> rgb, float shininess, const char* texture) {
    char kd[96];
    auto channel = [](int c) { return c / 255.0; };
    std::snprintf(kd, sizeof kd, "Kd %.6f %.6f %.6f\n", channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
    std::string s = "newmtl " + name + "\n" + kd + "Ns " + std::to_string(int(shininess)) + "\nd 1\n";
    if (texture) s += "map_Kd " + std::string(texture) + "\n";
    return s;
}

// A crate of 1.2 on every side, centred on its origin (the scene's boxes
// are centred on the object's position), planks on every side.
ObjWriter crate() {
    ObjWriter o("crate", "demo_models.mtl", "crate_wood", true);
    o.box({-0.6f, -0.6f, -0.6f}, {0.6f, 0.6f, 0.6f});
    return o;
}

// A signal tower: an octagonal shaft with a cone roof.
ObjWriter tower() {
    ObjWriter o("tower", "demo_models.mtl", "tower_paint", false);
    o.prism(0, 0, 0.5f, -2.0f, 1.4f, 8);
    o.cone(0.8f, 1.4f, 2.0f, 8);
    return o;
}

// A small shunting locomotive along x: frame, hood, cab, a chimney and
// three pairs of wheels under the frame.
ObjWriter loco() {
    ObjWriter o("loco", "demo_models.mtl", "loco_paint", false);
    o.box({-2.0f, -0.9f, -0.7f}, {2.0f, -0.5f, 0.7f});   // frame
    o.box({-0.4f, -0.5f, -0.6f}, {1.9f, 0.3f, 0.6f});    // hood
    o.box({-1.9f, -0.5f, -0.7f}, {-0.4f, 0.9f, 0.7f});   // cab
    o.prism(1.4f, 0, 0.15f, 0.3f, 0.7f, 8);               // chimney
    for (float x : {-1.3f, 0.0f, 1.3f}) {
        o.wheel(x, -0.58f, 0.32f, 0.7f, 0.82f, 12);
        o.wheel(x, -0.58f, 0.32f, -0.82f, -0.7f, 12);
    }
    return o;
}

// Every model's material, in the one library the OBJ files name.
std::string modelMaterials() {
    return "# The demo's model materials, made by make_demo_data\n" + mtl("crate_wood", {255, 255, 255}, 20, "wood.bmp") +
           mtl("tower_paint", {120, 150, 200}, 40, nullptr) + mtl("loco_paint", {200, 40, 30}, 60, nullptr);
}

// A flag on a pole that waves through eight frames (a vertex animation):
// the viewer's frame slider walks through them.
KmdModelData flag() {
    constexpr int kCols = 12, kRows = 6, kFrames = 8;
    KmdModelData m;
    for (int f = 0; f < kFrames; ++f) {
        Builder b;
        for (int y = 0; y <= kRows; ++y)
            for (int x = 0; x <= kCols; ++x) {
                const float u = float(x) / kCols, v = float(y) / kRows;
                const float wave = 0.25f * u * std::sin(2 * kPi * (u * 1.5f - float(f) / kFrames));
                b.vertex({0.1f + 2.4f * u, 0.6f + 1.4f * v, wave}, u, v);
            }
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x) {
                const int32_t i = y * (kCols + 1) + x;
                b.frame.faces.push_back({i, i + 1, i + kCols + 2});
                b.frame.faces.push_back({i, i + kCols + 2, i + kCols + 1});
            }
        b.prism(0, 0, 0.06f, -2.0f, 2.1f, 6);
        if (f == 0) {
            m.texVerts = b.uv;
            m.texFaces = b.frame.faces;
        }
        m.frames.push_back(b.frame);
    }
    m.material = material(255, 255, 255, 10, "sign.tga");
    return m;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> demoModels(std::string* error) {
    const std::string materials = modelMaterials();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, obj] : {std::pair{"crate", crate()}, {"tower", tower()}, {"loco", loco()}}) {
        obj::Result r = obj::convert(obj.text(), [&](const std::string& file) -> std::optional<std::string> {
            if (file == "demo_models.mtl") return materials;
            return std::nullopt;
        });
        // A warning here means the OBJ text above is not what the converter
        // takes (a material missing, say): as wrong as an error.
        if (!r.error.empty() || !r.warnings.empty()) {
            *error = std::string(name) + ".obj: " + (r.error.empty() ? r.warnings.front() : r.error);
            return std::nullopt;
        }
        out.emplace_back(std::string(name) + ".kmd", writeKmd(r.model));
    }
    out.emplace_back("flag.kmd", writeKmd(flag()));
    return out;
}

std::string demoScene() {
    std::string s = "Demo yard\r\n";
    auto entity = [&s](const char* model, float x, float y, float z, float scale) {
        char pos[96];
        std::snprintf(pos, sizeof pos, "%g %g %g", x, y, z);
        s += "Entity()\r\nobject\r\n-\r\nmodel\r\n" + std::string(model) + "\r\nposition\r\n" + pos + "\r\nscale\r\n" +
             std::to_string(scale) + "\r\n";
    };
    // Two rows of crates along the track, some stacked.
    for (int i = 0; i < 8; ++i) {
        entity("crate", -14.0f + 4.0f * float(i), 0.6f, -5.0f, 1.0f);
        if (i % 3 == 0) entity("crate", -14.0f + 4.0f * float(i), 1.8f, -5.0f, 1.0f);
        entity("crate", -12.0f + 4.0f * float(i), 0.6f, 5.0f, 1.0f);
    }
    // Towers at the corners of the yard and far out on the line.
    for (float x : {-20.0f, 20.0f, 40.0f, -40.0f})
        for (float z : {-10.0f, 10.0f}) entity("tower", x, 2.0f, z, 1.0f);
    entity("loco", 6.0f, 0.9f, 0.0f, 1.0f);
    entity("flag", -8.0f, 2.0f, 9.0f, 1.0f);
    entity("flag", 12.0f, 2.0f, -9.0f, 1.0f);
    return s;
}

std::string woodBmp() {
    const int w = 64, h = 64;
    const int stride = w * 3;
    std::string s = "BM";
    const uint32_t offset = 14 + 40, pixels = uint32_t(stride * h);
    appendLE32(s, offset + pixels);
    appendLE32(s, 0);
    appendLE32(s, offset);
    appendLE32(s, 40);
    appendLE32(s, w);
    appendLE32(s, h);
    appendLE16(s, 1);
    appendLE16(s, 24);
    appendLE32(s, 0);
    appendLE32(s, pixels);
    appendLE32(s, 2835);
    appendLE32(s, 2835);
    appendLE32(s, 0);
    appendLE32(s, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Planks of 16 rows with dark seams, a frame round the edge and grain.
            const bool seam = y % 16 == 0 || x < 3 || x >= w - 3 || y < 3 || y >= h - 3;
            const int grain = int(18 * std::sin(x * 0.4 + (y / 16) * 1.7 + std::sin(y * 0.9)));
            const int r = seam ? 70 : 170 + grain, g = seam ? 45 : 115 + grain / 2, b = seam ? 25 : 60;
            s += {char(b), char(g), char(r)};
        }
    return s;
}

}  // namespace vx::demo

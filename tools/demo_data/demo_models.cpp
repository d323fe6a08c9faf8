#include "demo_models.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "scene/kmd_writer.h"
#include "util/little_endian.h"

namespace vx::demo {

namespace {

using V3 = std::array<float, 3>;
constexpr float kPi = 3.14159265f;

// Builds one frame; texture vertex k belongs to vertex k (the reader's
// tangent space takes them that way), and texture faces repeat the faces.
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
    // A box between lo and hi, each side its own four vertices.
    void box(V3 lo, V3 hi) {
        const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
        quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // +z
        quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0});  // -z
        quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1});  // +x
        quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // -x
        quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0});  // +y
        quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // -y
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
    // A cone roof of n sides from radius r at y0 to a point at y1.
    void cone(float r, float y0, float y1, int n) {
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
            const int32_t a = vertex({r * std::cos(a0), y0, -r * std::sin(a0)}, 0, 0);
            const int32_t b = vertex({r * std::cos(a1), y0, -r * std::sin(a1)}, 1, 0);
            const int32_t t = vertex({0, y1, 0}, 0.5f, 1);
            frame.faces.push_back({a, b, t});
        }
    }
};

KmdModelData textured(Builder b, KmdMaterialData material) {
    KmdModelData m;
    m.texVerts = b.uv;
    m.texFaces = b.frame.faces;
    m.frames = {b.frame};
    m.material = material;
    return m;
}

KmdModelData untextured(Builder b, KmdMaterialData material) {
    KmdModelData m;
    m.frames = {b.frame};
    m.material = material;
    return m;
}

KmdMaterialData material(float r, float g, float b, float shininess, const char* texture) {
    KmdMaterialData m;
    m.color = {r, g, b};
    m.shininess = shininess;
    m.textures[0] = texture;
    return m;
}

// A crate of 1.2 on every side, standing on y = 0, centred on its origin
// in x and z (the scene's boxes are centred on the object's position).
KmdModelData crate() {
    Builder b;
    b.box({-0.6f, -0.6f, -0.6f}, {0.6f, 0.6f, 0.6f});
    return textured(b, material(255, 255, 255, 20, "wood.bmp"));
}

// A signal tower: an octagonal shaft with a cone roof.
KmdModelData tower() {
    Builder b;
    b.prism(0, 0, 0.5f, -2.0f, 1.4f, 8);
    b.cone(0.8f, 1.4f, 2.0f, 8);
    return untextured(b, material(120, 150, 200, 40, "None"));
}

// A small shunting locomotive along x: frame, hood, cab and a chimney.
KmdModelData loco() {
    Builder b;
    b.box({-2.0f, -0.9f, -0.7f}, {2.0f, -0.5f, 0.7f});   // frame
    b.box({-0.4f, -0.5f, -0.6f}, {1.9f, 0.3f, 0.6f});    // hood
    b.box({-1.9f, -0.5f, -0.7f}, {-0.4f, 0.9f, 0.7f});   // cab
    b.prism(1.4f, 0, 0.15f, 0.3f, 0.7f, 8);               // chimney
    return untextured(b, material(200, 40, 30, 60, "None"));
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

std::vector<std::pair<std::string, std::string>> demoModels() {
    return {{"crate.kmd", writeKmd(crate())},
            {"tower.kmd", writeKmd(tower())},
            {"loco.kmd", writeKmd(loco())},
            {"flag.kmd", writeKmd(flag())}};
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

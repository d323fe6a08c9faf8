/*
 * Writes a model as KMD text in the order texture mapping, frames, material, collecting it in one
 * string that is returned at the end. The headings and filler lines are part of the format,
 * because the reader finds sections by their titles and skips fixed numbers of lines inside them.
 * Counts are taken from the arrays themselves, so they match the records that follow.
 */
#include "scene/kmd_writer.h"

#include <charconv>

namespace vx {

namespace {

// Each call returns the object itself, so lines can be chained; the end-of-line text is chosen
// once and points to a literal, so nothing has to own it.
class Out {
public:
    explicit Out(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
    Out& line(const std::string& s) {
        text_ += s;
        text_ += eol_;
        return *this;
    }
    // Shortest text that reads back as the same float.
    static std::string num(float v) {
        // Ample for the shortest form of a float, so the error code is not consulted; 1.0f comes
        // out as "1".
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, p);
    }
    Out& floats(const std::array<float, 3>& v) { return line(num(v[0]) + " " + num(v[1]) + " " + num(v[2])); }
    Out& indices(const std::array<int32_t, 3>& f) {
        // Back to the file's 1-based indices: 0, 1, 2 in memory becomes "1 2 3".
        return line(std::to_string(f[0] + 1) + " " + std::to_string(f[1] + 1) + " " + std::to_string(f[2] + 1));
    }
    // Moves the text out, so it is called once, after the last line.
    std::string take() { return std::move(text_); }

private:
    const char* eol_;
    std::string text_;
};

}  // namespace

std::string writeKmd(const KmdModelData& model, bool crlf) {
    Out out(crlf);
    out.line("KMD model");
    // Texture vertices without texture faces are not written.
    if (!model.texFaces.empty()) {
        out.line("New Texture:").line("numtverts numtfaces");
        out.line(std::to_string(model.texVerts.size()) + " " + std::to_string(model.texFaces.size()));
        out.line("Texture vertices:");
        for (const auto& t : model.texVerts) out.floats(t);
        out.line("end texture vertices").line("Texture faces:");
        for (const auto& f : model.texFaces) out.indices(f);
        out.line("end texture faces");
    }
    for (const KmdFrameData& frame : model.frames) {
        out.line("New object").line("TriMesh()").line("numverts numfaces");
        out.line(std::to_string(frame.vertices.size()) + " " + std::to_string(frame.faces.size()));
        out.line("Mesh vertices:");
        for (const auto& v : frame.vertices) out.floats(v);
        out.line("end vertices").line("Mesh faces:");
        for (const auto& f : frame.faces) out.indices(f);
        out.line("end faces");
        // This must directly follow "end faces", where the reader looks for it.
        if (!frame.normals.empty()) {
            out.line("Smooth normals:");
            for (const auto& n : frame.normals) out.floats(n);
        } else {
            out.line("end mesh");
        }
        out.line("end object");
    }
    if (model.material) {
        const KmdMaterialData& m = *model.material;
        out.line("Material:").line("Diffuse color:").floats(m.color);
        // Ambient and specular are fixed at zero, but their lines must stay, as the reader skips
        // five lines to reach the shininess.
        out.line("Ambient color:").line("0 0 0").line("Specular color:").line("0 0 0").line("Shininess:");
        out.line(Out::num(m.shininess)).line("Opacity:").line(Out::num(m.opacity));
        out.line("Texture 1:").line(m.textures[0]).line("Texture 2:").line(m.textures[1]);
        out.line("Texture 3:").line(m.textures[2]);
    }
    return out.take();
}

}  // namespace vx

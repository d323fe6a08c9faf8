/*
 * Converts OBJ text into a KMD model of one frame. convert reads the text once, line by line,
 * resolving each face against the positions and texture vertices collected so far, cutting it into
 * triangles of corners, and gathering materials that readMtl parses from the libraries. Only after
 * the last line does it build vertices, texture faces and normals, because a texture index on any
 * face changes how all vertices are made. Errors stop the work with a message in the result, while
 * warnings pile up and let it go on.
 */
#include "obj_convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

#include "polygon_triangulation.h"
#include "resources/texture_rules.h"

namespace vx::obj {

namespace {

// Splitting at white space also drops the carriage return of a line ending in CR LF.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A float, or nothing with `why` saying what is wrong with the text: not a
// number, a number no float holds, or infinity and NaN, which no model can
// be drawn with.
bool toFloat(const std::string& s, float* out, std::string* why) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // std::from_chars does not accept a leading plus sign, so "+1.5" is read from the "1".
    if (!s.empty() && s[0] == '+') ++b;
    float v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    // Out of range counts only if the whole text was a number; "1e99x" falls through to the
    // malformed case.
    if (ec == std::errc::result_out_of_range && p == e) {
        // Too small for a float is zero (or nearly); too large is refused.
        double d = 0;
        // A second reading as a double tells the two cases apart: 1e-50 fits a double and becomes
        // 0 as a float, while 1e39 fits a double but exceeds the largest float and is refused.
        auto [pd, ecd] = std::from_chars(b, e, d);
        if (ecd == std::errc() && pd == e && std::fabs(d) <= double(std::numeric_limits<float>::max())) {
            *out = float(d);
            return true;
        }
        *why = "number \"" + s + "\" out of range";
        return false;
    }
    // from_chars stops quietly at the first character it cannot use, so "1.5abc" is caught only by
    // comparing the end positions.
    if (ec != std::errc() || p != e) {
        *why = "malformed number \"" + s + "\"";
        return false;
    }
    // from_chars reads "inf" and "nan" as valid numbers, hence the separate check.
    if (!std::isfinite(v)) {
        *why = "number \"" + s + "\" is not finite";
        return false;
    }
    *out = v;
    return true;
}

// The whole text must be an integer. For "3x" the 3 is already stored when false is returned, so
// callers must go by the result and not by the value.
bool toInt(const std::string& s, long* out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The file name alone: scenes look textures up by name in their folder or package.
std::string baseName(std::string path) {
    // Both separators count, since material files may be written on Windows: "maps\wood.tga" gives
    // "wood.tga".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rest of a line after its keyword: names may hold blanks.
std::string restAfterKeyword(const std::string& line) {
    std::istringstream in(line);
    std::string keyword;
    in >> keyword;
    std::string rest;
    std::getline(in, rest);
    // The carriage return is trimmed at the end only. If it is all that follows the keyword, a is
    // 0 and b is npos, so the length b - a + 1 wraps round to 0 and the result is empty.
    const size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : rest.substr(a, b - a + 1);
}

// The file a texture map statement names: its options ("-bm 1", "-s 1 1 1")
// skipped, then the rest of the line, blanks and all.
std::string mapFileName(const std::string& line) {
    std::string rest = restAfterKeyword(line);
    // The number is how many words follow the option; 3 stands for one to three.
    static const std::map<std::string, int> kOptions = {
        {"-blendu", 1}, {"-blendv", 1}, {"-bm", 1},   {"-boost", 1}, {"-cc", 1},     {"-clamp", 1}, {"-imfchan", 1},
        {"-mm", 2},     {"-o", 3},      {"-s", 3},    {"-t", 3},     {"-texres", 1}, {"-type", 1}};
    // Drops the first word and the blanks behind it, which leaves the next word at the front for
    // firstWord, or nothing at all.
    const auto skipWord = [&rest]() {
        const size_t end = rest.find_first_of(" \t");
        const size_t next = end == std::string::npos ? rest.size() : rest.find_first_not_of(" \t", end);
        rest = next == std::string::npos ? std::string() : rest.substr(next);
    };
    const auto firstWord = [&rest]() { return rest.substr(0, rest.find_first_of(" \t")); };
    // Goes on while the line starts with a known option. "-s 1 1 1 -bm 0.5 my wood.tga" loses four
    // words, then two, and leaves "my wood.tga".
    for (auto option = kOptions.find(firstWord()); option != kOptions.end(); option = kOptions.find(firstWord())) {
        skipWord();
        // -o, -s and -t take one to three numbers; the others a fixed count.
        const bool upToThree = option->second == 3;
        for (int i = 0; i < option->second && !rest.empty(); ++i) {
            float v = 0;
            std::string why;
            // The first value is skipped unseen; a second or third only if it is a number. In "-o
            // 0.5 wood.tga" the loop drops 0.5 and stops at the file name.
            if (upToThree && i > 0 && !toFloat(firstWord(), &v, &why)) break;
            skipWord();
        }
    }
    return baseName(rest);
}

// An OBJ index (1-based, or negative counting back from the end) to 0-based.
bool resolveIndex(const std::string& text, size_t count, int32_t* out) {
    long i = 0;
    if (!toInt(text, &i) || i == 0) return false;
    const long resolved = i > 0 ? i - 1 : long(count) + i;
    if (resolved < 0 || resolved >= long(count)) return false;
    *out = int32_t(resolved);
    return true;
}

constexpr size_t kMaxTextureName = 128;  // what the model's material record holds

// When the error is set, the materials hold just what was read before it, so the error must be
// checked first.
struct Mtl {
    std::map<std::string, KmdMaterialData> materials;
    std::string error;
};

// Reads the materials of one library. Each newmtl line selects a record, and the statements after
// it fill that record; keywords not handled here are passed over. The first bad value ends the
// reading with its line number.
Mtl readMtl(const std::string& text) {
    Mtl out;
    KmdMaterialData* current = nullptr;
    std::istringstream in(text);
    int lineNo = 0;
    std::string why;
    // Stores the message and returns a copy of the result, so a branch can report and leave with
    // one return.
    const auto fail = [&](const std::string& what) {
        out.error = "line " + std::to_string(lineNo) + ": " + what;
        return out;
    };
    // A value taken to the record's range (a x value + b), which must still be a number.
    const auto scaled = [&](const std::string& word, float a, float b, float* to) {
        float v = 0;
        if (!toFloat(word, &v, &why)) return false;
        // A number can fit a float and still overflow here: 1e38 as a colour becomes 2.55e40,
        // which is infinite, so the check is repeated on the scaled value.
        const float s = a * v + b;
        if (!std::isfinite(s)) {
            why = "number \"" + word + "\" out of range";
            return false;
        }
        *to = s;
        return true;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "newmtl") {
            // A std::map does not move its elements, so this pointer stays valid as later
            // materials are added. A name that appears again reopens its record, and new values
            // replace the old ones.
            current = &out.materials[restAfterKeyword(line)];
            continue;
        }
        // Statements before the first newmtl have no record to go to.
        if (!current) continue;
        if (w[0] == "Kd") {
            // "Kd r g b", or "Kd r" for a grey (g and b are r then).
            if (w.size() != 2 && w.size() < 4) return fail("Kd needs one or three numbers");
            for (int i = 0; i < 3; ++i) {
                // Whole steps: the engine truncates the channel, and a tool's
                // 0.470588 for 120/255 would otherwise read back as 119.
                float c = 0;
                // With one number, word 1 serves all three channels; otherwise channel i takes
                // word i + 1. Two numbers were refused above, and words after the third are
                // ignored.
                if (!scaled(w[w.size() == 2 ? 1 : size_t(i) + 1], 255.0f, 0.0f, &c)) return fail(why);
                current->color[size_t(i)] = std::round(c);
            }
        } else if (w[0] == "Ns" && w.size() >= 2) {
            if (!scaled(w[1], 1.0f, 0.0f, &current->shininess)) return fail(why);
        } else if (w[0] == "d" && w.size() >= 2) {
            // The record holds opacity in percent, so "d 0.25" gives 25.
            if (!scaled(w[1], 100.0f, 0.0f, &current->opacity)) return fail(why);
        } else if (w[0] == "Tr" && w.size() >= 2) {
            // Tr is transparency, the reverse of d: "Tr 0.25" gives -25 + 100 = 75. Both set the
            // same field, so the later line wins.
            if (!scaled(w[1], -100.0f, 100.0f, &current->opacity)) return fail(why);
        } else if (w[0] == "map_Kd" || w[0] == "map_bump" || w[0] == "bump" || w[0] == "map_Bump" || w[0] == "norm" ||
                   w[0] == "map_Ks" || w[0] == "map_Ka") {
            const std::string name = mapFileName(line);
            // Options with no file name behind them leave the slot as it was.
            if (name.empty()) continue;
            if (name.size() > kMaxTextureName)
                return fail("texture name \"" + name + "\" longer than " + std::to_string(kMaxTextureName) +
                            " characters");
            // The KMD reader looks for these lines anywhere in the file.
            if (name == "New Texture:" || name == "New object" || name == "Material:")
                return fail("texture name \"" + name + "\" is a line the KMD reader takes as a section");
            // Several keywords share slots 1 and 2, and the last statement for a slot replaces the
            // earlier name.
            const size_t slot = w[0] == "map_Kd" ? 0 : (w[0] == "map_Ks" || w[0] == "map_Ka") ? 2 : 1;
            current->textures[slot] = name;
        }
    }
    return out;
}

// Each vertex of the model is one (position, texture vertex) pair, so that
// vertex k and texture vertex k belong together, as the engine's tangent
// space takes them; the texture faces are then the faces themselves.
struct Corner {
    int32_t position = -1, texture = -1;  // texture -1: none given
};

// Unit face normals summed at each position and normalised, as the engine
// computes smooth normals: written for the split vertices so that a seam in
// the texture does not become a crease in the shading.
std::vector<std::array<float, 3>> positionNormals(const std::vector<std::array<float, 3>>& v,
                                                  const std::vector<std::array<int32_t, 3>>& faces) {
    // One sum for each position; a position that no face uses keeps a zero normal.
    std::vector<std::array<float, 3>> n(v.size(), {0, 0, 0});
    for (const auto& f : faces) {
        const auto& a = v[size_t(f[0])];
        const auto& b = v[size_t(f[1])];
        const auto& c = v[size_t(f[2])];
        // The cross product of a - b and b - c points towards the side from which the corners run
        // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        const float e1[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        const float e2[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        float fn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const float len = std::sqrt(fn[0] * fn[0] + fn[1] * fn[1] + fn[2] * fn[2]);
        // A triangle without area has no direction, and dividing by its zero length would put NaN
        // into the sums of its three positions. The negated comparison also catches a NaN length.
        if (!(len > 0) || !std::isfinite(len)) continue;
        // Dividing by the length gives a large and a small triangle the same weight.
        for (const int32_t k : f)
            for (int i = 0; i < 3; ++i) n[size_t(k)][size_t(i)] += fn[i] / len;
    }
    for (auto& x : n) {
        const float len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        // Faces that point opposite ways can cancel to zero; such a sum is left as it is, since it
        // cannot be brought to unit length.
        if (len > 0 && std::isfinite(len))
            for (float& c : x) c /= len;
    }
    return n;
}

}  // namespace

// The caller must look at the error before using the model, which is filled only after all lines
// have been read. Warnings may be present either way.
Result convert(const std::string& objText,
               const std::function<std::optional<std::string>(const std::string&)>& readFile) {
    Result r;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> texVerts;
    std::vector<std::array<Corner, 3>> triangles;
    bool anyTexture = false;
    std::map<std::string, KmdMaterialData> materials;
    std::string firstMaterial;
    std::istringstream in(objText);
    int lineNo = 0;
    std::string why;
    // The result is returned as a copy that keeps the warnings gathered so far.
    auto fail = [&](const std::string& what) {
        r.error = "line " + std::to_string(lineNo) + ": " + what;
        return r;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "v") {
            std::array<float, 3> p{};
            if (w.size() < 4) return fail("a vertex needs three coordinates");
            // Only the first three numbers are read, so a fourth coordinate or colours behind them
            // are ignored.
            for (int i = 0; i < 3; ++i)
                if (!toFloat(w[size_t(i) + 1], &p[size_t(i)], &why)) return fail(why);
            positions.push_back(p);
        } else if (w[0] == "vt") {
            std::array<float, 3> t{};
            if (w.size() < 2) return fail("a texture vertex needs a coordinate");
            // One coordinate is enough and the missing ones stay 0: "vt 0.5" gives (0.5, 0, 0).
            for (size_t i = 1; i < w.size() && i <= 3; ++i)
                if (!toFloat(w[i], &t[i - 1], &why)) return fail(why);
            texVerts.push_back(t);
        } else if (w[0] == "f") {
            if (w.size() < 4) return fail("a face needs three corners");
            std::vector<Corner> corners;
            std::vector<std::array<double, 3>> at;
            for (size_t i = 1; i < w.size(); ++i) {
                const std::string& c = w[i];
                // A corner is written "3", "3/7", "3//5" or "3/7/5". The part between the slashes
                // is the texture index, empty in "3//5"; what follows the second slash is not
                // read, because normals are computed instead.
                const size_t slash = c.find('/');
                Corner corner;
                // Without a slash the substring is the whole word. The count is that of the
                // positions read so far, which negative indices need, as they count back from this
                // line.
                if (!resolveIndex(c.substr(0, slash), positions.size(), &corner.position))
                    return fail("vertex index \"" + c + "\" outside the vertices read so far");
                if (slash != std::string::npos) {
                    const size_t slash2 = c.find('/', slash + 1);
                    const std::string t = c.substr(slash + 1, slash2 == std::string::npos ? std::string::npos
                                                                                          : slash2 - slash - 1);
                    if (!t.empty()) {
                        if (!resolveIndex(t, texVerts.size(), &corner.texture))
                            return fail("texture index \"" + c + "\" outside the texture vertices read so far");
                        // One such corner anywhere sends the whole model through the vertex
                        // splitting below.
                        anyTexture = true;
                    }
                }
                corners.push_back(corner);
                // The points run parallel to the corners, so the indices that triangulate returns
                // pick corners directly.
                const auto& p = positions[size_t(corner.position)];
                at.push_back({p[0], p[1], p[2]});
            }
            // A folded polygon still yields triangles, so it is a warning and not an error.
            const Triangulation t = triangulate(at);
            if (t.folded)
                r.warnings.push_back("line " + std::to_string(lineNo) +
                                     ": the polygon crosses or folds over itself; part of it is a fan");
            for (const auto& tri : t.triangles)
                triangles.push_back({corners[size_t(tri[0])], corners[size_t(tri[1])], corners[size_t(tri[2])]});
        } else if (w[0] == "mtllib") {
            // Each word of the line is a library of its own, and a missing one does not stop the
            // others.
            for (size_t i = 1; i < w.size(); ++i) {
                std::optional<std::string> text = readFile(w[i]);
                if (!text) {
                    r.warnings.push_back("material library \"" + w[i] + "\" not found");
                    continue;
                }
                Mtl mtl = readMtl(*text);
                if (!mtl.error.empty()) {
                    // The line number inside this message belongs to the library, so fail, which
                    // would put the OBJ line in front, is not used.
                    r.error = "material library \"" + w[i] + "\" " + mtl.error;
                    return r;
                }
                // emplace keeps an existing entry, so the first library to define a name wins.
                for (auto& [name, m] : mtl.materials) materials.emplace(name, m);
            }
        } else if (w[0] == "usemtl") {
            const std::string name = restAfterKeyword(line);
            // The first usemtl names the model's material, whichever faces follow it; later ones
            // are only compared with it.
            if (firstMaterial.empty())
                firstMaterial = name;
            else if (name != firstMaterial)
                r.warnings.push_back("material \"" + name + "\" ignored: a KMD model has one material");
        }
    }
    if (triangles.empty()) {
        r.error = "no faces";
        return r;
    }

    KmdFrameData frame;
    if (!anyTexture) {
        // Without texture coordinates nothing needs splitting: the positions become the vertices
        // unchanged, unused ones included, so the face indices still hold.
        frame.vertices = std::move(positions);
        for (const auto& t : triangles) frame.faces.push_back({t[0].position, t[1].position, t[2].position});
    } else {
        // Corners without a texture index take a texture vertex at (0, 0).
        std::unordered_map<uint64_t, int32_t> vertexOf;
        // For each new vertex, the position it came from, by which its normal is fetched at the
        // end.
        std::vector<int32_t> positionOf;
        std::vector<bool> used(positions.size(), false);
        size_t usedPositions = 0;
        for (const auto& t : triangles) {
            std::array<int32_t, 3> face{};
            for (int k = 0; k < 3; ++k) {
                const Corner& c = t[size_t(k)];
                // Position in the high half, texture in the low: position 2 with texture 5 gives
                // 0x0000000200000005. The cast to 32 bits first matters for texture -1, which
                // would otherwise spread its sign bits over the position.
                const uint64_t key = (uint64_t(uint32_t(c.position)) << 32) | uint32_t(c.texture);
                // The number offered is the one the next vertex will get. If the pair is already
                // known, emplace changes nothing and the iterator leads to the earlier vertex,
                // which the face then shares.
                auto [it, added] = vertexOf.emplace(key, int32_t(frame.vertices.size()));
                if (added) {
                    frame.vertices.push_back(positions[size_t(c.position)]);
                    r.model.texVerts.push_back(c.texture < 0 ? std::array<float, 3>{0, 0, 0}
                                                             : texVerts[size_t(c.texture)]);
                    positionOf.push_back(c.position);
                    // Counts each position once, however many vertices it is split into.
                    if (!used[size_t(c.position)]) ++usedPositions;
                    used[size_t(c.position)] = true;
                }
                face[size_t(k)] = it->second;
            }
            frame.faces.push_back(face);
        }
        // Vertices and texture vertices were added in step, so the same indices serve both.
        r.model.texFaces = frame.faces;
        // More vertices than used positions means a seam split at least one, and only then are
        // normals written. Counting used positions matters: with four used, one unused and one
        // split there are 5 vertices, and a comparison with all 5 positions would miss the split.
        if (frame.vertices.size() > usedPositions) {
            std::vector<std::array<int32_t, 3>> byPosition;
            for (const auto& t : triangles) byPosition.push_back({t[0].position, t[1].position, t[2].position});
            // Computed over the unsplit faces, so the vertices on both sides of a seam get the
            // same normal.
            const std::vector<std::array<float, 3>> n = positionNormals(positions, byPosition);
            for (const int32_t p : positionOf) frame.normals.push_back(n[size_t(p)]);
        }
    }
    if (!firstMaterial.empty()) {
        // Looked up after the whole text is read, so the mtllib line may stand after usemtl.
        auto it = materials.find(firstMaterial);
        if (it != materials.end())
            r.model.material = it->second;
        else
            r.warnings.push_back("material \"" + firstMaterial + "\" not defined");
    }
    // A format the engine cannot load only brings a warning; the name is still recorded.
    if (r.model.material)
        for (const std::string& name : r.model.material->textures)
            if (name != "None" && imageFileKind(name) == ImageFileKind::None)
                r.warnings.push_back("texture \"" + name +
                                     "\" is in a format the engine cannot load (it reads TGA, BMP, JPG and O3TC)");
    r.model.frames.push_back(std::move(frame));
    return r;
}

}  // namespace vx::obj

/*
 * Turns OBJ text, read line by line, into one KMD frame and at most one material. convert drives
 * the work: words splits each line, toFloat and resolveIndex check its numbers, and material
 * libraries arrive through the caller's callback and are parsed by readMtl. Faces and their
 * texture corners grow in two lists kept in step. They are handed to the model only after the last
 * line, since only then is it known whether a texture index occurred. Bad vertices and faces end
 * the conversion with an error, while material problems only add warnings.
 */
#include "obj_convert.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace vx::obj {

namespace {

// Stream extraction counts a carriage return as blank, so lines ending in CRLF need no special
// care here. A line of blanks gives an empty list, which the callers skip.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// std::from_chars ignores the locale, so the decimal separator is a point on every machine, but it
// refuses a leading plus, which is stepped over first. The whole word must be a number: "1.5x"
// returns false, although *out then already holds 1.5, so callers must test the result before
// using the value.
bool toFloat(const std::string& s, float* out) {
    const char* b = s.data();
    if (!s.empty() && s[0] == '+') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toInt(const std::string& s, long* out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The file name alone: scenes look textures up by name in their folder or package.
std::string baseName(std::string path) {
    // Both separators count, whatever the platform: `C:\art\wall.bmp` and `art/wall.bmp` both give
    // `wall.bmp`.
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
    // Only the ends are trimmed, so a name such as `Old Wall` keeps its inner blank. The carriage
    // return matters because getline leaves it on the last word of a CRLF line, and the name would
    // then not match in the material map.
    const size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : rest.substr(a, b - a + 1);
}

// An OBJ index (1-based, or negative counting back from the end) to 0-based.
bool resolveIndex(const std::string& text, size_t count, int32_t* out) {
    // With a count of 8, "1" gives 0, "8" and "-1" both give 7, and "-8" gives 0, while "0", "9"
    // and "-9" are refused. The count is that of the elements read so far, so a face cannot refer
    // to a later line.
    long i = 0;
    if (!toInt(text, &i) || i == 0) return false;
    const long resolved = i > 0 ? i - 1 : long(count) + i;
    if (resolved < 0 || resolved >= long(count)) return false;
    *out = int32_t(resolved);
    return true;
}

struct Material {
    KmdMaterialData data;
};

std::map<std::string, Material> readMtl(const std::string& text) {
    std::map<std::string, Material> out;
    Material* current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "newmtl") {
            // A name seen before returns its existing entry, so a repeated newmtl goes on filling
            // the same material. The pointer stays good while more are added, because std::map
            // never moves its elements.
            current = &out[restAfterKeyword(line)];
            continue;
        }
        // Properties ahead of the first newmtl belong to no material and are skipped.
        if (!current) continue;
        float v = 0;
        if (w[0] == "Kd" && w.size() >= 4) {
            for (int i = 0; i < 3; ++i)
                // Whole steps: the engine truncates the channel, and a tool's
                // 0.470588 for 120/255 would otherwise read back as 119.
                if (toFloat(w[size_t(i) + 1], &v)) current->data.color[size_t(i)] = std::round(v * 255.0f);
        } else if (w[0] == "Ns" && w.size() >= 2 && toFloat(w[1], &v)) {
            current->data.shininess = v;
        } else if (w[0] == "d" && w.size() >= 2 && toFloat(w[1], &v)) {
            current->data.opacity = v * 100.0f;
        } else if (w[0] == "Tr" && w.size() >= 2 && toFloat(w[1], &v)) {
            // Tr is the opposite of d: `Tr 0.25` gives (1 - 0.25) * 100 = 75, the same as `d
            // 0.75`. If a material has both, the later line wins.
            current->data.opacity = (1.0f - v) * 100.0f;
        } else if (w[0] == "map_Kd" && w.size() >= 2) {
            current->data.textures[0] = baseName(w.back());
        } else if ((w[0] == "map_bump" || w[0] == "bump" || w[0] == "map_Bump" || w[0] == "norm") && w.size() >= 2) {
            current->data.textures[1] = baseName(w.back());
        } else if ((w[0] == "map_Ks" || w[0] == "map_Ka") && w.size() >= 2) {
            current->data.textures[2] = baseName(w.back());
        }
    }
    return out;
}

}  // namespace

Result convert(const std::string& objText,
               const std::function<std::optional<std::string>(const std::string&)>& readFile) {
    Result r;
    KmdFrameData frame;
    std::vector<std::array<float, 3>> texVerts;
    std::vector<std::array<int32_t, 3>> texFaces;
    bool anyTexture = false;
    std::map<std::string, Material> materials;
    std::string firstMaterial;
    int32_t blankTexVertex = -1;
    std::istringstream in(objText);
    int lineNo = 0;
    // Returns a copy of the result as it stands: warnings gathered so far are kept, and the frame
    // list is still empty.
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
            for (int i = 0; i < 3; ++i)
                if (!toFloat(w[size_t(i) + 1], &p[size_t(i)])) return fail("malformed number \"" + w[size_t(i) + 1] + "\"");
            // Words after the third coordinate are not looked at.
            frame.vertices.push_back(p);
        } else if (w[0] == "vt") {
            std::array<float, 3> t{};
            if (w.size() < 2) return fail("a texture vertex needs a coordinate");
            for (size_t i = 1; i < w.size() && i <= 3; ++i)
                if (!toFloat(w[i], &t[i - 1])) return fail("malformed number \"" + w[i] + "\"");
            // Missing coordinates stay zero, so `vt 0.5` is stored as (0.5, 0, 0).
            texVerts.push_back(t);
        } else if (w[0] == "f") {
            if (w.size() < 4) return fail("a face needs three corners");
            std::vector<std::array<int32_t, 2>> corners;  // position, texture vertex (-1 none)
            for (size_t i = 1; i < w.size(); ++i) {
                const std::string& c = w[i];
                const size_t slash = c.find('/');
                std::array<int32_t, 2> corner{-1, -1};
                // Without a slash, substr takes the whole word. "7", "7/2", "7//3" and "7/2/3" all
                // give position 7, the second and fourth also give texture vertex 2, and the third
                // field is never read.
                if (!resolveIndex(c.substr(0, slash), frame.vertices.size(), &corner[0]))
                    return fail("vertex index \"" + c + "\" outside the vertices read so far");
                if (slash != std::string::npos) {
                    const size_t slash2 = c.find('/', slash + 1);
                    const std::string t = c.substr(slash + 1, slash2 == std::string::npos ? std::string::npos
                                                                                          : slash2 - slash - 1);
                    if (!t.empty()) {
                        if (!resolveIndex(t, texVerts.size(), &corner[1]))
                            return fail("texture index \"" + c + "\" outside the texture vertices read so far");
                        anyTexture = true;
                    }
                }
                corners.push_back(corner);
            }
            // Corners a, b, c, d become (a, b, c) and (a, c, d), so n corners give n - 2
            // triangles. Each pass adds one entry to both lists, which is what ties texFaces[k] to
            // faces[k].
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                frame.faces.push_back({corners[0][0], corners[i][0], corners[i + 1][0]});
                texFaces.push_back({corners[0][1], corners[i][1], corners[i + 1][1]});
            }
        } else if (w[0] == "mtllib") {
            for (size_t i = 1; i < w.size(); ++i) {
                std::optional<std::string> text = readFile(w[i]);
                if (!text) {
                    r.warnings.push_back("material library \"" + w[i] + "\" not found");
                    continue;
                }
                // emplace leaves an existing name alone, so when two libraries define the same
                // material, the one read first counts.
                for (auto& [name, m] : readMtl(*text)) materials.emplace(name, m);
            }
        } else if (w[0] == "usemtl") {
            const std::string name = restAfterKeyword(line);
            if (firstMaterial.empty())
                firstMaterial = name;
            else if (name != firstMaterial)
                r.warnings.push_back("material \"" + name + "\" ignored: a KMD model has one material");
        }
    }
    // Without a single texture index both texture lists of the model stay empty, and obj2kmd
    // relies on that to tell whether to print "textured".
    if (anyTexture) {
        // Corners without a texture index share one texture vertex at (0, 0).
        for (auto& f : texFaces)
            for (int32_t& t : f)
                if (t < 0) {
                    // The shared vertex is added once, on first need, behind the file's own, so
                    // the indices already resolved don't shift.
                    if (blankTexVertex < 0) {
                        blankTexVertex = int32_t(texVerts.size());
                        texVerts.push_back({0, 0, 0});
                    }
                    t = blankTexVertex;
                }
        r.model.texVerts = std::move(texVerts);
        r.model.texFaces = std::move(texFaces);
    }
    // The lookup waits for the end of the file, so a mtllib line may also follow the usemtl that
    // needs it.
    if (!firstMaterial.empty()) {
        auto it = materials.find(firstMaterial);
        if (it != materials.end())
            r.model.material = it->second.data;
        else
            r.warnings.push_back("material \"" + firstMaterial + "\" not defined");
    }
    r.model.frames.push_back(std::move(frame));
    return r;
}

}  // namespace vx::obj

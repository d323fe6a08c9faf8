// Extruded 3D glyphs from a system font, in place of wglUseFontOutlinesA:
// fontconfig finds the face (or the system's substitute), FreeType gives the
// glyph outlines in font units, and GLU's tessellator fills the faces.
#include <epoxy/gl.h>
// epoxy has defined the GL types; GLU's header must not pull in <GL/gl.h> again.
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

namespace {

// Curves are flattened until no chord strays further than this from the
// curve, as a fraction of the em: finer than a pixel at any sensible size.
constexpr double kFlatness = 0.002;
constexpr int kMaxCurveSegments = 64;

struct Point {
    double x = 0, y = 0;
};
using Contour = std::vector<Point>;

// The font file and face index fontconfig picks for a face name. A face name
// is a family name, not a fontconfig pattern, so it goes in as the family
// verbatim (a name with ':' or '-' must not be parsed as pattern syntax).
bool matchFace(const std::string& faceNameUtf8, std::string* file, int* index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!faceNameUtf8.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceNameUtf8.c_str()));
    // Windows' default attributes: regular weight, upright; and only outline
    // fonts have glyphs to extrude.
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The code point of one UTF-8 sequence; -1 when there is none.
long firstCodePoint(const std::string& utf8) {
    if (utf8.empty()) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    if (s[0] < 0x80) return s[0];
    int length = (s[0] & 0xE0) == 0xC0 ? 2 : (s[0] & 0xF0) == 0xE0 ? 3 : (s[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || n < size_t(length)) return -1;
    long cp = s[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

// The glyph of one character code of the engine's code page; 0 when the
// font has none. Symbol fonts (no Unicode map) keep their glyphs at
// 0xF000 + code, where Windows looks for them.
FT_UInt glyphFor(FT_Face face, bool symbolMap, unsigned code) {
    if (symbolMap) return FT_Get_Char_Index(face, 0xF000 + code);
    const long cp = firstCodePoint(codePageToUtf8(std::string(1, static_cast<char>(code))));
    return cp < 0 ? 0 : FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
}

// Collects a glyph's outline as closed polygons in font units.
struct OutlineWalker {
    std::vector<Contour> contours;
    double tolerance = 1;  // font units
    Point pen;

    void lineTo(double x, double y) {
        contours.back().push_back({x, y});
        pen = {x, y};
    }
    static int segmentsFor(double deviation, double tolerance) {
        // A parabola's chords of n segments stray at most |d| / (4 n^2) when
        // d is its second difference; cubic arcs are bounded the same way.
        const double n = std::ceil(std::sqrt(deviation / (4 * tolerance)));
        return std::clamp(static_cast<int>(n), 1, kMaxCurveSegments);
    }

    static int moveTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        w->contours.emplace_back();
        w->lineTo(to->x, to->y);
        return 0;
    }
    static int line(const FT_Vector* to, void* user) {
        static_cast<OutlineWalker*>(user)->lineTo(to->x, to->y);
        return 0;
    }
    static int conic(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        const Point p0 = w->pen, p1{double(control->x), double(control->y)}, p2{double(to->x), double(to->y)};
        const int n = segmentsFor(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y), w->tolerance);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            w->lineTo(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y);
        }
        return 0;
    }
    static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        const Point p0 = w->pen, p1{double(c1->x), double(c1->y)}, p2{double(c2->x), double(c2->y)},
                    p3{double(to->x), double(to->y)};
        const double d = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                  std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
        const int n = segmentsFor(3 * d, w->tolerance);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            w->lineTo(a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y);
        }
        return 0;
    }

    // Drops repeated points and the closing point that repeats the first:
    // a zero-length edge has no wall and confuses the tessellator.
    void tidy() {
        for (Contour& c : contours) {
            Contour out;
            for (const Point& p : c)
                if (out.empty() || p.x != out.back().x || p.y != out.back().y) out.push_back(p);
            while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y) out.pop_back();
            c = std::move(out);
        }
        contours.erase(std::remove_if(contours.begin(), contours.end(), [](const Contour& c) { return c.size() < 3; }),
                       contours.end());
    }
};

// GLU's tessellator hands its triangles straight to the list being compiled;
// vertices it makes where contours cross live until the glyph is done.
struct Tessellation {
    std::deque<std::array<GLdouble, 3>> made;
};

void GLAPIENTRY tessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY tessVertex(void* vertex) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }
void GLAPIENTRY tessEnd() { glEnd(); }
void GLAPIENTRY tessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto& made = static_cast<Tessellation*>(user)->made;
    made.push_back({coords[0], coords[1], coords[2]});
    *out = made.back().data();
}
void GLAPIENTRY tessError(GLenum) {}  // a glyph the tessellator cannot fill keeps its walls

// One face of the glyph at height z, facing along +z or -z (its triangles
// wind counter-clockwise seen from that side), with the odd winding rule.
void drawFace(GLUtesselator* tess, const std::vector<Contour>& contours, double scale, double z, double facing) {
    std::vector<std::array<GLdouble, 3>> vertices;
    size_t total = 0;
    for (const Contour& c : contours) total += c.size();
    vertices.reserve(total);  // GLU keeps pointers into it until the polygon ends
    Tessellation state;
    glNormal3d(0, 0, facing);
    gluTessNormal(tess, 0, 0, facing);
    gluTessBeginPolygon(tess, &state);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : c) {
            vertices.push_back({p.x * scale, p.y * scale, z});
            gluTessVertex(tess, vertices.back().data(), vertices.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

// The walls between the faces, one quad per edge, facing out of the glyph.
// `clockwise` tells the outline's direction: TrueType outer contours run
// clockwise with the filled side on the right, PostScript ones the other way.
void drawWalls(const std::vector<Contour>& contours, double scale, double depth, bool clockwise) {
    glBegin(GL_QUADS);
    for (const Contour& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            Point a = c[i], b = c[(i + 1) % c.size()];
            if (!clockwise) std::swap(a, b);
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len == 0) continue;
            glNormal3d(-dy / len, dx / len, 0);
            glVertex3d(a.x * scale, a.y * scale, 0);
            glVertex3d(b.x * scale, b.y * scale, 0);
            glVertex3d(b.x * scale, b.y * scale, -depth);
            glVertex3d(a.x * scale, a.y * scale, -depth);
        }
    }
    glEnd();
}

// The body of one glyph's list: its solid, then the move to the next origin.
// Nothing at all for a code the font has no glyph for.
void compileGlyph(FT_Face face, FT_UInt glyph, GLUtesselator* tess, float extrusion) {
    if (glyph == 0) return;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
    const double scale = 1.0 / face->units_per_EM;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        OutlineWalker walker;
        walker.tolerance = kFlatness * face->units_per_EM;
        FT_Outline_Funcs funcs{};
        funcs.move_to = &OutlineWalker::moveTo;
        funcs.line_to = &OutlineWalker::line;
        funcs.conic_to = &OutlineWalker::conic;
        funcs.cubic_to = &OutlineWalker::cubic;
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walker) == 0) {
            walker.tidy();
            if (!walker.contours.empty()) {
                const bool clockwise = FT_Outline_Get_Orientation(&slot->outline) != FT_ORIENTATION_POSTSCRIPT;
                drawFace(tess, walker.contours, scale, 0, 1);
                drawFace(tess, walker.contours, scale, -extrusion, -1);
                drawWalls(walker.contours, scale, extrusion, clockwise);
            }
        }
    }
    glTranslated(slot->advance.x * scale, 0, 0);
}

}  // namespace

bool compileOutlineFont(Window*, const std::string& faceName, uint32_t listBase, float extrusion) {
    std::string file;
    int index = 0;
    if (!matchFace(codePageToUtf8(faceName), &file, &index)) return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    // FreeType picks a Unicode map by itself when the font has one.
    const bool symbolMap = !face->charmap && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;

    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&tessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&tessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&tessError));

    for (unsigned code = 0; code < 256; ++code) {
        glNewList(listBase + code, GL_COMPILE);
        compileGlyph(face, glyphFor(face, symbolMap, code), tess, extrusion);
        glEndList();
    }

    gluDeleteTess(tess);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

}  // namespace vx::platform

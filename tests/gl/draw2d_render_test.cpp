// The 2D layer drawn on the real context: one table of drawing operations
// and the pixels each must leave, read by one driver.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/drawing_fixture.h"
#include "vornix.h"

namespace {

using vx::test::Rgba;
using namespace vx::test;  // colours

// The textures every case may draw with.
struct Textures {
    // The names stay 0 until the fixture's SetUp creates the textures, which is why the cases
    // receive them as an argument.
    GLuint quadrants = 0;  // 2 x 2: red green / blue yellow
    GLuint sheet = 0;      // 4 x 2: red green blue yellow / cyan magenta white grey
    GLuint white = 0;      // 2 x 2 white
};

// One pixel to read back after drawing. The default tolerance of 2 absorbs rounding; cases with
// interpolated colours give a wider one, 3 or 6, because their probes sit a little away from the
// exact corner or edge.
struct Probe {
    int x, y;  // screen pixels, origin top-left
    Rgba expected;
    int tolerance = 2;
};

// A case is data plus a callback. The table is built before a test's SetUp has run, so the
// callback must not touch OpenGL until the driver calls it, and it takes texture names from its
// argument instead of capturing them.
struct RenderCase {
    std::string name;
    std::function<void(const Textures&)> draw;  // runs between Begin2D and End2D
    std::vector<Probe> probes;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

// Colours passed to the drawing calls hold red in the lowest byte and blue in the third, so
// 0x0000FF is red and 0xFF0000 is blue.
constexpr uint32_t kWhiteColor = 0xFFFFFF;
constexpr uint32_t kRedColor = 0x0000FF;
constexpr uint32_t kGreyColor = 0x646464;  // 100, 100, 100

// The quadrants texture on (64, 64, 64, 64): probes 8 pixels in from each corner.
std::vector<Probe> quadrantProbes(Rgba topLeft, Rgba topRight, Rgba bottomLeft, Rgba bottomRight) {
    // The quad covers pixels 64 to 127 and its texels meet at 96, so 72 and 119 each fall well
    // inside one texel. The last two probes lie just outside the top-left and bottom-right corners
    // and catch a quad that is too large or misplaced.
    return {{72, 72, topLeft}, {119, 72, topRight}, {72, 119, bottomLeft}, {119, 119, bottomRight},
            {60, 60, kBlack}, {132, 132, kBlack}};
}

// Probes for a quad of one colour. With x 64 and size 64 the inside is read at 66, 96 and 125 and
// the outside at 61 and 130, so an edge may be off by a pixel or two without failing. Outside,
// only left and right are looked at. With black as the inside colour the same probes check that
// nothing was drawn.
std::vector<Probe> wholeQuad(int x, int y, int size, Rgba inside) {
    return {{x + 2, y + 2, inside}, {x + size / 2, y + size / 2, inside}, {x + size - 3, y + size - 3, inside},
            {x - 3, y + size / 2, kBlack}, {x + size + 2, y + size / 2, kBlack}};
}

// Alpha 128 of red over grey 100: alpha blending mixes, additive adds.
constexpr uint8_t kHalf = 128;
// Adding 127 before dividing by 255 rounds to the nearest value. Red 255 over 100 gives (32640 +
// 12700 + 127) / 255 = 178, and 0 over 100 gives 50.
constexpr int mix(int src, int dst) { return (src * kHalf + dst * (255 - kHalf) + 127) / 255; }
// The source is scaled by its alpha and the destination is kept whole: 255 over 100 gives 128 +
// 100 = 228. There is no clamp to 255, so arguments must be chosen to keep the sum within a byte.
constexpr int add(int src, int dst) { return (src * kHalf + 127) / 255 + dst; }

// The function-local static builds the table once, on the first call. Each name becomes part of a
// test name, so it must be unique and hold only letters, digits and underscores.
const std::vector<RenderCase>& renderCases() {
    static const std::vector<RenderCase> cases = {
        {"QuadCorners", [](const Textures& t) { DrawTexture2D_Simple(t.quadrants, 64, 64, 64, 64, 0, 0); },
         quadrantProbes(kRed, kGreen, kBlue, kYellow)},
        {"FlipX", [](const Textures& t) { DrawTexture2D_Simple(t.quadrants, 64, 64, 64, 64, 1, 0); },
         quadrantProbes(kGreen, kRed, kYellow, kBlue)},
        {"FlipY", [](const Textures& t) { DrawTexture2D_Simple(t.quadrants, 64, 64, 64, 64, 0, 1); },
         quadrantProbes(kBlue, kYellow, kRed, kGreen)},
        {"FlipBoth", [](const Textures& t) { DrawTexture2D_Simple(t.quadrants, 64, 64, 64, 64, 1, 1); },
         quadrantProbes(kYellow, kBlue, kGreen, kRed)},
        // Every textured form flips: the whole texture, or the frame of a sheet in place.
        // Frame 1 of the sheet as 2 x 1 frames is red green / cyan magenta, frame 2
        // blue yellow / white grey.
        {"DrawTextureFlipX",
         [](const Textures& t) { DrawTexture2D(t.quadrants, 64, 64, 64, 64, 0, 255, kWhiteColor, 0, 1, 0); },
         quadrantProbes(kGreen, kRed, kYellow, kBlue)},
        {"DrawTextureFlipY",
         [](const Textures& t) { DrawTexture2D(t.quadrants, 64, 64, 64, 64, 0, 255, kWhiteColor, 0, 0, 1); },
         quadrantProbes(kBlue, kYellow, kRed, kGreen)},
        {"VertexColourTextureFlipX",
         [](const Textures& t) {
             // White at full alpha on all four corners leaves the texels unchanged, so only the
             // flip, the last two arguments, can move a colour. The order is x flip, then y flip.
             DrawTexture2D_VertexColor(t.quadrants, 64, 64, 64, 64, 0, kWhiteColor, kWhiteColor, kWhiteColor,
                                       kWhiteColor, 255, 255, 255, 255, 1, 0);
         },
         quadrantProbes(kGreen, kRed, kYellow, kBlue)},
        {"VertexColourTextureFlipY",
         [](const Textures& t) {
             // Same neutral corner colours as in the x case, with only the y flip set, so the two
             // rows change places.
             DrawTexture2D_VertexColor(t.quadrants, 64, 64, 64, 64, 0, kWhiteColor, kWhiteColor, kWhiteColor,
                                       kWhiteColor, 255, 255, 255, 255, 0, 1);
         },
         quadrantProbes(kBlue, kYellow, kRed, kGreen)},
        {"SpriteSimpleFlipX",
         [](const Textures& t) { DrawSprite2D_Simple(t.sheet, 64, 64, 64, 64, 2, 1, 1, 1, 0); },
         quadrantProbes(kGreen, kRed, kMagenta, kCyan)},
        {"SpriteSimpleFlipY",
         [](const Textures& t) { DrawSprite2D_Simple(t.sheet, 64, 64, 64, 64, 2, 1, 2, 0, 1); },
         quadrantProbes(kWhite, kGrey, kBlue, kYellow)},
        {"SpriteFlipX",
         [](const Textures& t) { DrawSprite2D(t.sheet, 64, 64, 64, 64, 2, 1, 2, 0, 255, kWhiteColor, 0, 1, 0); },
         quadrantProbes(kYellow, kBlue, kGrey, kWhite)},
        {"SpriteFlipY",
         [](const Textures& t) { DrawSprite2D(t.sheet, 64, 64, 64, 64, 2, 1, 1, 0, 255, kWhiteColor, 0, 0, 1); },
         quadrantProbes(kCyan, kMagenta, kRed, kGreen)},
        {"VertexColourSpriteFlipX",
         [](const Textures& t) {
             // Frame 1 holds red green over cyan magenta, and the flip must exchange the columns
             // within it. Mirroring the whole sheet instead would bring in frame 2 and show yellow
             // blue over grey white.
             DrawSprite2D_VertexColor(t.sheet, 64, 64, 64, 64, 2, 1, 1, 0, kWhiteColor, kWhiteColor, kWhiteColor,
                                      kWhiteColor, 255, 255, 255, 255, 1, 0);
         },
         quadrantProbes(kGreen, kRed, kMagenta, kCyan)},
        {"VertexColourSpriteFlipY",
         [](const Textures& t) {
             // Frame 2 holds blue yellow over white grey. Turned upside down within its own cell
             // it shows white grey on top.
             DrawSprite2D_VertexColor(t.sheet, 64, 64, 64, 64, 2, 1, 2, 0, kWhiteColor, kWhiteColor, kWhiteColor,
                                      kWhiteColor, 255, 255, 255, 255, 0, 1);
         },
         quadrantProbes(kWhite, kGrey, kBlue, kYellow)},
        {"RenderTextureFlipX",
         [](const Textures& t) {
             // Here the frame comes before the column and row counts, the reverse of the sprite
             // calls: 2, 2, 1 means frame 2 of 2 x 1. The two values of 1 after them are the x and
             // y scales.
             RenderTexture2D(t.sheet, 64, 64, 64, 64, kWhiteColor, 255, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             1, 0);
         },
         quadrantProbes(kYellow, kBlue, kGrey, kWhite)},
        {"RenderTextureFlipY",
         [](const Textures& t) {
             // Frame 1 of 2 x 1 this time, so the upside-down picture has cyan magenta above red
             // green.
             RenderTexture2D(t.sheet, 64, 64, 64, 64, kWhiteColor, 255, 0, 1, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 1);
         },
         quadrantProbes(kCyan, kMagenta, kRed, kGreen)},
        // Positive angles turn clockwise on screen: the top-left texel goes to the top right.
        {"Rotate90Clockwise",
         [](const Textures& t) { DrawTexture2D(t.quadrants, 64, 64, 64, 64, 90, 255, kWhiteColor, 0, 0, 0); },
         quadrantProbes(kBlue, kRed, kYellow, kGreen)},
        {"RotateMinus90",
         [](const Textures& t) { DrawTexture2D(t.quadrants, 64, 64, 64, 64, -90, 255, kWhiteColor, 0, 0, 0); },
         quadrantProbes(kGreen, kYellow, kRed, kBlue)},
        {"ColourModulates",
         [](const Textures& t) { DrawTexture2D(t.white, 64, 64, 64, 64, 0, 255, 0x00FFFF, 0, 0, 0); },
         wholeQuad(64, 64, 64, kYellow)},
        // Frame 6 of 4 x 2: column 1, row 1.
        {"SpriteCell", [](const Textures& t) { DrawSprite2D_Simple(t.sheet, 64, 64, 64, 64, 4, 2, 6, 0, 0); },
         wholeQuad(64, 64, 64, kMagenta)},
        {"SpriteCellFirstAndLast",
         [](const Textures& t) {
             // Frames count from 1: frame 1 is the top-left cell and frame 8 the bottom-right one
             // of 4 x 2. Testing both ends catches a count that starts at 0 or runs past the
             // sheet.
             DrawSprite2D(t.sheet, 0, 0, 32, 32, 4, 2, 1, 0, 255, kWhiteColor, 0, 0, 0);
             DrawSprite2D(t.sheet, 200, 200, 32, 32, 4, 2, 8, 0, 255, kWhiteColor, 0, 0, 0);
         },
         {{16, 16, kRed}, {216, 216, kGrey}}},
        {"SpriteZeroCountsWholeTexture",
         [](const Textures& t) { DrawSprite2D_Simple(t.quadrants, 64, 64, 64, 64, 0, 0, 1, 0, 0); },
         quadrantProbes(kRed, kGreen, kBlue, kYellow)},
        {"SpriteFrameZeroDrawsNothing",
         [](const Textures& t) { DrawSprite2D_Simple(t.sheet, 64, 64, 64, 64, 4, 2, 0, 0, 0); },
         wholeQuad(64, 64, 64, kBlack)},
        {"RenderTextureScalesAboutCentre",
         [](const Textures& t) {
             // The centre (96, 96) stays where it is while the width is halved and the height
             // grows by half. Scaling from the top-left corner would cover x 64 to 95 instead, and
             // the probes at 109 and 77 would both fail.
             RenderTexture2D(t.white, 64, 64, 64, 64, kWhiteColor, 255, 0, 1, 1, 1, 0.5f, 1.5f, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0);
         },
         // 32 wide from x 80, 96 high from y 48.
         {{82, 50, kWhite}, {109, 141, kWhite}, {77, 96, kBlack}, {114, 96, kBlack}, {96, 45, kBlack},
          {96, 146, kBlack}}},
        {"AlphaBlend",
         [](const Textures& t) {
             // The opaque grey background is what tells the two blend modes apart. Over black,
             // mixing and adding would both give 128 for red.
             DrawRectangle2D(0, 0, 256, 256, kGreyColor, 255, 1);
             // Half-transparent red without the additive flag: 178 in red and 50 in green and
             // blue.
             DrawTexture2D(t.white, 64, 64, 64, 64, 0, kHalf, kRedColor, 0, 0, 0);
         },
         {{96, 96, Rgba{uint8_t(mix(255, 100)), uint8_t(mix(0, 100)), uint8_t(mix(0, 100)), 255}},
          {20, 20, Rgba{100, 100, 100, 255}}}},
        {"AdditiveBlend",
         [](const Textures& t) {
             // The same grey is laid down first, because the sums expected below start from 100 in
             // each channel.
             DrawRectangle2D(0, 0, 256, 256, kGreyColor, 255, 1);
             // With the additive flag set, red rises to 228 while green and blue stay at 100,
             // since the source adds nothing to them.
             DrawTexture2D(t.white, 64, 64, 64, 64, 0, kHalf, kRedColor, 1, 0, 0);
         },
         {{96, 96, Rgba{uint8_t(add(255, 100)), uint8_t(add(0, 100)), uint8_t(add(0, 100)), 255}}}},
        // After an additive quad the alpha blend is back for the next one.
        {"AdditiveDoesNotLeak",
         [](const Textures& t) {
             DrawRectangle2D(0, 0, 256, 256, kGreyColor, 255, 1);
             // The additive quad covers only pixels 0 to 15 and stays clear of the probe. Its one
             // purpose is to change the blend function before the next call.
             DrawTexture2D(t.white, 0, 0, 16, 16, 0, kHalf, kRedColor, 1, 0, 0);
             // If adding were still in force, the probe would read 228, 100, 100 instead of 178,
             // 50, 50.
             DrawTexture2D(t.white, 64, 64, 64, 64, 0, kHalf, kRedColor, 0, 0, 0);
         },
         {{96, 96, Rgba{uint8_t(mix(255, 100)), uint8_t(mix(0, 100)), uint8_t(mix(0, 100)), 255}}}},
        {"VertexColoursPerCorner",
         [](const Textures& t) {
             // The corner colours run clockwise on screen from the top left: red, green, blue,
             // white. A probe's centre lies 1.5 pixels from each edge of a 256-pixel quad, which
             // shifts a channel by about 1.5 per axis, hence the tolerance of 6.
             DrawTexture2D_VertexColor(t.white, 0, 0, 256, 256, 0, kRedColor, 0x00FF00, 0xFF0000, kWhiteColor, 255,
                                       255, 255, 255, 0, 0);
         },
         {{1, 1, kRed, 6}, {254, 1, kGreen, 6}, {254, 254, kBlue, 6}, {1, 254, kWhite, 6}}},
        {"VertexAlphaPerCorner",
         [](const Textures& t) {
             // Counts of 1 x 1 with frame 1 select the whole texture. The alphas follow the same
             // clockwise order, so the two top corners are opaque, the two bottom ones
             // transparent, and white fades to the black background downwards.
             DrawSprite2D_VertexColor(t.white, 0, 0, 256, 256, 1, 1, 1, 0, kWhiteColor, kWhiteColor, kWhiteColor,
                                      kWhiteColor, 255, 255, 0, 0, 0, 0);
         },
         {{128, 1, kWhite, 6}, {128, 254, kBlack, 6}}},
        // The visible-area test: x + w must be beyond 0.
        {"VisibleAreaEdges",
         [](const Textures& t) {
             // Here x + w is -64 + 64 = 0, so the quad counts as outside.
             DrawTexture2D_Simple(t.white, -64, 10, 64, 64, 0, 0);
             // One pixel further right, x + w is 1 and a single column shows: column 0 is white
             // and column 1 is still black.
             DrawTexture2D_Simple(t.white, -63, 100, 64, 64, 0, 0);
             // This quad starts just past the last column, 255, so the white probe at (255, 200)
             // has to come from the next call.
             DrawTexture2D_Simple(t.white, 256, 180, 64, 64, 0, 0);
             DrawTexture2D_Simple(t.white, 255, 180, 64, 64, 0, 0);
         },
         {{0, 40, kBlack}, {0, 130, kWhite}, {1, 130, kBlack}, {255, 200, kWhite}}},
        // Texel (1, 1) of the sheet, one texel scaled by 32 about its centre.
        {"SplitSourceRectangle",
         [](const Textures& t) { DrawTexture2D_Split(t.sheet, 64, 64, 4, 2, 0, 255, kWhiteColor, 1, 1, 2, 2, 32.0f, 0, 0); },
         {{64, 64, kMagenta}, {50, 50, kMagenta}, {79, 79, kMagenta}, {46, 64, kBlack}, {83, 64, kBlack}}},
        {"SplitFlipX",
         [](const Textures& t) { DrawTexture2D_Split(t.sheet, 64, 64, 4, 2, 0, 255, kWhiteColor, 0, 0, 2, 1, 16.0f, 1, 0); },
         // Two texels (red, green) 16 wide each, exchanged.
         {{50, 64, kGreen}, {78, 64, kRed}}},
        // Tile 7 of 4 per row: column 2, row 1.
        {"Tile",
         [](const Textures& t) {
             // Tiles count from 1, so tile 7 has index 6: column 6 % 4 = 2 and row 6 / 4 = 1, the
             // white texel. One texel scaled by 20 about (100, 100) covers pixels 90 to 109, so
             // the probe at 109 hits the last one and 85 lies outside.
             DrawSprite2D_Tile(t.sheet, 100, 100, 4, 2, 1, 1, 4, 0, 7, 0, 255, kWhiteColor, 20.0f, 0, 0);
         },
         {{100, 100, kWhite}, {92, 92, kWhite}, {109, 109, kWhite}, {85, 100, kBlack}}},
        // Tile 1 of 2 x 1 texels (red, green), 16 times: 32 x 16 about (64, 64), exchanged.
        {"TileFlipX",
         [](const Textures& t) {
             // A row of four texels holds two tiles that are two texels wide, hence 2 tiles per
             // row. The quad spans x 48 to 79 and the probes sit near its two ends.
             DrawSprite2D_Tile(t.sheet, 64, 64, 4, 2, 2, 1, 2, 0, 1, 0, 255, kWhiteColor, 16.0f, 1, 0);
         },
         {{50, 64, kGreen}, {78, 64, kRed}}},
        // Tile 2 of 1 x 2 texels (green over magenta), 16 times: 16 x 32, upside down.
        {"TileFlipY",
         [](const Textures& t) {
             // The tile is taken from column 1 and spans y 48 to 79. Flipped, its lower texel,
             // magenta, must appear at the top.
             DrawSprite2D_Tile(t.sheet, 64, 64, 4, 2, 1, 2, 4, 0, 2, 0, 255, kWhiteColor, 16.0f, 0, 1);
         },
         {{64, 50, kMagenta}, {64, 78, kGreen}}},
        {"TileWithoutTilesPerRowDrawsNothing",
         [](const Textures& t) {
             // Only the tiles-per-row count differs from the Tile case, which paints this pixel
             // white. Black therefore shows that the count of 0 alone stopped the drawing.
             DrawSprite2D_Tile(t.sheet, 100, 100, 4, 2, 1, 1, 0, 0, 7, 0, 255, kWhiteColor, 20.0f, 0, 0);
         },
         {{100, 100, kBlack}}},
        {"FilledRectangle", [](const Textures&) { DrawRectangle2D(10, 20, 30, 40, 0x00FF00, 255, 1); },
         {{10, 20, kGreen}, {39, 59, kGreen}, {9, 30, kBlack}, {40, 30, kBlack}, {20, 19, kBlack}, {20, 60, kBlack}}},
        // Only the sum of the four alphas decides blending: here it is 1020
        // although one corner is 0, so that corner is drawn opaque.
        {"RectangleVertexColourBlendBySum",
         [](const Textures&) {
             // The 510 makes up for the 0, so the sum equals that of four opaque corners, 4 x 255.
             // The fourth alpha belongs to the bottom-left corner, which is the one probed at (1,
             // 254).
             DrawRectangle2D_Fill_VertexColor(0, 0, 256, 256, kWhiteColor, kWhiteColor, kWhiteColor, kWhiteColor, 255,
                                              255, 510, 0);
         },
         {{1, 254, kWhite, 3}, {1, 1, kWhite, 3}}},
        {"RectangleVertexColourBlended",
         [](const Textures&) {
             // With 255 as the third alpha the sum is 765, so blending is on and the bottom-left
             // corner fades to the black background.
             DrawRectangle2D_Fill_VertexColor(0, 0, 256, 256, kWhiteColor, kWhiteColor, kWhiteColor, kWhiteColor, 255,
                                              255, 255, 0);
         },
         {{1, 254, kBlack, 6}, {1, 1, kWhite, 3}}},
        {"Polygon",
         [](const Textures&) {
             // The first three points form a triangle whose long side runs along x + y = 140. The
             // probe (60, 60) lies inside it; (110, 110) lies outside and would be covered only if
             // the fourth point were used too.
             const TVxPoint2D points[] = {{20, 20}, {120, 20}, {20, 120}, {120, 120}};
             // The count argument is the index of the last point, not the number of points: 2
             // means points 0 to 2.
             DrawPolygon2D(points, 2, 0x00FFFF, 255);  // the triangle of the first three
         },
         {{30, 30, kYellow}, {60, 60, kYellow}, {110, 110, kBlack}}},
        {"PolygonVertexColour",
         [](const Textures&) {
             // Both top vertices are red and both bottom ones blue, so the colour changes only
             // from top to bottom and the probes can sit anywhere across the width.
             const TVxVertex2D points[] = {{0, 0, 0x0000FF, 255, {}}, {256, 0, 0x0000FF, 255, {}},
                                           {256, 256, 0xFF0000, 255, {}}, {0, 256, 0xFF0000, 255, {}}};
             // The last index again: 3 draws all four vertices.
             DrawPolygon2D_VertexColor(points, 3);
         },
         {{128, 1, kRed, 3}, {128, 254, kBlue, 3}}},
        {"FilledCircle", [](const Textures&) { DrawCircle2D_Fill(128, 128, 40, 0xFF0000, 255); },
         {{128, 128, kBlue}, {160, 128, kBlue}, {128, 96, kBlue}, {104, 104, kBlue}, {128, 86, kBlack},
          {158, 158, kBlack}}},
        // Squeezed to half its height: 40 across, 20 up and down.
        {"FilledEllipse", [](const Textures&) { DrawEllipse2D_Fill(128, 128, 40, 20, 0xFF0000, 255); },
         {{160, 128, kBlue}, {128, 110, kBlue}, {128, 102, kBlack}, {128, 152, kBlack}}},
        {"FlatEllipseDrawsNothing", [](const Textures&) { DrawEllipse2D_Fill(128, 128, 0, 20, 0xFF0000, 255); },
         {{128, 128, kBlack}, {128, 120, kBlack}}},
        {"WideLine", [](const Textures&) { DrawLine2D(20, 100, 200, 100, 0x00FF00, 255, 6.0, 0); },
         {{100, 98, kGreen}, {100, 101, kGreen}, {100, 92, kBlack}, {100, 108, kBlack}, {10, 100, kBlack}}},
        {"ColourLine",
         [](const Textures&) { DrawColorLine2D(0, 100, 256, 100, 0x0000FF, 0xFF0000, 255, 4.0, 0); },
         {{2, 100, kRed, 6}, {253, 100, kBlue, 6}}},
    };
    return cases;
}

// Runs the table, one test per case. Each test builds its own set of textures, so a case cannot be
// affected by what another did to them.
class Draw2DRenderTest : public DrawingTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // Texels are listed row by row with the top row first, which is the order the quadrant
        // probes rely on.
        textures_.quadrants = makeTexture(2, 2, {kRed, kGreen, kBlue, kYellow});
        textures_.sheet = makeTexture(4, 2, {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite, kGrey});
        // A texture of one colour makes the result independent of texture coordinates, so it suits
        // cases about colour, blending, size and position.
        textures_.white = makeTexture(2, 2, {kWhite, kWhite, kWhite, kWhite});
    }
    Textures textures_;
};

// The single driver behind all the cases. A case sees the state Begin2D leaves and must not call
// Begin2D or End2D itself.
TEST_P(Draw2DRenderTest, LeavesExpectedPixels) {
    const RenderCase& c = GetParam();
    Begin2D();
    c.draw(textures_);
    End2D();
    // EXPECT keeps the loop going after a mismatch, so one run reports all the wrong pixels of a
    // case, which helps to tell a shifted quad from a wrong colour.
    for (const Probe& p : c.probes) EXPECT_TRUE(pixelIs(p.x, p.y, p.expected, p.tolerance));
}

// Using the case name as the suffix lets a single case be picked with a test filter; the default
// would be a bare index.
INSTANTIATE_TEST_SUITE_P(Draw2D, Draw2DRenderTest, ::testing::ValuesIn(renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

}  // namespace

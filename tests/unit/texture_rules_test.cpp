/*
 * Pins down the arithmetic that decides a texture's final size and transparency, the choice of
 * image reader, and the table that records textures by name. Most rule tests are tables of inputs
 * and expected results, with values picked at the edges: exact halves, limits and wrap-around. The
 * texture table is checked first by hand and then against a plain scan over thousands of random
 * steps. The image tests build tiny pictures whose pixel values show which source pixel was used.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "resources/image.h"
#include "resources/texture_rules.h"
#include "resources/texture_table.h"

namespace {

using vx::ImageFileKind;

TEST(TextureRulesTest, PowerOfTwoTargetsAndSizeLimit) {
    // The target is the smallest power of two that is not below n, but at least 2 and at most
    // 4096. So 2049 goes up to 4096, while 5000 comes down to it.
    const std::pair<uint16_t, uint16_t> targets[] = {{0, 2},     {1, 2},     {2, 2},     {3, 4},     {4, 4},
                                                     {5, 8},     {480, 512}, {640, 1024}, {2049, 4096},
                                                     {4096, 4096}, {5000, 4096}, {65535, 4096}};
    for (auto [n, target] : targets) EXPECT_EQ(vx::powerOfTwoTarget(n), target) << n;
    EXPECT_FALSE(vx::isAcceptableDimension(1));
    EXPECT_TRUE(vx::isAcceptableDimension(4096));
    EXPECT_FALSE(vx::isAcceptableDimension(8192));
    EXPECT_FALSE(vx::isAcceptableDimension(48));

    struct Case {
        uint16_t w, h;
        bool npot;
        int32_t limit;
        uint32_t outW, outH;
        bool scaled, clamped;
    };
    // Scaling comes first and the limit second, each with its own flag. 5000 becomes 4096 by
    // scaling alone, and under a limit of 2048 it is then clamped as well, so both flags are set.
    // With npot true the scaling is skipped, and 3000x100 only has its width cut to 2048; the
    // height stays 100, so the proportions are not kept.
    const Case cases[] = {
        {640, 480, false, 16384, 1024, 512, true, false},
        {256, 1, false, 16384, 256, 2, true, false},  // 1 is never acceptable
        {256, 256, false, 16384, 256, 256, false, false},
        {640, 480, true, 16384, 640, 480, false, false},
        {5000, 16, false, 16384, 4096, 16, true, false},
        {5000, 16, false, 2048, 2048, 16, true, true},
        {3000, 100, true, 2048, 2048, 100, false, true},
    };
    for (const Case& c : cases) {
        vx::TextureSizePlan p = vx::planTextureSize(c.w, c.h, c.npot, c.limit);
        EXPECT_EQ(p.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(p.scaledToPowerOfTwo, c.scaled) << c.w << "x" << c.h;
        EXPECT_EQ(p.clampedToLimit, c.clamped) << c.w << "x" << c.h;
    }
}

TEST(TextureRulesTest, DetailRoundsHalfToEvenAndKeepsOnePixel) {
    struct Case {
        int32_t n;
        uint8_t detail;
        int32_t out;
    };
    // Detail 1 divides by 2 and detail 2 by 4; 0 and 3 leave the size alone. 5 / 2 = 2.5 goes to 2
    // and 7 / 2 = 3.5 goes to 4, the even neighbours. 2 / 4 = 0.5 would round to 0 and is raised
    // to 1.
    const Case cases[] = {{5, 1, 2}, {7, 1, 4}, {6, 1, 3}, {10, 2, 2}, {6, 2, 2}, {14, 2, 4}, {9, 2, 2},
                          {7, 0, 7}, {7, 3, 7}, {1, 1, 1}, {1, 2, 1}, {2, 2, 1}};
    for (const Case& c : cases) EXPECT_EQ(vx::reducedDimension(c.n, c.detail), c.out) << c.n << " @" << int(c.detail);
}

TEST(TextureRulesTest, ColorKeyThresholdRoundsHalfToEvenModulo256) {
    // 10, 50: exact halves that round up to the even neighbour; 30 (76.5)
    // and 70 (178.5): exact halves that round down to it.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},     {10, 26}, {15, 38}, {50, 128}, {30, 76},
                                                 {70, 178},  {100, 255}, {101, 2}, {1, 3},  {255, 138}};
    // The threshold is tolerance * 2.55, rounded and then cut to 8 bits. 100 gives 255, but 101
    // gives 257.55, rounded to 258, which wraps to 2, so a larger tolerance can match fewer
    // colours.
    for (auto [tolerance, t] : cases) EXPECT_EQ(vx::colorKeyThreshold(tolerance), t) << int(tolerance);
}

TEST(TextureRulesTest, ReaderIsChosenByTheLastFourCharacters) {
    // The dot counts as one of the four for bmp, jpg and tga, so "tga" alone is too short. For
    // o3tc the four letters fill the space and no dot is needed, while "jpeg" matches nothing.
    const std::pair<const char*, ImageFileKind> cases[] = {
        {"wall.bmp", ImageFileKind::Bmp},      {"WALL.BMP", ImageFileKind::Bmp},
        {"textures/wall.Bmp", ImageFileKind::Bmp}, {"wall.jpeg", ImageFileKind::None},
        {"a.jpg", ImageFileKind::Jpg},         {"sky.o3tc", ImageFileKind::O3tc},
        {"skyO3TC", ImageFileKind::O3tc},      {"t.TGA", ImageFileKind::Tga},
        {"tga", ImageFileKind::None},          {"", ImageFileKind::None},
        {"x.png", ImageFileKind::None},
    };
    for (auto [name, kind] : cases) EXPECT_EQ(vx::imageFileKind(name), kind) << name;
}

TEST(TextureTableTest, FirstRecordWinsAndRemovalMovesTheLast) {
    vx::TextureTable t;
    t.add(1, 10, 11, 0, 1);
    t.add(2, 20, 21, 1, 3);
    t.add(3, 30, 31, 2, 2);
    ASSERT_NE(t.find(2), nullptr);
    EXPECT_EQ(t.find(2)->Texture, 2u);
    EXPECT_EQ(t.find(2)->Width, 20);
    EXPECT_EQ(t.find(2)->Height, 21);
    EXPECT_EQ(t.find(2)->Detail, 1);
    EXPECT_EQ(t.find(2)->Kind, 3);
    EXPECT_EQ(t.find(9), nullptr);

    EXPECT_TRUE(t.remove(2));  // the second of three
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.records()[0].Texture, 1u);
    EXPECT_EQ(t.records()[1].Texture, 3u);
    EXPECT_FALSE(t.remove(2));

    t.add(1, 99, 98, 0, 4);  // a second record of one name
    EXPECT_EQ(t.find(1)->Width, 10);
    // The records are 1 (width 10), 3, 1 (width 99). Removing takes the first match only, and the
    // last record moves into its place.
    EXPECT_TRUE(t.remove(1));
    ASSERT_NE(t.find(1), nullptr);
    EXPECT_EQ(t.find(1)->Width, 99);  // the newer one stays
    EXPECT_EQ(t.find(1)->Reserved[0] | t.find(1)->Reserved[1], 0);
}

// The table keeps an index of its records: it must answer as a plain scan
// of the records in their order would, duplicates and removals included.
TEST(TextureTableTest, AnswersAsAScanOfItsRecordsWould) {
    vx::TextureTable t;
    uint32_t seed = 12345;
    // The fixed seed makes a failure repeat at the same step. Callers shift the value right by 16
    // because the low bits of such a generator repeat after short cycles.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int step = 0; step < 4000; ++step) {
        const uint32_t name = 1 + (next() >> 16) % 40;  // few names: many duplicates
        if ((next() >> 16) % 3 == 0) {
            t.add(name, int32_t(step), 0, 0, 0);
        } else {
            const auto& r = t.records();
            // Worked out before the removal, since r refers to the table's live records.
            const bool had = std::any_of(r.begin(), r.end(), [&](const TTextureInfo& i) { return i.Texture == name; });
            ASSERT_EQ(t.remove(name), had) << step;
        }
        const uint32_t probe = 1 + (next() >> 16) % 40;
        const auto& r = t.records();
        auto first = std::find_if(r.begin(), r.end(), [&](const TTextureInfo& i) { return i.Texture == probe; });
        // Compares addresses, not contents: among duplicates, only the earliest record in storage
        // order is accepted.
        ASSERT_EQ(t.find(probe), first == r.end() ? nullptr : &*first) << step;
    }
    t.clear();
    EXPECT_EQ(t.find(1), nullptr);
}

TEST(ImageOpsTest, NearestStretchTakesTheFloorOfTheScaledPosition) {
    vx::RgbImage src(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.at(x, y)[0] = uint8_t(10 * y + x);
    vx::RgbImage half = vx::stretchNearest(src, 2, 2);
    EXPECT_EQ(half.at(0, 0)[0], 0);
    EXPECT_EQ(half.at(1, 0)[0], 2);   // 1 * 5 / 2
    EXPECT_EQ(half.at(0, 1)[0], 10);  // 1 * 3 / 2
    EXPECT_EQ(half.at(1, 1)[0], 12);
    // Enlarging repeats pixels: column 9 reads 9 * 5 / 10 = 4 and column 3 reads 3 * 5 / 10 = 1.
    vx::RgbImage wide = vx::stretchNearest(src, 10, 1);
    EXPECT_EQ(wide.at(9, 0)[0], 4);
    EXPECT_EQ(wide.at(3, 0)[0], 1);
}

TEST(ImageOpsTest, ColorKeyComparesEachChannelWithinTheThreshold) {
    vx::RgbImage img(5, 1);
    // Against the key 255, 0, 255 the second colour is off by exactly 38 in every channel, and the
    // next two by 39 in just one. The threshold is thus inclusive, and a single channel beyond it
    // keeps the pixel opaque.
    const uint8_t colours[5][3] = {{255, 0, 255}, {217, 38, 217}, {216, 0, 255}, {255, 39, 255}, {0, 0, 0}};
    for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 3; ++c) img.at(x, 0)[c] = colours[x][c];
    const std::vector<uint8_t> exact = vx::withColorKey(img, 0x00FF00FF, 0);
    const std::vector<uint8_t> loose = vx::withColorKey(img, 0x00FF00FF, 38);
    const uint8_t exactAlpha[5] = {0, 255, 255, 255, 255}, looseAlpha[5] = {0, 0, 255, 255, 255};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(exact[x * 4 + 3], exactAlpha[x]) << x;
        EXPECT_EQ(loose[x * 4 + 3], looseAlpha[x]) << x;
        // Keying changes alpha only; the colour of a transparent pixel is kept.
        EXPECT_EQ(loose[x * 4 + 0], colours[x][0]);
        EXPECT_EQ(loose[x * 4 + 2], colours[x][2]);
    }
    // Key colours are 0x00BBGGRR: blue in bits 16-23.
    const std::vector<uint8_t> black = vx::withColorKey(img, 0x00000000, 0);
    EXPECT_EQ(black[4 * 4 + 3], 0);
    // This key is pure blue. Pixel 0 agrees with it in blue and green but not in red, so it stays
    // opaque.
    EXPECT_EQ(vx::withColorKey(img, 0x00FF0000, 0)[3], 255);
}

}  // namespace

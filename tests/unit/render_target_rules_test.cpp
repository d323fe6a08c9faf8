// The arithmetic of render to texture: depth formats for a bit count, the
// runs of pixels a colour-keyed copy writes and the part of a copy that
// lands inside its target.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "core/gl.h"
#include "scene/render_target.h"

namespace {

TEST(RenderTargetRules, DepthFormatForBits) {
    EXPECT_EQ(vx::depthFormatForBits(16), std::optional<uint32_t>(GL_DEPTH_COMPONENT16));
    EXPECT_EQ(vx::depthFormatForBits(24), std::optional<uint32_t>(GL_DEPTH_COMPONENT24));
    EXPECT_EQ(vx::depthFormatForBits(32), std::optional<uint32_t>(GL_DEPTH_COMPONENT32));
    for (int bits : {0, 8, 20, 31, 255}) EXPECT_FALSE(vx::depthFormatForBits(bits)) << bits;
}

struct RunCase {
    const char* name;
    std::vector<uint8_t> row;  // RGB
    uint32_t key;
    std::vector<std::pair<int, int>> runs;  // first, count
};

TEST(RenderTargetRules, UnkeyedRunsSkipExactlyTheKeyColour) {
    const std::vector<RunCase> cases = {
        {"all kept", {1, 2, 3, 4, 5, 6}, 0, {{0, 2}}},
        {"all keyed", {0, 0, 0, 0, 0, 0}, 0, {}},
        {"middle keyed", {9, 9, 9, 0, 0, 0, 9, 9, 9}, 0, {{0, 1}, {2, 1}}},
        // Only red, green and blue all equal count: (0, 0, 1) is not black.
        {"near miss", {0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, {{0, 1}, {2, 1}}},
        // The key's low byte is red.
        {"red key", {255, 0, 0, 0, 0, 255, 255, 0, 0}, 0x0000FF, {{1, 1}}},
        {"blue key", {255, 0, 0, 0, 0, 255, 255, 0, 0}, 0xFF0000, {{0, 1}, {2, 1}}},
        // A key whose three bytes differ (red 0x40, green 0x30, blue 0x20):
        // one byte off, or the bytes in another order, is not the key.
        {"key bytes differ",
         {0x40, 0x30, 0x20, 0x41, 0x30, 0x20, 0x40, 0x31, 0x20, 0x40, 0x30, 0x21, 0x20, 0x30, 0x40, 0x30, 0x40, 0x20,
          0x40, 0x20, 0x30, 0x40, 0x30, 0x20},
         0x203040,
         {{1, 6}}},
        {"empty", {}, 0, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = vx::unkeyedRuns(c.row.data(), int32_t(c.row.size() / 3), uint8_t(c.key),
                                          uint8_t(c.key >> 8), uint8_t(c.key >> 16));
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first);
            EXPECT_EQ(runs[i].count, c.runs[i].second);
        }
    }
}

TEST(RenderTargetRules, ClipToTargetKeepsTheOverlap) {
    struct Case {
        const char* name;
        int32_t width, height, x, y;  // a block placed on an 8 x 6 target
        std::optional<vx::CopyRect> part;
    };
    const Case cases[] = {
        {"inside", 4, 3, 2, 1, vx::CopyRect{0, 0, 2, 1, 4, 3}},
        {"whole target", 8, 6, 0, 0, vx::CopyRect{0, 0, 0, 0, 8, 6}},
        {"over the right and top edges", 4, 4, 6, 4, vx::CopyRect{0, 0, 6, 4, 2, 2}},
        {"over the left and bottom edges", 4, 4, -3, -1, vx::CopyRect{3, 1, 0, 0, 1, 3}},
        {"larger than the target", 12, 10, -2, -2, vx::CopyRect{2, 2, 0, 0, 8, 6}},
        {"just right of it", 4, 4, 8, 0, std::nullopt},
        {"just below it", 4, 4, 0, -4, std::nullopt},
        {"empty block", 0, 4, 0, 0, std::nullopt},
        // Placements whose far edge has no 32-bit integer.
        {"far right", 4, 4, INT32_MAX - 1, 0, std::nullopt},
        {"far left", 4, 4, INT32_MIN, INT32_MIN, std::nullopt},
        {"huge block from far left", INT32_MAX, 2, INT32_MIN, 0, std::nullopt},
        {"huge block reaching in", INT32_MAX, 2, -(INT32_MAX - 3), 0, vx::CopyRect{INT32_MAX - 3, 0, 0, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<vx::CopyRect> part = vx::clipToTarget(c.width, c.height, c.x, c.y, 8, 6);
        ASSERT_EQ(part.has_value(), c.part.has_value());
        if (!part) continue;
        EXPECT_EQ(part->sourceX, c.part->sourceX);
        EXPECT_EQ(part->sourceY, c.part->sourceY);
        EXPECT_EQ(part->targetX, c.part->targetX);
        EXPECT_EQ(part->targetY, c.part->targetY);
        EXPECT_EQ(part->width, c.part->width);
        EXPECT_EQ(part->height, c.part->height);
    }
}

}  // namespace

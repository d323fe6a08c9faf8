// The arithmetic of render to texture: depth formats for a bit count and the
// runs of pixels a colour-keyed copy writes.
#include <gtest/gtest.h>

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

}  // namespace

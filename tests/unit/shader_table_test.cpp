// The shader table's bookkeeping: handles from a counter that never goes
// back, removal by moving the last record, and the error text.
#include <gtest/gtest.h>

#include <vector>

#include "effects/shader_table.h"

namespace {

// Lists the handles in storage order, which a removal changes, so callers can see where a record
// moved.
std::vector<int32_t> handles(const vx::ShaderTable& t) {
    std::vector<int32_t> out;
    for (const vx::TShaderInfo& r : t.records()) out.push_back(r.handle);
    return out;
}

TEST(ShaderTable, HandlesCountUpAndAreNeverReused) {
    vx::ShaderTable t;
    EXPECT_EQ(t.add(0x8620), 1);
    EXPECT_EQ(t.add(0x8804), 2);
    EXPECT_EQ(t.add(0x8620), 3);
    ASSERT_TRUE(t.remove(1));
    // The last record moved into the freed place.
    EXPECT_EQ(handles(t), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(t.add(0x8804), 4);
    EXPECT_FALSE(t.remove(1)) << "freed twice";
    // Three records are left by now, with handles 3, 2 and 4. Taking them empties the table but
    // leaves the counter alone, which is why the next handle is 5 and not 1.
    const std::vector<vx::TShaderInfo> all = t.takeAll();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_TRUE(t.records().empty());
    EXPECT_FALSE(t.remove(4)) << "an emptied table holds nothing";
    EXPECT_EQ(t.add(0x8620), 5);
}

TEST(ShaderTable, LookupMatchesTheSignedHandleOnly) {
    vx::ShaderTable t;
    EXPECT_FALSE(t.remove(1)) << "a new table holds nothing";
    t.add(0x8620);
    t.find(1)->program = 77;
    EXPECT_EQ(t.find(1)->program, 77u);
    EXPECT_EQ(t.find(1)->kind, 0x8620u);
    // 2 is the handle the next add would give, and it must not be found early.
    for (int32_t h : {0, -1, -3, -4, 2}) EXPECT_EQ(t.find(h), nullptr) << h;
    // The result carries the record out of the table, so its program number can still be read once
    // the table no longer holds it.
    const auto removed = t.remove(1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->program, 77u);
    EXPECT_TRUE(t.records().empty());
}

TEST(ShaderTable, ErrorMessageLayout) {
    EXPECT_EQ(vx::shaderErrorMessage("line 2, char 5: error: bad", 17),
              "Shader program contains errors:\n\nline 2, char 5: error: bad\n\n (pos 17)");
    EXPECT_EQ(vx::shaderErrorMessage("w", -1), "Shader program contains errors:\n\nw\n\n (pos -1)");
}

}  // namespace

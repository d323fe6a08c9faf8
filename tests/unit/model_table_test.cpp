// The model table without a rendering context: IDs found after frees in any
// order, and geometry copies the host never gave back freed with the models.
#include <gtest/gtest.h>

#include <cstring>

#include "core/context.h"
#include "scene/kmd_writer.h"
#include "scene/model_table.h"

namespace vx {
namespace {

// A fan of n triangles: the vertex count tells the models apart.
std::string fan(int n) {
    KmdModelData m;
    KmdFrameData f;
    f.vertices.push_back({0, 0, 0});
    for (int i = 0; i <= n; ++i) f.vertices.push_back({float(i + 1), 1, 0});
    for (int i = 0; i < n; ++i) f.faces.push_back({0, i + 1, i + 2});
    m.frames = {f};
    return writeKmd(m);
}

class ModelTableTest : public ::testing::Test {
protected:
    void SetUp() override { engine().settings.logEnabled = false; }
    void TearDown() override { engine().settings.logEnabled = saved_; }
    bool saved_ = engine().settings.logEnabled;
};

TEST_F(ModelTableTest, EachIdFindsItsOwnModelAfterFreesInAnyOrder) {
    ModelTable table;
    std::vector<int32_t> ids;
    for (int n = 1; n <= 6; ++n) ids.push_back(table.loadText("fan.kmd", fan(n), 0, false));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The first and a middle one: the last entries move into their places.
    table.free(ids[0]);
    table.free(ids[3]);
    table.free(ids[3]);  // a second time: nothing
    table.free(0);
    EXPECT_EQ(table.size(), 4u);
    for (int n = 1; n <= 6; ++n) {
        const TGLMultyMesh* m = table.find(ids[size_t(n - 1)]);
        if (n == 1 || n == 4) {
            EXPECT_EQ(m, nullptr) << n;
            continue;
        }
        ASSERT_NE(m, nullptr) << n;
        EXPECT_EQ(m->Frames[0]->NumFaces, n);
    }
    EXPECT_EQ(table.loadText("fan.kmd", fan(9), 0, false), 7) << "IDs are never reused";
    EXPECT_EQ(table.find(7)->Frames[0]->NumFaces, 9);
    EXPECT_EQ(table.find(6)->Frames[0]->NumFaces, 6);
    table.free(6);
    EXPECT_EQ(table.find(7)->Frames[0]->NumFaces, 9) << "the last entry moved where 6 was";
    EXPECT_EQ(table.freeAll(), 4u);
    for (int32_t id = 0; id <= 7; ++id) EXPECT_EQ(table.find(id), nullptr);
    EXPECT_EQ(table.loadText("fan.kmd", fan(2), 0, false), 8);
    EXPECT_EQ(table.find(8)->Frames[0]->NumFaces, 2);
}

TEST_F(ModelTableTest, GeometryTheHostKeptIsFreedWithTheModels) {
    ModelTable table;
    const int32_t a = table.loadText("a.kmd", fan(3), 0, false), b = table.loadText("b.kmd", fan(5), 0, false);
    TModelGeometry kept, givenBack, second;
    std::memset(&kept, 0, sizeof kept);
    std::memset(&givenBack, 0, sizeof givenBack);
    std::memset(&second, 0, sizeof second);
    table.geometry.fill(*table.find(a), 0, &kept);
    table.geometry.fill(*table.find(b), 0, &givenBack);
    table.geometry.fill(*table.find(b), 0, &second);
    ASSERT_EQ(table.geometry.live(), 3u);
    EXPECT_EQ(kept.NumFaces, 3);
    table.geometry.release(&givenBack);
    EXPECT_EQ(table.geometry.live(), 2u);
    EXPECT_EQ(table.freeAll(), 2u);
    EXPECT_EQ(table.geometry.live(), 0u) << "shutdown's model teardown frees what is still out";
    // A record freed that way is not a block any more: giving it back later is ignored.
    table.geometry.release(&kept);
    EXPECT_EQ(table.geometry.live(), 0u);
}

}  // namespace
}  // namespace vx

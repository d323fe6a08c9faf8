/*
 * Runs the package tool as a child process and checks its exit status, its printed text and the
 * files it leaves. The fixture lays out fresh input files before each test, and qpk() passes a
 * command line to the shell and collects the result. Commands name files relative to the current
 * directory while checks go through dir.path(), so both must mean the same folder. Packages are
 * also read through the engine's own loader, or built with the encoder where a test needs damaged
 * contents.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "core/context.h"
#include "resources/packages.h"
#include "resources/qpk_format.h"
#include "test_support/resource_test_support.h"

namespace {

namespace fs = std::filesystem;
using vx::test::readFileBytes;
using vx::test::writeFileBytes;

// A status of -1 means the tool could not be started or did not exit normally, so it matches none
// of the expected codes.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool with `args`; its standard output and error together.
ToolRun qpk(const std::string& args) {
    ToolRun r;
    FILE* p = popen((std::string(VX_QPK_TOOL) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Reading to end of file comes first: closing the pipe early could break the tool's remaining
    // writes and change its status.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class QpkToolTest : public ::testing::Test {
protected:
    vx::test::WorkDir dir;
    void SetUp() override {
        fs::create_directories(dir.path("data/textures"));
        writeFileBytes(dir.path("data/readme.txt"), "read me");
        // 70000 + 3 = 70003 bytes, the size the listing must show; the distinct tail reveals a
        // cut-off copy.
        writeFileBytes(dir.path("data/textures/Wall.BMP"), std::string(70000, 'w') + "end");
        // The explicit length keeps the leading zero byte, which would otherwise end the string at
        // once.
        writeFileBytes(dir.path("loose.bin"), std::string("\0\1\2", 3));
    }
};

TEST_F(QpkToolTest, PackagesFromFoldersAndFilesReadBackInTheEngine) {
    const ToolRun made = qpk("create game.qpk data loose.bin");
    ASSERT_EQ(made.status, 0) << made.output;

    const ToolRun listed = qpk("list game.qpk");
    ASSERT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("readme.txt"), std::string::npos);
    EXPECT_NE(listed.output.find("textures\\Wall.BMP"), std::string::npos);
    EXPECT_NE(listed.output.find("loose.bin"), std::string::npos);
    EXPECT_NE(listed.output.find("70003"), std::string::npos);

    // Drops packages cached under the same relative name, so the load reads the file just made.
    vx::engine().packages.cache.clear();
    std::optional<std::vector<uint8_t>> wall = vx::loadFromPackage("game.qpk", "TEXTURES\\wall.bmp");
    ASSERT_TRUE(wall);
    EXPECT_EQ(std::string(wall->begin(), wall->end()), std::string(70000, 'w') + "end");
    std::optional<std::vector<uint8_t>> loose = vx::loadFromPackage("game.qpk", "loose.bin");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->size(), 3u);

    EXPECT_EQ(qpk("verify game.qpk").status, 0);
}

TEST_F(QpkToolTest, ExtractsOneEntryOrAllOfThem) {
    ASSERT_EQ(qpk("create game.qpk data").status, 0);
    // The lookup ignores case, but the file gets the spelling stored in the package.
    ASSERT_EQ(qpk("extract game.qpk README.TXT -o one").status, 0);
    EXPECT_EQ(readFileBytes(dir.path("one/readme.txt")), "read me");
    EXPECT_FALSE(fs::exists(dir.path("one/textures")));

    ASSERT_EQ(qpk("extract game.qpk -o all").status, 0);
    EXPECT_EQ(readFileBytes(dir.path("all/readme.txt")), "read me");
    EXPECT_EQ(readFileBytes(dir.path("all/textures/Wall.BMP")), readFileBytes(dir.path("data/textures/Wall.BMP")));

    const ToolRun missing = qpk("extract game.qpk nothing.txt -o none");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("no entry nothing.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path("none/nothing.txt")));
}

TEST_F(QpkToolTest, VerifyAndExtractCatchDamagedEntriesAndHostileNames) {
    std::optional<std::string> pkg =
        vx::qpk::encode({{"good.txt", std::string(5000, 'g')}, {"bad.txt", std::string(5000, 'b')},
                         {"..\\escape.txt", "x"}});
    ASSERT_TRUE(pkg);
    std::string damaged = *pkg;
    // Flip bytes inside the deflate data of bad.txt.
    vx::qpk::Header header;
    ASSERT_EQ(vx::qpk::readHeader(*pkg, pkg->size(), &header), vx::qpk::HeaderStatus::Ok);
    const size_t bad = size_t(vx::qpk::Directory::parse(std::string_view(*pkg).substr(header.directoryOffset), 3)
                                  ->find("bad.txt")
                                  ->dataOffset);
    // XOR with a nonzero value changes each of the four bytes, and the length stays the same, so
    // the directory's offsets still hold.
    for (size_t i = bad + 3; i < bad + 7; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
    writeFileBytes(dir.path("damaged.qpk"), damaged);

    const ToolRun checked = qpk("verify damaged.qpk");
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.output.find("bad.txt: does not inflate"), std::string::npos) << checked.output;
    // The climbing name counts as sound here, since its data is intact; only extraction refuses
    // it.
    EXPECT_NE(checked.output.find("2 of 3 entries are sound"), std::string::npos) << checked.output;

    const ToolRun extracted = qpk("extract damaged.qpk -o out");
    EXPECT_EQ(extracted.status, 1);
    EXPECT_EQ(readFileBytes(dir.path("out/good.txt")), std::string(5000, 'g'));
    // From out, one step up lands in the work folder itself, so that is where an escaped file
    // would appear.
    EXPECT_FALSE(fs::exists(dir.path("escape.txt")));
    EXPECT_NE(extracted.output.find("not a name to write a file under"), std::string::npos);

    writeFileBytes(dir.path("zip.qpk"), "PK\3\4");
    EXPECT_EQ(qpk("list zip.qpk").status, 1);
    EXPECT_EQ(qpk("verify missing.qpk").status, 1);
    EXPECT_EQ(qpk("create long.qpk " + std::string(61, 'n')).status, 1);
    // Status 2 marks an unknown command, apart from the 1 of a command that failed.
    EXPECT_EQ(qpk("frobnicate x").status, 2);
}

}  // namespace

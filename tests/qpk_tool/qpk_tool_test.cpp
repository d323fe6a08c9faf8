/*
 * Drives the package command-line tool as a separate process and checks its exit status, its
 * printed words and the files it leaves, then reads some of its packages back through the engine's
 * own loader. Each test calls qpk() with a command line; the fixture has already filled a work
 * directory with source files, and relative names on the command line resolve there. Where the
 * tool cannot show enough, a test encodes or parses the package bytes itself. The second fixture
 * adds a code page and Cyrillic names. Messages are often compared whole, so rewording one in the
 * tool breaks a test here.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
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

// status stays -1 when the tool could not be started or did not exit by itself, so it can never be
// mistaken for one of the exit codes the tests expect (0, 1 or 2).
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool with `args`; its standard output and error together.
ToolRun qpk(const std::string& args) {
    ToolRun r;
    // popen hands the line to a shell: args is shell text, so several arguments go in one string
    // and a name with special characters needs quotes. The child also inherits this process's
    // environment and current directory.
    FILE* p = popen((std::string(VX_QPK_TOOL) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    // WEXITSTATUS means something only after a normal exit; a tool killed by a signal reports -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The loader's complaint about a preloaded library of the other word
    // size (the sanitizer runs preload Mesa) is not the tool's output.
    for (size_t at; (at = r.output.find("ERROR: ld.so: ")) != std::string::npos;)
        r.output.erase(at, r.output.find('\n', at) - at + 1);
    return r;
}

// Holds the inputs the tests share: a text file, a large file with a mixed-case name in a
// subfolder, and a small binary file outside the data folder.
class QpkToolTest : public ::testing::Test {
protected:
    vx::test::WorkDir dir;
    void SetUp() override {
        fs::create_directories(dir.path("data/textures"));
        writeFileBytes(dir.path("data/readme.txt"), "read me");
        // 70000 letters and "end" make 70003 bytes, the size the listing is searched for. The
        // different tail shows up a read that is cut short.
        writeFileBytes(dir.path("data/textures/Wall.BMP"), std::string(70000, 'w') + "end");
        // The length is given because the first byte is zero: without it the string would end
        // there and the file would be empty.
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

    // Drops what the engine has cached, so that the load below has to go to the game.qpk just
    // written and not to a package another test opened under that name.
    vx::engine().packages.cache.clear();
    // The folder given to create is not part of the names, so data/textures/Wall.BMP is found as
    // textures\Wall.BMP, here asked for in other letter case.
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
    ASSERT_EQ(qpk("extract game.qpk README.TXT -o one").status, 0);
    // The file takes the name stored in the package, not the README.TXT typed on the command line.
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
    // Encoded directly, since a name that climbs out of its folder cannot come from packing an
    // ordinary folder. The three entries here are the 3 passed to Directory::parse below.
    std::optional<std::string> pkg =
        vx::qpk::encode({{"good.txt", std::string(5000, 'g')}, {"bad.txt", std::string(5000, 'b')},
                         {"..\\escape.txt", "x"}});
    ASSERT_TRUE(pkg);
    std::string damaged = *pkg;
    // Flip bytes inside the deflate data of bad.txt.
    vx::qpk::Header header;
    ASSERT_EQ(vx::qpk::readHeader(*pkg, pkg->size(), &header), vx::qpk::HeaderStatus::Ok);
    // The directory is parsed from directoryOffset on, but an entry's dataOffset counts from the
    // start of the package, so it indexes the whole string.
    const size_t bad = size_t(vx::qpk::Directory::parse(std::string_view(*pkg).substr(header.directoryOffset), 3)
                                  ->find("bad.txt")
                                  ->dataOffset);
    // Changes four bytes, bad + 3 to bad + 6. XOR with a nonzero value always alters a byte, and
    // the length stays the same, so the directory and the other entries remain readable.
    for (size_t i = bad + 3; i < bad + 7; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
    writeFileBytes(dir.path("damaged.qpk"), damaged);

    const ToolRun checked = qpk("verify damaged.qpk");
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.output.find("bad.txt: does not inflate"), std::string::npos) << checked.output;
    // The two sound entries are good.txt and ..\escape.txt: verify judges the data, and only
    // extract objects to the name.
    EXPECT_NE(checked.output.find("2 of 3 entries are sound"), std::string::npos) << checked.output;

    const ToolRun extracted = qpk("extract damaged.qpk -o out");
    EXPECT_EQ(extracted.status, 1);
    EXPECT_EQ(readFileBytes(dir.path("out/good.txt")), std::string(5000, 'g'));
    // Under out, ..\escape.txt would land one level up, in the work directory itself, so that is
    // where to look for it.
    EXPECT_FALSE(fs::exists(dir.path("escape.txt")));
    EXPECT_NE(extracted.output.find("not a name to write a file under"), std::string::npos);

    writeFileBytes(dir.path("zip.qpk"), "PK\3\4");
    EXPECT_EQ(qpk("list zip.qpk").status, 1);
    EXPECT_EQ(qpk("verify missing.qpk").status, 1);
    EXPECT_EQ(qpk("create long.qpk " + std::string(61, 'n')).status, 1);
    // Status 2 is for a command the tool does not know; a known command that fails gives 1.
    EXPECT_EQ(qpk("frobnicate x").status, 2);
}

// A folder's files are packed in the order of their names, whatever order the
// file system lists them in, so that the same folder makes the same package.
TEST_F(QpkToolTest, AFolderIsPackedInTheOrderOfItsNames) {
    const std::vector<std::string> names = {"b\\z.txt", "b\\a.txt", "k.txt", "a.txt", "q.txt", "c\\m.txt",
                                            "z.txt", "m.txt", "e.txt", "x.txt"};
    for (const std::string& n : names) {
        std::string path = "many/" + n;
        // The list spells names as the package stores them, with backslashes; on disk the same
        // names need slashes.
        std::replace(path.begin(), path.end(), '\\', '/');
        fs::create_directories(fs::path(dir.path(path)).parent_path());
        writeFileBytes(dir.path(path), n);
    }
    ASSERT_EQ(qpk("create many.qpk many").status, 0);
    const std::string bytes = readFileBytes(dir.path("many.qpk"));
    vx::qpk::Header header;
    ASSERT_EQ(vx::qpk::readHeader(bytes, bytes.size(), &header), vx::qpk::HeaderStatus::Ok);
    std::optional<vx::qpk::Directory> directory =
        vx::qpk::Directory::parse(std::string_view(bytes).substr(header.directoryOffset), header.entryCount);
    ASSERT_TRUE(directory);
    std::vector<std::string> stored;
    for (const vx::qpk::Entry& e : directory->entries()) stored.push_back(e.name);
    std::vector<std::string> sorted = names;
    // Sorting compares whole stored names, folder included: a.txt, b\a.txt, b\z.txt, c\m.txt,
    // e.txt and so on. The files of a folder thus stand among the loose ones, not before or after
    // them.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(stored, sorted);
}

// The engine finds the first of entries whose names differ only in the case
// of ASCII letters: a second one could never be read, so no package holds it.
TEST_F(QpkToolTest, TwoFilesForOneEntryNameAreRefused) {
    fs::create_directories(dir.path("other/textures"));
    writeFileBytes(dir.path("README.TXT"), "loud");
    writeFileBytes(dir.path("other/textures/wall.bmp"), "another wall");
    // The message names the later input first, then the one that already holds the entry, and
    // spells the entry as the earlier input did: with "data other" that is textures\Wall.BMP, not
    // wall.bmp.
    struct Case {
        const char* inputs;
        const char* said;
    } cases[] = {
        {"data README.TXT", "qpk: README.TXT and data/readme.txt would both be the entry readme.txt: the engine finds "
                            "only the first of names that differ in letter case alone\n"},
        {"data other", "qpk: other/textures/wall.bmp and data/textures/Wall.BMP would both be the entry "
                       "textures\\Wall.BMP: the engine finds only the first of names that differ in letter case alone\n"},
        {"loose.bin loose.bin", "qpk: loose.bin and loose.bin would both be the entry loose.bin: the engine finds only "
                                "the first of names that differ in letter case alone\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = qpk(std::string("create twice.qpk ") + c.inputs);
        EXPECT_EQ(r.status, 1) << c.inputs;
        EXPECT_EQ(r.output, c.said) << c.inputs;
        // A refusal must not leave a package behind, not even a partial one.
        EXPECT_FALSE(fs::exists(dir.path("twice.qpk"))) << c.inputs;
    }
    // Names that differ in more than case are distinct entries.
    writeFileBytes(dir.path("readme.txt.bak"), "old");
    EXPECT_EQ(qpk("create twice.qpk data readme.txt.bak").status, 0);
}

// Names as a shell types them and as a host in the engine's code page asks
// for them.
class QpkNamesTest : public QpkToolTest {
protected:
    void SetUp() override {
        // Set before any run, because the tool gets the code page through the environment it
        // inherits.
        setenv("VORNIX_CODEPAGE", "CP1251", 1);
        QpkToolTest::SetUp();
        fs::create_directories(dir.path("data/текстуры"));
        writeFileBytes(dir.path("data/текстуры/Стена.bmp"), "cyrillic wall");
    }
};

TEST_F(QpkNamesTest, SlashesOnTheCommandLineMeanBackslashesAndSlipsGetTheNearestEntry) {
    ASSERT_EQ(qpk("create game.qpk data").status, 0);
    const ToolRun slash = qpk("extract game.qpk textures/wall.bmp -o out");
    EXPECT_EQ(slash.status, 0) << slash.output;
    EXPECT_EQ(readFileBytes(dir.path("out/textures/Wall.BMP")), readFileBytes(dir.path("data/textures/Wall.BMP")));

    // The message repeats the name as typed but suggests it as stored. The Cyrillic case differs
    // from its entry only in one capital, yet is not found, because only ASCII letters match
    // across case. For the limit, rXXXXX.txt differs from readme.txt in 5 of 10 characters and
    // still gets a suggestion; XXXXXX.txt differs in 6 and gets none.
    struct Case {
        const char* typed;
        const char* said;
    } cases[] = {
        {"textures/wal.bmp", "no entry textures/wal.bmp in game.qpk; did you mean textures\\Wall.BMP?\n"},
        {"readme.tx", "no entry readme.tx in game.qpk; did you mean readme.txt?\n"},
        {"текстуры/стена.bmp", "no entry текстуры/стена.bmp in game.qpk; did you mean текстуры\\Стена.bmp?\n"},
        {"sounds/horn.wav", "no entry sounds/horn.wav in game.qpk\n"},
        // Half the name changed is still a slip; more is another name.
        {"rXXXXX.txt", "no entry rXXXXX.txt in game.qpk; did you mean readme.txt?\n"},
        {"XXXXXX.txt", "no entry XXXXXX.txt in game.qpk\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = qpk(std::string("extract game.qpk '") + c.typed + "' -o missing");
        EXPECT_EQ(r.status, 1) << c.typed;
        EXPECT_EQ(r.output, std::string("qpk: ") + c.said) << c.typed;
    }
    // A run that finds no entry does not even create its output folder.
    EXPECT_FALSE(fs::exists(dir.path("missing")));
}

TEST_F(QpkNamesTest, NamesAreStoredInTheEnginesCodePage) {
    ASSERT_EQ(qpk("create game.qpk data").status, 0);
    // One byte for each Cyrillic letter: 8 + 1 + 5 + 4 = 18 bytes, where UTF-8 would take 31.
    const std::string cp1251 = "\xF2\xE5\xEA\xF1\xF2\xF3\xF0\xFB\\\xD1\xF2\xE5\xED\xE0.bmp";  // текстуры\Стена.bmp

    const std::string bytes = readFileBytes(dir.path("game.qpk"));
    vx::qpk::Header header;
    ASSERT_EQ(vx::qpk::readHeader(bytes, bytes.size(), &header), vx::qpk::HeaderStatus::Ok);
    std::optional<vx::qpk::Directory> directory =
        vx::qpk::Directory::parse(std::string_view(bytes).substr(header.directoryOffset), header.entryCount);
    ASSERT_TRUE(directory);
    ASSERT_NE(directory->find(cp1251), nullptr);
    // Compares the exact bytes, since a lookup by name may accept another letter case.
    EXPECT_EQ(directory->find(cp1251)->name, cp1251);

    vx::engine().packages.cache.clear();
    std::optional<std::vector<uint8_t>> wall = vx::loadFromPackage("game.qpk", cp1251.c_str());
    ASSERT_TRUE(wall);
    EXPECT_EQ(std::string(wall->begin(), wall->end()), "cyrillic wall");

    const ToolRun listed = qpk("list game.qpk");
    // The listing turns the stored bytes back into UTF-8, the form in which this source and the
    // command line spell the name.
    EXPECT_NE(listed.output.find("текстуры\\Стена.bmp"), std::string::npos) << listed.output;
    ASSERT_EQ(qpk("extract game.qpk текстуры/Стена.bmp -o one").status, 0);
    EXPECT_EQ(readFileBytes(dir.path("one/текстуры/Стена.bmp")), "cyrillic wall");
    ASSERT_EQ(qpk("extract game.qpk -o all").status, 0);
    EXPECT_EQ(readFileBytes(dir.path("all/текстуры/Стена.bmp")), "cyrillic wall");

    // Windows-1251 has no kanji and no e with a grave accent: no entry a host could ask for.
    for (const char* name : {"日本.txt", "très.txt"}) {
        writeFileBytes(dir.path(name), "x");
        const ToolRun refused = qpk(std::string("create other.qpk ") + name);
        EXPECT_EQ(refused.status, 1) << name;
        EXPECT_EQ(refused.output, std::string("qpk: the name ") + name +
                                      " has characters the engine's code page cannot hold (VORNIX_CODEPAGE chooses it)\n");
        EXPECT_FALSE(fs::exists(dir.path("other.qpk")));
    }
}

TEST_F(QpkNamesTest, AFailedWriteSaysWhyOnce) {
    const ToolRun noFolder = qpk("create nowhere/game.qpk data");
    EXPECT_EQ(noFolder.status, 1);
    // Comparing the whole output is what proves "once": a second line about the same failure would
    // break the match.
    EXPECT_EQ(noFolder.output, "qpk: cannot write nowhere/game.qpk: No such file or directory\n");

    ASSERT_EQ(qpk("create game.qpk data").status, 0);
    writeFileBytes(dir.path("blocked"), "a file where the folder should go");
    // blocked is a regular file, so no folder can be made beneath it and the system answers "Not a
    // directory".
    const ToolRun blocked = qpk("extract game.qpk -o blocked/out");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.output, "qpk: cannot make the folder blocked/out: Not a directory\n");

    // A folder in the way of the first file: the run stops there with the reason.
    fs::create_directories(dir.path("taken/readme.txt"));
    const ToolRun taken = qpk("extract game.qpk -o taken");
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.output, "qpk: cannot write taken/readme.txt: Is a directory\n");
}

}  // namespace

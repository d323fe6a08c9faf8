/*
 * Checks IniFile against real files in a temporary directory, mostly by comparing exact bytes. A
 * test writes a file, constructs an IniFile from its path and a decimal separator, reads or
 * changes values, and after save() reads the file back. The saved text uses CR LF line ends and
 * leaves comment lines out. Further cases cover a save that fails, a file that cannot be read and
 * line breaks inside written names or values.
 */
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_support/file_size_limit.h"
#include "test_support/temp_dir.h"
#include "test_support/unreadable_file.h"

namespace {

using vx::IniFile;

std::string readAll(const std::string& path) {
    // Binary mode keeps CR LF as it stands, which the byte comparisons depend on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the test opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

class IniFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so tests do not see each other's
    // files.
    vx::test::TempDir dir;
    std::string path(const char* name = "a.ini") { return dir.path(name); }
};

TEST_F(IniFileTest, LoadsSectionsSkipsCommentsAndConvertsDecimalSeparator) {
    writeAll(path(), "[A]\r\nx=1\r\n; note\r\n[B]\r\ny=2.5\r\n");
    IniFile ini(path(), ',');
    ASSERT_EQ(ini.sections().size(), 2u);
    EXPECT_EQ(ini.readString("A", "x"), "1");
    EXPECT_EQ(ini.readString("B", "y"), "2,5");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path()), "[A]\r\nx=1\r\n[B]\r\ny=2,5\r\n");
}

TEST_F(IniFileTest, SectionNamesIgnoreCaseButKeyExistenceDoesNot) {
    writeAll(path(), "[A]\r\nx=1\r\n");
    IniFile ini(path(), '.');
    EXPECT_EQ(ini.readString("a", "x"), "1");
    // "-1" is what a read returns for a missing key.
    EXPECT_EQ(ini.readString("A", "X"), "-1");
    EXPECT_TRUE(ini.sectionExists("a"));
    EXPECT_FALSE(ini.keyExists("A", "X"));
}

TEST_F(IniFileTest, KeyLinesKeepSpacesAndDropFurtherEqualsSigns) {
    writeAll(path(), "[A]\r\nk = v\r\nurl=a=b\r\nbare\r\n");
    IniFile ini(path(), '.');
    const auto& keys = ini.sections()[0].keys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "k ");
    EXPECT_EQ(keys[0].value, " v");
    // The blank before the equals sign belongs to the key, so the lookup needs "k " and finds
    // nothing under "k".
    EXPECT_EQ(ini.readString("A", "k"), "-1");
    EXPECT_EQ(ini.readString("A", "url"), "ab");
    EXPECT_EQ(keys[2].key, "bare");
    EXPECT_EQ(keys[2].value, "");
}

TEST_F(IniFileTest, ReadFindsFirstKeyIgnoringCaseOnceExactKeyExists) {
    writeAll(path(), "[A]\r\nKEY=first\r\nkey=second\r\n");
    IniFile ini(path(), '.');
    // The exact spelling "key" must exist, but the value then comes from the first key that
    // matches without regard to case.
    EXPECT_EQ(ini.readString("A", "key"), "first");
}

TEST_F(IniFileTest, KeysBeforeFirstSectionAndIndentedCommentsAndDuplicateSections) {
    writeAll(path(), "z=1\r\n[S]\r\n  ;x=2\r\n[s]\r\ny=3\r\n");
    IniFile ini(path(), '.');
    ASSERT_EQ(ini.sections().size(), 2u);
    EXPECT_EQ(ini.sections()[0].keys.size(), 1u);  // the indented comment is a key line
    EXPECT_EQ(ini.sections()[0].keys[0].key, "  ;x");
    // y stands in the second of the two sections, so the lookup goes on past the first one whose
    // name matches.
    EXPECT_EQ(ini.readString("S", "y"), "3");
}

TEST_F(IniFileTest, OpeningMissingFileCreatesItEmpty) {
    { IniFile ini(path("new.ini"), '.'); }
    EXPECT_TRUE(std::filesystem::exists(path("new.ini")));
    EXPECT_EQ(std::filesystem::file_size(path("new.ini")), 0u);
}

TEST_F(IniFileTest, WriteStringOnNewFileAddsSectionAndKey) {
    IniFile ini(path(), ',');
    ini.writeString("Screen Mode", "Scale", "0.5");
    ASSERT_TRUE(ini.save());
    // A new key goes through the line parser, so "." takes the separator.
    EXPECT_EQ(readAll(path()), "[Screen Mode]\r\nScale=0,5\r\n");
}

TEST_F(IniFileTest, WriteStringReplacesExistingValueUnchanged) {
    writeAll(path(), "[A]\r\nx=1\r\n");
    IniFile ini(path(), ',');
    ini.writeString("a", "x", "2.5=3");
    // An existing key takes the value directly, without the line parser: the point and the equals
    // sign both survive.
    EXPECT_EQ(ini.readString("A", "x"), "2.5=3");
}

TEST_F(IniFileTest, LineEndsOtherThanCrLfAreAccepted) {
    writeAll(path(), "[A]\nx=1\ry=2\r\n");
    IniFile ini(path(), '.');
    EXPECT_EQ(ini.readString("A", "x"), "1");
    EXPECT_EQ(ini.readString("A", "y"), "2");
}

TEST_F(IniFileTest, FailedSaveLeavesOldFileIntactAndNoTemporaryFile) {
    writeAll(path(), "[A]\r\nx=1\r\n");
    IniFile ini(path(), '.');
    ini.writeString("A", "x", std::string(4096, 'v'));
    bool saved;
    {
        // The limit sits in its own block so that it is lifted before the checks below. `saved` is
        // declared outside to outlive it.
        vx::test::FileSizeLimit limit(64);  // the disk is full after 64 bytes
        saved = ini.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readAll(path()), "[A]\r\nx=1\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.root())) ++entries;
    // The one entry is a.ini itself, so nothing is left over from the attempt to save.
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeitherEmptiedNorRewritten) {
    writeAll(path(), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    {
        vx::test::UnreadableFile locked(path());
        // Some accounts, such as root, can read a file whatever its permissions say, and then the
        // test has nothing to check.
        if (!locked.unreadable()) GTEST_SKIP() << "the file stays readable here";
        IniFile ini(path(), '.');
        EXPECT_TRUE(ini.unreadable());
        ini.writeString("A", "x", "3");
        EXPECT_FALSE(ini.save());
    }
    EXPECT_EQ(readAll(path()), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    // Once the lock is gone a new object reads the file normally.
    EXPECT_FALSE(IniFile(path(), '.').unreadable());
}

TEST_F(IniFileTest, WrittenSectionKeyAndValueEndAtTheirFirstLineBreak) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* saved;
    };
    // Text after a line break would become lines of its own in the saved file, such as a further
    // section. A key that starts with a line break is cut to nothing and saved as "=v".
    const Case cases[] = {
        {"A", "x", "new\r\n[Evil]\r\nz=1", "[A]\r\nx=new\r\n"},  // an existing key
        {"A", "k\ny", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"A", "k", "v\rq=2", "[A]\r\nx=1\r\nk=v\r\n"},
        {"A", "k", "v\nq=2", "[A]\r\nx=1\r\nk=v\r\n"},
        {"B\r\n[C]", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"A", "\r\n[Evil]", "v", "[A]\r\nx=1\r\n=v\r\n"},
    };
    for (const Case& c : cases) {
        // The third argument supplies the text, so each case starts from the same content.
        IniFile ini(path(), '.', "[A]\r\nx=1\r\n");
        if (!ini.sectionExists(c.section)) ini.addSection(c.section);
        ini.writeString(c.section, c.key, c.value);
        EXPECT_EQ(ini.text(), c.saved) << c.section << "/" << c.key << "/" << c.value;
    }
}

}  // namespace

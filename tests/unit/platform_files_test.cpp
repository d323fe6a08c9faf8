/*
 * Tests the platform layer's file and text helpers. Paths written the Windows way, with
 * backslashes and any letter case, have to find files whose names on disk are spelled differently,
 * both when resolved directly and when passed to the file functions. The file tests then cover
 * whole-file writes and reads with their failures, and the text tests cover code page conversion
 * and locale formats. Files are made in temporary directories, and the test that changes the
 * current directory restores it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vx::platform::resolvePath;

TEST(PlatformPathsTest, BackslashesAndLetterCaseOfDataMadeOnWindows) {
    vx::test::TempDir dir;
    fs::create_directories(dir.path("Data/Textures"));
    // The stream is a temporary, so the file is closed and on disk when the statement ends.
    std::ofstream(dir.path("Data/Textures/Wall.BMP")) << "x";
    struct Case { std::string in, out; };
    const Case cases[] = {
        {dir.root() + "\\data\\textures\\wall.bmp", dir.path("Data/Textures/Wall.BMP")},
        {dir.root() + "/DATA/TEXTURES/WALL.BMP", dir.path("Data/Textures/Wall.BMP")},
        {dir.root() + "/Data/Textures/Wall.BMP", dir.path("Data/Textures/Wall.BMP")},
        // A missing tail keeps its own spelling after the part that was found.
        {dir.root() + "\\data\\New\\x.txt", dir.path("Data/New/x.txt")},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvePath(c.in), c.out) << c.in;
    // fileExists resolves the path itself, so a caller can pass the Windows spelling directly.
    EXPECT_TRUE(vx::platform::fileExists(dir.root() + "\\DATA\\textures\\wall.bmp"));
    EXPECT_FALSE(vx::platform::fileExists(dir.root() + "\\DATA\\textures"));  // a folder is not a file
}

TEST(PlatformPathsTest, RelativePathsResolveAgainstCurrentDirectory) {
    vx::test::TempDir dir;
    std::ofstream(dir.path("Settings.INI")) << "x";
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.root());
    // The result stays relative and keeps its form: a bare name gains no "./", and a leading ".\"
    // becomes "./".
    EXPECT_EQ(resolvePath("settings.ini"), "Settings.INI");
    EXPECT_EQ(resolvePath(".\\settings.ini"), "./Settings.INI");
    fs::current_path(cwd);
}

TEST(PlatformFilesTest, AtomicWriteReplacesWholeFileAndKeepsPermissions) {
    vx::test::TempDir dir;
    const std::string f = dir.path("a.txt");
    ASSERT_TRUE(vx::platform::writeFileAtomically(f, "first"));
    // Read and write for the owner and read for the group, 0640. Replacing the contents must not
    // reset these to the defaults of a new file.
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(vx::platform::writeFileAtomically(f, "second"));
    std::string got;
    ASSERT_TRUE(vx::platform::readFile(f, &got));
    EXPECT_EQ(got, "second");
    // The mask leaves only the read, write and execute bits to compare.
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Missing parent directories are not created; the write reports failure.
    EXPECT_FALSE(vx::platform::writeFileAtomically(dir.path("no/such/dir.txt"), "x"));
}

TEST(PlatformFilesTest, ReadFileTakesTheWholeFileByItsWindowsSpelling) {
    vx::test::TempDir dir;
    fs::create_directories(dir.path("Data"));
    // Longer than one read chunk and not a multiple of it, with NUL bytes inside.
    std::string bytes(150001, '\0');
    // The pattern repeats every 251 bytes, which no power-of-two block size is a multiple of, so a
    // block lost, repeated or out of place changes the result. Every 251st byte is a NUL.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    std::ofstream(dir.path("Data/Big.BIN"), std::ios::binary) << bytes;
    std::ofstream(dir.path("Data/empty.txt"));
    // The old text shows that readFile replaces the string and does not append to it.
    std::string got = "left over";
    ASSERT_TRUE(vx::platform::readFile(dir.root() + "\\data\\big.bin", &got));
    // Comparing inside EXPECT_TRUE keeps 150001 bytes out of a failure message, which shows the
    // size instead.
    EXPECT_TRUE(got == bytes) << got.size();
    // An empty file is a success that clears the string, unlike the missing file below, which
    // returns false.
    ASSERT_TRUE(vx::platform::readFile(dir.path("Data/empty.txt"), &got));
    EXPECT_EQ(got, "");
    EXPECT_FALSE(vx::platform::readFile(dir.path("Data/missing.txt"), &got));
    EXPECT_FALSE(vx::platform::readFile(dir.path("Data"), &got));  // a folder opens but does not read
}

// Each Cyrillic letter is one byte in the code page and two in UTF-8. Some literals below are
// split because a hex escape takes in every hex digit after it, so a following b or c would become
// part of the number.
TEST(PlatformTextTest, CodePageRoundTripAndUnmappableCharacters) {
    // "Привет" in Windows-1251 and in UTF-8.
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    EXPECT_EQ(vx::platform::utf8ToCodePage(utf8), cp1251);
    EXPECT_EQ(vx::platform::codePageToUtf8(cp1251), utf8);
    // A character the code page cannot hold is dropped, the rest kept.
    EXPECT_EQ(vx::platform::utf8ToCodePage("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c"), "a\x88" "bc");  // euro is 0x88
    // The byte FF never occurs in UTF-8; it alone is dropped and the y after it is kept.
    EXPECT_EQ(vx::platform::utf8ToCodePage("x\xFFy"), "xy");  // broken UTF-8
}

TEST(PlatformTextTest, DateAndTimeFormatsComeFromTheLocale) {
    const vx::platform::LocalTime t{2008, 12, 14, 12, 7, 31};
    const std::string date = vx::platform::shortDate(t);
    // 14 December 2008: the order and separators vary by locale, so only the day and the month are
    // looked for. The year is left out, as a short date may give it two or four digits.
    EXPECT_NE(date.find("14"), std::string::npos);
    EXPECT_NE(date.find("12"), std::string::npos);
    const char sep = vx::platform::decimalSeparator();
    EXPECT_TRUE(sep == '.' || sep == ',');
}

}  // namespace

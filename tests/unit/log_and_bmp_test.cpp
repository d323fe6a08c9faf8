/*
 * Covers log line formatting, appending to log files, and the 32-bit BMP encoder. Formatting and
 * encoding are checked on strings in memory, while the append tests write real files in a
 * temporary directory and compare their bytes. The test of the log switch changes two things
 * shared by the whole process: it restores the current directory at its end and leaves logEnabled
 * true.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/context.h"
#include "test_support/temp_dir.h"
#include "util/log.h"
#include "util/screenshot.h"

namespace {

// Binary mode keeps the "\r\n" endings as they are on disk on every platform. A file that cannot
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogTest, PrefixesFollowTheTwoFlags) {
    const vx::platform::LocalTime t{2008, 12, 14, 12, 7, 31};
    const std::string date = vx::platform::shortDate(t), time = vx::platform::longTime(t);
    EXPECT_EQ(vx::formatLogLine("abc", false, false, t), "abc\r\n");
    EXPECT_EQ(vx::formatLogLine("abc", true, false, t), "[" + date + "] abc\r\n");
    EXPECT_EQ(vx::formatLogLine("abc", false, true, t), "[" + time + "] abc\r\n");
    EXPECT_EQ(vx::formatLogLine("abc", true, true, t), "[" + date + "|" + time + "] abc\r\n");
    // The layout of the time belongs to the locale, so for 12:07:31 only the hour and the
    // zero-padded minute are looked for.
    EXPECT_NE(time.find("12"), std::string::npos);
    EXPECT_NE(time.find("07"), std::string::npos);
}

TEST(LogTest, EngineLogObeysLogEnabledOtherFilesDoNot) {
    vx::test::TempDir dir;
    // Both log names below are relative, so the current directory decides where they land.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
    vx::Settings& s = vx::engine().settings;
    s.logEnabled = false;
    vx::appendLogLine("Vornix_Log.txt", "x", false, false, false);
    vx::appendLogLine("other.txt", "x", false, false, false);
    s.logEnabled = true;
    EXPECT_FALSE(std::filesystem::exists("Vornix_Log.txt"));
    EXPECT_EQ(readAll("other.txt"), "x\r\n");
    vx::appendLogLine("other.txt", "y", false, false, false);
    EXPECT_EQ(readAll("other.txt"), "x\r\ny\r\n");
    vx::appendLogLine("other.txt", "z", false, false, true);  // a new file
    EXPECT_EQ(readAll("other.txt"), "z\r\n");
    // Later tests in the process would otherwise run in the temporary directory. The EXPECT checks
    // above carry on after a mismatch, so this line is still reached.
    std::filesystem::current_path(cwd);
}

TEST(LogTest, UnwritableLogIsDroppedSilently) {
    vx::test::TempDir dir;
    const std::string asDirectory = dir.path("log-is-a-directory");
    std::filesystem::create_directory(asDirectory);
    // Neither path can be opened as a file: one is a directory, the other lacks its parent. The
    // call has to return normally and must not create the parent.
    vx::appendLogLine(asDirectory, "x", true, true, false);
    vx::appendLogLine(dir.path("missing/log.txt"), "x", true, true, true);
    EXPECT_TRUE(std::filesystem::is_directory(asDirectory));
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing")));
}

TEST(ScreenshotTest, BmpHasHeadersAndBottomUpRows) {
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::string bmp = vx::encodeBmp32(2, 2, pixels);
    // 14 bytes of file header, 40 of info header and 2 * 2 * 4 of pixels make 70. ASSERT stops the
    // test here, because the reads below rely on that length.
    ASSERT_EQ(bmp.size(), 14u + 40u + 16u);
    // memcpy allows reads at offsets that are not aligned, such as 2 and 10. The value comes out
    // in the host's byte order, so the expected numbers hold on a little-endian machine.
    auto u32 = [&bmp](size_t at) {
        uint32_t v;
        std::memcpy(&v, bmp.data() + at, 4);
        return v;
    };
    auto u16 = [&bmp](size_t at) {
        uint16_t v;
        std::memcpy(&v, bmp.data() + at, 2);
        return v;
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(10), 54u);   // pixel data right after the headers: no colour table
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(static_cast<int32_t>(u32(22)), 2);  // positive height: bottom-up
    EXPECT_EQ(u16(28), 32);
    EXPECT_EQ(u32(30), 0u);    // uncompressed
    // The encoder copies the pixels in the order given, so with a positive height the caller's
    // first row is the bottom of the picture.
    EXPECT_EQ(std::memcmp(bmp.data() + 54, pixels, 16), 0);
}

}  // namespace

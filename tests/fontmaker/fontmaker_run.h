// Running the fontmaker program and reading what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "resources/font_file.h"
#include "test_support/resource_test_support.h"

namespace vx::test {

// Runs the program through a shell and hands back its exit code with all it printed, and decodes a
// font file it wrote, so that a test can judge both.
struct FontMakerRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

inline FontMakerRun runFontMaker(const std::string& args) {
    FontMakerRun m;
    FILE* p = popen((std::string(VX_FONTMAKER_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return m;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) m.output += buf;
    const int status = pclose(p);
    // Only a normal exit has a code to report; anything else leaves -1, as does a pipe that could
    // not be opened.
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

inline vx::FontFile readFontFile(const std::string& path) {
    vx::FontFile f;
    EXPECT_EQ(vx::decodeFontFile(vx::test::readFileBytes(path), &f), vx::FontFileStatus::Ok) << path;
    return f;
}

}  // namespace vx::test

// For tests of loaders that report through the engine log and message
// boxes: runs a test inside a fresh directory (where "Vornix_Log.txt" then
// lands) and collects the boxes, which VORNIX_MESSAGEBOX=log sends to
// standard error as "[Caption] text".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_support/temp_dir.h"

namespace vx::test {

inline std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class WorkDir {
public:
    WorkDir() : saved_(std::filesystem::current_path()) {
        setenv("VORNIX_MESSAGEBOX", "log", 1);
        std::filesystem::current_path(dir_.root());
    }
    ~WorkDir() { std::filesystem::current_path(saved_); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    std::string path(const std::string& name) const { return dir_.path(name); }
    // The engine log written so far, lines ending in CR LF.
    std::string log() const { return readFileBytes(dir_.path("Vornix_Log.txt")); }
    void clearLog() const { std::filesystem::remove(dir_.path("Vornix_Log.txt")); }

private:
    TempDir dir_;
    std::filesystem::path saved_;
};

// Message boxes shown while it lives, one "[Caption] text\n" each.
class BoxCapture {
public:
    BoxCapture() { ::testing::internal::CaptureStderr(); }
    ~BoxCapture() {
        if (!taken_) ::testing::internal::GetCapturedStderr();
    }
    std::string take() {
        taken_ = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

}  // namespace vx::test

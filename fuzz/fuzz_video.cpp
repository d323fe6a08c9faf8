// Video files: any bytes, written to a file (the reader takes a path, as
// the engine hands it one), either fail to open or give frames whose
// decoding, in order, backwards and far ahead, stays inside the buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = "/tmp/vx-fuzz-video-" + std::to_string(getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratchFile().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    vx::platform::VideoInfo info;
    std::string error;
    vx::platform::VideoFile* video = vx::platform::openVideo(scratchFile(), &info, &error);
    if (!video) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (info.width <= 0 || info.height <= 0 || info.width > 16384 || info.height > 16384) std::abort();
    // Small frames only: a large one is legitimate but slows the search.
    if (size_t(info.width) * info.height <= 512 * 512) {
        std::vector<uint8_t> rgb(size_t(info.width) * info.height * 3);
        const int32_t last = vx::platform::videoFrameAt(video, info.durationMs);
        for (int32_t frame : {0, 1, 2, last, 0, last + 60}) {
            if (vx::platform::videoFrameAt(video, 0) != 0) std::abort();
            vx::platform::decodeVideoFrame(video, frame, rgb.data());
        }
    }
    vx::platform::closeVideo(video);
    std::remove(scratchFile().c_str());
    return 0;
}

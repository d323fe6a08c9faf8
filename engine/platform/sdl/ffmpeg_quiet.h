// FFmpeg prints its complaints about damaged or odd files on standard error,
// which is the host's. While one of these guards lives on a thread, what
// FFmpeg says on that thread is dropped; everything else in the process
// (a host that uses FFmpeg itself, other threads) is printed as FFmpeg
// always does.
#pragma once

namespace vx::platform {

class QuietFFmpeg {
public:
    QuietFFmpeg();
    ~QuietFFmpeg();
    QuietFFmpeg(const QuietFFmpeg&) = delete;
    QuietFFmpeg& operator=(const QuietFFmpeg&) = delete;
};

}  // namespace vx::platform

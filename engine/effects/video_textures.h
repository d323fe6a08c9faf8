// Video files playing as textures: one OpenGL texture per video, showing the
// frame that belongs to the current wall-clock time, looping. The handle is
// the record's index; records are never removed or reused, freeing only
// marks them inactive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

struct VideoCloser {
    void operator()(platform::VideoFile* video) const { platform::closeVideo(video); }
};
using VideoHandle = std::unique_ptr<platform::VideoFile, VideoCloser>;

struct TAviTexture {
    bool active = false;          // opened and its texture made; cleared when freed
    uint32_t texture = 0;         // OpenGL texture name
    VideoHandle video;            // the open file and its frame reader
    platform::VideoInfo info;     // frame size and length
    int32_t lastFrame = -1;       // number of the frame last uploaded
    uint32_t startTick = 0;       // clock value at which the current loop began
    uint32_t duration = 0;        // milliseconds
    std::vector<uint8_t> pixels;  // the last decoded frame, RGB rows bottom-up
    int32_t uploadWidth = 0;      // the part of a frame the texture holds (a texture
    int32_t uploadHeight = 0;     // clamped to the card's limit is smaller than the frame)
};

// The loop's elapsed milliseconds at `now`. Once more than the video's last
// millisecond has passed the loop restarts: startTick becomes `now` and 0 is
// returned. A video of length 0 never restarts.
uint32_t loopElapsed(uint32_t now, uint32_t& startTick, uint32_t duration);

class VideoTextures {
public:
    // The millisecond tick source; tests and benchmarks step it themselves.
    using Clock = std::function<uint32_t()>;

    VideoTextures() = default;
    VideoTextures(const VideoTextures&) = delete;
    VideoTextures& operator=(const VideoTextures&) = delete;

    // Needs the rendering context. The new handle; 0 on failure (which is
    // also the first handle: a host tells them apart by the order of its
    // calls). A missing file is logged; a file that is not a video is
    // reported with a box and a log line and leaves an inactive record.
    int32_t create(const std::string& fileName);
    // Binds the video's texture with the frame of the current time in it and
    // returns its name; decodes and uploads only when the frame changed.
    // 0, binding nothing, for a handle that names no active record.
    uint32_t set(int32_t handle);
    // Closes the video and deletes its texture; other handles are ignored.
    void free(int32_t handle);
    // Shutdown: frees every active record and empties the table; the number freed.
    size_t freeAll();

    void setClock(Clock clock) { clock_ = std::move(clock); }
    const std::vector<TAviTexture>& records() const { return records_; }
    // Frames uploaded since the table was made.
    uint64_t uploads() const { return uploads_; }

private:
    TAviTexture* activeRecord(int32_t handle);
    void upload(TAviTexture& r);

    std::vector<TAviTexture> records_;
    Clock clock_ = platform::tickCount;
    uint64_t uploads_ = 0;
};

}  // namespace vx

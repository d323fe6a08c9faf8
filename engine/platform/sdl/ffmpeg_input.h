// Opening a media file with FFmpeg so that it is read alone: music and video
// files share it.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace vx::platform {

// What an open file's callbacks need; it must outlive the format context.
struct SingleFileInput {
    std::string url;
    bool fileOpened = false;
};

// Opens `path` by the file protocol with every demuxer but those whose files
// name other files or addresses (playlists, manifests, file patterns,
// scripts); any open after the file's own is refused. `interrupt` (optional)
// lets another thread give up a slow open or read. Null when FFmpeg cannot
// read the file.
AVFormatContext* openSingleFile(const std::string& path, SingleFileInput* input,
                                const AVIOInterruptCB* interrupt = nullptr);

}  // namespace vx::platform

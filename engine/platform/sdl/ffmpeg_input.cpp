/*
 * Opens a media file through FFmpeg under three limits: a list of allowed demuxers, the file
 * protocol alone, and an open callback that accepts one URL once. openSingleFile records the URL
 * in the caller's SingleFileInput and hangs it on the format context, where the callback finds it
 * when FFmpeg asks to open something.
 */
#include "platform/sdl/ffmpeg_input.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vx::platform {

namespace {

// Built once from the demuxers in the linked FFmpeg; the static string keeps the returned pointer
// valid.
const char* selfContainedDemuxers() {
    static const std::string list = [] {
        static const char* const kFollowers[] = {"concat", "hls", "dash", "imf", "image2", "sdp", "rtsp", "rtp",
                                                 "avisynth", "vapoursynth", "webm_dash_manifest"};
        std::string names;
        void* it = nullptr;
        while (const AVInputFormat* f = av_demuxer_iterate(&it)) {
            if (std::any_of(std::begin(kFollowers), std::end(kFollowers),
                            [f](const char* name) { return std::strcmp(f->name, name) == 0; }))
                continue;
            if (!names.empty()) names += ',';
            names += f->name;
        }
        return names;
    }();
    return list.c_str();
}

int openOnlyTheFile(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
    auto* input = static_cast<SingleFileInput*>(s->opaque);
    // The first read-only open of the recorded URL passes; a second one, even of the same URL,
    // gets EPERM.
    if (!input || input->fileOpened || (flags & AVIO_FLAG_WRITE) || input->url != url) return AVERROR(EPERM);
    input->fileOpened = true;
    AVDictionary* fileOptions = nullptr;
    // Works on a copy, so FFmpeg's own dictionary stays as it was.
    if (options) av_dict_copy(&fileOptions, *options, 0);
    av_dict_set(&fileOptions, "protocol_whitelist", "file", 0);
    const int r = avio_open2(pb, url, flags, &s->interrupt_callback, &fileOptions);
    av_dict_free(&fileOptions);
    return r;
}

}  // namespace

AVFormatContext* openSingleFile(const std::string& path, SingleFileInput* input, const AVIOInterruptCB* interrupt) {
    input->url = "file:" + path;
    input->fileOpened = false;
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return nullptr;
    // Both must be set before avformat_open_input, which already calls io_open.
    format->opaque = input;
    format->io_open = openOnlyTheFile;
    if (interrupt) format->interrupt_callback = *interrupt;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", selfContainedDemuxers(), 0);
    const int opened = avformat_open_input(&format, input->url.c_str(), nullptr, &options);  // frees format on failure
    av_dict_free(&options);
    return opened == 0 ? format : nullptr;
}

}  // namespace vx::platform

// Video files in place of Video for Windows' AVIFile: the first video stream
// of any container FFmpeg reads, decoded in order and converted to tightly
// packed RGB rows, bottom row first, as AVIStreamGetFrame hands out bitmaps.
// Opening reads the stream's packets once, without decoding them, for the
// time of every frame. Decoding runs on the caller's thread only (one
// decoder thread), so no engine thread ever waits on a worker.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/ffmpeg_input.h"
#include "platform/sdl/ffmpeg_quiet.h"

namespace vx::platform {

namespace {

// Frame sides beyond this are refused: the engine keeps a whole RGB frame and
// a texture of that size, and a damaged header must not make it allocate
// gigabytes.
constexpr int kMaxSide = 16384;
// A jump forward by more than this many frames seeks to the nearest key
// frame before the wanted one instead of decoding everything in between.
constexpr int32_t kSeekAheadFrames = 48;

bool validRate(AVRational r) { return r.num > 0 && r.den > 0; }

// Time arithmetic on stamps a damaged file may put anywhere in 64 bits:
// saturated instead of overflowing.
int64_t plus(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}
int64_t minus(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_sub_overflow(a, b, &r) ? (b < 0 ? INT64_MAX : INT64_MIN) : r;
}
int64_t times(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? ((a < 0) != (b < 0) ? INT64_MIN : INT64_MAX) : r;
}

// The number a decoder stored in an enumeration field. Decoders copy what the
// stream says (an MPEG-4 header has 8 bits for its colour matrix), which may
// be no value of the enumeration: read it as the integer it is.
template <typename Enum>
int enumValue(const Enum& field) {
    static_assert(sizeof(Enum) == sizeof(int), "FFmpeg's enumerations are ints");
    int value = 0;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

}  // namespace

struct VideoFile {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;    // what the decoder gives next
    AVFrame* current = nullptr;  // the frame last decoded, numbered currentIndex
    SwsContext* scaler = nullptr;
    uint8_t* rgbPlanes[4] = {};  // the converted frame, rows aligned for swscale
    int rgbStrides[4] = {};
    SingleFileInput input;
    int stream = -1;
    int width = 0, height = 0;
    AVRational frameRate{25, 1};  // frames per second
    AVRational timeBase{1, 25};
    // The presentation time of every frame in order, in timeBase, as the
    // stream's packets give them: frame numbers, the loop's length and what
    // a time shows come from these, so frames of any length play as long as
    // the file says.
    std::vector<int64_t> frameTimes;
    int64_t lastFrameLength = 1;  // how long the last frame shows, in timeBase
    // A decoder that holds frames back for reordering (B-frames) stamps each
    // frame with the time of a later packet in AVI: the first frame it gives
    // is frame 0, and every frame's stamp is off by as much as that one's.
    int64_t stampShift = 0;
    int32_t currentIndex = -1;    // -1: nothing decoded since the last seek
    bool positioned = false;      // the demuxer is where currentIndex says
    bool draining = false;        // the demuxer is at its end, the decoder is emptying
    bool finished = false;        // the decoder has given its last frame
    bool stamped = true;          // the frames decoded so far carry time stamps
    bool scalerFullRange = false; // the colour range and matrix the scaler was set up for
    int scalerSpace = -1;

    ~VideoFile() {
        sws_freeContext(scaler);
        av_freep(&rgbPlanes[0]);
        av_frame_free(&current);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool open(const std::string& path, std::string* error) {
        // A container that names other files or addresses must not make
        // FFmpeg open them.
        format = openSingleFile(path, &input);
        if (!format) return fail(error, "not a file FFmpeg can read");
        if (avformat_find_stream_info(format, nullptr) < 0) return fail(error, "no stream information");
        // The first video stream, as AVIStreamOpenFromFile with "vids" and
        // number 0 takes it; a still picture attached to a sound file is not one.
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* s = format->streams[i];
            if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                stream = static_cast<int>(i);
                break;
            }
        }
        if (stream < 0) return fail(error, "no video stream");
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
        AVStream* s = format->streams[stream];
        width = s->codecpar->width;
        height = s->codecpar->height;
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
            return fail(error, "frame size out of range");
        const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
        if (!decoder) return fail(error, "no decoder for the video stream");
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0) return fail(error, "out of memory");
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) < 0) return fail(error, "the decoder refused the stream");
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        current = av_frame_alloc();
        if (!packet || !frame || !current) return fail(error, "out of memory");
        if (av_image_alloc(rgbPlanes, rgbStrides, width, height, AV_PIX_FMT_RGB24, 32) < 0)
            return fail(error, "out of memory");

        timeBase = validRate(s->time_base) ? s->time_base : AVRational{1, 1000};
        if (validRate(s->avg_frame_rate)) frameRate = s->avg_frame_rate;
        else if (validRate(s->r_frame_rate)) frameRate = s->r_frame_rate;
        else frameRate = av_inv_q(timeBase);
        if (!readFrameTimes()) return fail(error, "no video frames");
        return true;
    }

    static bool fail(std::string* error, const char* reason) {
        if (error) *error = reason;
        return false;
    }

    // One frame period at the nominal rate, in timeBase; at least one tick.
    int64_t nominalFrameLength() const {
        return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(frameRate), timeBase));
    }

    // Reads the stream once from its start: the time of every packet, and
    // the stamp of the first frame the decoder gives (frame 0). Where every
    // packet carries its presentation time (Matroska, MP4, transport
    // streams) those are the frames' times, however irregular; otherwise
    // (AVI, whose packets count frames, or MPEG program streams, which time
    // only some) the frames follow each other at the nominal rate from the
    // earliest time given.
    bool readFrameTimes() {
        int64_t firstStamp = AV_NOPTS_VALUE, earliest = AV_NOPTS_VALUE;
        int64_t lastTime = AV_NOPTS_VALUE, lastLength = 0;
        bool allTimed = true, decoding = true;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) {
                const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                allTimed = allTimed && packet->pts != AV_NOPTS_VALUE;
                frameTimes.push_back(packet->pts);
                if (t != AV_NOPTS_VALUE) {
                    if (earliest == AV_NOPTS_VALUE || t < earliest) earliest = t;
                    if (lastTime == AV_NOPTS_VALUE || t >= lastTime) {
                        lastTime = t;
                        lastLength = packet->duration;
                    }
                }
                if (decoding) {
                    avcodec_send_packet(codec, packet);
                    if (avcodec_receive_frame(codec, frame) == 0) {
                        firstStamp = frame->best_effort_timestamp;
                        decoding = false;
                    }
                }
            }
            av_packet_unref(packet);
        }
        if (frameTimes.empty()) return false;
        if (decoding) {  // a decoder that holds back more frames than the stream has
            avcodec_send_packet(codec, nullptr);
            if (avcodec_receive_frame(codec, frame) == 0) firstStamp = frame->best_effort_timestamp;
        }
        av_frame_unref(frame);
        avcodec_flush_buffers(codec);
        const int64_t period = nominalFrameLength();
        if (allTimed) {
            std::sort(frameTimes.begin(), frameTimes.end());
            // Two frames with one time (a damaged file) each show for a tick
            // rather than the first never.
            for (size_t i = 1; i < frameTimes.size(); ++i)
                frameTimes[i] = std::max(frameTimes[i], plus(frameTimes[i - 1], 1));
            lastFrameLength = lastLength > 0 ? lastLength : period;
        } else {
            const int64_t origin = earliest != AV_NOPTS_VALUE ? earliest : 0;
            for (size_t i = 0; i < frameTimes.size(); ++i)
                frameTimes[i] = plus(origin, times(static_cast<int64_t>(i), period));
            lastFrameLength = period;
        }
        stamped = firstStamp != AV_NOPTS_VALUE;
        stampShift = stamped ? minus(firstStamp, frameTimes.front()) : 0;
        positioned = false;  // at the end: the first decode seeks back
        return true;
    }

    int32_t frameCount() const { return static_cast<int32_t>(std::min<size_t>(frameTimes.size(), INT32_MAX)); }

    // AVIStreamSampleToTime of the stream's length: from the first frame's
    // time to the end of the last frame.
    uint32_t durationMs() const {
        const int64_t span = plus(minus(frameTimes.back(), frameTimes.front()), lastFrameLength);
        const int64_t ms = av_rescale_q(span, timeBase, AVRational{1, 1000});
        return static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX));
    }

    // The last frame that starts at or before `t` (in timeBase); frame 0 for
    // earlier times.
    int32_t frameStartingBy(int64_t t) const {
        const auto after = std::upper_bound(frameTimes.begin(), frameTimes.end(), t);
        return static_cast<int32_t>(std::max<ptrdiff_t>(after - frameTimes.begin() - 1, 0));
    }

    int32_t frameAt(uint32_t ms) const {
        // Truncated, as a time inside a frame's period belongs to that frame.
        const int64_t t = av_rescale_q_rnd(ms, AVRational{1, 1000}, timeBase, AV_ROUND_DOWN);
        return std::min(frameStartingBy(plus(frameTimes.front(), t)), frameCount() - 1);
    }

    // The number of a decoded frame from its time stamp: the frame whose
    // time lies nearest; without a stamp, the one after the previous frame.
    int32_t indexOf(const AVFrame* f) const {
        if (f->best_effort_timestamp == AV_NOPTS_VALUE) return currentIndex + 1;
        const int64_t t = minus(f->best_effort_timestamp, stampShift);
        const int32_t before = frameStartingBy(t);
        const auto next = static_cast<size_t>(before) + 1;
        if (next < frameTimes.size() && minus(frameTimes[next], t) < minus(t, frameTimes[static_cast<size_t>(before)]))
            return static_cast<int32_t>(next);
        return before;
    }

    // Seeks the demuxer to time `t` (timeBase) or the key frame before it.
    bool seekTime(int64_t t) {
        if (av_seek_frame(format, stream, t, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format, stream, t, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        avcodec_flush_buffers(codec);
        av_frame_unref(current);
        currentIndex = -1;
        draining = finished = false;
        positioned = true;
        return true;
    }

    // Positions the stream so that the first frame decoded is `index` or an
    // earlier one, and decodes it. Demuxers may land on a later key frame than asked (an
    // MPEG transport stream does for its own first time; an AVI's key frames
    // are stored ahead of the B-frames shown before them), so every landing
    // is checked by the frame it decodes, and earlier times are tried until
    // one is early enough; a time before the stream's first reaches frame 0.
    bool seekTo(int32_t index) {
        const int64_t first = frameTimes.front();
        int64_t targets[4];
        size_t count = 0;
        if (stamped && index > 0) {
            targets[count++] = frameTimes[static_cast<size_t>(index)];
            targets[count++] = frameTimes[static_cast<size_t>(std::max(index - kSeekAheadFrames, 0))];
        }
        targets[count++] = minus(first, av_rescale_q(1, AVRational{1, 1}, timeBase));  // a second before the start
        targets[count++] = first;
        bool landed = false;
        for (size_t i = 0; i < count; ++i) {
            if (!seekTime(targets[i])) continue;
            // Without time stamps the frames are counted from wherever the
            // seek landed, which is taken to be the start.
            landed = decodeNext();
            if (landed && currentIndex <= index) return true;
        }
        return landed;  // too late even from the start: the nearest there is
    }

    // Hands the decoder the next packet of the stream, or the end.
    void feedPacket() {
        for (;;) {
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(codec, nullptr);
                draining = true;
                return;
            }
            const bool ours = packet->stream_index == stream;
            if (ours) avcodec_send_packet(codec, packet);  // a damaged packet is skipped
            av_packet_unref(packet);
            if (ours) return;
        }
    }

    // Decodes the next frame into `current`; false at the end of the stream.
    bool decodeNext() {
        while (!finished) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                stamped = frame->best_effort_timestamp != AV_NOPTS_VALUE;
                const int32_t n = indexOf(frame);
                av_frame_unref(current);
                av_frame_move_ref(current, frame);
                // Time stamps that go backwards (a damaged file) still move on.
                currentIndex = std::max(n, currentIndex + 1);
                return true;
            }
            if (r == AVERROR(EAGAIN) && !draining) feedPacket();
            else finished = true;  // the end, or a decoder that gave up
        }
        return false;
    }

    // Decodes forward until `current` is frame `index` or the first one after
    // it (frames may be missing), or the last frame of the stream.
    void decodeUpTo(int32_t index) {
        while ((currentIndex < index || current->buf[0] == nullptr) && decodeNext()) {
        }
    }

    bool decode(int32_t index, uint8_t* rgb) {
        index = std::clamp(index, 0, frameCount() - 1);
        const int32_t from = std::max(currentIndex, 0);
        if (!positioned || (current->buf[0] != nullptr && index < currentIndex)) {
            if (!seekTo(index)) return false;
        } else if (stamped && index - from > kSeekAheadFrames) {
            seekTo(index);  // when it fails, decoding goes on from wherever it is
        }
        decodeUpTo(index);
        if (current->buf[0] == nullptr) return false;
        return convert(rgb);
    }

    bool convert(uint8_t* rgb) {
        auto pixelFormat = static_cast<AVPixelFormat>(current->format);
        if (current->width <= 0 || current->height <= 0 || pixelFormat == AV_PIX_FMT_NONE) return false;
        // Full-range ("JPEG") YUV, whether named by the old yuvj formats or by
        // the frame's range, keeps its black at 0 and its white at 255.
        bool fullRange = enumValue(current->color_range) == AVCOL_RANGE_JPEG;
        switch (pixelFormat) {
            case AV_PIX_FMT_YUVJ420P: pixelFormat = AV_PIX_FMT_YUV420P; fullRange = true; break;
            case AV_PIX_FMT_YUVJ422P: pixelFormat = AV_PIX_FMT_YUV422P; fullRange = true; break;
            case AV_PIX_FMT_YUVJ444P: pixelFormat = AV_PIX_FMT_YUV444P; fullRange = true; break;
            case AV_PIX_FMT_YUVJ440P: pixelFormat = AV_PIX_FMT_YUV440P; fullRange = true; break;
            case AV_PIX_FMT_YUVJ411P: pixelFormat = AV_PIX_FMT_YUV411P; fullRange = true; break;
            default: break;
        }
        const int named = enumValue(current->colorspace);
        const int space = named >= AVCOL_SPC_RGB && named <= AVCOL_SPC_BT2020_CL ? named : SWS_CS_DEFAULT;
        SwsContext* before = scaler;
        scaler = sws_getCachedContext(scaler, current->width, current->height, pixelFormat, width, height,
                                      AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        if (scaler != before || fullRange != scalerFullRange || space != scalerSpace) {
            const int* coefficients = sws_getCoefficients(space);
            sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                                     1 << 16, 1 << 16);
            scalerFullRange = fullRange;
            scalerSpace = space;
        }
        // Bottom row first, rows packed without padding. When the packed rows
        // keep swscale's alignment it writes them upwards in place (a negative
        // stride); otherwise it converts into aligned rows that are copied.
        const size_t row = static_cast<size_t>(width) * 3;
        uint8_t* bottom = rgb + static_cast<size_t>(height - 1) * row;
        if (row % 16 == 0 && reinterpret_cast<uintptr_t>(bottom) % 16 == 0) {
            uint8_t* planes[4] = {bottom, nullptr, nullptr, nullptr};
            const int strides[4] = {-static_cast<int>(row), 0, 0, 0};
            return sws_scale(scaler, current->data, current->linesize, 0, current->height, planes, strides) == height;
        }
        if (sws_scale(scaler, current->data, current->linesize, 0, current->height, rgbPlanes, rgbStrides) != height)
            return false;
        for (int y = 0; y < height; ++y)
            std::memcpy(bottom - static_cast<size_t>(y) * row, rgbPlanes[0] + static_cast<size_t>(y) * rgbStrides[0], row);
        return true;
    }
};

VideoFile* openVideo(const std::string& path, VideoInfo* info, std::string* error) {
    QuietFFmpeg quiet;
    auto* video = new (std::nothrow) VideoFile;
    if (!video) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    if (!video->open(path, error)) {
        delete video;
        return nullptr;
    }
    if (info) {
        info->width = video->width;
        info->height = video->height;
        info->durationMs = video->durationMs();
    }
    return video;
}

int32_t videoFrameAt(VideoFile* video, uint32_t ms) { return video ? video->frameAt(ms) : 0; }

bool decodeVideoFrame(VideoFile* video, int32_t frame, uint8_t* rgb) {
    QuietFFmpeg quiet;
    return video && rgb && video->decode(frame, rgb);
}

void closeVideo(VideoFile* video) {
    QuietFFmpeg quiet;
    delete video;
}

}  // namespace vx::platform

// A 640 x 480 video texture updated every frame against the same work done
// with FFmpeg and OpenGL directly, in one run (target: at most 1.15):
//   - engine: SetAviTexture with a clock that moves on by one frame period
//     per iteration, so that every call decodes and uploads a new frame;
//   - bare: FFmpeg decodes the same file in order (back to its start at the
//     end, as the video loops), swscale converts each frame to RGB and
//     glTexSubImage2D uploads it.
// Both decode on the calling thread alone: the engine never waits on a
// worker thread, so the bare side uses the same single-threaded decoder.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/engine_core.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "engine_window.h"
#include "ratio_reporter.h"
#include "test_support/temp_dir.h"
#include "test_support/video_fixtures.h"
#include "vornix.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFps = 25, kFrames = 100;
constexpr uint32_t kFramePeriodMs = 1000 / kFps;

std::string gVideo;

bool makeContext() {
    if (!vx::bench::makeEngineWindow(256)) return false;
    vx::updateRenderRect(256, 256);
    vx::setInitialGLState();
    return true;
}

// A moving picture, so that the codec has real work in every frame.
vx::test::Rgb movingPicture(int f, int x, int y) {
    return {uint8_t(x + f * 3), uint8_t(y * 2 - f), uint8_t((x ^ y) + f * 5)};
}

void BM_BareVideoUpload(benchmark::State& state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, gVideo.c_str(), nullptr, nullptr) != 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        state.SkipWithError("cannot open the video");
        return;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    codec->thread_count = 1;
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // The next frame in order; from the start again after the last.
    auto nextFrame = [&]() -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) return true;
            if (r == AVERROR_EOF) {
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(codec);
                continue;
            }
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    };
    for (auto _ : state) {
        if (!nextFrame()) break;
        sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), kWidth, kHeight,
                                   AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
        int strides[4] = {kWidth * 3, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        av_frame_unref(frame);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glFinish();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

void BM_EngineVideoTexture(benchmark::State& state) {
    uint32_t now = 1000;
    vx::engine().effects.videos.setClock([&now] { return now; });
    const int32_t avi = CreateAVITexture(gVideo.c_str());
    const uint64_t uploadsBefore = vx::engine().effects.videos.uploads();
    for (auto _ : state) {
        SetAviTexture(avi);
        glFinish();
        now += kFramePeriodMs;
    }
    // Every iteration must have uploaded a frame, or the comparison is void.
    if (vx::engine().effects.videos.uploads() - uploadsBefore != uint64_t(state.iterations()))
        state.SkipWithError("an iteration uploaded no frame");
    FreeAVITexture(avi);
    glBindTexture(GL_TEXTURE_2D, 0);
    vx::engine().effects.videos.setClock(vx::platform::tickCount);
}

// Real time: llvmpipe works on threads of its own. Medians of repeated runs are compared.
BENCHMARK(BM_BareVideoUpload)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineVideoTexture)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    vx::engine().settings.logEnabled = false;
    benchmark::Initialize(&argc, argv);
    vx::test::TempDir dir;
    gVideo = dir.path("bench.avi");
    if (!vx::test::makeVideo(gVideo, kWidth, kHeight, kFps, kFrames, movingPicture, vx::test::kAviMpeg4)) {
        std::fprintf(stderr, "bench_video: ffmpeg could not make the video\n");
        return 1;
    }
    if (!makeContext()) {
        std::fprintf(stderr, "bench_video: no OpenGL context\n");
        return 1;
    }
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vx::bench::printRatio(reporter, "BM_BareVideoUpload", "BM_EngineVideoTexture", "Video texture 640x480 every frame",
                          "<= 1.15");
    benchmark::Shutdown();
    return 0;
}

// Music in place of MCI: any file FFmpeg decodes (MIDI through midi.cpp),
// streamed through a ring of OpenAL buffers into a source of its own. A
// thread per stream decodes and keeps the ring full, and finishes the close
// of its stream, so the engine's thread never waits for a decoder.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <AL/al.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdio>
#include <memory>

#include <dlfcn.h>

#include "platform/sdl/audio_internal.h"
#include "platform/sdl/ffmpeg_input.h"
#include "platform/sdl/ffmpeg_quiet.h"

namespace vx::platform {

namespace {

constexpr int kBufferCount = 8;
constexpr int kChunkFrames = 4096;  // about 0.1 s per buffer
constexpr auto kIdleWait = std::chrono::milliseconds(10);
constexpr auto kTopUpTimeout = std::chrono::seconds(5);

// One open file: demuxer, decoder and a converter to interleaved 16-bit PCM
// of one or two channels at the decoder's own rate.
class Decoder : public PcmSource {
public:
    explicit Decoder(const std::atomic<bool>* abort) : abort_(abort) {}
    ~Decoder() override { close(); }

    bool open(const std::string& path) {
        close();
        path_ = path;
        // A music file that is a playlist (concat, HLS, DASH, ...) must not
        // make FFmpeg open other files or addresses. A closed stream's thread
        // gives up a slow open or read at once.
        AVIOInterruptCB interrupt{};
        interrupt.callback = [](void* abort) { return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0; };
        interrupt.opaque = const_cast<std::atomic<bool>*>(abort_);
        format_ = openSingleFile(path, &input_, &interrupt);
        if (!format_) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return close(), false;
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return close(), false;
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_, codec, nullptr) < 0 || codec_->sample_rate <= 0)
            return close(), false;
        rate_ = codec_->sample_rate;
        channels_ = codec_->ch_layout.nb_channels >= 2 ? 2 : 1;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return close(), false;
        const AVStream* s = format_->streams[stream_];
        if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            lengthMs_ = format_->duration / (AV_TIME_BASE / 1000);
        else if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            lengthMs_ = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
        return true;
    }

    // Back to the first sample. Reopening is exact for every format, where
    // seeking is not (MP3 and friends land near, not on, the start).
    bool rewind() override { return open(std::string(path_)); }

    void close() {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        av_channel_layout_uninit(&inLayout_);
        stream_ = -1;
        draining_ = false;
        lengthMs_ = 0;
    }

    // Appends at least `frames` frames to `out` unless the stream ends first;
    // false once it has ended (`out` may still have received its last frames).
    bool read(std::vector<int16_t>& out, int frames) override {
        const size_t wanted = out.size() + static_cast<size_t>(frames) * channels_;
        while (out.size() < wanted) {
            int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                bool ok = convert(out);
                av_frame_unref(frame_);
                if (!ok) return false;
            } else if (r == AVERROR(EAGAIN) && !draining_) {
                feedPacket();
            } else {
                flushResampler(out);  // end of the stream, or a decoder error ends it
                return false;
            }
        }
        return true;
    }

    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    int64_t lengthMs() const override { return lengthMs_; }

private:
    void feedPacket() {
        for (;;) {
            if (av_read_frame(format_, packet_) < 0) {
                avcodec_send_packet(codec_, nullptr);
                draining_ = true;
                return;
            }
            const bool ours = packet_->stream_index == stream_;
            if (ours) avcodec_send_packet(codec_, packet_);  // a damaged packet is skipped
            av_packet_unref(packet_);
            if (ours) return;
        }
    }

    bool configureResampler() {
        AVChannelLayout in{};
        if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame_->ch_layout.nb_channels <= 0) {
            if (frame_->ch_layout.nb_channels <= 0) return false;
            av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&in, &frame_->ch_layout) < 0) {
            return false;
        }
        const bool same = resampler_ && inFormat_ == frame_->format && inRate_ == frame_->sample_rate &&
                          av_channel_layout_compare(&in, &inLayout_) == 0;
        if (same) {
            av_channel_layout_uninit(&in);
            return true;
        }
        swr_free(&resampler_);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels_);
        int r = swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, rate_, &in,
                                    static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&inLayout_);
        inLayout_ = in;
        inFormat_ = frame_->format;
        inRate_ = frame_->sample_rate;
        if (r < 0 || swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return false;
        }
        return true;
    }

    bool convert(std::vector<int16_t>& out) {
        if (frame_->sample_rate <= 0 || !configureResampler()) return false;
        int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
        if (capacity <= 0) return true;
        size_t start = out.size();
        out.resize(start + static_cast<size_t>(capacity) * channels_);
        auto* dst = reinterpret_cast<uint8_t*>(out.data() + start);
        int n = swr_convert(resampler_, &dst, capacity, const_cast<const uint8_t**>(frame_->extended_data),
                            frame_->nb_samples);
        out.resize(start + static_cast<size_t>(std::max(n, 0)) * channels_);
        return n >= 0;
    }

    void flushResampler(std::vector<int16_t>& out) {
        if (!resampler_) return;
        int capacity = swr_get_out_samples(resampler_, 0);
        if (capacity <= 0) return;
        size_t start = out.size();
        out.resize(start + static_cast<size_t>(capacity) * channels_);
        auto* dst = reinterpret_cast<uint8_t*>(out.data() + start);
        int n = swr_convert(resampler_, &dst, capacity, nullptr, 0);
        out.resize(start + static_cast<size_t>(std::max(n, 0)) * channels_);
    }

    const std::atomic<bool>* abort_;
    std::string path_;
    SingleFileInput input_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVChannelLayout inLayout_{};
    int inFormat_ = -1;
    int inRate_ = 0;
    int stream_ = -1;
    int rate_ = 0;
    int channels_ = 1;
    int64_t lengthMs_ = 0;
    bool draining_ = false;
};

}  // namespace

namespace {

// What a stream's thread and the engine's thread share. The thread holds it
// to its end, which may come after the stream was closed (a file open or a
// read on a slow path): OpenAL objects are then gone and never touched again.
struct Feed {
    std::unique_ptr<PcmSource> source;  // the thread's alone once it runs
    int rate = 0;
    int channels = 1;
    int64_t lengthMs = 0;

    ALuint source_ = 0;
    std::array<ALuint, kBufferCount> buffers{};

    std::atomic<bool> quit{false};   // closed: the thread ends, FFmpeg gives up waits
    std::atomic<bool> ended_{false};  // the thread has ended

    // Everything below is shared with the engine's thread under `mutex`;
    // OpenAL calls on the source happen under it too, and only while !quit.
    std::mutex mutex;
    std::condition_variable wake;      // the thread: something to do
    std::condition_variable serviced;  // loopback rendering: the thread has caught up
    std::vector<ALuint> idle;          // buffers not queued
    std::deque<int64_t> queuedFrames;  // frames of each queued buffer, in queue order
    int64_t playedFrames = 0;          // frames of the buffers unqueued since the start
    uint64_t generation = 0;           // counts rewinds; decoded data of an older one is dropped
    bool rewindWanted = false;
    bool playing = false;
    bool ended = false;     // the decoder has delivered its last frame
    bool finished = false;  // ... and the source has played it
    uint64_t topUpRequested = 0;
    uint64_t topUpDone = 0;
};

}  // namespace

struct MusicStream {
    AudioDevice* device = nullptr;
    std::shared_ptr<Feed> feed;
    std::thread thread;
};

namespace {

ALint sourceState(const Feed* s) {
    ALint state = AL_INITIAL;
    alGetSourcei(s->source_, AL_SOURCE_STATE, &state);
    return state;
}

struct Progress {
    int64_t frames = 0;  // heard since the start
    bool atEnd = false;  // the last of them included
};

// Called with the mutex held. A stopped source has played every buffer
// still queued; one that has not started has played none of them.
Progress progress(const Feed* s) {
    const ALint state = sourceState(s);
    Progress p;
    p.frames = s->playedFrames;
    if (state == AL_STOPPED) {
        for (int64_t f : s->queuedFrames) p.frames += f;
    } else if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(s->source_, AL_SAMPLE_OFFSET, &offset);
        p.frames += offset;
    }
    p.atEnd = s->finished || (s->ended && (s->queuedFrames.empty() || state == AL_STOPPED));
    return p;
}

void unqueueProcessed(Feed* s) {
    ALint processed = 0;
    alGetSourcei(s->source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !s->queuedFrames.empty()) {
        ALuint id = 0;
        alSourceUnqueueBuffers(s->source_, 1, &id);
        s->playedFrames += s->queuedFrames.front();
        s->queuedFrames.pop_front();
        s->idle.push_back(id);
    }
}

// Fills idle buffers while there is something to decode. Decoding runs with
// the mutex released; a rewind or a close meanwhile makes the data stale.
void fillBuffers(Feed* s, std::unique_lock<std::mutex>& lock) {
    std::vector<int16_t> pcm;
    while (!s->idle.empty() && !s->ended && !s->quit && !s->rewindWanted && s->playing) {
        const uint64_t generation = s->generation;
        pcm.clear();
        lock.unlock();
        const bool more = s->source->read(pcm, kChunkFrames);
        lock.lock();
        if (s->quit || generation != s->generation || s->rewindWanted) return;
        if (!pcm.empty()) {
            ALuint id = s->idle.back();
            s->idle.pop_back();
            alBufferData(id, s->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), s->rate);
            alSourceQueueBuffers(s->source_, 1, &id);
            s->queuedFrames.push_back(static_cast<int64_t>(pcm.size()) / s->channels);
        }
        if (!more) s->ended = true;
    }
}

void service(Feed* s, std::unique_lock<std::mutex>& lock) {
    if (s->rewindWanted) {
        s->rewindWanted = false;
        lock.unlock();
        const bool reopened = s->source->rewind();
        lock.lock();
        if (!reopened) s->ended = true;
    }
    if (s->quit || !s->playing || s->finished) return;
    unqueueProcessed(s);
    if (sourceState(s) == AL_STOPPED) {
        // The queue ran dry (or the end was played): a stopped source counts
        // every buffer as processed, new ones too, so start it afresh.
        unqueueProcessed(s);
        alSourceRewind(s->source_);
    }
    fillBuffers(s, lock);
    if (s->quit || !s->playing || s->rewindWanted) return;
    if (!s->queuedFrames.empty() && sourceState(s) == AL_INITIAL) alSourcePlay(s->source_);
    if (s->ended && s->queuedFrames.empty()) s->finished = true;
}

void run(std::shared_ptr<Feed> s) {
    // Everything FFmpeg says on this thread is about the engine's file.
    QuietFFmpeg quiet;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        while (!s->quit) {
            const uint64_t request = s->topUpRequested;
            service(s.get(), lock);
            s->topUpDone = request;
            s->serviced.notify_all();
            if (!s->quit) s->wake.wait_for(lock, kIdleWait);
        }
    }
    s->source.reset();  // the file closes on this thread, however long that takes
    s->ended_ = true;
}

// Music files are chosen by content: MIDI (a Standard MIDI File or RIFF
// "RMID") goes to the synthesizer, everything else to FFmpeg.
std::unique_ptr<PcmSource> openSource(const std::string& path, const std::atomic<bool>* abort) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t head[12];
        const size_t n = std::fread(head, 1, sizeof head, f);
        const bool midi = (n >= 4 && std::memcmp(head, "MThd", 4) == 0) ||
                          (n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0);
        if (midi) {
            // MIDI files are small; a larger one is not a MIDI file worth reading.
            constexpr long kMaxMidiBytes = 16 << 20;
            std::vector<uint8_t> bytes;
            if (std::fseek(f, 0, SEEK_END) == 0) {
                const long size = std::ftell(f);
                if (size > 0 && size <= kMaxMidiBytes && std::fseek(f, 0, SEEK_SET) == 0) {
                    bytes.resize(static_cast<size_t>(size));
                    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
                }
            }
            std::fclose(f);
            std::optional<std::vector<uint8_t>> smf = midiFileContents(bytes.data(), bytes.size());
            return smf ? openMidiSource(std::move(*smf)) : nullptr;
        }
        std::fclose(f);
    }
    auto decoder = std::make_unique<Decoder>(abort);
    if (!decoder->open(path)) return nullptr;
    return decoder;
}

// The library stays loaded for a thread that has not ended: its code runs on.
void keepLibraryLoaded() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&keepLibraryLoaded), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

MusicStream* openMusic(AudioDevice* device, const std::string& path) {
    if (!device) return nullptr;
    QuietFFmpeg quiet;  // the open runs here, on the engine's thread
    auto feed = std::make_shared<Feed>();
    feed->source = openSource(path, &feed->quit);
    if (!feed->source) return nullptr;
    feed->rate = feed->source->rate();
    feed->channels = feed->source->channels();
    feed->lengthMs = feed->source->lengthMs();
    alGetError();
    alGenSources(1, &feed->source_);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alGenBuffers(kBufferCount, feed->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &feed->source_);
        return nullptr;
    }
    // Music is not placed in space: it sits on the listener.
    alSourcei(feed->source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(feed->source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    feed->idle.assign(feed->buffers.begin(), feed->buffers.end());
    auto* s = new MusicStream;
    s->device = device;
    s->feed = feed;
    s->thread = std::thread(run, std::move(feed));
    attachMusic(device, s);
    return s;
}

bool playMusic(MusicStream* stream) {
    if (!stream) return false;
    Feed* s = stream->feed.get();
    std::lock_guard<std::mutex> lock(s->mutex);
    s->playing = true;
    s->wake.notify_one();
    return true;
}

void seekMusicToStart(MusicStream* stream) {
    if (!stream) return;
    Feed* s = stream->feed.get();
    std::lock_guard<std::mutex> lock(s->mutex);
    alSourceRewind(s->source_);           // stopped, and not yet started again
    alSourcei(s->source_, AL_BUFFER, 0);  // unqueues every buffer
    s->idle.assign(s->buffers.begin(), s->buffers.end());
    s->queuedFrames.clear();
    s->playedFrames = 0;
    s->playing = false;
    s->ended = false;
    s->finished = false;
    s->rewindWanted = true;
    ++s->generation;
    s->wake.notify_one();
}

MusicTimes musicTimes(MusicStream* stream) {
    MusicTimes t;
    if (!stream) return t;
    Feed* s = stream->feed.get();
    // One reading: the position must not be taken after more has played
    // than the length was computed from.
    std::lock_guard<std::mutex> lock(s->mutex);
    const Progress p = progress(s);
    const int64_t playedMs = p.frames * 1000 / s->rate;
    // Until the end is reached a container's length is only an estimate: the
    // position must not pass it while sound still comes.
    const int64_t lengthMs = p.atEnd ? playedMs : std::max(s->lengthMs, playedMs + 1);
    t.lengthMs = static_cast<uint32_t>(std::min<int64_t>(lengthMs, UINT32_MAX));
    t.positionMs = static_cast<uint32_t>(std::min<int64_t>(playedMs, UINT32_MAX));
    return t;
}

// Hands the close to the stream's thread: the engine's thread silences the
// stream and frees its OpenAL objects at once, and never waits for a decoder
// that is busy opening or reading; the device frees the rest once the thread
// has ended.
void closeMusic(MusicStream* stream) {
    if (!stream) return;
    Feed* s = stream->feed.get();
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->quit = true;
        alSourceStop(s->source_);
        alSourcei(s->source_, AL_BUFFER, 0);
        alDeleteSources(1, &s->source_);
        alDeleteBuffers(kBufferCount, s->buffers.data());
        alGetError();
        s->wake.notify_one();
        s->serviced.notify_all();
    }
    detachMusic(stream->device, stream);
    addClosingMusic(stream->device, stream);
}

bool musicThreadEnded(const MusicStream* stream) { return stream->feed->ended_; }

void freeClosedMusic(MusicStream* stream) {
    stream->thread.join();  // it has ended: returns at once
    delete stream;
}

void abandonClosedMusic(MusicStream* stream) {
    keepLibraryLoaded();
    stream->thread.detach();  // it keeps its Feed and frees it when it ends
    delete stream;
}

void topUpMusic(MusicStream* stream) {
    Feed* s = stream->feed.get();
    std::unique_lock<std::mutex> lock(s->mutex);
    const uint64_t request = ++s->topUpRequested;
    s->wake.notify_one();
    s->serviced.wait_for(lock, kTopUpTimeout, [&] { return s->topUpDone >= request || s->quit; });
}

}  // namespace vx::platform

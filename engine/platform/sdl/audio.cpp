// The audio device on OpenAL Soft, in place of DirectSound: one context per
// device, one OpenAL buffer per sample, and a pool of sources ("voices") that
// grows when every voice is busy.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include "platform/sdl/audio_internal.h"

namespace vx::platform {

namespace {

// Enough voices for every sound a scene plays at once; OpenAL Soft offers 256
// unless asked for more.
constexpr ALCint kMonoSources = 2048;
constexpr ALCint kStereoSources = 64;
// How long a voice that outlived its sound (output latency) waits for the
// next look.
constexpr int64_t kRecheckNs = 2'000'000;
// Loopback output is mixed in slices so music streams keep up.
constexpr int kRenderSlice = 1024;

}  // namespace

struct AudioBuffer {
    ALuint id = 0;
    int64_t durationNs = 0;
    int holders = 0;  // voices that have it attached
    bool released = false;
    size_t slot = 0;  // its place in the device's list, so that it leaves it at once
};

struct Voice {
    ALuint source = 0;
    AudioBuffer* buffer = nullptr;  // attached since its last play
    int64_t busyUntil = 0;          // device clock: cannot be idle before
};

struct AudioDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool canTellDisconnect = false;  // ALC_EXT_disconnect
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    std::vector<Voice> voices;
    // Voices [0, busyPrefix) are all busy until at least busyPrefixUntil, so a
    // burst of plays does not look at each of them again.
    size_t busyPrefix = 0;
    int64_t busyPrefixUntil = 0;

    std::vector<AudioBuffer*> buffers;
    // Released buffers that voices still hold: only while there are some
    // has the tick anything to reclaim.
    size_t lingering = 0;
    std::vector<MusicStream*> music;
    std::vector<MusicStream*> closing;  // closed; their threads may still be finishing
};

namespace {

// Nanoseconds of the device's own clock: for a loopback device it advances
// only as output is rendered, which is what decides when a sound has ended.
int64_t deviceClock(const AudioDevice* d) {
    if (d->getInteger64) {
        ALCint64SOFT ns = 0;
        d->getInteger64(d->device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        return ns;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isPlaying(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float gainFromVolume(int32_t volume) {
    if (volume <= -10000) return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

AudioDevice* finishOpening(ALCdevice* alcDevice, const ALCint* attributes, bool loopback) {
    ALCcontext* context = alcCreateContext(alcDevice, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(alcDevice);
        return nullptr;
    }
    auto* d = new AudioDevice;
    d->device = alcDevice;
    d->context = context;
    d->loopback = loopback;
    d->canTellDisconnect = alcIsExtensionPresent(alcDevice, "ALC_EXT_disconnect");
    if (alcIsExtensionPresent(alcDevice, "ALC_SOFT_device_clock"))
        d->getInteger64 =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(alcDevice, "alcGetInteger64vSOFT"));
    if (loopback)
        d->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(alcDevice, "alcRenderSamplesSOFT"));
    alGetError();
    return d;
}

void deleteBuffer(AudioDevice* d, AudioBuffer* b) {
    alDeleteBuffers(1, &b->id);
    AudioBuffer* last = d->buffers.back();
    d->buffers[b->slot] = last;
    last->slot = b->slot;
    d->buffers.pop_back();
    delete b;
}

// A released buffer goes with its last voice.
void setVoiceBuffer(AudioDevice* d, Voice& v, AudioBuffer* buffer) {
    AudioBuffer* old = v.buffer;
    v.buffer = buffer;
    if (buffer) ++buffer->holders;
    if (old && --old->holders == 0 && old->released) {
        --d->lingering;
        deleteBuffer(d, old);
    }
}

// The first voice that may be idle, in pool order; voices.size() when all are busy.
size_t findIdleVoice(AudioDevice* d, int64_t now) {
    size_t i = now < d->busyPrefixUntil ? d->busyPrefix : 0;
    int64_t prefixUntil = i == 0 ? INT64_MAX : d->busyPrefixUntil;
    for (; i < d->voices.size(); ++i) {
        Voice& v = d->voices[i];
        if (v.busyUntil <= now) {
            if (!isPlaying(v.source)) break;
            v.busyUntil = now + kRecheckNs;
        }
        prefixUntil = std::min(prefixUntil, v.busyUntil);
    }
    d->busyPrefix = i;
    d->busyPrefixUntil = prefixUntil;
    return i;
}

}  // namespace

AudioDevice* openAudioDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // The format DirectSound's primary buffer was given.
    const ALCint attributes[] = {ALC_FREQUENCY, 44100, ALC_MONO_SOURCES, kMonoSources,
                                 ALC_STEREO_SOURCES, kStereoSources, 0};
    return finishOpening(device, attributes, false);
}

AudioDevice* openLoopbackAudioDevice(int rate) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    // Float output without limiter or HRTF, so levels come out exactly as mixed.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources, 0};
    return finishOpening(device, attributes, true);
}

void renderAudio(AudioDevice* d, float* frames, int frameCount) {
    if (!d || !d->renderSamples) {
        std::fill(frames, frames + 2 * std::max(frameCount, 0), 0.0f);
        return;
    }
    while (frameCount > 0) {
        int n = std::min(frameCount, kRenderSlice);
        for (MusicStream* stream : d->music) topUpMusic(stream);
        d->renderSamples(d->device, frames, n);
        frames += 2 * n;
        frameCount -= n;
    }
}

void closeAudioDevice(AudioDevice* d, AudioDevice* heir) {
    if (!d) return;
    ALCcontext* const previous = alcGetCurrentContext();
    alcMakeContextCurrent(d->context);  // its objects are deleted in its own context
    while (!d->music.empty()) closeMusic(d->music.back());
    if (heir) {
        for (MusicStream* stream : d->closing) addClosingMusic(heir, stream);
        d->closing.clear();
    }
    // Without an heir (shutdown, a test's device change) nothing waits for a
    // music thread still finishing (an open on a slow path, or one that never
    // returns): it is left to itself, and the library stays loaded for it.
    reapClosingMusic(d);
    for (MusicStream* stream : d->closing) abandonClosedMusic(stream);
    d->closing.clear();
    releaseAudioVoices(d);
    while (!d->buffers.empty()) deleteBuffer(d, d->buffers.back());
    alcMakeContextCurrent(heir ? heir->context : previous != d->context ? previous : nullptr);
    alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    delete d;
}

namespace {
AudioConnectedQuery connectedQuery = nullptr;
}  // namespace

void setAudioConnectedQuery(AudioConnectedQuery query) { connectedQuery = query; }

bool audioDeviceConnected(AudioDevice* d) {
    if (!d) return false;
    if (connectedQuery) return connectedQuery(d);
    if (!d->canTellDisconnect) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(d->device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

AudioBuffer* createAudioBuffer(AudioDevice* d, const uint8_t* pcm, size_t bytes, int channels, int bits, int rate) {
    if (!d || rate <= 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return nullptr;
    const ALenum format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                        : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
    const size_t frames = bytes / frameBytes;
    if (frames * frameBytes > static_cast<size_t>(INT_MAX)) return nullptr;

    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(id, format, pcm, static_cast<ALsizei>(frames * frameBytes), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return nullptr;
    }
    auto* b = new AudioBuffer;
    b->id = id;
    b->durationNs = static_cast<int64_t>(frames * 1'000'000'000.0 / rate);
    b->slot = d->buffers.size();
    d->buffers.push_back(b);
    return b;
}

// A buffer no voice holds goes at once; one that still sounds goes with its
// last voice: when that voice plays something else, or when the tick finds
// it has ended.
void releaseAudioBuffer(AudioDevice* d, AudioBuffer* b) {
    if (!d || !b || b->released) return;
    b->released = true;
    if (b->holders == 0)
        deleteBuffer(d, b);
    else
        ++d->lingering;
}

void reclaimAudioBuffers(AudioDevice* d) {
    if (!d) return;
    reapClosingMusic(d);
    for (size_t i = 0; d->lingering > 0 && i < d->voices.size(); ++i) {
        Voice& v = d->voices[i];
        if (v.buffer && v.buffer->released && !isPlaying(v.source)) {
            alSourcei(v.source, AL_BUFFER, 0);
            setVoiceBuffer(d, v, nullptr);
        }
    }
}

AudioPlayResult playAudioBuffer(AudioDevice* d, AudioBuffer* b, int32_t volume, float x, float y, float z) {
    AudioPlayResult result;
    if (!d || !b || b->released) return result;
    const int64_t now = deviceClock(d);
    size_t index = findIdleVoice(d, now);
    alGetError();
    if (index == d->voices.size()) {
        Voice fresh;
        alGenSources(1, &fresh.source);
        if (alGetError() != AL_NO_ERROR) return result;
        d->voices.push_back(fresh);
    }
    Voice& v = d->voices[index];
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(b->id));
    if (alGetError() != AL_NO_ERROR) return result;
    setVoiceBuffer(d, v, b);
    result.voice = true;

    // OpenAL's frame is right-handed: forward is -z. Only a position that is
    // not finite is refused; the voice then sounds at the origin, as a fresh
    // DirectSound buffer would, not where its last play was.
    result.position = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    if (result.position)
        alSource3f(v.source, AL_POSITION, x, y, -z);
    else
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);

    // DirectSound refuses levels outside -10000..0 and then plays at full volume.
    result.volume = volume <= 0 && volume >= -10000;
    alSourcef(v.source, AL_GAIN, result.volume ? gainFromVolume(volume) : 1.0f);

    alSourcePlay(v.source);
    result.played = alGetError() == AL_NO_ERROR;
    v.busyUntil = result.played ? now + b->durationNs : now;
    if (index == d->busyPrefix) {
        d->busyPrefix = index + 1;
        d->busyPrefixUntil = index == 0 ? v.busyUntil : std::min(d->busyPrefixUntil, v.busyUntil);
    }
    return result;
}

size_t audioVoiceCount(const AudioDevice* d) { return d ? d->voices.size() : 0; }

size_t audioBufferCount(const AudioDevice* d) { return d ? d->buffers.size() : 0; }

void releaseAudioVoices(AudioDevice* d) {
    if (!d) return;
    for (Voice& v : d->voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        setVoiceBuffer(d, v, nullptr);
        alDeleteSources(1, &v.source);
    }
    d->voices.clear();
    d->busyPrefix = 0;
    d->busyPrefixUntil = 0;
    reclaimAudioBuffers(d);
    alGetError();
}

void attachMusic(AudioDevice* d, MusicStream* stream) { d->music.push_back(stream); }

void addClosingMusic(AudioDevice* d, MusicStream* stream) { d->closing.push_back(stream); }

bool reapClosingMusic(AudioDevice* d) {
    auto ended = std::stable_partition(d->closing.begin(), d->closing.end(),
                                       [](MusicStream* s) { return !musicThreadEnded(s); });
    for (auto it = ended; it != d->closing.end(); ++it) freeClosedMusic(*it);
    d->closing.erase(ended, d->closing.end());
    return d->closing.empty();
}

void detachMusic(AudioDevice* d, MusicStream* stream) {
    d->music.erase(std::remove(d->music.begin(), d->music.end(), stream), d->music.end());
}

}  // namespace vx::platform

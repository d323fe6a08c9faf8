// The audio device on waveOut, mixed by the engine itself: one mixer serves
// the sound card (a thread of the device feeds waveOut blocks) and the
// loopback device (renderAudio), so what tests hear is what players hear.
// Samples play on a pool of voices that grows when every voice is busy,
// with DirectSound's volume scale and its 3D model (listener at the origin,
// x right, y up, z forward; level falls as 1 / distance past one unit).
// Music goes through MCI, which plays it on the system's own devices
// (the MIDI sequencer for MIDI, the media decoders for the rest).
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

namespace {

// The format DirectSound's primary buffer was given.
constexpr int kDeviceRate = 44100;
// waveOut blocks: about 23 ms each, four of them queued.
constexpr int kBlockFrames = 1024;
constexpr int kBlockCount = 4;
constexpr DWORD kMixerWakeMs = 20;

// A lock of the system's own: the cross compilers' default C++ runtime has no
// std::mutex or std::thread.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { DeleteCriticalSection(&section_); }
    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class Hold {
public:
    explicit Hold(Lock& lock) : lock_(lock) { lock_.lock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { lock_.unlock(); }

private:
    Lock& lock_;
};

}  // namespace

struct AudioBuffer {
    std::vector<float> samples;  // interleaved, -1..1
    int channels = 1;
    int rate = 0;
    size_t frames = 0;
    bool released = false;
    int holders = 0;  // voices that have it attached
    size_t slot = 0;  // its place in the device's list, so that it leaves it at once
};

namespace {

struct Voice {
    AudioBuffer* buffer = nullptr;  // attached since its last play
    bool playing = false;
    double position = 0.0;  // in the buffer's frames
    double step = 1.0;      // buffer frames per output frame
    float left = 1.0f, right = 1.0f;
};

}  // namespace

struct AudioDevice {
    int rate = kDeviceRate;
    bool loopback = false;

    // Voices and buffers are shared with the mixer; the engine's thread holds
    // the lock only for table changes, never while anything waits.
    Lock mutex;
    std::vector<Voice> voices;
    std::vector<AudioBuffer*> buffers;
    // Released buffers that voices still hold: only while there are some
    // has the tick anything to reclaim.
    size_t lingering = 0;
    std::vector<MusicStream*> music;

    HWAVEOUT wave = nullptr;
    HANDLE blockDone = nullptr;
    HANDLE mixer = nullptr;
    // Once set, the device is the mixer's: it closes the sound card, frees
    // the device and ends.
    std::atomic<bool> quit{false};
    HMODULE module = nullptr;  // the mixer's hold on the library
    std::atomic<bool> lost{false};
    WAVEHDR headers[kBlockCount] = {};
    std::vector<int16_t> blocks[kBlockCount];
};

namespace {

float gainFromVolume(int32_t volume) {
    if (volume <= -10000) return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// Adds every playing voice into `out` (stereo frames, zeroed by the caller).
// Called with the device's lock held.
void mixVoices(AudioDevice* d, float* out, int frameCount) {
    for (Voice& v : d->voices) {
        if (!v.playing || !v.buffer) continue;
        const AudioBuffer* b = v.buffer;
        const float* s = b->samples.data();
        const size_t last = b->frames - 1;
        for (int i = 0; i < frameCount; ++i) {
            const size_t at = static_cast<size_t>(v.position);
            if (at >= b->frames) {
                v.playing = false;
                break;
            }
            // Linear interpolation between this frame and the next.
            const float t = static_cast<float>(v.position - static_cast<double>(at));
            const size_t next = at < last ? at + 1 : at;
            float l, r;
            if (b->channels == 1) {
                l = r = s[at] + (s[next] - s[at]) * t;
            } else {
                l = s[at * 2] + (s[next * 2] - s[at * 2]) * t;
                r = s[at * 2 + 1] + (s[next * 2 + 1] - s[at * 2 + 1]) * t;
            }
            out[i * 2] += l * v.left;
            out[i * 2 + 1] += r * v.right;
            v.position += v.step;
        }
        if (static_cast<size_t>(v.position) >= b->frames) v.playing = false;
    }
}

void closeWaveOut(AudioDevice* d) {
    if (d->wave) {
        waveOutReset(d->wave);  // returns every block
        for (WAVEHDR& h : d->headers)
            if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(d->wave, &h, sizeof h);
        waveOutClose(d->wave);
    }
    if (d->blockDone) CloseHandle(d->blockDone);
}

// The library that holds the mixer's code. The mixer keeps it loaded while
// it runs and lets go as it ends, so that neither FreeLibrary nor the
// library's unloading has to wait for it.
HMODULE pinOwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&pinOwnModule), &module);
    return module;
}

// The sound card's thread: refills each block waveOut has finished. Told to
// quit, it owns the device: it closes the sound card and frees the device.
DWORD WINAPI feedWaveOut(void* context) {
    auto* d = static_cast<AudioDevice*>(context);
    HMODULE module = d->module;
    std::vector<float> mix(size_t(kBlockFrames) * 2);
    while (!d->quit.load()) {
        for (int i = 0; i < kBlockCount && !d->quit.load(); ++i) {
            WAVEHDR& h = d->headers[i];
            if (!(h.dwFlags & WHDR_DONE)) continue;
            std::fill(mix.begin(), mix.end(), 0.0f);
            {
                Hold lock(d->mutex);
                mixVoices(d, mix.data(), kBlockFrames);
            }
            int16_t* pcm = d->blocks[i].data();
            for (size_t k = 0; k < mix.size(); ++k)
                pcm[k] = static_cast<int16_t>(std::lround(std::clamp(mix[k], -1.0f, 1.0f) * 32767.0f));
            h.dwFlags &= ~DWORD(WHDR_DONE);
            if (waveOutWrite(d->wave, &h, sizeof h) != MMSYSERR_NOERROR) {
                h.dwFlags |= WHDR_DONE;
                d->lost = true;  // the device went away (unplugged, driver gone)
            }
        }
        WaitForSingleObject(d->blockDone, kMixerWakeMs);
    }
    closeWaveOut(d);
    delete d;
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

bool openWaveOut(AudioDevice* d) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = DWORD(d->rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    d->blockDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!d->blockDone) return false;
    if (waveOutOpen(&d->wave, WAVE_MAPPER, &format, DWORD_PTR(d->blockDone), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        d->wave = nullptr;
        return false;
    }
    for (int i = 0; i < kBlockCount; ++i) {
        d->blocks[i].assign(size_t(kBlockFrames) * 2, 0);
        WAVEHDR& h = d->headers[i];
        h.lpData = reinterpret_cast<LPSTR>(d->blocks[i].data());
        h.dwBufferLength = DWORD(d->blocks[i].size() * sizeof(int16_t));
        if (waveOutPrepareHeader(d->wave, &h, sizeof h) != MMSYSERR_NOERROR) return false;
        h.dwFlags |= WHDR_DONE;  // free for the mixer's first round
    }
    d->module = pinOwnModule();
    if (!d->module) return false;
    d->mixer = CreateThread(nullptr, 0, feedWaveOut, d, 0, nullptr);
    if (d->mixer) return true;
    FreeLibrary(d->module);
    return false;
}

AudioConnectedQuery connectedQuery = nullptr;

}  // namespace

AudioDevice* openAudioDevice() {
    auto* d = new AudioDevice;
    if (!openWaveOut(d)) {
        closeWaveOut(d);  // no mixer has started
        delete d;
        return nullptr;
    }
    return d;
}

AudioDevice* openLoopbackAudioDevice(int rate) {
    if (rate <= 0) return nullptr;
    auto* d = new AudioDevice;
    d->rate = rate;
    d->loopback = true;
    return d;
}

void renderAudio(AudioDevice* d, float* frames, int frameCount) {
    if (frameCount <= 0) return;
    std::fill(frames, frames + 2 * size_t(frameCount), 0.0f);
    if (!d || !d->loopback) return;
    // MCI music plays on the system's own devices and is not mixed here.
    Hold lock(d->mutex);
    mixVoices(d, frames, frameCount);
}

// Nothing here waits for the mixer: told to quit, it closes the sound card
// and frees the device itself.
void closeAudioDevice(AudioDevice* d, AudioDevice* heir) {
    (void)heir;  // MCI closes at once: no music is left finishing
    if (!d) return;
    // A mixer that has ended without being told to was ended by the process's
    // exit (ExitProcess ends every other thread before libraries unload),
    // perhaps holding the device's lock: what it held goes with the process.
    if (d->mixer && WaitForSingleObject(d->mixer, 0) != WAIT_TIMEOUT) return;
    while (!d->music.empty()) closeMusic(d->music.back());
    {
        Hold lock(d->mutex);
        d->voices.clear();
        for (AudioBuffer* b : d->buffers) delete b;
        d->buffers.clear();
        d->lingering = 0;
    }
    if (!d->mixer) {
        delete d;
        return;
    }
    CloseHandle(d->mixer);
    d->quit = true;  // the device is the mixer's from here on
}

void setAudioConnectedQuery(AudioConnectedQuery query) { connectedQuery = query; }

bool audioDeviceConnected(AudioDevice* d) {
    if (!d) return false;
    if (connectedQuery) return connectedQuery(d);
    return !d->lost.load();
}

AudioBuffer* createAudioBuffer(AudioDevice* d, const uint8_t* pcm, size_t bytes, int channels, int bits, int rate) {
    if (!d || rate <= 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return nullptr;
    const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
    const size_t frames = bytes / frameBytes;
    if (frames * frameBytes > static_cast<size_t>(INT_MAX)) return nullptr;
    auto b = std::make_unique<AudioBuffer>();
    b->channels = channels;
    b->rate = rate;
    b->frames = frames;
    b->samples.resize(frames * size_t(channels));
    for (size_t i = 0; i < b->samples.size(); ++i) {
        if (bits == 8) {
            b->samples[i] = (static_cast<float>(pcm[i]) - 128.0f) / 128.0f;
        } else {
            const int16_t s = static_cast<int16_t>(uint16_t(pcm[i * 2]) | uint16_t(pcm[i * 2 + 1]) << 8);
            b->samples[i] = static_cast<float>(s) / 32768.0f;
        }
    }
    Hold lock(d->mutex);
    b->slot = d->buffers.size();
    d->buffers.push_back(b.get());
    return b.release();
}

namespace {

// With the device's lock held: no voice holds the buffer.
void deleteBuffer(AudioDevice* d, AudioBuffer* b) {
    AudioBuffer* last = d->buffers.back();
    d->buffers[b->slot] = last;
    last->slot = b->slot;
    d->buffers.pop_back();
    delete b;
}

// With the device's lock held. A released buffer goes with its last voice.
void setVoiceBuffer(AudioDevice* d, Voice& v, AudioBuffer* buffer) {
    AudioBuffer* old = v.buffer;
    v.buffer = buffer;
    if (buffer) ++buffer->holders;
    if (old && --old->holders == 0 && old->released) {
        --d->lingering;
        deleteBuffer(d, old);
    }
}

}  // namespace

// A buffer no voice holds goes at once; one that still sounds goes with its
// last voice: when that voice plays something else, or when the tick finds
// it has ended.
void releaseAudioBuffer(AudioDevice* d, AudioBuffer* b) {
    if (!d || !b || b->released) return;
    Hold lock(d->mutex);
    b->released = true;
    if (b->holders == 0)
        deleteBuffer(d, b);
    else
        ++d->lingering;
}

void reclaimAudioBuffers(AudioDevice* d) {
    if (!d) return;
    Hold lock(d->mutex);
    for (size_t i = 0; d->lingering > 0 && i < d->voices.size(); ++i) {
        Voice& v = d->voices[i];
        if (!v.playing && v.buffer && v.buffer->released) setVoiceBuffer(d, v, nullptr);
    }
}

AudioPlayResult playAudioBuffer(AudioDevice* d, AudioBuffer* b, int32_t volume, float x, float y, float z) {
    AudioPlayResult result;
    if (!d || !b || b->released) return result;
    Hold lock(d->mutex);
    size_t index = 0;
    while (index < d->voices.size() && d->voices[index].playing) ++index;
    if (index == d->voices.size()) {
        try {
            d->voices.emplace_back();
        } catch (const std::bad_alloc&) {
            return result;
        }
    }
    Voice& v = d->voices[index];
    setVoiceBuffer(d, v, b);
    v.position = 0.0;
    v.step = static_cast<double>(b->rate) / d->rate;
    result.voice = true;

    // Only a position that is not finite is refused; the voice then sounds at
    // the origin, as a fresh DirectSound buffer would. Stereo is not placed.
    result.position = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    float left = 1.0f, right = 1.0f;
    if (result.position && b->channels == 1) {
        const float distance = std::sqrt(x * x + y * y + z * z);
        if (distance > 0.0f) {
            // DirectSound's defaults: full level within one unit (its minimum
            // distance), then inversely with distance; the side away from the
            // sound is turned down, as its pan does.
            const float attenuation = 1.0f / std::max(distance, 1.0f);
            const float pan = std::clamp(x / distance, -1.0f, 1.0f);
            left = attenuation * (1.0f - std::max(pan, 0.0f));
            right = attenuation * (1.0f + std::min(pan, 0.0f));
        }
    }
    // DirectSound refuses levels outside -10000..0 and then plays at full volume.
    result.volume = volume <= 0 && volume >= -10000;
    const float gain = result.volume ? gainFromVolume(volume) : 1.0f;
    v.left = left * gain;
    v.right = right * gain;
    v.playing = b->frames > 0;
    result.played = true;  // an empty sound plays and ends at once
    return result;
}

size_t audioVoiceCount(const AudioDevice* d) {
    if (!d) return 0;
    // Only the engine's thread changes the pool; the mixer reads it.
    return d->voices.size();
}

size_t audioBufferCount(const AudioDevice* d) {
    if (!d) return 0;
    // Only the engine's thread adds and removes buffers; the mixer reads them.
    return d->buffers.size();
}

void releaseAudioVoices(AudioDevice* d) {
    if (!d) return;
    Hold lock(d->mutex);
    for (Voice& v : d->voices) setVoiceBuffer(d, v, nullptr);
    d->voices.clear();
}

// ---- Music through MCI -------------------------------------------------------------

struct MusicStream {
    AudioDevice* device = nullptr;
    std::string alias;
};

namespace {

// Sends one MCI command; true when MCI accepted it. `reply` gets its answer.
bool mci(const std::string& command, std::string* reply = nullptr) {
    char answer[128] = {};
    const MCIERROR e = mciSendStringA(command.c_str(), answer, sizeof answer, nullptr);
    if (reply) *reply = answer;
    return e == 0;
}

uint32_t mciNumber(const std::string& command) {
    std::string reply;
    if (!mci(command, &reply)) return 0;
    return static_cast<uint32_t>(std::strtoul(reply.c_str(), nullptr, 10));
}

// MCI's device for the file, chosen by content: the sequencer for MIDI (a
// Standard MIDI File or RIFF "RMID"), waveaudio for RIFF "WAVE", the media
// decoders for the rest. Texts that name other files (playlists) are refused:
// a music file is read alone. Empty when the file cannot be read.
std::string deviceTypeOf(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    unsigned char head[16] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n >= 4 && std::memcmp(head, "MThd", 4) == 0) return "sequencer";
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0) {
        if (std::memcmp(head + 8, "RMID", 4) == 0) return "sequencer";
        if (std::memcmp(head + 8, "WAVE", 4) == 0) return "waveaudio";
    }
    std::string start(reinterpret_cast<const char*>(head), n);
    for (char& c : start) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const char* playlist : {"#EXTM3U", "[PLAYLIST]", "<ASX", "<?XML", "<SMIL", "[REFERENCE]"})
        if (start.find(playlist) != std::string::npos) return "";
    return "mpegvideo";
}

}  // namespace

MusicStream* openMusic(AudioDevice* device, const std::string& path) {
    if (!device || path.empty() || path.find('"') != std::string::npos) return nullptr;
    const std::string type = deviceTypeOf(path);
    if (type.empty()) return nullptr;
    static std::atomic<unsigned> counter{0};
    auto s = std::make_unique<MusicStream>();
    s->device = device;
    s->alias = "vxmusic" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    if (!mci("open \"" + path + "\" type " + type + " alias " + s->alias)) return nullptr;
    if (!mci("set " + s->alias + " time format milliseconds")) {
        mci("close " + s->alias);
        return nullptr;
    }
    device->music.push_back(s.get());
    return s.release();
}

bool playMusic(MusicStream* stream) {
    if (!stream) return false;
    return mci("play " + stream->alias);
}

void seekMusicToStart(MusicStream* stream) {
    if (!stream) return;
    mci("stop " + stream->alias);
    mci("seek " + stream->alias + " to start");
}

MusicTimes musicTimes(MusicStream* stream) {
    MusicTimes t;
    if (!stream) return t;
    t.lengthMs = mciNumber("status " + stream->alias + " length");
    t.positionMs = mciNumber("status " + stream->alias + " position");
    std::string mode;
    mci("status " + stream->alias + " mode", &mode);
    // While sound still comes the position stays below the length.
    if (mode == "playing" && t.positionMs >= t.lengthMs) t.positionMs = t.lengthMs > 0 ? t.lengthMs - 1 : 0;
    if (t.positionMs > t.lengthMs) t.positionMs = t.lengthMs;
    return t;
}

void closeMusic(MusicStream* stream) {
    if (!stream) return;
    mci("stop " + stream->alias);
    mci("close " + stream->alias);
    auto& list = stream->device->music;
    list.erase(std::remove(list.begin(), list.end(), stream), list.end());
    delete stream;
}

}  // namespace vx::platform

// Temporary: the Win32 sound, music, sockets, video-file, outline-font and
// JPEG backends are written separately. Until they land these answer "not
// available" so the library links and the rest can be tested.
#include "platform/win32/win32_state.h"
#include "resources/jpg_reader.h"

namespace vx {
// Answers each call at once with the failure or empty value of its return type: null, false, zero,
// -1, kNoSocket or an empty container. No state is kept and no system call is made, so the calls
// can come in any order. A function can have only one definition in the program, so an entry here
// has to go when a real one is linked in.
std::optional<RgbImage> decodeJpg(std::string_view) { return std::nullopt; }
}  // namespace vx

namespace vx::platform {

AudioDevice* openAudioDevice() { return nullptr; }
AudioDevice* openLoopbackAudioDevice(int) { return nullptr; }
void renderAudio(AudioDevice*, float*, int) {}
void closeAudioDevice(AudioDevice*, AudioDevice*) {}
bool audioDeviceConnected(AudioDevice*) { return false; }
void setAudioConnectedQuery(AudioConnectedQuery) {}
AudioBuffer* createAudioBuffer(AudioDevice*, const uint8_t*, size_t, int, int, int) { return nullptr; }
void releaseAudioBuffer(AudioDevice*, AudioBuffer*) {}
void reclaimAudioBuffers(AudioDevice*) {}
// The result is value-initialised, so the caller gets the defaults of AudioPlayResult and not
// leftover memory.
AudioPlayResult playAudioBuffer(AudioDevice*, AudioBuffer*, int32_t, float, float, float) { return {}; }
size_t audioVoiceCount(const AudioDevice*) { return 0; }
void releaseAudioVoices(AudioDevice*) {}

MusicStream* openMusic(AudioDevice*, const std::string&) { return nullptr; }
bool playMusic(MusicStream*) { return false; }
void seekMusicToStart(MusicStream*) {}
MusicTimes musicTimes(MusicStream*) { return {}; }
void closeMusic(MusicStream*) {}

bool startSockets() { return false; }
void stopSockets() {}
SocketHandle createUdpSocket() { return kNoSocket; }
bool setNonBlocking(SocketHandle) { return false; }
bool enableBroadcast(SocketHandle) { return false; }
bool bindSocket(SocketHandle, uint16_t) { return false; }
void closeSocket(SocketHandle) {}
uint16_t socketPort(SocketHandle) { return 0; }
int sendTo(SocketHandle, const void*, size_t, const Endpoint&) { return -1; }
// Returns -1 and not 0, since 0 could also mean an empty datagram. Neither the buffer nor the
// endpoint is written.
int receiveFrom(SocketHandle, void*, size_t, Endpoint*) { return -1; }
bool parseIPv4(const std::string&, uint32_t*) { return false; }
std::string localHostName() { return {}; }
bool lookupHost(const std::string&, HostAddresses*) { return false; }
std::vector<uint32_t> interfaceAddresses() { return {}; }

// The error pointer may be null; the text is set only when there is somewhere to put it. VideoInfo
// is not filled in.
VideoFile* openVideo(const std::string&, VideoInfo*, std::string* error) {
    if (error) *error = "video files are not available in this build";
    return nullptr;
}
int32_t videoFrameAt(VideoFile*, uint32_t) { return 0; }
bool decodeVideoFrame(VideoFile*, int32_t, uint8_t*) { return false; }
void closeVideo(VideoFile*) {}

// The list base goes unused, so no display list is created or emptied.
bool compileOutlineFont(Window*, const std::string&, uint32_t, float) { return false; }

}  // namespace vx::platform

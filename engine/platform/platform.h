// The platform layer: everything the engine needs from the operating system.
// Each backend (sdl/ today) implements it; nothing outside engine/platform
// includes a window-system, sound or OS header, and no backend type shows here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/winmsg.h"

namespace vx::platform {

// ---- Windows, rendering contexts and the message queue ---------------------

struct Window;   // opaque: an engine window or an adopted host window
struct GLContext;

struct PixelFormat {
    int colorBits = 32;
    int depthBits = 24;
    int stencilBits = 0;
    int accumBits = 0;
};

struct WindowDesc {
    std::string caption;
    int x = 0, y = 0;              // outer position of a windowed window
    int clientWidth = 800, clientHeight = 600;
    bool fullscreen = false;       // a borderless window over the whole display
    PixelFormat pixelFormat;
};

enum class WindowError { NoError, CreateFailed, PixelFormatFailed };

struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0, frequency = 0;
};

// Starts the video subsystem once per process; false with a reason when there
// is no display to talk to.
bool initVideo(std::string* error);
// Closes the video subsystem once the last window is gone.
void shutdownVideo();

// Display modes of the primary display and the desktop's own.
std::vector<DisplayMode> displayModes();
DisplayMode desktopMode();
// Switches the primary display to a mode it offers (frequency 0: any);
// false when it does not offer the mode. restoreDisplayMode undoes it.
bool changeDisplayMode(const DisplayMode& mode);
void restoreDisplayMode();

// Decoration the window manager adds around a client area (0 without one).
struct FrameExtents { int width = 0, height = 0; };
FrameExtents windowFrameExtents();

// Creates a hidden window with an OpenGL-capable pixel format.
Window* createWindow(const WindowDesc& desc, WindowError* error);
// Takes a window the host owns (its native id) as the engine's window; the
// engine never moves, shows or destroys it.
Window* adoptWindow(void* nativeWindow, const PixelFormat& pixelFormat, WindowError* error);
void destroyWindow(Window* window);       // an adopted window is only released
void showWindow(Window* window);          // show, raise and focus
void setWindowCaption(Window* window, const std::string& caption);
void* nativeHandle(const Window* window); // the X11 window id here
struct Rect { int x = 0, y = 0, width = 0, height = 0; };
Rect windowRect(const Window* window);    // outer position, client size
Window* windowFromNative(void* nativeWindow);
// Copies what the window shows from (0, 0): width x height pixels as BGRA
// rows bottom-up, as BitBlt into a 32-bit DIB gives them. False when the
// window system cannot give its picture.
bool captureWindow(Window* window, int width, int height, std::vector<uint8_t>* bgra);

GLContext* createContext(Window* window);
bool makeCurrent(Window* window, GLContext* context);  // null context releases
void deleteContext(GLContext* context);
void swapBuffers(Window* window);
// The window-system extension string (GLX here) for the current context.
std::string windowSystemExtensions(Window* window);
bool hasSwapControl();
int swapInterval();
bool setSwapInterval(int interval);

// Non-blocking: takes one message for any engine window, or false when the
// queue is empty. Due window timers arrive as WM_TIMER once nothing else waits.
bool peekMessage(Message* message);
void postQuitMessage(int exitCode);
void postMessage(const Message& message);
// Window timers: WM_TIMER with wParam = id every interval milliseconds.
void setTimer(Window* window, uintptr_t id, uint32_t intervalMs);
void killTimer(Window* window, uintptr_t id);
// Messages of the window procedure's default handling (DefWindowProc).
intptr_t defaultWindowProc(const Message& message);
// The engine's window procedure for the messages the system sends to an
// engine window rather than posting them (activation, system commands, size,
// focus, ...): each is handed to it at once, and its result is the send's.
// Posted messages come through peekMessage. SDL sends none.
using WindowProcedure = intptr_t (*)(const Message& message);
void setWindowProcedure(WindowProcedure procedure);

// The mouse cursor's display count, as ShowCursor keeps it.
void showCursor(bool show);
void setCapture(Window* window);
void releaseCapture();

// ---- Joystick ---------------------------------------------------------------

struct JoystickState { uint32_t x = 0, y = 0, buttons = 0; };  // axes 0..65535
bool readJoystick(unsigned index, JoystickState* state);

// ---- Message boxes -----------------------------------------------------------

enum class BoxIcon { NoIcon, ErrorIcon, WarningIcon, InfoIcon };
// Modal, no owner. With VORNIX_MESSAGEBOX=log it writes caption and text to
// standard error and returns at once.
void messageBox(const std::string& text, const std::string& caption, BoxIcon icon);

// ---- Clock ---------------------------------------------------------------------

uint64_t performanceCounter();
uint64_t performanceFrequency();
uint32_t tickCount();  // milliseconds since an arbitrary start
void sleepMs(uint32_t ms);

// ---- Dynamic libraries -------------------------------------------------------

void* loadLibrary(const std::string& path);  // null on failure
void* libraryProc(void* library, const std::string& name);
bool freeLibrary(void* library);  // false when the system refused to unload it
// Whether an address (code or data) lies in the image of that very library,
// not in one it links or in any other module.
bool libraryContains(void* library, const void* address);
std::string lastLibraryError();
// The file a host's library path stands for on this system, resolved like
// every path, as a path that names that very file (never one the system's
// library search would look up elsewhere); "" when there is none. A Windows
// host's "plugins\water.dll" is looked for as "plugins/water.so" first, then
// as given.
std::string findLibraryFile(const std::string& path);
// Names of the system's OpenGL and GLU libraries (the environment variables
// VORNIX_GL_LIBRARY and VORNIX_GLU_LIBRARY override them).
std::string openGLLibraryName();
std::string gluLibraryName();

// ---- System information ----------------------------------------------------

struct OsVersion { int major = 0, minor = 0; };
OsVersion osVersion();
std::optional<std::string> cpuBrand();  // empty when the query fails
uint64_t availablePhysicalMemory();
uint64_t totalPhysicalMemory();
// Binds the process to every processor the system reports as active.
void useAllProcessors();
// Masks every floating-point exception of the calling thread: a division by
// zero gives an infinity or NaN, never a trap.
void maskFloatingPointExceptions();

// ---- Files and paths -----------------------------------------------------------

// Maps an engine path (backslashes, any letter case) to a path on this system:
// backslashes become slashes and, when the exact path does not exist, each
// component is matched ignoring letter case.
std::string resolvePath(const std::string& path);
bool fileExists(const std::string& path);
// Writes a file whole or not at all: a temporary file beside it, then rename.
bool writeFileAtomically(const std::string& path, const std::string& contents);
bool readFile(const std::string& path, std::string* contents);

// Tells one state of a file from another without reading it: which file it
// is (device and inode, so a file replaced by another differs), its size, and
// the times of its last write and last change to the nanosecond.
struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a file the caller has open, so the stamp and what it reads
// belong to the same file; false when the system cannot tell or it is not a
// regular file.
bool fileStamp(std::FILE* file, FileStamp* stamp);

// ---- The user's regional formats ------------------------------------------------

struct LocalTime { int year, month, day, hour, minute, second; };
LocalTime localTime();
std::string shortDate(const LocalTime& t);   // 14.12.2008 with Russian settings
std::string longTime(const LocalTime& t);    // 12:07:31
char decimalSeparator();

// ---- Code page -------------------------------------------------------------------

// Converts UTF-8 text to the engine's 8-bit code page (VORNIX_CODEPAGE as
// platform/common/code_page_name.h reads it; by default Windows-1251 here,
// the system's ANSI code page on Windows); characters it cannot hold are dropped.
std::string utf8ToCodePage(const std::string& utf8);
std::string codePageToUtf8(const std::string& text);

// ---- JPEG images -----------------------------------------------------------------

// Decodes a JPEG file held in memory at full scale into 24-bit colour
// (greyscale, YCbCr, RGB, CMYK and YCCK files): three bytes a pixel in the
// order red, green, blue, rows without padding, top row first. Images wider
// or taller than maxSide or with more than maxPixels pixels are refused before
// their pixels are set aside. False when the decoder gives up; a corrupt file
// is never an exit of the process.
struct JpegLimits { int32_t maxSide = 0; int64_t maxPixels = 0; };
bool decodeJpeg(const void* data, size_t size, const JpegLimits& limits, int32_t* width, int32_t* height,
                std::vector<uint8_t>* rgb);

// ---- Audio ---------------------------------------------------------------------

// An audio device in place of DirectSound. Samples play once each on a voice
// from a pool that grows when every voice is busy; music streams to a voice of
// its own. Positions are the engine's: x right, y up, z forward from a listener
// that stays at the origin. Volumes are hundredths of a decibel as DirectSound
// takes them: 0 is full volume, -10000 and below silence.
struct AudioDevice;  // opaque: the device, its context and its voices
struct AudioBuffer;  // PCM uploaded once; every play of it shares it
struct MusicStream;  // a music file decoded on a thread of its own

// Opens the default output device; null when there is none.
AudioDevice* openAudioDevice();
// A device that plays into memory (stereo floats at `rate`); renderAudio
// takes its output. Lets tests and measurements hear what the engine plays.
AudioDevice* openLoopbackAudioDevice(int rate);
// Mixes frameCount stereo frames of a loopback device into `frames` (left,
// right, left, ...). Music streams are topped up as the rendering advances.
void renderAudio(AudioDevice* device, float* frames, int frameCount);
// Closes the music streams still open on the device, stops every voice, frees
// every buffer and closes the device. With an heir (the device that takes
// its place) nothing waits: music threads still finishing go to the heir.
void closeAudioDevice(AudioDevice* device, AudioDevice* heir = nullptr);
// False once the device has been lost (unplugged, its sound server gone):
// ALC_CONNECTED of ALC_EXT_disconnect. A lost device never comes back; a new
// one must be opened.
bool audioDeviceConnected(AudioDevice* device);
// Tests put their own answer in place of the library's (null: the library's).
using AudioConnectedQuery = bool (*)(AudioDevice* device);
void setAudioConnectedQuery(AudioConnectedQuery query);

// PCM of 1 or 2 channels, 8-bit unsigned or 16-bit signed samples, at any
// positive rate; a trailing partial frame is dropped. Null when refused.
AudioBuffer* createAudioBuffer(AudioDevice* device, const uint8_t* pcm, size_t bytes, int channels, int bits,
                               int rate);
// Frees the buffer once no voice plays it any more: a sound that is still
// playing finishes first. Costs the same whatever the number of buffers.
void releaseAudioBuffer(AudioDevice* device, AudioBuffer* buffer);
// Frees released buffers whose last play has ended: a look at the voices,
// only while such a buffer is left. A play frees what its voice held before.
void reclaimAudioBuffers(AudioDevice* device);

// What a play managed; the later steps run even when an earlier one failed,
// except that nothing plays without a voice. Stereo sounds are not positioned.
struct AudioPlayResult {
    bool voice = false;
    bool position = false;
    bool volume = false;
    bool played = false;
};
// Plays the buffer once on the first idle voice of the pool, adding a voice
// when every one is busy.
AudioPlayResult playAudioBuffer(AudioDevice* device, AudioBuffer* buffer, int32_t volume, float x, float y, float z);
// Voices in the pool: the most sounds that played at once.
size_t audioVoiceCount(const AudioDevice* device);
// The buffers the device holds: every live sample's, and those of freed
// samples that a voice still holds.
size_t audioBufferCount(const AudioDevice* device);
// Stops every voice and releases the pool (buffers stay).
void releaseAudioVoices(AudioDevice* device);

// Opens a music file at its start, not playing; null when it cannot be
// opened. MIDI (told by content) is synthesized with a General MIDI sound
// font, every other format FFmpeg decodes is decoded; a file is read alone,
// never followed to the files or addresses a playlist names.
MusicStream* openMusic(AudioDevice* device, const std::string& path);
// Plays from the current position on; false when the stream cannot play.
bool playMusic(MusicStream* stream);
// Stops the stream and takes it back to its start.
void seekMusicToStart(MusicStream* stream);
// Length and position in milliseconds, read together. Once the stream has
// played to its end the position equals the length; until then it is smaller.
struct MusicTimes {
    uint32_t lengthMs = 0;
    uint32_t positionMs = 0;
    bool atEnd() const { return positionMs >= lengthMs; }
};
MusicTimes musicTimes(MusicStream* stream);
// Silences the stream at once; its thread finishes the close (a file open
// or read in progress) without the caller waiting for it.
void closeMusic(MusicStream* stream);

// ---- Sockets ---------------------------------------------------------------------

// One UDP socket of the backend, as a number wide enough for any system's
// handle; kNoSocket is none.
using SocketHandle = intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// An IPv4 address as a number, first octet in the high byte (127.0.0.1 is
// 0x7F000001), and a port.
struct Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};
inline constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;

// The system's sockets library (started and stopped once per NET_Init/NET_Free
// where the system needs that); false when it cannot be started.
bool startSockets();
void stopSockets();

// The steps of making the engine's socket, each reporting failure as false
// or kNoSocket so the caller decides which ones matter.
SocketHandle createUdpSocket();
bool setNonBlocking(SocketHandle socket);
bool enableBroadcast(SocketHandle socket);
bool bindSocket(SocketHandle socket, uint16_t port);  // any local address; 0 picks a free port
void closeSocket(SocketHandle socket);
// The local port a socket is bound to; 0 when unknown.
uint16_t socketPort(SocketHandle socket);

// One datagram; bytes sent, or -1 when the system refused it.
int sendTo(SocketHandle socket, const void* data, size_t size, const Endpoint& to);
// One waiting datagram without blocking: its length, or -1 when none waits
// or it failed. A datagram longer than capacity is consumed and reported as
// -1, as Winsock does, so a caller never mistakes a cut message for a whole one.
int receiveFrom(SocketHandle socket, void* buffer, size_t capacity, Endpoint* from);

// An address in the forms inet_addr accepts ("a.b.c.d", "a.b", hex and octal
// parts); false when the text is not one.
bool parseIPv4(const std::string& text, uint32_t* address);
// This machine's name; empty when the system does not tell it.
std::string localHostName();
// IPv4 addresses of a host name in the resolver's order, with its official
// (canonical) name; false when the name does not resolve.
struct HostAddresses {
    std::string officialName;
    std::vector<uint32_t> addresses;
};
bool lookupHost(const std::string& name, HostAddresses* result);
// IPv4 addresses of this machine's network interfaces that are up, in the
// system's order, loopback ones included; empty when the system does not tell.
std::vector<uint32_t> interfaceAddresses();

// ---- Video files -------------------------------------------------------------------

// A video file's first video stream, in place of Video for Windows' AVIFile.
struct VideoFile;  // opaque: the open file, its decoder and the last frame decoded

struct VideoInfo {
    int width = 0, height = 0;  // frame size in pixels
    uint32_t durationMs = 0;    // length of the stream
};
// Opens a file's first video stream; null with a reason when the file cannot
// be opened, is not a video or has no video stream.
VideoFile* openVideo(const std::string& path, VideoInfo* info, std::string* error);
// The number of the frame shown `ms` milliseconds from the stream's start
// (AVIStreamTimeToSample); never beyond the last frame.
int32_t videoFrameAt(VideoFile* video, uint32_t ms);
// Decodes one frame into width x height tightly packed RGB pixels, bottom row
// first (as a bitmap holds them), whatever the stream's pixel format. Frames
// are cheapest in increasing order; an earlier frame restarts the stream.
// False when the frame cannot be decoded; `rgb` may then hold anything.
bool decodeVideoFrame(VideoFile* video, int32_t frame, uint8_t* rgb);
void closeVideo(VideoFile* video);

// ---- Outline fonts -------------------------------------------------------------------

// Compiles 256 display lists from listBase on, one per character code of the
// engine's code page, as wglUseFontOutlinesA with WGL_FONT_POLYGONS does: each
// draws its glyph of the named face (the system's substitute when no font has
// that name) as polygons with front, back and sides, one em high, extruded
// `extrusion` along -z, then moves the origin along x by the glyph's advance.
// Needs the window's rendering context current. False when no font at all
// could be found; the lists are then left empty.
bool compileOutlineFont(Window* window, const std::string& faceName, uint32_t listBase, float extrusion);

}  // namespace vx::platform

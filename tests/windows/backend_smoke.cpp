// Runs parts of the Win32 platform backend under Wine: the JPEG decoder (on
// a file ImageMagick wrote), UDP over loopback, address parsing and the
// loopback audio mixer, video files (AVIFile) and, given "gl", outline fonts
// on a WGL context (needs a display). Usage: backend_smoke <fixture dir> [gl].
// Prints one line per failed check; exit code 0 when every check passed.
#include "platform/win32/win32_state.h"
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vp = vx::platform;

// The smoke test's own window stands in for the engine's.
namespace {
HDC testDc = nullptr;
}

namespace {

int failures = 0;

void check(bool ok, const char* what, int line) {
    if (ok) return;
    ++failures;
    std::printf("FAILED line %d: %s\n", line, what);
}
#define CHECK(x) check((x), #x, __LINE__)

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool within(int value, int expected, int tolerance) { return std::abs(value - expected) <= tolerance; }

// quadrants.jpg: 32 x 16, left half red, right half blue, bottom-right
// quarter green (whole 8 x 8 blocks, quality 100, no chroma subsampling).
void jpegChecks(const std::string& dir) {
    const std::string file = readAll(dir + "/quadrants.jpg");
    CHECK(!file.empty());
    const vp::JpegLimits limits{32768, int64_t{1} << 26};
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    CHECK(vp::decodeJpeg(file.data(), file.size(), limits, &w, &h, &rgb));
    CHECK(w == 32 && h == 16);
    if (w == 32 && h == 16 && rgb.size() == size_t(32 * 16 * 3)) {
        struct Probe { int x, y, r, g, b; };
        const Probe probes[] = {{4, 4, 255, 0, 0}, {4, 12, 255, 0, 0}, {20, 4, 0, 0, 255}, {20, 12, 0, 255, 0}};
        for (const Probe& p : probes) {
            const uint8_t* px = &rgb[(size_t(p.y) * 32 + size_t(p.x)) * 3];
            const bool ok = within(px[0], p.r, 12) && within(px[1], p.g, 12) && within(px[2], p.b, 12);
            if (!ok) std::printf("  pixel (%d, %d) is %d %d %d\n", p.x, p.y, px[0], px[1], px[2]);
            CHECK(ok);
        }
    }
    // Greyscale files come out as three equal bytes.
    const std::string grey = readAll(dir + "/grey.jpg");
    CHECK(vp::decodeJpeg(grey.data(), grey.size(), limits, &w, &h, &rgb));
    CHECK(w == 8 && h == 8 && rgb.size() == 8 * 8 * 3 && within(rgb[0], 128, 6) && rgb[0] == rgb[1] &&
          rgb[1] == rgb[2]);
    // The caller's limits hold before any pixel is decoded.
    CHECK(!vp::decodeJpeg(file.data(), file.size(), vp::JpegLimits{31, int64_t{1} << 26}, &w, &h, &rgb));
    CHECK(!vp::decodeJpeg(file.data(), file.size(), vp::JpegLimits{32768, 511}, &w, &h, &rgb));
    CHECK(vp::decodeJpeg(file.data(), file.size(), vp::JpegLimits{32, 512}, &w, &h, &rgb));
    // Not a JPEG (a PNG the system could decode too), cut short, empty.
    const std::string png = readAll(dir + "/quadrants.png");
    CHECK(!png.empty() && !vp::decodeJpeg(png.data(), png.size(), limits, &w, &h, &rgb));
    CHECK(!vp::decodeJpeg(file.data(), 100, limits, &w, &h, &rgb));
    CHECK(!vp::decodeJpeg("", 0, limits, &w, &h, &rgb));
    CHECK(rgb.empty());
}

void parseChecks() {
    struct Case { const char* text; bool ok; uint32_t address; };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},      {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.1", true, 0x0A000001},           {"10.1.2", true, 0x0A010002},
        {"0x7f.1", true, 0x7F000001},         {"017.0.0.1", true, 0x0F000001},
        {"4294967295", true, 0xFFFFFFFF},     {"1.2.3.4 trailing", true, 0x01020304},
        {"4294967296", false, 0},             {"1.2.3.256", false, 0},
        {"256.1.1.1", false, 0},              {"1.2.3.4.5", false, 0},
        {"08.1.1.1", false, 0},               {"0x", false, 0},
        {"", false, 0},                       {"1..2", false, 0},
        {"1.2.3.4x", false, 0},               {"host.example", false, 0},
        {"1.2.65536", false, 0},              {"1.16777216", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t a = 0;
        const bool ok = vp::parseIPv4(c.text, &a);
        if (ok != c.ok || (ok && a != c.address)) {
            ++failures;
            std::printf("FAILED parseIPv4(\"%s\"): %d %08x\n", c.text, ok, a);
        }
    }
}

int receiveWithin(vp::SocketHandle s, void* buffer, size_t capacity, vp::Endpoint* from, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        const int n = vp::receiveFrom(s, buffer, capacity, from);
        if (n >= 0 || GetTickCount() - start > ms) return n;
        Sleep(5);
    }
}

void socketChecks() {
    CHECK(vp::startSockets());
    const vp::SocketHandle a = vp::createUdpSocket();
    const vp::SocketHandle b = vp::createUdpSocket();
    CHECK(a != vp::kNoSocket && b != vp::kNoSocket);
    CHECK(vp::setNonBlocking(a) && vp::setNonBlocking(b));
    CHECK(vp::enableBroadcast(a));
    CHECK(vp::bindSocket(a, 0) && vp::bindSocket(b, 0));
    const uint16_t portB = vp::socketPort(b);
    CHECK(portB != 0 && vp::socketPort(a) != 0 && portB != vp::socketPort(a));
    char buffer[64] = {};
    vp::Endpoint from;
    CHECK(vp::receiveFrom(b, buffer, sizeof buffer, &from) == -1);  // nothing waits: no block, -1

    const vp::Endpoint toB{0x7F000001, portB};
    CHECK(vp::sendTo(a, "hello", 5, toB) == 5);
    CHECK(receiveWithin(b, buffer, sizeof buffer, &from, 2000) == 5);
    CHECK(std::memcmp(buffer, "hello", 5) == 0);
    CHECK(from.address == 0x7F000001 && from.port == vp::socketPort(a));

    // A datagram longer than the buffer is consumed and reported as none;
    // the one after it arrives whole.
    CHECK(vp::sendTo(a, "0123456789", 10, toB) == 10);
    CHECK(vp::sendTo(a, "ok", 2, toB) == 2);
    Sleep(100);
    CHECK(vp::receiveFrom(b, buffer, 4, &from) == -1);
    CHECK(receiveWithin(b, buffer, sizeof buffer, &from, 2000) == 2 && std::memcmp(buffer, "ok", 2) == 0);
    // A zero-length datagram is one too.
    CHECK(vp::sendTo(a, "", 0, toB) == 0);
    CHECK(receiveWithin(b, buffer, sizeof buffer, &from, 2000) == 0);

    const std::vector<uint32_t> addresses = vp::interfaceAddresses();
    bool loopback = false;
    for (uint32_t x : addresses) loopback = loopback || (x >> 24) == 127;
    if (!loopback) std::printf("  interface addresses: %zu, none on 127/8\n", addresses.size());
    CHECK(loopback);
    vp::HostAddresses host;
    CHECK(vp::lookupHost("localhost", &host) && !host.addresses.empty() && (host.addresses[0] >> 24) == 127);
    CHECK(!vp::localHostName().empty());
    vp::closeSocket(a);
    vp::closeSocket(b);
    vp::stopSockets();
}

// Mixes `frames` frames of the device and returns the peak of each side.
void peaks(vp::AudioDevice* d, int frames, float* left, float* right) {
    std::vector<float> out(size_t(frames) * 2);
    vp::renderAudio(d, out.data(), frames);
    *left = *right = 0.0f;
    for (int i = 0; i < frames; ++i) {
        *left = std::max(*left, std::fabs(out[i * 2]));
        *right = std::max(*right, std::fabs(out[i * 2 + 1]));
    }
}

void audioChecks() {
    vp::AudioDevice* d = vp::openLoopbackAudioDevice(22050);
    CHECK(d != nullptr);
    if (!d) return;
    // 1000 frames of a constant half level, mono 16-bit at the device's rate.
    std::vector<uint8_t> pcm(2000);
    for (size_t i = 0; i < pcm.size(); i += 2) {
        pcm[i] = 0x00;
        pcm[i + 1] = 0x40;  // 16384
    }
    vp::AudioBuffer* b = vp::createAudioBuffer(d, pcm.data(), pcm.size() + 1, 1, 16, 22050);  // odd byte dropped
    CHECK(b != nullptr);
    CHECK(vp::createAudioBuffer(d, pcm.data(), pcm.size(), 3, 16, 22050) == nullptr);
    CHECK(vp::createAudioBuffer(d, pcm.data(), pcm.size(), 1, 12, 22050) == nullptr);
    float l = 0, r = 0;

    vp::AudioPlayResult played = vp::playAudioBuffer(d, b, 0, 0.0f, 0.0f, 0.0f);
    CHECK(played.voice && played.position && played.volume && played.played);
    peaks(d, 500, &l, &r);
    CHECK(std::fabs(l - 0.5f) < 0.01f && std::fabs(r - 0.5f) < 0.01f);
    peaks(d, 1000, &l, &r);  // the rest of it, then silence
    peaks(d, 100, &l, &r);
    CHECK(l == 0.0f && r == 0.0f);

    // -20 dB is a tenth; two units to the right: half the level, all on the right.
    played = vp::playAudioBuffer(d, b, -2000, 2.0f, 0.0f, 0.0f);
    CHECK(played.played && played.volume);
    peaks(d, 100, &l, &r);
    CHECK(l < 0.001f && std::fabs(r - 0.025f) < 0.001f);
    peaks(d, 2000, &l, &r);

    // Out of range volume and position: refused, played at full level at the origin.
    played = vp::playAudioBuffer(d, b, 100, NAN, 0.0f, 0.0f);
    CHECK(played.voice && !played.position && !played.volume && played.played);
    peaks(d, 100, &l, &r);
    CHECK(std::fabs(l - 0.5f) < 0.01f && std::fabs(r - 0.5f) < 0.01f);
    peaks(d, 2000, &l, &r);

    // The pool grows only while every voice is busy.
    CHECK(vp::audioVoiceCount(d) == 1);
    for (int i = 0; i < 3; ++i) vp::playAudioBuffer(d, b, 0, 0.0f, 0.0f, 1.0f);
    CHECK(vp::audioVoiceCount(d) == 3);
    peaks(d, 100, &l, &r);
    CHECK(std::fabs(l - 1.5f) < 0.02f);  // three voices at once, not clipped by the mixer
    peaks(d, 2000, &l, &r);
    vp::playAudioBuffer(d, b, 0, 0.0f, 0.0f, 0.0f);
    CHECK(vp::audioVoiceCount(d) == 3);

    // A released buffer still playing finishes first.
    vp::releaseAudioBuffer(d, b);
    peaks(d, 100, &l, &r);
    CHECK(l > 0.4f);
    CHECK(!vp::playAudioBuffer(d, b, 0, 0, 0, 0).voice);
    peaks(d, 2000, &l, &r);
    vp::reclaimAudioBuffers(d);
    vp::releaseAudioVoices(d);
    CHECK(vp::audioVoiceCount(d) == 0);
    vp::closeAudioDevice(d);
}

void bandsChecks(const std::string& file);

// bands.avi (ffmpeg, uncompressed BGR), bands555.avi (the same in 16-bit
// RGB555, rows top-down) and bands565.avi (RGB565 by its colour masks, rows
// bottom-up): 32 x 16, ten frames at 10 per second; top left red, top right
// green, bottom half blue.
void videoChecks(const std::string& dir) {
    vp::VideoInfo info;
    std::string error;
    CHECK(vp::openVideo(dir + "/missing.avi", &info, &error) == nullptr && !error.empty());
    CHECK(vp::openVideo(dir + "/quadrants.png", &info, &error) == nullptr);
    for (const char* name : {"/bands.avi", "/bands555.avi", "/bands565.avi"}) bandsChecks(dir + name);
}

void bandsChecks(const std::string& file) {
    vp::VideoInfo info;
    std::string error;
    std::printf("  %s\n", file.c_str());
    vp::VideoFile* v = vp::openVideo(file, &info, &error);
    if (!v) std::printf("  openVideo: %s\n", error.c_str());
    CHECK(v != nullptr);
    if (!v) return;
    CHECK(info.width == 32 && info.height == 16 && info.durationMs == 1000);
    CHECK(vp::videoFrameAt(v, 0) == 0 && vp::videoFrameAt(v, 550) == 5 && vp::videoFrameAt(v, 99999) == 9);
    std::vector<uint8_t> rgb(32 * 16 * 3);
    for (int32_t frame : {0, 9, 3}) {  // an earlier frame after a later one too
        CHECK(vp::decodeVideoFrame(v, frame, rgb.data()));
        struct Probe { int x, y, r, g, b; };  // y counts from the bottom row
        const Probe probes[] = {{4, 2, 0, 0, 255}, {20, 2, 0, 0, 255}, {4, 13, 255, 0, 0}, {20, 13, 0, 255, 0}};
        for (const Probe& p : probes) {
            const uint8_t* px = &rgb[(size_t(p.y) * 32 + size_t(p.x)) * 3];
            const bool ok = within(px[0], p.r, 4) && within(px[1], p.g, 4) && within(px[2], p.b, 4);
            if (!ok) std::printf("  frame %d pixel (%d, %d) is %d %d %d\n", frame, p.x, p.y, px[0], px[1], px[2]);
            CHECK(ok);
        }
    }
    CHECK(!vp::decodeVideoFrame(v, 10, rgb.data()));
    vp::closeVideo(v);
}

// Outline glyphs drawn on a WGL context: 'H' covers the middle of the
// window, a space draws nothing but still advances.
void outlineFontChecks() {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "vxsmoke";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("vxsmoke", "smoke", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, wc.hInstance, nullptr);
    CHECK(window != nullptr);
    if (!window) return;
    testDc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    const int format = ChoosePixelFormat(testDc, &pfd);
    CHECK(format != 0 && SetPixelFormat(testDc, format, &pfd));
    HGLRC context = wglCreateContext(testDc);
    CHECK(context != nullptr && wglMakeCurrent(testDc, context));
    if (!context) return;

    const unsigned base = 1000;
    vp::Window engineWindow;
    engineWindow.hwnd = window;
    engineWindow.dc = testDc;
    CHECK(vp::compileOutlineFont(&engineWindow, "Arial", base, 0.2f));
    CHECK(glIsList(base + 'H') && glIsList(base + 255));
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    // Lit pixels in all and in one column, and the leftmost lit column.
    auto look = [&pixels](int column, int* lit, int* inColumn, int* firstColumn) {
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        *lit = *inColumn = 0;
        *firstColumn = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (pixels[size_t(y * 64 + x) * 4] <= 128) continue;
                ++*lit;
                *inColumn += x == column;
                *firstColumn = std::min(*firstColumn, x);
            }
    };
    glCallList(base + 'H');
    int lit = 0, inColumn = 0, first = 0;
    look(0, &lit, &inColumn, &first);
    std::printf("  'H': %d pixels lit, first column %d\n", lit, first);
    CHECK(lit >= 200 && lit <= 3000 && first < 16);
    // A space moves the origin on by its advance without drawing.
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glCallList(base + ' ');
    glCallList(base + 'H');
    int lit2 = 0, first2 = 0;
    look(0, &lit2, &inColumn, &first2);
    std::printf("  ' H': %d pixels lit, first column %d\n", lit2, first2);
    CHECK(std::abs(lit2 - lit) <= lit / 10 && first2 >= first + 8);
    CHECK(glGetError() == GL_NO_ERROR);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, testDc);
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: backend_smoke <fixture dir> [gl]\n");
        return 2;
    }
    jpegChecks(argv[1]);
    parseChecks();
    socketChecks();
    audioChecks();
    videoChecks(argv[1]);
    if (argc > 2 && std::strcmp(argv[2], "gl") == 0) outlineFontChecks();
    std::printf("%s: %d failed checks\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}

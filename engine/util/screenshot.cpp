/*
 * Takes the window's picture, wraps it in BMP headers and saves it under a free number. Pixels
 * come from the platform's window capture or, when that fails, from the OpenGL front buffer. Both
 * paths feed encodeBmp32(), which expects width * height * 4 bytes, and reading the front buffer
 * needs a current GL context.
 */
#include "util/screenshot.h"

#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "util/log.h"
#include "util/little_endian.h"

namespace vx {

namespace {

// Where the window system cannot give the window's picture (an off-screen
// driver), the last frame presented is the front buffer.
void readFrontBuffer(int32_t w, int32_t h, std::vector<uint8_t>* pixels) {
    pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    // The caller's read buffer and pack alignment are saved here and put back below, so later GL
    // reads are unaffected.
    GLint readBuffer = 0, packAlignment = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // glReadPixels delivers the bottom row first, the order encodeBmp32() needs.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
}

}  // namespace

std::string encodeBmp32(int32_t width, int32_t height, const uint8_t* bgra) {
    const uint32_t pixelBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    // The pixels start at byte 54; a 2 by 2 picture has 16 pixel bytes and makes a 70-byte file.
    const uint32_t headerBytes = 14 + 40;
    std::string out;
    out.reserve(headerBytes + pixelBytes);
    out += "BM";
    appendLE32(out, headerBytes + pixelBytes);
    appendLE32(out, 0);
    appendLE32(out, headerBytes);
    appendLE32(out, 40);
    appendLE32(out, static_cast<uint32_t>(width));
    appendLE32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
    appendLE16(out, 1);
    appendLE16(out, 32);
    appendLE32(out, 0);  // BI_RGB
    appendLE32(out, pixelBytes);
    // Stored in pixels per metre: 72 / 0.0254 is about 2835.
    appendLE32(out, 2835);  // 72 dpi
    appendLE32(out, 2835);
    appendLE32(out, 0);
    appendLE32(out, 0);
    out.append(reinterpret_cast<const char*>(bgra), pixelBytes);
    return out;
}

int32_t saveScreenshot(const std::string& directory) {
    const RunState& run = engine().run;
    if (!run.glReady || run.viewportWidth <= 0 || run.viewportHeight <= 0) return -1;

    // An empty directory gets no backslash, which would otherwise point at the drive's root.
    const std::string dir = directory.empty() ? directory : directory + "\\";
    const int32_t w = run.viewportWidth, h = run.viewportHeight;
    std::vector<uint8_t> pixels;
    if (!platform::captureWindow(run.window, w, h, &pixels)) readFrontBuffer(w, h, &pixels);

    // Counting restarts at 0, so gaps are filled: with 0 and 2 taken, the picture becomes 1.
    int32_t n = 0;
    while (platform::fileExists(dir + "ScreenShot" + std::to_string(n) + ".bmp")) ++n;
    const std::string name = dir + "ScreenShot" + std::to_string(n) + ".bmp";
    if (!platform::writeFileAtomically(name, encodeBmp32(w, h, pixels.data()))) {
        logLine("Unable to save the screenshot " + name + "!");
        return -1;
    }
    logLine("Screenshot saved to:" + name + ".");
    return n;
}

}  // namespace vx

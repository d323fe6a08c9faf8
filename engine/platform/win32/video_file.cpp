// Video files through Video for Windows (AVIFile): the system's own codecs
// decode the frames, the wanted format asks them for 24-bit bitmaps. What
// comes in another layout (8-bit palettes; 16-bit RGB555 and RGB565 and
// 32-bit, read as stored) is converted here; anything else is refused at
// the open.
#include <windows.h>
#include <vfw.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace vx::platform {

struct VideoFile {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME frames = nullptr;
    int width = 0, height = 0;
    LONG first = 0;  // the stream's first and last frame numbers
    LONG last = 0;
    // Uncompressed 16- and 32-bit frames are read as stored, with the
    // stream's format (header and colour masks): not all systems' frame
    // readers keep the masks (wine's turns RGB565 into noise).
    std::vector<uint8_t> storedFormat;
    std::vector<uint8_t> storedFrame;
};

namespace {

// Frames larger than any texture the engine can make are refused before a
// caller sizes a buffer by them.
constexpr int kMaxFrameSide = 32768;
constexpr int64_t kMaxFramePixels = int64_t{1} << 26;

// Releases what an open got so far, in reverse order, and the library
// reference AVIFileInit took.
void release(VideoFile* video) {
    if (video->frames) AVIStreamGetFrameClose(video->frames);
    if (video->stream) AVIStreamRelease(video->stream);
    if (video->file) AVIFileRelease(video->file);
    AVIFileExit();
    delete video;
}

VideoFile* fail(VideoFile* video, std::string* error, const char* reason) {
    if (error) *error = reason;
    release(video);
    return nullptr;
}

// Bytes of one row of a DIB: padded to four bytes.
size_t dibStride(int width, int bits) { return ((size_t(width) * size_t(bits) + 31) / 32) * 4; }

// Colours of an 8-bit DIB's palette: 256 unless the header says fewer.
size_t paletteEntries(const BITMAPINFOHEADER* h) {
    if (h->biBitCount > 8) return 0;
    const size_t most = size_t(1) << h->biBitCount;
    return h->biClrUsed == 0 || h->biClrUsed > most ? most : size_t(h->biClrUsed);
}

// Where each colour of a 16- or 32-bit pixel lies. BI_RGB is 5-5-5 for 16
// bits (RGB555) and 8-8-8 for 32; BI_BITFIELDS gives the masks (RGB565 and
// others) right after the 40 bytes of the basic header, which is where the
// larger headers keep them too.
struct ColourMasks {
    uint32_t red = 0, green = 0, blue = 0;
};

std::optional<ColourMasks> colourMasks(const BITMAPINFOHEADER* h) {
    if (h->biBitCount != 16 && h->biBitCount != 32) return std::nullopt;
    if (h->biCompression == BI_RGB)
        return h->biBitCount == 16 ? ColourMasks{0x7C00, 0x03E0, 0x001F} : ColourMasks{0xFF0000, 0x00FF00, 0x0000FF};
    if (h->biCompression != BI_BITFIELDS) return std::nullopt;
    ColourMasks m;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(h) + sizeof(BITMAPINFOHEADER);
    std::memcpy(&m.red, at, 4);
    std::memcpy(&m.green, at + 4, 4);
    std::memcpy(&m.blue, at + 8, 4);
    if (!m.red || !m.green || !m.blue) return std::nullopt;
    return m;
}

// One colour of a pixel, its bits widened to eight by repeating them, so a
// full 5- or 6-bit value is 255.
uint8_t channel(uint32_t pixel, uint32_t mask) {
    int shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    int width = 0;
    while (width < 32 && (mask >> width & 1u)) ++width;
    const uint32_t v = (pixel >> shift) & mask;
    if (width >= 8) return uint8_t(v >> (width - 8));
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = out << width | v;
        have += width;
    }
    return uint8_t(out >> (have - 8));
}

// True when decodeVideoFrame can turn frames of this layout into RGB.
bool convertible(const BITMAPINFOHEADER* h) {
    if (h->biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (h->biBitCount == 8 || h->biBitCount == 24) return h->biCompression == BI_RGB;
    return colourMasks(h).has_value();
}

}  // namespace

VideoFile* openVideo(const std::string& path, VideoInfo* info, std::string* error) {
    AVIFileInit();
    VideoFile* video = new VideoFile;
    if (AVIFileOpenA(&video->file, path.c_str(), OF_READ | OF_SHARE_DENY_NONE, nullptr) != AVIERR_OK) {
        video->file = nullptr;
        return fail(video, error, "cannot open the file as a video");
    }
    if (AVIFileGetStream(video->file, &video->stream, streamtypeVIDEO, 0) != AVIERR_OK) {
        video->stream = nullptr;
        return fail(video, error, "the file has no video stream");
    }
    // The frame size as the stream's own format gives it.
    LONG formatBytes = 0;
    if (AVIStreamFormatSize(video->stream, AVIStreamStart(video->stream), &formatBytes) != AVIERR_OK ||
        formatBytes < LONG(sizeof(BITMAPINFOHEADER)))
        return fail(video, error, "the video stream has no picture format");
    std::vector<uint8_t> format(static_cast<size_t>(formatBytes));
    const bool read =
        AVIStreamReadFormat(video->stream, AVIStreamStart(video->stream), format.data(), &formatBytes) == AVIERR_OK;
    BITMAPINFOHEADER header;
    std::memcpy(&header, format.data(), sizeof header);
    if (!read) return fail(video, error, "the video stream has no picture format");
    video->width = int(header.biWidth);
    video->height = int(header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight));
    if (video->width <= 0 || video->height <= 0 || video->width > kMaxFrameSide || video->height > kMaxFrameSide ||
        int64_t(video->width) * video->height > kMaxFramePixels)
        return fail(video, error, "the video's frame size is out of range");
    video->first = AVIStreamStart(video->stream);
    const LONG length = AVIStreamLength(video->stream);
    if (length <= 0) return fail(video, error, "the video stream has no frames");
    video->last = video->first + length - 1;

    // 16- and 32-bit uncompressed frames are read as stored and converted
    // here, by the masks of the stream's format (which must hold them).
    if ((header.biBitCount == 16 || header.biBitCount == 32) &&
        (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS)) {
        const size_t masksEnd = sizeof(BITMAPINFOHEADER) + (header.biCompression == BI_BITFIELDS ? 12 : 0);
        if (header.biSize < sizeof(BITMAPINFOHEADER) || format.size() < masksEnd ||
            !convertible(reinterpret_cast<const BITMAPINFOHEADER*>(format.data())))
            return fail(video, error, "the video's frames come in a pixel format that cannot be converted");
        video->storedFormat = std::move(format);
    }
    // For the rest ask the decompressor for 24-bit bottom-up bitmaps; a codec
    // that cannot give them gives its own choice, which decodeVideoFrame converts.
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biWidth = video->width;
    wanted.biHeight = video->height;
    wanted.biPlanes = 1;
    wanted.biBitCount = 24;
    wanted.biCompression = BI_RGB;
    wanted.biSizeImage = DWORD(dibStride(video->width, 24) * size_t(video->height));
    if (video->storedFormat.empty()) {
        video->frames = AVIStreamGetFrameOpen(video->stream, &wanted);
        if (!video->frames) video->frames = AVIStreamGetFrameOpen(video->stream, nullptr);
        if (!video->frames) return fail(video, error, "no decoder for the video stream");
        // What the decoder gives must be something the frames can be turned
        // into RGB from; a video that would only stay black is refused here.
        const auto* firstFrame = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(video->frames, video->first));
        if (!firstFrame || !convertible(firstFrame))
            return fail(video, error, "the video's frames come in a pixel format that cannot be converted");
    }

    const LONG end = AVIStreamSampleToTime(video->stream, video->first + length);
    const LONG start = AVIStreamSampleToTime(video->stream, video->first);
    if (info) {
        info->width = video->width;
        info->height = video->height;
        info->durationMs = end > start ? uint32_t(end - start) : 0;
    }
    return video;
}

int32_t videoFrameAt(VideoFile* video, uint32_t ms) {
    const LONG start = AVIStreamSampleToTime(video->stream, video->first);
    const int64_t at = int64_t(ms) + (start > 0 ? start : 0);
    LONG frame = AVIStreamTimeToSample(video->stream, LONG(at > 0x7FFFFFFF ? 0x7FFFFFFF : at));
    if (frame < video->first) frame = video->first;  // also the library's -1 for "no such time"
    if (frame > video->last) frame = video->last;
    return int32_t(frame);
}

bool decodeVideoFrame(VideoFile* video, int32_t frame, uint8_t* rgb) {
    if (frame < video->first || frame > video->last) return false;
    // A packed DIB: header, palette, rows padded to four bytes; or a stored
    // frame's rows beside the stream's format.
    const BITMAPINFOHEADER* h = nullptr;
    const uint8_t* bits0 = nullptr;
    if (!video->storedFormat.empty()) {
        h = reinterpret_cast<const BITMAPINFOHEADER*>(video->storedFormat.data());
        const size_t bytes = dibStride(video->width, h->biBitCount) * size_t(video->height);
        video->storedFrame.resize(bytes);
        LONG got = 0;
        if (AVIStreamRead(video->stream, frame, 1, video->storedFrame.data(), LONG(bytes), &got, nullptr) != AVIERR_OK ||
            size_t(got) < bytes)
            return false;
        bits0 = video->storedFrame.data();
    } else {
        h = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(video->frames, frame));
    }
    if (!h || !convertible(h) || h->biWidth != video->width ||
        (h->biHeight != video->height && h->biHeight != -video->height))
        return false;
    const int bits = h->biBitCount;
    const std::optional<ColourMasks> masks = colourMasks(h);
    // The masks of a BI_BITFIELDS bitmap with the basic header follow it.
    const size_t maskBytes = h->biCompression == BI_BITFIELDS && h->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    const RGBQUAD* palette =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize + maskBytes);
    const size_t colours = paletteEntries(h);
    if (!bits0) bits0 = reinterpret_cast<const uint8_t*>(palette + colours);
    const size_t stride = dibStride(video->width, bits);
    const bool topDown = h->biHeight < 0;
    const size_t w = size_t(video->width);
    for (int y = 0; y < video->height; ++y) {
        // Our rows go bottom-up, as the DIB's do unless its height is negative.
        const uint8_t* src = bits0 + stride * size_t(topDown ? video->height - 1 - y : y);
        uint8_t* dst = rgb + size_t(y) * w * 3;
        for (size_t x = 0; x < w; ++x) {
            if (bits == 8) {
                const uint8_t index = src[x];
                if (index >= colours) {
                    dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = 0;
                    continue;
                }
                dst[x * 3] = palette[index].rgbRed;
                dst[x * 3 + 1] = palette[index].rgbGreen;
                dst[x * 3 + 2] = palette[index].rgbBlue;
            } else if (bits == 24) {
                const uint8_t* p = src + x * 3;  // blue, green, red
                dst[x * 3] = p[2];
                dst[x * 3 + 1] = p[1];
                dst[x * 3 + 2] = p[0];
            } else {
                const uint8_t* p = src + x * size_t(bits / 8);  // a little-endian pixel
                const uint32_t pixel = bits == 16 ? uint32_t(p[0] | p[1] << 8)
                                                  : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
                dst[x * 3] = channel(pixel, masks->red);
                dst[x * 3 + 1] = channel(pixel, masks->green);
                dst[x * 3 + 2] = channel(pixel, masks->blue);
            }
        }
    }
    return true;
}

void closeVideo(VideoFile* video) {
    if (video) release(video);
}

}  // namespace vx::platform

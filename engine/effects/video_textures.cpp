#include "effects/video_textures.h"

#include <algorithm>

#include "core/gl.h"
#include "core/gl_pixel_rows.h"
#include "resources/texture_create.h"
#include "util/log.h"

namespace vx {

namespace {

constexpr const char* kOpenFailed = "Failed To Open The AVI Stream!";

}  // namespace

uint32_t loopElapsed(uint32_t now, uint32_t& startTick, uint32_t duration) {
    const uint32_t elapsed = now - startTick;  // unsigned: the tick count may wrap
    if (elapsed > duration - 1u) {             // duration 0 wraps to the largest value: never
        startTick = now;
        return 0;
    }
    return elapsed;
}

int32_t VideoTextures::create(const std::string& fileName) {
    if (!platform::fileExists(fileName)) {
        logLine("File \"" + fileName + "\" not found!");
        return 0;
    }
    const auto handle = static_cast<int32_t>(records_.size());
    records_.emplace_back();

    platform::VideoInfo info;
    std::string reason;
    VideoHandle video(platform::openVideo(platform::resolvePath(fileName), &info, &reason));
    if (!video) {
        platform::messageBox(kOpenFailed, "Error", platform::BoxIcon::WarningIcon);
        logLine(kOpenFailed);
        return 0;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(info.width) * info.height * 3);
    // The frame size fits the 16-bit sizes of texture creation: the reader
    // refuses larger frames. The texture may come out scaled to powers of
    // two; frames then fill its lower-left corner.
    const uint32_t texture =
        createTexture(static_cast<uint16_t>(info.width), static_cast<uint16_t>(info.height), GL_RGB, pixels.data());
    GLint textureWidth = 0, textureHeight = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    glBindTexture(GL_TEXTURE_2D, 0);

    TAviTexture& r = records_[static_cast<size_t>(handle)];
    r.texture = texture;
    r.video = std::move(video);
    r.info = info;
    r.duration = info.durationMs;
    r.pixels = std::move(pixels);
    r.uploadWidth = std::min<int32_t>(info.width, textureWidth);
    r.uploadHeight = std::min<int32_t>(info.height, textureHeight);
    r.lastFrame = -1;
    r.startTick = clock_();
    r.active = true;
    return handle;
}

TAviTexture* VideoTextures::activeRecord(int32_t handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= records_.size()) return nullptr;
    TAviTexture& r = records_[static_cast<size_t>(handle)];
    return r.active ? &r : nullptr;
}

uint32_t VideoTextures::set(int32_t handle) {
    TAviTexture* r = activeRecord(handle);
    if (!r) return 0;
    glBindTexture(GL_TEXTURE_2D, r->texture);
    const uint32_t elapsed = loopElapsed(clock_(), r->startTick, r->duration);
    const int32_t frame = platform::videoFrameAt(r->video.get(), elapsed);
    if (frame == r->lastFrame) return r->texture;
    // Remembered even when the frame cannot be decoded: a damaged frame is
    // tried once, and the texture keeps showing the one before it.
    r->lastFrame = frame;
    if (platform::decodeVideoFrame(r->video.get(), frame, r->pixels.data())) upload(*r);
    return r->texture;
}

void VideoTextures::upload(TAviTexture& r) {
    if (r.uploadWidth <= 0 || r.uploadHeight <= 0) return;
    // Rows are tightly packed whatever the width; the bottom row of the frame
    // becomes texture row 0, so the picture stands upright.
    TightRows tight;
    const bool partial = r.uploadWidth != r.info.width;
    if (partial) glPixelStorei(GL_UNPACK_ROW_LENGTH, r.info.width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r.uploadWidth, r.uploadHeight, GL_RGB, GL_UNSIGNED_BYTE,
                    r.pixels.data());
    if (partial) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    ++uploads_;
}

void VideoTextures::free(int32_t handle) {
    TAviTexture* r = activeRecord(handle);
    if (!r) return;
    r->video.reset();  // the file, its stream and its frame reader
    GLuint name = r->texture;
    glDeleteTextures(1, &name);
    r->texture = 0;
    r->pixels = std::vector<uint8_t>();
    r->active = false;
}

size_t VideoTextures::freeAll() {
    size_t freed = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (!records_[i].active) continue;
        free(static_cast<int32_t>(i));
        ++freed;
    }
    records_.clear();
    return freed;
}

}  // namespace vx

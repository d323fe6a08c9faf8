/*
 * Draws into textures and combines textures with each other. A pass opens in startRenderToTexture
 * and closes in endRenderToTexture; the shared RenderTargetState carries the target, its size and
 * kind and the chosen path from one to the other, so the two calls must come in pairs. With a
 * usable frame buffer object the drawing lands in the texture directly, otherwise it goes into the
 * back buffer and is copied out at the end. The pixel copies read the source into memory, clip it
 * to the target and upload the rest, while the composition draws two quads through a frame buffer
 * object of its own.
 */
#include "scene/render_target.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "core/gl_pixel_rows.h"
#include "resources/texture_create.h"
#include "util/log.h"

namespace vx {

namespace {

// Needs both the driver's support and the host's setting. The setting may change between calls, so
// a pass asks once at its start and keeps the answer in passUsesFbo.
bool fboPathAvailable() {
    const EngineContext& e = engine();
    return e.caps.framebufferObject && e.settings.useFBO;
}

// Source's level 0 as tightly packed RGB rows, sized from what the texture
// really holds (a scaled texture is larger than its record says). Nothing
// for a source without a record or a depth texture.
struct RgbImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
// On success the source stays bound; both callers bind the target next and unbind it when done. An
// empty level 0 counts as a failure and leaves nothing bound.
std::optional<RgbImage> readRgbLevel0(uint32_t source) {
    const TTextureInfo* info = engine().textures.find(source);
    if (!info || info->Kind == VX_TEXTURE_SHADOW_MAP) return std::nullopt;
    RgbImage image;
    glBindTexture(GL_TEXTURE_2D, source);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
    if (image.width <= 0 || image.height <= 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return std::nullopt;
    }
    // Three bytes per pixel with no padding between rows, so a 4 x 2 image takes 24 bytes. The
    // widening to size_t comes before the multiplication, which could overflow in 32 bits.
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

// A target the copies may bind: recorded (an unrecorded name would become a
// new texture object) and not a depth texture (RGB cannot go into one).
bool writableTarget(uint32_t target) {
    const TTextureInfo* info = engine().textures.find(target);
    return info && info->Kind != VX_TEXTURE_SHADOW_MAP;
}

// Binds Target for writing and gives the size of its level 0: what OpenGL
// accepts writes into, whatever the record says.
std::array<int32_t, 2> bindForWriting(uint32_t target) {
    glBindTexture(GL_TEXTURE_2D, target);
    // With automatic mipmaps on, each write to level 0 would make OpenGL rebuild the smaller
    // levels, and the colour-keyed copy makes one write per run of pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    std::array<int32_t, 2> size{};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    return size;
}

// The frame buffer object of a pass into a W x H target, with a depth
// renderbuffer of the engine's depth bits. Kept while size and depth bits
// stay the same.
void makeRenderFbo(RenderTargetState& rt, int32_t width, int32_t height) {
    const int depthBits = engine().settings.zBufferDepth;
    // A change of the depth bits alone also rebuilds the pair: 512 x 512 at 24 bits does not serve
    // a pass of 512 x 512 at 16. Neither path leaves the object bound for the caller, which binds
    // it itself.
    if (rt.fbo != 0 && rt.depthBuffer != 0 && rt.lastSize == std::array<int32_t, 3>{width, height, depthBits})
        return;
    rt.lastSize = {width, height, depthBits};
    if (rt.fbo != 0) glDeleteFramebuffersEXT(1, &rt.fbo);
    if (rt.depthBuffer != 0) glDeleteRenderbuffersEXT(1, &rt.depthBuffer);
    glGenFramebuffersEXT(1, &rt.fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.fbo);
    glGenRenderbuffersEXT(1, &rt.depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rt.depthBuffer);
    std::optional<uint32_t> format = depthFormatForBits(depthBits);
    // lastSize keeps the count that was asked for, not the 24 bits used instead. The next pass
    // with the same size and setting therefore returns early above and does not log again.
    if (!format) {
        logLine("ZBuffer depth is incirrect");
        format = GL_DEPTH_COMPONENT24;
    }
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, *format, width, height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rt.depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Replaces the projection matrix without saving it, so a depth pass has to load the window's
// projection again at its end. The modelview matrix is current afterwards, which the callers' next
// matrix calls rely on.
void loadPerspective(double angle, double aspect) {
    const Settings& s = engine().settings;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(angle, aspect, s.zNear, s.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void restoreWindowViewport() {
    const RunState& run = engine().run;
    glViewport(0, 0, run.viewportWidth, run.viewportHeight);
}

// Texture corner (0, 0) goes to (x0, y0). Under the composition's projection, where y grows
// upwards, that is the lower-left corner, the same placement rule the pixel copies follow.
void drawTexturedQuad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y1);
    glEnd();
}

}  // namespace

std::optional<uint32_t> depthFormatForBits(int bits) {
    switch (bits) {
        case 16: return GL_DEPTH_COMPONENT16;
        case 24: return GL_DEPTH_COMPONENT24;
        case 32: return GL_DEPTH_COMPONENT32;
        default: return std::nullopt;
    }
}

// A pixel is left out only when all three channels equal the key exactly. In a row of five pixels
// where only pixel 2 has the key colour, the runs are {0, 2} and {3, 2}; a row entirely of the key
// colour gives no runs.
std::vector<PixelRun> unkeyedRuns(const uint8_t* row, int32_t width, uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<PixelRun> runs;
    for (int32_t i = 0; i < width; ++i) {
        const uint8_t* p = row + size_t(i) * 3;
        if (p[0] == red && p[1] == green && p[2] == blue) continue;
        // The last run grows only when it ends right before this pixel; after a skipped pixel its
        // end is less than i and a new run starts.
        if (!runs.empty() && runs.back().first + runs.back().count == i)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

namespace {

// [start, start + count) within [0, limit), as (offset into the span, first, count).
std::optional<std::array<int32_t, 3>> clipSpan(int32_t start, int32_t count, int32_t limit) {
    // The sum start + count can pass the 32-bit range, hence the 64-bit ends. Start -3 and count
    // 10 against limit 5 give first 0 and end 5, so the result is offset 3, first 0, count 5.
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t(start) + count, limit);
    // This also catches an empty span and an empty target, so a returned count is at least 1.
    if (first >= end) return std::nullopt;
    // The casts cannot overflow: a span that starts below 0 and still reaches past it has an
    // offset smaller than its count.
    return std::array<int32_t, 3>{int32_t(first - start), int32_t(first), int32_t(end - first)};
}

}  // namespace

// The axes are clipped independently and both must overlap. A 64 x 64 block at (-16, 240) in a 256
// x 256 target gives source (16, 0), target (0, 240) and size 48 x 16.
std::optional<CopyRect> clipToTarget(int32_t width, int32_t height, int32_t x, int32_t y, int32_t targetWidth,
                                     int32_t targetHeight) {
    const auto columns = clipSpan(x, width, targetWidth);
    const auto rows = clipSpan(y, height, targetHeight);
    if (!columns || !rows) return std::nullopt;
    return CopyRect{(*columns)[0], (*rows)[0], (*columns)[1], (*rows)[1], (*columns)[2], (*rows)[2]};
}

// Needs a current OpenGL context and the capabilities already filled in. The old names are
// overwritten, not deleted, so a restart has to go through teardownRenderTargets first.
void initRenderTargets() {
    EngineContext& e = engine();
    RenderTargetState& rt = e.renderTarget;
    rt.fbo = 0;
    rt.depthBuffer = 0;
    rt.lastSize = {};
    rt.passActive = false;
    rt.composeFbo = 0;
    // Depends on the driver's support alone, not on the host's setting, so the composition works
    // when the host turns useFBO on later.
    if (e.caps.framebufferObject) glGenFramebuffersEXT(1, &rt.composeFbo);
}

// The context must still be current for the deletions. Zeroing the names makes a second call do
// nothing and makes the next makeRenderFbo build a new pair.
void teardownRenderTargets() {
    RenderTargetState& rt = engine().renderTarget;
    if (rt.composeFbo != 0) glDeleteFramebuffersEXT(1, &rt.composeFbo);
    if (rt.fbo != 0) glDeleteFramebuffersEXT(1, &rt.fbo);
    if (rt.depthBuffer != 0) glDeleteRenderbuffersEXT(1, &rt.depthBuffer);
    rt.composeFbo = rt.fbo = rt.depthBuffer = 0;
    rt.lastSize = {};
    rt.passActive = false;
}

uint32_t createTextureToRenderIn(int32_t width, int32_t height) { return createBlankTexture(width, height); }

void startRenderToTexture(uint32_t texture) {
    EngineContext& e = engine();
    RenderTargetState& rt = e.renderTarget;
    const TTextureInfo* info = e.textures.find(texture);
    if (!info) return;
    if (rt.passActive) {
        // Passes do not nest. Ending the running one first keeps each pass's
        // push matched by its pop, whichever End the host calls.
        logLine("StartRenderToTexture: the pass into texture " + std::to_string(rt.target) +
                " had not ended; it is ended first.");
        endRenderToTexture();
    }
    // Copied from the record because the texture may be freed, and its record with it, before the
    // pass ends.
    rt.target = texture;
    rt.targetWidth = info->Width;
    rt.targetHeight = info->Height;
    rt.targetKind = info->Kind;
    rt.passActive = true;
    rt.targetFreed = false;
    rt.passUsesFbo = fboPathAvailable();
    const bool depthPass = rt.targetKind == VX_TEXTURE_SHADOW_MAP;

    // Matched by the pop in endRenderToTexture. Both act on the current matrix stack, so the
    // modelview matrix has to be current when a pass starts.
    glPushMatrix();
    glViewport(0, 0, rt.targetWidth, rt.targetHeight);
    if (depthPass) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        // A shadow map needs depth only, so texturing, lighting and colour writes are off until
        // the pass ends.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The offset pushes the stored depths away from the light, so that surfaces do not shadow
        // themselves. With front faces culled the stored depths come from back faces, already
        // behind the lit surfaces, and a small offset is enough.
        if (glIsEnabled(GL_CULL_FACE) && glInteger(GL_CULL_FACE_MODE) == GL_FRONT)
            glPolygonOffset(0.5f, 0.25f);
        else
            glPolygonOffset(5.0f, 4.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The aspect is 1 whatever the target's shape; near and far planes are the same settings
        // the window uses.
        loadPerspective(e.effects.shadowRenderAngle, 1.0);
    }
    if (rt.passUsesFbo) {
        // Comes before the binding below because a rebuild leaves no frame buffer object bound.
        makeRenderFbo(rt, rt.targetWidth, rt.targetHeight);
        // Sampling a texture while it is being drawn into is undefined, so the target must not
        // stay bound from earlier.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.fbo);
        if (depthPass) {
            // The texture takes the depth attachment point from the renderbuffer. There is no
            // colour attachment in this pass, so the draw and read buffers must be none for the
            // object to count as complete.
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        } else {
            // The kept object may have held a depth texture last time.
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                         rt.depthBuffer);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
            // A frame buffer object has no front buffer; its colour
            // attachment is where the drawing must go.
            glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
            glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        }
        // An incomplete object sends the pass to the back buffer, and endRenderToTexture then
        // copies the result as it does without frame buffer objects.
        rt.fboFailed = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT;
        if (rt.fboFailed) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    glLoadIdentity();
    // Follows the binding so that it clears the surface this pass draws into. On the back buffer
    // path that is the window's own buffer.
    glClear(depthPass ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Undoes the pass in a fixed order: the result is detached or copied out first, then the viewport,
// state and matrices go back, and the back buffer is cleared last. A pass therefore belongs before
// the window's own drawing of a frame, which the clear would wipe out.
void endRenderToTexture() {
    EngineContext& e = engine();
    RenderTargetState& rt = e.renderTarget;
    if (!rt.passActive) return;
    rt.passActive = false;
    const bool depthPass = rt.targetKind == VX_TEXTURE_SHADOW_MAP;
    // Freed during the pass: binding the name for the copy would make it a
    // new texture object that no record, and so nothing, ever deletes; or,
    // once the name is given out again, put the pass into another texture.
    const bool targetFreed = rt.targetFreed || !e.textures.find(rt.target);
    if (targetFreed)
        logLine("EndRenderToTexture failed: texture " + std::to_string(rt.target) + " was freed during the pass");

    if (rt.passUsesFbo && !rt.fboFailed) {
        // Detaching must happen while the object is still bound. The kept object then holds no
        // reference to the texture, which can be sampled or deleted freely.
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, depthPass ? GL_DEPTH_ATTACHMENT_EXT : GL_COLOR_ATTACHMENT0_EXT,
                                  GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    } else if (!targetFreed) {
        glBindTexture(GL_TEXTURE_2D, rt.target);
        // Takes the lower-left part of the back buffer, where the viewport placed the pass, and
        // has to run before the clear at the end.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, depthPass ? GL_DEPTH_COMPONENT : GL_RGB, 0, 0, rt.targetWidth,
                         rt.targetHeight, 0);
    }
    restoreWindowViewport();
    if (depthPass) {
        // Lighting was not saved at the start; it comes back on if at least one light is on.
        for (bool on : e.draw3d.lightsOn)
            if (on) {
                glEnable(GL_LIGHTING);
                break;
            }
        glEnable(GL_TEXTURE_2D);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        const RunState& run = e.run;
        loadPerspective(e.settings.viewAngle,
                        static_cast<double>(run.viewportWidth) / static_cast<double>(run.viewportHeight));
    }
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glClear(depthPass ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The source is fully in memory before the target is bound, so both may be the same texture. A
// placement entirely outside the target writes nothing and still returns true.
bool drawTextureToTexture(uint32_t source, uint32_t target, int32_t x, int32_t y) {
    TightRows tight;
    if (!writableTarget(target)) return false;
    const std::optional<RgbImage> image = readRgbLevel0(source);
    if (!image) return false;
    const std::array<int32_t, 2> targetSize = bindForWriting(target);
    // Only the part inside the target, as the colour-keyed copy writes it:
    // OpenGL refuses a whole block that reaches past an edge.
    const std::optional<CopyRect> part =
        clipToTarget(image->width, image->height, x, y, targetSize[0], targetSize[1]);
    if (part) {
        const GLint rowLength = glInteger(GL_UNPACK_ROW_LENGTH);
        // Rows of the clipped part lie a full image width apart in memory. For 48 columns out of a
        // 64-pixel image OpenGL must step 192 bytes per row, not 144.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image->width);
        glTexSubImage2D(
            GL_TEXTURE_2D, 0, part->targetX, part->targetY, part->width, part->height, GL_RGB, GL_UNSIGNED_BYTE,
            image->pixels.data() + (size_t(part->sourceY) * size_t(image->width) + size_t(part->sourceX)) * 3);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool drawTextureToTextureTransparentColor(uint32_t source, uint32_t target, int32_t x, int32_t y, uint32_t color) {
    TightRows tight;
    if (!writableTarget(target)) return false;
    const std::optional<RgbImage> image = readRgbLevel0(source);
    if (!image) return false;
    const std::array<int32_t, 2> targetSize = bindForWriting(target);
    // Red is the lowest byte: 0xFF8000 means red 0, green 128, blue 255.
    const uint8_t red = uint8_t(color), green = uint8_t(color >> 8), blue = uint8_t(color >> 16);
    // Runs of kept pixels go up together: the same texels as one upload per
    // pixel, with far fewer uploads. Only the part inside the target: OpenGL
    // refuses a whole run that reaches past an edge.
    const std::optional<CopyRect> part =
        clipToTarget(image->width, image->height, x, y, targetSize[0], targetSize[1]);
    for (int32_t row = 0; part && row < part->height; ++row) {
        // The pointer already includes sourceX, so each run's first counts from the clipped part's
        // left edge, in the target as well as in memory.
        const uint8_t* line =
            image->pixels.data() + (size_t(part->sourceY + row) * size_t(image->width) + size_t(part->sourceX)) * 3;
        for (const PixelRun& run : unkeyedRuns(line, part->width, red, green, blue))
            glTexSubImage2D(GL_TEXTURE_2D, 0, part->targetX + run.first, part->targetY + row, run.count, 1, GL_RGB,
                            GL_UNSIGNED_BYTE, line + size_t(run.first) * 3);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// All checks come before the first OpenGL call, so the early returns have no state to undo. Target
// and background must have equal recorded sizes; source 0 means the background alone.
void renderTexToTexFBO(uint32_t target, uint32_t source, uint32_t background, int32_t x, int32_t y) {
    EngineContext& e = engine();
    RenderTargetState& rt = e.renderTarget;
    if (!fboPathAvailable() || rt.composeFbo == 0) return;
    const TTextureInfo* targetInfo = e.textures.find(target);
    const TTextureInfo* backgroundInfo = e.textures.find(background);
    if (!targetInfo || !backgroundInfo || targetInfo->Width != backgroundInfo->Width ||
        targetInfo->Height != backgroundInfo->Height)
        return;
    const TTextureInfo* sourceInfo = source != 0 ? e.textures.find(source) : nullptr;
    if (source != 0 && !sourceInfo) return;
    const int32_t wb = backgroundInfo->Width, hb = backgroundInfo->Height;

    glPushMatrix();
    glViewport(0, 0, wb, hb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.composeFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
        // The object is detached and unbound before the pixel copies take over. They go through
        // the background: source into it first, then all of it into the target.
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        drawTextureToTexture(source, background, x, y);
        drawTextureToTexture(background, target, 0, 0);
        logLine("Faild to \"RenderTexToTexFBO\". Error in FBO initialization.");
        restoreWindowViewport();
        glPopMatrix();
        return;
    }
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one texel of the background, so x, y and the sizes need no conversion: a 32 x 32
    // source at (10, 20) covers up to (42, 52).
    gluOrtho2D(0, wb, 0, hb);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_ALPHA_TEST);
    // Texels with alpha of 0.1 or less are dropped, so the background shows through the source
    // there.
    glAlphaFunc(GL_GREATER, 0.1f);
    glBindTexture(GL_TEXTURE_2D, background);
    drawTexturedQuad(0, 0, float(wb), float(hb));
    if (sourceInfo) {
        const float ws = float(sourceInfo->Width), hs = float(sourceInfo->Height);
        glBindTexture(GL_TEXTURE_2D, source);
        drawTexturedQuad(float(x), float(y), float(x) + ws, float(y) + hs);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_ALPHA_TEST);
    // The pops mirror the pushes: the inner modelview matrix, then the projection, and the outer
    // modelview matrix last, after the mode is back on modelview.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    restoreWindowViewport();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    // The frame buffer object is unbound by now, so this clears the window's colour buffer; a
    // composition belongs before the window's drawing.
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace vx

// Drawing into textures: a pass into a colour texture or a shadow map's
// depth texture, through a frame buffer object when there is one and the
// host allows it, else into the back buffer and copied at the end; and the
// operations that combine textures (pixel copies, a colour-keyed copy and a
// composition through a frame buffer object).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

// The depth format for a depth-bit count: 16, 24 and 32 bits have their own;
// nothing for any other count (the callers then use 24 bits).
std::optional<uint32_t> depthFormatForBits(int bits);

// The pieces of a row of RGB pixels (tightly packed, `width` pixels) that
// differ from the key colour: each run is [first, first + count).
struct PixelRun {
    int32_t first = 0;
    int32_t count = 0;
};
std::vector<PixelRun> unkeyedRuns(const uint8_t* row, int32_t width, uint8_t red, uint8_t green, uint8_t blue);

// The part of a width x height block placed with its lower-left corner at
// (x, y) that lies inside a target of targetWidth x targetHeight: where it
// starts in the block and in the target, and its size. Nothing when they do
// not overlap. Worked out in 64 bits: any placement is valid.
struct CopyRect {
    int32_t sourceX = 0, sourceY = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t width = 0, height = 0;
};
std::optional<CopyRect> clipToTarget(int32_t width, int32_t height, int32_t x, int32_t y, int32_t targetWidth,
                                     int32_t targetHeight);

struct RenderTargetState {
    uint32_t target = 0;            // texture of the pass in progress
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    uint8_t targetKind = 0;         // its record's kind when the pass began
    bool passActive = false;
    bool targetFreed = false;       // FreeTexture took it during the pass: its name may be given out again
    bool passUsesFbo = false;       // the path chosen when the pass began
    uint32_t fbo = 0;
    uint32_t depthBuffer = 0;
    std::array<int32_t, 3> lastSize{};  // width, height, depth bits of `fbo`
    bool fboFailed = false;
    uint32_t composeFbo = 0;
};

// Start-up and shutdown of the frame buffer objects.
void initRenderTargets();
void teardownRenderTargets();

uint32_t createTextureToRenderIn(int32_t width, int32_t height);
// A texture without a table record starts no pass; a start while a pass
// runs ends that pass first (passes do not nest); an end without a pass
// does nothing.
void startRenderToTexture(uint32_t texture);
void endRenderToTexture();
// Pixel copies of Source's level 0 into Target at texel (x, y), of the part
// that lies inside Target; a source or target without a record, or a depth
// texture, is refused (false).
bool drawTextureToTexture(uint32_t source, uint32_t target, int32_t x, int32_t y);
bool drawTextureToTextureTransparentColor(uint32_t source, uint32_t target, int32_t x, int32_t y, uint32_t color);
// Target := Background with Source drawn over it at (x, y), alpha-tested;
// nothing unless all three (Source 0 aside) have records.
void renderTexToTexFBO(uint32_t target, uint32_t source, uint32_t background, int32_t x, int32_t y);

}  // namespace vx

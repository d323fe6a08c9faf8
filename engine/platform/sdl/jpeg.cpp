// JPEG images through libjpeg-turbo.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "platform/platform.h"

namespace vx::platform {

namespace {

// libjpeg's default error handler ends the process. Ours jumps back to
// the decode call instead; the jump crosses only libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

bool withinLimits(int64_t width, int64_t height, const JpegLimits& limits) {
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
           width * height <= limits.maxPixels;
}

// libjpeg's working memory, sized for the largest image the caller accepts.
// A progressive (or multi-scan) file keeps every coefficient of the image
// until its last scan: 64 two-byte coefficients per 8 x 8 block of each
// component, a component's rows and columns of blocks padded to its sampling
// factor (at most 4). The widest allowed shape pads most; four components is
// the most that converts to colour (CMYK, YCCK). The rest covers row buffers
// and tables. libjpeg takes the cap as a long, so it stops at LONG_MAX.
constexpr int64_t paddedBlocks(int64_t pixels) { return (pixels + 7) / 8 + 3; }
constexpr int64_t kMaxJpegComponents = 4;
long workingMemoryCap(const JpegLimits& limits) {
    const int64_t side = std::max<int64_t>(limits.maxSide, 1);
    const int64_t coefficientBytes =
        kMaxJpegComponents * 64 * 2 * paddedBlocks(side) * paddedBlocks(limits.maxPixels / side);
    const int64_t cap = coefficientBytes + 64 * 1024 * 1024;
    return static_cast<long>(std::min<int64_t>(cap, LONG_MAX));
}

// A progressive file spends at least one bit on every block of the
// component its first DC scan codes, so a valid file is never smaller than
// the fewest blocks of any component, in bits. A few hundred bytes claiming
// an image of tens of millions of pixels are refused before libjpeg sets
// aside the coefficients of the whole image.
bool plausibleMultiScanSize(const jpeg_decompress_struct* cinfo, size_t fileBytes) {
    if (!cinfo->progressive_mode && cinfo->comps_in_scan >= cinfo->num_components) return true;
    uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        fewest = std::min<uint64_t>(fewest, uint64_t(comp.width_in_blocks) * comp.height_in_blocks);
    }
    return uint64_t(fileBytes) * 8 >= fewest;
}

[[noreturn]] void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void onMessage(j_common_ptr) {}  // warnings are not errors

// Runs the decode proper; false when libjpeg gave up. Kept free of objects
// with destructors, so the long jump skips nothing that needs cleaning; the
// pixel vector belongs to the caller and is only resized here.
bool decodeInto(jpeg_decompress_struct* cinfo, const unsigned char* data, size_t size, const JpegLimits* limits,
                int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    // Refuse a size before libjpeg allocates for it: a progressive file of a
    // few hundred bytes can claim an image whose coefficients alone would take
    // gigabytes. Its working memory is capped too, as a backstop; a file that
    // needs more fails as libjpeg fails without a backing store.
    if (!withinLimits(cinfo->image_width, cinfo->image_height, *limits) || !plausibleMultiScanSize(cinfo, size))
        return false;
    cinfo->mem->max_memory_to_use = workingMemoryCap(*limits);
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo->scale_num = cinfo->scale_denom = 1;
    jpeg_start_decompress(cinfo);
    if (!withinLimits(cinfo->output_width, cinfo->output_height, *limits) ||
        cinfo->output_components != (cmyk ? 4 : 3))
        return false;
    const size_t w = cinfo->output_width;
    *width = static_cast<int32_t>(cinfo->output_width);
    *height = static_cast<int32_t>(cinfo->output_height);
    rgb->assign(w * cinfo->output_height * 3, 0);
    const size_t rowBytes = w * cinfo->output_components;
    unsigned char* cmykRow = nullptr;
    if (cmyk) cmykRow = static_cast<unsigned char*>((*cinfo->mem->alloc_small)(
                  reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowBytes));
    while (cinfo->output_scanline < cinfo->output_height) {
        unsigned char* row = rgb->data() + size_t(cinfo->output_scanline) * w * 3;
        JSAMPROW target = cmyk ? cmykRow : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return false;
        if (cmyk) {
            // Adobe writes CMYK inverted: each byte is already 255 - ink.
            for (size_t x = 0; x < w; ++x) {
                const unsigned k = cmykRow[x * 4 + 3];
                for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<uint8_t>(cmykRow[x * 4 + c] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool decodeJpeg(const void* data, size_t size, const JpegLimits& limits, int32_t* width, int32_t* height,
                std::vector<uint8_t>* rgb) {
    if (size > ULONG_MAX) return false;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    int32_t w = 0, h = 0;
    const bool ok = decodeInto(&cinfo, static_cast<const unsigned char*>(data), size, &limits, &w, &h, rgb);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        rgb->clear();
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace vx::platform

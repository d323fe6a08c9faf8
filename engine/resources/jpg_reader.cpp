#include "resources/jpg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vx {

namespace {

// libjpeg's default error handler ends the process. Ours jumps back to
// the decode call instead; the jump crosses only libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Enough for the coefficients of a progressive 4096 x 4096 image with full
// colour resolution, the largest texture the engine makes.
constexpr long kMaxJpegWorkingMemory = 128L * 1024 * 1024;

[[noreturn]] void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void onMessage(j_common_ptr) {}  // warnings are not errors

// Runs the decode proper; false when libjpeg gave up. Kept free of objects
// with destructors, so the long jump skips nothing that needs cleaning.
bool decodeInto(jpeg_decompress_struct* cinfo, std::string_view bytes, RgbImage* out) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(cinfo, TRUE);
    // Refuse a size before libjpeg allocates for it: a progressive file of a
    // few hundred bytes can claim an image whose coefficients alone would take
    // gigabytes. Its working memory is capped too; a file that needs more
    // fails as libjpeg fails without a backing store.
    if (!isReasonableImageSize(cinfo->image_width, cinfo->image_height)) return false;
    cinfo->mem->max_memory_to_use = kMaxJpegWorkingMemory;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo->scale_num = cinfo->scale_denom = 1;
    jpeg_start_decompress(cinfo);
    if (!isReasonableImageSize(cinfo->output_width, cinfo->output_height) ||
        cinfo->output_components != (cmyk ? 4 : 3))
        return false;
    *out = RgbImage(static_cast<int32_t>(cinfo->output_width), static_cast<int32_t>(cinfo->output_height));
    const size_t rowBytes = size_t(cinfo->output_width) * cinfo->output_components;
    unsigned char* cmykRow = nullptr;
    if (cmyk) cmykRow = static_cast<unsigned char*>((*cinfo->mem->alloc_small)(
                  reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowBytes));
    while (cinfo->output_scanline < cinfo->output_height) {
        unsigned char* row = out->pixels.data() + size_t(cinfo->output_scanline) * out->width * 3;
        JSAMPROW target = cmyk ? cmykRow : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return false;
        if (cmyk) {
            // Adobe writes CMYK inverted: each byte is already 255 - ink.
            for (size_t x = 0; x < size_t(out->width); ++x) {
                const unsigned k = cmykRow[x * 4 + 3];
                for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<uint8_t>(cmykRow[x * 4 + c] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::optional<RgbImage> decodeJpg(std::string_view bytes) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    RgbImage image;
    const bool ok = decodeInto(&cinfo, bytes, &image);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return std::nullopt;
    return image;
}

}  // namespace vx

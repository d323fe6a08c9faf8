// JPEG files: libjpeg's errors come back as a refusal, never an exit or a
// fault. libjpeg itself is not instrumented, so besides raw bytes the input
// also serves as a patch over a small valid JPEG, which reaches deep into
// the decoder without the fuzzer having to find the format alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <string>
#include <string_view>

#include "resources/jpg_reader.h"

namespace {

std::string validJpeg(bool grey) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    if (!grey) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[24 * 3];
    while (c.next_scanline < c.image_height) {
        for (int i = 0; i < 24 * 3; ++i) row[i] = static_cast<unsigned char>(i * 11 + c.next_scanline * 7);
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string s(reinterpret_cast<char*>(out), size);
    std::free(out);
    return s;
}

void check(std::string_view bytes) {
    std::optional<vx::RgbImage> image = vx::decodeJpg(bytes);
    if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 3) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string bases[2] = {validJpeg(false), validJpeg(true)};
    check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size < 3) return 0;
    // data[0]: which base; data[1]: how much of it to keep; the rest: pairs of offset and xor.
    std::string patched = bases[data[0] & 1];
    patched.resize(patched.size() * (size_t(data[1]) + 1) / 256);
    for (size_t i = 2; i + 1 < size && !patched.empty(); i += 2) patched[data[i] * 7 % patched.size()] ^= char(data[i + 1]);
    check(patched);
    return 0;
}

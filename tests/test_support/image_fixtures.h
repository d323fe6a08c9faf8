// Image and package files for tests, written byte by byte here (or by
// libjpeg, or by ImageMagick's convert run on a picture written here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <string>
#include <vector>

namespace vx::test {

// R G B bytes, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Distinct colours that survive 4-bit palettes: each pixel one of `colors`.
inline Picture patternPicture(int width, int height, int colors = 1 << 24) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t v = uint32_t(x * 7 + y * 13 + x * y) % uint32_t(colors);
            uint32_t c = colors <= 16 ? (v & 1 ? 0xFF0000 : 0) | (v & 2 ? 0x00FF00 : 0) | (v & 4 ? 0x0000FF : 0) |
                                            (v & 8 ? 0x808080 : 0)
                                      : v * 2654435761u;
            p.rgb.push_back(uint8_t(c >> 16));
            p.rgb.push_back(uint8_t(c >> 8));
            p.rgb.push_back(uint8_t(c));
        }
    }
    return p;
}

inline void le16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
inline void le32(std::string& s, uint32_t v) {
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}

inline std::string ppmFile(const Picture& p) {
    std::string s = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    s.append(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size());
    return s;
}

// A BMP with an info header (40 bytes, or 108/124 with masks inside) or a
// core header (12), the given palette (R G B each), masks and pixel bytes.
struct BmpLayout {
    int width = 0, height = 0;  // negative height: top-down
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint32_t> masks;    // after a 40-byte header, or inside a longer one
};

inline std::string bmpFile(const BmpLayout& l, const std::string& pixelBytes) {
    std::string h;
    const bool core = l.headerSize == 12;
    if (core) {
        le32(h, 12);
        le16(h, uint32_t(l.width));
        le16(h, uint32_t(l.height));
        le16(h, 1);
        le16(h, uint32_t(l.bits));
    } else {
        le32(h, l.headerSize);
        le32(h, uint32_t(l.width));
        le32(h, uint32_t(l.height));
        le16(h, 1);
        le16(h, uint32_t(l.bits));
        le32(h, l.compression);
        le32(h, uint32_t(pixelBytes.size()));
        le32(h, 2835);
        le32(h, 2835);
        le32(h, uint32_t(l.palette.size()));
        le32(h, 0);
        if (l.headerSize > 40) {
            for (size_t i = 0; i < 4; ++i) le32(h, i < l.masks.size() ? l.masks[i] : 0);
            h.resize(l.headerSize, '\0');
        } else {
            for (uint32_t m : l.masks) le32(h, m);
        }
    }
    for (uint32_t c : l.palette) {
        h.push_back(char(c & 0xFF));
        h.push_back(char((c >> 8) & 0xFF));
        h.push_back(char((c >> 16) & 0xFF));
        if (!core) h.push_back('\0');
    }
    std::string f = "BM";
    le32(f, uint32_t(14 + h.size() + pixelBytes.size()));
    le32(f, 0);
    le32(f, uint32_t(14 + h.size()));
    return f + h + pixelBytes;
}

// An 18-byte TGA header and the bytes after it.
inline std::string tgaFile(int type, int bits, int width, int height, const std::string& payload,
                           int colorMapType = 0, const std::string& imageId = "") {
    std::string s(18, '\0');
    s[0] = char(imageId.size());
    s[1] = char(colorMapType);
    s[2] = char(type);
    s[12] = char(width & 0xFF);
    s[13] = char(width >> 8);
    s[14] = char(height & 0xFF);
    s[15] = char(height >> 8);
    s[16] = char(bits);
    return s + imageId + payload;
}

// An O3TC file: format code, size, level count and the level bytes.
inline std::string o3tcFile(uint32_t format, uint32_t width, uint32_t height, uint32_t levels,
                            const std::string& data) {
    std::string s(184, '\0');
    s.replace(4, 4, "O3TC");
    auto put = [&s](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(32, format);
    put(36, width);
    put(40, height);
    put(48, levels);
    return s + data;
}

// A baseline (or progressive) JPEG through libjpeg: 3 components at full
// resolution, or 1 for grey.
inline std::string jpegFile(const Picture& p, int quality, bool grey = false, bool progressive = false) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(p.width);
    c.image_height = JDIMENSION(p.height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;  // no chroma subsampling
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(p.width) * 3);
    while (c.next_scanline < c.image_height) {
        const uint8_t* src = p.at(0, int(c.next_scanline));
        if (grey)
            for (int x = 0; x < p.width; ++x) row[x] = src[x * 3];
        else
            row.assign(src, src + size_t(p.width) * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string s(reinterpret_cast<char*>(out), outSize);
    std::free(out);
    return s;
}

}  // namespace vx::test

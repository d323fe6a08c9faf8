/*
 * Turns the bytes of a BMP file into a 24-bit image in two steps. The headers are parsed first
 * into a layout of size, depth, masks, palette and pixel offset, and combinations of depth and
 * compression that do not fit together are turned away there, so the decoders need not test them
 * again. One decoder then fills the image from run-length data, the other from plain rows. Reads
 * go through a bounds helper whose accessors do no checking themselves, so a range has to be
 * tested before it is read.
 */
#include "resources/bmp_reader.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vx {

namespace {

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    size_t size() const { return b_.size(); }
    // Compares the count with the bytes left after the offset instead of adding the two, so a huge
    // count cannot wrap round. With 100 bytes, offset 90 and count 20, the test is 20 <= 10 and
    // fails.
    bool has(uint64_t offset, uint64_t count) const { return offset <= b_.size() && count <= b_.size() - offset; }
    uint8_t u8(size_t at) const { return static_cast<uint8_t>(b_[at]); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
    // The halves are widened to 32 unsigned bits before the shift; a 16-bit value would be
    // promoted to int and could be shifted into its sign bit.
    uint32_t u32(size_t at) const { return uint32_t{u16(at)} | uint32_t{u16(at + 2)} << 16; }

private:
    std::string_view b_;
};

// Takes one colour out of a packed pixel and stretches it to 0..255. A zero mask gives 0, which
// also keeps the division by max from ever seeing zero.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!mask) return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    uint8_t operator()(uint32_t value) const {
        if (!mask) return 0;
        uint64_t v = (value & mask) >> shift;
        // Adding half of max rounds to the nearest value: for mask 0x7C00 max is 31, and a field
        // of 16 gives (16 * 255 + 15) / 31 = 132. The product is 64 bits wide because a wide mask
        // would overflow 32.
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Layout {
    int32_t width = 0, height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    std::array<uint32_t, 3> masks{};  // red, green, blue
    std::vector<std::array<uint8_t, 3>> palette;  // r, g, b
    size_t pixelOffset = 0;
};

std::optional<Layout> readLayout(const Bytes& b) {
    if (!b.has(0, 18) || b.u8(0) != 'B' || b.u8(1) != 'M') return std::nullopt;
    const uint32_t headerSize = b.u32(14);
    if (headerSize < 12 || !b.has(14, headerSize)) return std::nullopt;
    Layout l;
    bool core = headerSize < 40;
    // Held in 64 bits so that the most negative 32-bit height can still be negated below.
    int64_t height = 0;
    if (core) {
        if (headerSize != 12) return std::nullopt;
        l.width = b.u16(18);
        height = b.u16(20);
        l.bitCount = b.u16(24);
    } else {
        l.width = static_cast<int32_t>(b.u32(18));
        height = static_cast<int32_t>(b.u32(22));
        l.bitCount = b.u16(28);
        l.compression = b.u32(30);
    }
    l.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (!isReasonableImageSize(l.width, height)) return std::nullopt;
    l.height = static_cast<int32_t>(height);

    switch (l.bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return std::nullopt;
    }
    switch (l.compression) {
        case kRgb: break;
        // Run-length data must be bottom-up, since decodeRle writes rows in that order and never
        // looks at topDown.
        case kRle8: if (l.bitCount != 8 || l.topDown) return std::nullopt; break;
        case kRle4: if (l.bitCount != 4 || l.topDown) return std::nullopt; break;
        case kBitFields:
        case kAlphaBitFields: if (l.bitCount != 16 && l.bitCount != 32) return std::nullopt; break;
        default: return std::nullopt;
    }

    size_t afterHeader = 14 + size_t{headerSize};
    if (l.compression == kBitFields || l.compression == kAlphaBitFields) {
        // Version 2 and later headers hold the masks; a plain info header is followed by them.
        size_t at = 54;
        if (headerSize == 40) {
            // An alpha mask is only stepped over, so that the palette or pixel position after it
            // comes out right; its value is not used.
            const size_t maskBytes = l.compression == kAlphaBitFields ? 16 : 12;
            if (!b.has(afterHeader, maskBytes)) return std::nullopt;
            afterHeader += maskBytes;
        } else if (headerSize < 52) {
            return std::nullopt;
        }
        l.masks = {b.u32(at), b.u32(at + 4), b.u32(at + 8)};
    } else if (l.bitCount == 16) {
        l.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (l.bitCount == 32) {
        l.masks = {0xFF0000, 0xFF00, 0xFF};
    }

    if (l.bitCount <= 8) {
        const size_t entryBytes = core ? 3 : 4;
        uint32_t count = core ? 0 : b.u32(46);
        // A count of zero, or one above what the depth can index, means the full table: 16 entries
        // at 4 bits. The cap also bounds the allocation below.
        if (count == 0 || count > (1u << l.bitCount)) count = 1u << l.bitCount;
        // Files that name fewer colours than the depth allows are common;
        // a palette cut short by the end of the file is not.
        if (!b.has(afterHeader, size_t{count} * entryBytes)) return std::nullopt;
        l.palette.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            size_t at = afterHeader + i * entryBytes;
            // Entries are stored blue, green, red and are turned round here.
            l.palette[i] = {b.u8(at + 2), b.u8(at + 1), b.u8(at)};
        }
        afterHeader += size_t{count} * entryBytes;
    }
    const uint32_t offBits = b.u32(10);
    // An offset of zero is taken to mean that the pixels follow directly after the headers, masks
    // and palette.
    l.pixelOffset = offBits ? offBits : afterHeader;
    if (l.pixelOffset > b.size()) return std::nullopt;
    return l;
}

// An index beyond a short palette leaves the pixel as it was, so files with stray indices still
// decode.
void putIndex(RgbImage& img, const Layout& l, int32_t x, int32_t row, uint32_t index) {
    uint8_t* d = img.at(x, row);
    if (index < l.palette.size()) {
        d[0] = l.palette[index][0];
        d[1] = l.palette[index][1];
        d[2] = l.palette[index][2];
    }
}

std::optional<RgbImage> decodeUncompressed(const Bytes& b, const Layout& l) {
    const uint64_t rowBits = uint64_t(l.width) * l.bitCount;
    // Rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits, so the stride is
    // (120 + 31) / 32 * 4 = 16 bytes, of which 15 hold pixels.
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing.
    if (!b.has(l.pixelOffset, stride * uint64_t(l.height - 1) + (rowBits + 7) / 8)) return std::nullopt;
    RgbImage img(l.width, l.height);
    const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    for (int32_t fileRow = 0; fileRow < l.height; ++fileRow) {
        // The image keeps its top row first, so a bottom-up file fills it from the last row: file
        // row 0 of 10 lands in row 9.
        const int32_t row = l.topDown ? fileRow : l.height - 1 - fileRow;
        const size_t at = l.pixelOffset + size_t(stride) * size_t(fileRow);
        for (int32_t x = 0; x < l.width; ++x) {
            uint8_t* d = img.at(x, row);
            switch (l.bitCount) {
                // The leftmost pixel sits in the highest bit; likewise at 4 bits the even pixel is
                // the high half of the byte.
                case 1: putIndex(img, l, x, row, (b.u8(at + x / 8) >> (7 - x % 8)) & 1); break;
                case 4: putIndex(img, l, x, row, (b.u8(at + x / 2) >> (x % 2 ? 0 : 4)) & 0xF); break;
                case 8: putIndex(img, l, x, row, b.u8(at + x)); break;
                case 24:
                    d[0] = b.u8(at + x * 3 + 2);
                    d[1] = b.u8(at + x * 3 + 1);
                    d[2] = b.u8(at + x * 3);
                    break;
                default: {
                    const uint32_t v = l.bitCount == 16 ? b.u16(at + x * 2) : b.u32(at + size_t(x) * 4);
                    d[0] = red(v);
                    d[1] = green(v);
                    d[2] = blue(v);
                }
            }
        }
    }
    return img;
}

// Run-length data, bottom row first. Runs that reach past the end of a row
// are cut there; data that ends before the end-of-bitmap mark with rows
// still to fill makes the file unreadable.
std::optional<RgbImage> decodeRle(const Bytes& b, const Layout& l) {
    RgbImage img(l.width, l.height);
    const bool four = l.compression == kRle4;
    size_t pos = l.pixelOffset;
    int64_t x = 0, y = 0;
    // x advances even when the pixel is cut off, so the rest of an overlong run is used up without
    // spilling into the next row.
    auto put = [&](uint32_t index) {
        if (x < l.width && y < l.height) putIndex(img, l, static_cast<int32_t>(x), l.height - 1 - int32_t(y), index);
        ++x;
    };
    while (y < l.height) {
        if (!b.has(pos, 2)) return std::nullopt;
        const uint8_t count = b.u8(pos), value = b.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            // At 4 bits the two halves of the value alternate, high half first: count 5 with value
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (!b.has(pos, 2)) return std::nullopt;
            // The two bytes are distances from the current position, not coordinates. Skipped
            // pixels are not written, and a jump past the last row ends the loop.
            x += b.u8(pos);
            y += b.u8(pos + 1);
            pos += 2;
        } else {  // `value` literal pixels, padded to a 16-bit boundary
            // At 4 bits, five literals take 3 bytes and one of padding, at 8 bits 5 bytes and one
            // of padding. The padding must be skipped too, or the next pair would be read one byte
            // off.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (!b.has(pos, bytes + bytes % 2)) return std::nullopt;
            for (int i = 0; i < value; ++i) {
                const uint8_t byte = b.u8(pos + (four ? i / 2 : i));
                put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
            }
            pos += bytes + bytes % 2;
        }
    }
    return img;
}

}  // namespace

std::optional<RgbImage> decodeBmp(std::string_view bytes) {
    const Bytes b(bytes);
    std::optional<Layout> layout = readLayout(b);
    if (!layout) return std::nullopt;
    if (layout->compression == kRle8 || layout->compression == kRle4) return decodeRle(b, *layout);
    return decodeUncompressed(b, *layout);
}

}  // namespace vx

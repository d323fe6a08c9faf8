// Little-endian fields of the file formats the engine reads and writes.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

inline void appendLE16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void appendLE32(std::string& out, uint32_t v) {
    appendLE16(out, v & 0xFFFF);
    appendLE16(out, v >> 16);
}

// The caller has checked that the bytes are there.
inline uint16_t readLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t readLE32(const uint8_t* p) { return static_cast<uint32_t>(readLE16(p)) | uint32_t{readLE16(p + 2)} << 16; }

}  // namespace vx

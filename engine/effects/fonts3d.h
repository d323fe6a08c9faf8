// 3D fonts: a system font turned into 256 extruded glyphs, one display list
// per character code, and text drawn with them at the modelview origin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vx {

// How far the glyphs reach behind their front face (along -z), in ems.
inline constexpr float kFont3DExtrusion = 0.2f;
inline constexpr int32_t kFont3DGlyphs = 256;

struct TFont3DInfo {
    uint32_t listBase = 0;  // first of 256 lists, one per character code; 0 when none could be made
};

// The 3D fonts made so far; a font's handle is its index, from 0 upward in
// creation order, never reused while the table lives.
class Font3DTable {
public:
    int32_t add(uint32_t listBase) {
        records_.push_back({listBase});
        return static_cast<int32_t>(records_.size() - 1);
    }
    // The record a handle names, or null.
    const TFont3DInfo* find(int32_t handle) const {
        return handle >= 0 && static_cast<size_t>(handle) < records_.size() ? &records_[size_t(handle)] : nullptr;
    }
    // Empties the table; handles start from 0 again.
    std::vector<TFont3DInfo> takeAll() { return std::move(records_); }
    size_t size() const { return records_.size(); }

private:
    std::vector<TFont3DInfo> records_;
};

// Needs the rendering context. The handle of the new font; a face name no
// font has gets the system's substitute, and no font at all leaves the
// glyphs empty.
int32_t createFont3D(const char* faceName);
// Draws Text's glyphs from the current origin along x; the modelview matrix
// is as before afterwards. A handle that names no font draws nothing.
void write3D(int32_t font, const char* text);
// Shutdown: deletes every font's lists, logs the tally, empties the table.
void freeAllFonts3D();

}  // namespace vx

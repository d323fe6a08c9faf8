// The texture table: one record per texture that a loader or render-target
// maker produced, remembering its size as the creator received it and its
// kind. Unordered; a search finds the first record of a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vornix.h"

static_assert(sizeof(TTextureInfo) == 16);
static_assert(offsetof(TTextureInfo, Texture) == 0);
static_assert(offsetof(TTextureInfo, Width) == 4);
static_assert(offsetof(TTextureInfo, Height) == 8);
static_assert(offsetof(TTextureInfo, Detail) == 12);
static_assert(offsetof(TTextureInfo, Kind) == 13);
static_assert(offsetof(TTextureInfo, Reserved) == 14);

namespace vx {

class TextureTable {
public:
    // The first record of `texture`, or null. Valid until the table changes.
    const TTextureInfo* find(uint32_t texture) const;
    // Appends a record (reserved bytes zero), even when the name has one.
    void add(uint32_t texture, int32_t width, int32_t height, uint8_t detail, uint8_t kind);
    // Removes the first record of `texture` by moving the last record into
    // its place. False when there is none.
    bool remove(uint32_t texture);
    void clear() {
        records_.clear();
        positions_.clear();
    }

    const std::vector<TTextureInfo>& records() const { return records_; }
    size_t size() const { return records_.size(); }

private:
    std::vector<TTextureInfo> records_;
    // Where each name's records stand, lowest first: a scene of tens of
    // thousands of textures frees them one by one.
    std::unordered_map<uint32_t, std::vector<size_t>> positions_;
};

}  // namespace vx

/*
 * Keeps texture records in a dense array beside a map from each name to its ascending record
 * positions, so finding a name needs no scan. Removal fills the gap with the last record, so both
 * structures must change together.
 */
#include "resources/texture_table.h"

#include <algorithm>

namespace vx {

const TTextureInfo* TextureTable::find(uint32_t texture) const {
    auto it = positions_.find(texture);
    return it == positions_.end() ? nullptr : &records_[it->second.front()];
}

void TextureTable::add(uint32_t texture, int32_t width, int32_t height, uint8_t detail, uint8_t kind) {
    TTextureInfo r{};
    r.Texture = texture;
    r.Width = width;
    r.Height = height;
    r.Detail = detail;
    r.Kind = kind;
    records_.push_back(r);
    positions_[texture].push_back(records_.size() - 1);
}

bool TextureTable::remove(uint32_t texture) {
    auto it = positions_.find(texture);
    if (it == positions_.end()) return false;
    const size_t i = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty()) positions_.erase(it);
    const size_t last = records_.size() - 1;
    if (i != last) {
        records_[i] = records_[last];
        // Removing A from A, B, A moves the record at 2 to 0, and A's list goes from {2} to {0}.
        std::vector<size_t>& moved = positions_[records_[i].Texture];
        *std::find(moved.begin(), moved.end(), last) = i;
        // The moved position is now lower and may belong ahead of others; lookups rely on the
        // front being the lowest.
        std::sort(moved.begin(), moved.end());
    }
    records_.pop_back();
    return true;
}

}  // namespace vx

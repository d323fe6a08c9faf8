/*
 * Keeps texture records in one vector, searched from the front, so lookups take time proportional
 * to its size. Adding does not check for duplicates.
 */
#include "resources/texture_table.h"

namespace vx {

const TTextureInfo* TextureTable::find(uint32_t texture) const {
    for (const TTextureInfo& r : records_)
        if (r.Texture == texture) return &r;
    return nullptr;
}

void TextureTable::add(uint32_t texture, int32_t width, int32_t height, uint8_t detail, uint8_t kind) {
    TTextureInfo r{};
    r.Texture = texture;
    r.Width = width;
    r.Height = height;
    r.Detail = detail;
    r.Kind = kind;
    records_.push_back(r);
}

bool TextureTable::remove(uint32_t texture) {
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].Texture != texture) continue;
        // Filling the gap avoids shifting later records but changes their order; removing the last
        // record just assigns it to itself.
        records_[i] = records_.back();
        records_.pop_back();
        return true;
    }
    return false;
}

}  // namespace vx

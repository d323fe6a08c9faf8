/*
 * Keeps the loaded programs in an unordered array searched by handle, so a record can move without
 * its handle changing.
 */
#include "effects/shader_table.h"

#include <utility>

namespace vx {

int32_t ShaderTable::add(uint32_t kind) {
    const int32_t handle = counter_ + 1;
    records_.push_back({kind, 0, handle});
    counter_ = handle;  // only once the record is in: a failed append gives out nothing
    return handle;
}

TShaderInfo* ShaderTable::find(int32_t handle) {
    for (TShaderInfo& r : records_)
        if (r.handle == handle) return &r;
    return nullptr;
}

std::optional<TShaderInfo> ShaderTable::remove(int32_t handle) {
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].handle != handle) continue;
        const TShaderInfo found = records_[i];
        // With handles 1, 2, 3, removing 1 leaves 3, 2, so a pointer that find gave out earlier
        // may now name another record.
        records_[i] = records_.back();
        records_.pop_back();
        return found;
    }
    return std::nullopt;
}

// counter_ is left alone, so handles given out before cannot match a later record.
std::vector<TShaderInfo> ShaderTable::takeAll() { return std::exchange(records_, {}); }

std::string shaderErrorMessage(const std::string& driverError, int32_t position) {
    return "Shader program contains errors:\n\n" + driverError + "\n\n (pos " + std::to_string(position) + ")";
}

}  // namespace vx

// The table of loaded GPU programs and the counter their handles come from.
// Pure bookkeeping: the OpenGL side lives in shaders.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct TShaderInfo {
    uint32_t kind = 0;     // GL_VERTEX_PROGRAM_ARB or GL_FRAGMENT_PROGRAM_ARB
    uint32_t program = 0;  // the OpenGL program object
    int32_t handle = 0;    // what the host holds
};

class ShaderTable {
public:
    // Appends a record with the next handle (1, 2, ...; never reused) and
    // returns that handle.
    int32_t add(uint32_t kind);
    // The first record of a handle, or null. Valid until the table changes.
    TShaderInfo* find(int32_t handle);
    // Removes the record of a handle by moving the last record into its
    // place; the removed record, or nothing when there is none.
    std::optional<TShaderInfo> remove(int32_t handle);
    // Empties the table; the counter keeps counting.
    std::vector<TShaderInfo> takeAll();

    const std::vector<TShaderInfo>& records() const { return records_; }
    int32_t lastHandle() const { return counter_; }

private:
    std::vector<TShaderInfo> records_;
    int32_t counter_ = 0;
};

// The text of the box and log line for a program the driver found fault with.
std::string shaderErrorMessage(const std::string& driverError, int32_t position);

}  // namespace vx

// ARB vertex and fragment programs: the host hands the program text, the
// engine makes the program object and gives back a handle.
#pragma once

#include <cstdint>

namespace vx {

// Special values SetShader takes in place of a handle.
inline constexpr int32_t kShaderOffFragment = -1;
inline constexpr int32_t kShaderOffVertex = -2;
inline constexpr int32_t kShaderOffBoth = -3;

// 0 when the kind is not a supported program target. A program the driver
// finds fault with is reported (box, then log) and registered all the same.
int32_t loadShader(uint32_t kind, const char* text);
void setShader(int32_t shader);
void giveShaderParams(int32_t shader, uint32_t index, float x, float y, float z, float w);
void freeShader(int32_t shader);
// Shutdown: deletes every remaining program, logs the tally, empties the table.
void freeAllShaders();

}  // namespace vx

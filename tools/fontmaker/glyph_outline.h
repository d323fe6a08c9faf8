// The outline of a glyph: its coverage grown by a radius, each pixel taking
// the largest coverage within that distance.
#pragma once

#include <cstdint>
#include <vector>

namespace vx::fontmaker {

// `pixels` is w x h coverage, row after row. A pixel of the result is the
// largest value at a distance of at most `radius` (dx² + dy² <= radius²);
// nothing outside the w x h cell counts. The work is the pixels times
// 2 x radius + 1, not times the disc's area.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& pixels, int w, int h, int radius);

}  // namespace vx::fontmaker

// The texture-coordinate fan-out: how every textured primitive and the mesh
// drawing give coordinates to all active texture units at once.
#pragma once

#include <cstdint>

namespace vx {

// Without multitexturing in this frame: glTexCoord, the layer ignored.
// With it: layer -1 feeds unit 0 the coordinates as given and units 1 to 5
// their transformed copies (whatever the number of units); a layer of 0 or
// more feeds that unit alone, untransformed. Other layers give nothing.
void _glTexCoord2f(float s, float t, int32_t layer);
// The same with a third coordinate; in the fan-out the extra units get r = 0.
void _glTexCoord3f(float s, float t, float r, int32_t layer);

}  // namespace vx

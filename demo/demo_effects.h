// The effects part of the demo at night: a lamp casts real shadows of
// crates and a tower from a shadow map, and a locomotive on a loop throws
// its headlight onto the ground through a projector.
#pragma once

#include <string>

namespace demo_effects {

// In the init callback: the shadow map and the textures.
void init(const std::string& dataDir);
// Every process step while the part is shown.
void process();
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);

}  // namespace demo_effects

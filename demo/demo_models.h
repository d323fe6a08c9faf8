// The models part of the demo: a yard of placed models loaded from the
// demo's packages as a scene, drawn with frustum culling, with a trolley
// that runs along the track until it collides with an object, and a camera
// that cannot walk through the crates.
#pragma once

#include <string>

namespace demo_models {

// In the init callback: loads the scene and the ground texture.
void init(const std::string& dataDir);
// Every process step while the part is shown; the arrows move the camera
// when `cameraKeys` (not while they are typed into the console).
void process(bool cameraKeys);
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);

}  // namespace demo_models

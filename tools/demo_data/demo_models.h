// The demo's models, written as KMD by the engine's own writer, and the
// scene file that places them in the yard.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx::demo {

// (entry name, KMD text): crate.kmd, tower.kmd, loco.kmd, flag.kmd.
std::vector<std::pair<std::string, std::string>> demoModels();
// "demo_scene.txt": crates, towers, a locomotive and flags around the yard.
std::string demoScene();
// "wood.bmp" is drawn with the other textures; this is its picture as BMP.
std::string woodBmp();

}  // namespace vx::demo

// The demo's models and the scene file that places them in the yard. The
// crate, the tower and the locomotive are drawn as Wavefront OBJ with an MTL
// material and converted by obj2kmd's converter; the flag, a vertex
// animation an OBJ file cannot hold, is written as KMD by the engine's writer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::demo {

// (entry name, KMD text): crate.kmd, tower.kmd, loco.kmd, flag.kmd (last);
// nothing, with `error` set, when the converter refuses a model.
std::optional<std::vector<std::pair<std::string, std::string>>> demoModels(std::string* error);
// "demo_scene.txt": crates, towers, a locomotive and flags around the yard.
std::string demoScene();
// "wood.bmp" is drawn with the other textures; this is its picture as BMP.
std::string woodBmp();

}  // namespace vx::demo

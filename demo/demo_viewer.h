// The viewer for data makers: `vornix_demo --view FILE.kmd` (or a scene
// file, whose models and textures are looked up beside it). An orbit camera
// (arrows or dragging with the left button, Page Up/Down or the wheel to
// zoom), a frame slider (comma and period step, Space plays), and the
// vertex normals as lines (N).
#pragma once

#include <string>

namespace demo_viewer {

// In the init callback; false when the file could not be loaded.
bool init(const std::string& file);
void process();
// For headless runs: normals on and a frame from the middle.
void showEverything();
void draw(int screenWidth, int screenHeight);

}  // namespace demo_viewer

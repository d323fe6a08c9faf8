// Each hook calls the subsystem that owns it; a subsystem that is not part
// of the engine yet contributes nothing.
#include "core/hooks.h"

#include "core/context.h"
#include "core/gl.h"
#include "effects/fonts3d.h"
#include "effects/shaders.h"
#include "resources/draw2d.h"
#include "resources/fonts.h"
#include "resources/logo_images.h"
#include "resources/texture_create.h"
#include "scene/draw3d.h"
#include "scene/render_target.h"
#include "util/log.h"

namespace vx::hooks {

// The vx:: prefix matters: inside vx::hooks the bare name would find this function first and call
// itself without end.
void initDrawingState() { vx::initDrawingState(); }
void initRenderTargets() { vx::initRenderTargets(); }

uint32_t makeLogoTexture(const std::string& imageName) { return vx::makeLogoTexture(imageName); }

void pluginsProcess() { engine().plugins.process(); }
void resetFrameState() { vx::resetDrawingFrame(); }
void pluginsDrawPre() { engine().plugins.drawPre(); }
void pluginsDrawPost() { engine().plugins.drawPost(); }
// mainDraw passes at most 200: a counter of 250 gives 200 and one of 120 gives 120, so the value
// starts to fall only in the last 200 process steps.
void drawLogo(uint32_t texture, int32_t alpha) { vx::drawLogo(texture, alpha); }

void pluginsOnMessage(const Message& m) {
    // Repacks the message into the plug-in interface's own struct; the temporary lives until the
    // whole pass over the table is done.
    engine().plugins.onMessage(TVxMessage{m.window, m.message, m.wParam, m.lParam});
}
void consoleCharacter(uintptr_t code) {
    // 255 still reaches the console, 256 and above are dropped.
    if (code <= 255) engine().console.character(static_cast<unsigned>(code), engine().settings.screenResY);
}
void musicRepeatCheck() { engine().sound.secondTick(); }

void freePlugins() { engine().plugins.freeAll(); }
void teardownDrawingState() { vx::teardownDrawingState(); }
void teardownRenderTargets() { vx::teardownRenderTargets(); }
void teardownObjectStack() { vx::releaseObjectStack(); }
void teardownAviTextures() {
    // freeAll returns how many it freed; zero makes the condition false, so an empty table leaves
    // no log line.
    if (size_t n = engine().effects.videos.freeAll()) logLine(std::to_string(n) + " AVI textures has been freed.");
}
void teardownFonts3D() { vx::freeAllFonts3D(); }
void teardownScenes() {
    if (size_t n = engine().scenes.freeAll()) logLine(std::to_string(n) + " Scenes has been freed.");
}
void teardownShaders() { vx::freeAllShaders(); }
void teardownModels() {
    if (size_t n = engine().models.freeAll()) logLine(std::to_string(n) + " Models has been freed.");
}
// runShutdown calls this before teardownTextures, and only while showLogo is set.
void teardownLogo(uint32_t logoTexture) { freeTexture(logoTexture); }
void teardownTextures() { freeAllTextures(); }
void teardownFonts() { freeAllFonts(); }
void clearConsole() { engine().console.shutdown(); }
void shutdownSound() { engine().sound.shutdown(); }

}  // namespace vx::hooks

// The fixed points where start-up, the frame loop, the window procedure and
// shutdown call into the other subsystems. Their order is the core's; what
// each point does belongs to the subsystem that owns it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/winmsg.h"

namespace vx::hooks {

// Start-up, once the initial OpenGL state is set: 3D drawing state (texture
// units, quadric, sphere list), then the render-to-texture objects.
void initDrawingState();
void initRenderTargets();
// Start-up: the logo texture from one of the built-in images; 0 when none.
uint32_t makeLogoTexture(const std::string& imageName);

// Every process step, after the host's process callback: plug-ins' "Process".
void pluginsProcess();
// Every frame: the 3D object stack is emptied.
void resetFrameState();
void pluginsDrawPre();
void pluginsDrawPost();
// The fading logo in the bottom-right corner.
void drawLogo(uint32_t texture, int32_t alpha);

// Window procedure: plug-ins see every message first.
void pluginsOnMessage(const Message& message);
// Window procedure: a typed character after the text input.
void consoleCharacter(uintptr_t code);
// The one-second tick, before the frame count: the music repeat check.
void musicRepeatCheck();

// Shutdown, in this order.
void freePlugins();
// Resource teardown, in this order; each logs its tally when it freed any.
void teardownDrawingState();   // quadric and sphere list
void teardownRenderTargets();  // frame buffers and render buffer
void teardownObjectStack();
void teardownAviTextures();
void teardownFonts3D();
void teardownScenes();
void teardownShaders();
void teardownModels();
void teardownLogo(uint32_t logoTexture);
void teardownTextures();
void teardownFonts();
void clearConsole();
void shutdownSound();

}  // namespace vx::hooks

// The fixed points where start-up, the frame loop, the window procedure and
// shutdown call into the other subsystems. Their order is the core's; what
// each point does belongs to the subsystem that owns it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/winmsg.h"

namespace vx::hooks {

// Start-up, once the initial OpenGL state is set: 3D drawing state, render targets.
void initDrawingState();
// Start-up: the logo texture from one of the built-in images; 0 when none.
uint32_t makeLogoTexture(const std::string& imageName);

// Every process step, after the host's process callback: plug-ins' "Process".
void pluginsProcess();
// Every frame: the per-frame resets of the 3D state.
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
void oneSecondTick();

// Shutdown, in this order.
void freePlugins();
void teardownResources();
void clearConsole();
void shutdownSound();

}  // namespace vx::hooks

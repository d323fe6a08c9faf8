// What a host gives the recorder plug-in as LoadPlugin's Param.
#pragma once

#include "vornix.h"

struct TRecorderHost {
    vx_bool(VX_CALL* IsKeyPressed)(int32_t Key);   // asked when a key message arrives
    void(VX_CALL* FreePlugin)(const char* Name);
    int32_t FreeSelfAtStep;  // "Process" frees its own plug-in on this step (0: never)
    int32_t ProbePixels;     // "DrawPost" writes two pixels of the frame
};

// The file both the plug-ins and the host append their events to, one line each.
inline constexpr const char* kRecorderEvents = "plugin_events.txt";

// What a host gives the recorder plug-in as LoadPlugin's Param.
#pragma once

#include <cstdio>
#include <string>

#include "vornix.h"

struct TRecorderHost {
    vx_bool(VX_CALL* IsKeyPressed)(int32_t Key);   // asked when a key message arrives
    void(VX_CALL* FreePlugin)(const char* Name);
    int32_t FreeSelfAtStep;  // "Process" frees its own plug-in on this step (0: never)
    int32_t ProbePixels;     // "DrawPost" writes two pixels of the frame
    // When given, "Init" registers the console command "unplug", the console
    // value "plugval" on a variable of its own, a timer firing every step and
    // the process callback; each records its calls.
    void(VX_CALL* RegisterCommandProcedure)(const char* Name, TVxProc Proc);
    void(VX_CALL* RegisterCommandValue)(const char* Name, int32_t* Variable, int32_t Upper, int32_t Lower);
    int32_t(VX_CALL* AddTimer)(TVxProc Proc, int32_t Interval);
    void(VX_CALL* RegProcedure)(uint16_t Kind, TVxProc Proc);
    // Which of them frees its own plug-in from inside itself: the command
    // (every call), the timer (its second call), the callback (its third) or
    // the scene procedure (its second call).
    int32_t FreeSelfFrom;
    // When given, "Init" puts here a procedure for RenderProjection to draw
    // the scene with; it draws nothing and records its calls.
    TVxProc* SceneProcedure;
};

enum { kFreeFromNothing, kFreeFromCommand, kFreeFromTimer, kFreeFromCallback, kFreeFromScene };

// A window handle as the recorder writes it: 0 for none, else its address.
inline std::string windowText(const void* window) {
    if (!window) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%p", window);
    return text;
}

// The file both the plug-ins and the host append their events to, one line each.
inline constexpr const char* kRecorderEvents = "plugin_events.txt";

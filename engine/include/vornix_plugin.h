/*
 * vornix_plugin.h: for writers of Vornix plug-ins.
 *
 * A plug-in is a shared library (a .dll on Windows, a .so elsewhere) that
 * exports up to six procedures under these exact names; each one it lacks is
 * simply not called. A host loads it with LoadPlugin (vornix.h); from then on
 * the engine calls it on the engine's thread:
 *
 *   "Init"       once, at the end of a successful LoadPlugin, with the host's
 *                Param, the engine's window (null before start-up) and the
 *                process interval in milliseconds
 *   "Process"    every process step, after the host's process callback and
 *                before the host's timers
 *   "DrawPre"    every frame, before the host's draw callback
 *   "DrawPost"   every frame, after the host's draw callback, before the logo
 *   "OnMessage"  every message that reaches the engine's window procedure,
 *                before the engine handles it (it cannot stop the handling)
 *   "Free"       when the plug-in is freed (FreePlugin, or at shutdown right
 *                after the host's quit callback), before its library is
 *                unloaded
 *
 * A plug-in may free itself (FreePlugin) from any of its own procedures; its
 * library is unloaded once that call has returned to the engine. Freeing a
 * plug-in also drops the console commands and values, timers and callbacks
 * whose procedures or variables lie in its library.
 *
 * A plug-in that starts threads of its own must not call engine exports from
 * them. On 32-bit Windows the entry points use __stdcall; export them
 * undecorated (a .def file, or -Wl,--kill-at with MinGW).
 */
#ifndef VORNIX_PLUGIN_H
#define VORNIX_PLUGIN_H

#include "vornix.h"

#ifdef __cplusplus
#  define VX_PLUGIN_EXTERN extern "C"
#else
#  define VX_PLUGIN_EXTERN extern
#endif
#if defined(_WIN32)
#  define VX_PLUGIN_EXPORT VX_PLUGIN_EXTERN __declspec(dllexport)
#else
#  define VX_PLUGIN_EXPORT VX_PLUGIN_EXTERN __attribute__((visibility("default")))
#endif

/* "Init": Param as the host gave it to LoadPlugin, the engine's window (its
 * native handle, an X11 window id here), the process interval in ms. */
typedef void (VX_CALL *TVxPluginInit)(void* Param, void* Window, int32_t ProcessInterval);
/* "Process", "DrawPre", "DrawPost" and "Free". */
typedef void (VX_CALL *TVxPluginProc)(void);
/* "OnMessage": the message record (TVxMessage in vornix.h: window, message
 * number, wParam, lParam in the Windows vocabulary). The record is the
 * engine's; read it during the call only. */
typedef void (VX_CALL *TVxPluginOnMessage)(const TVxMessage* Msg);

/* Declarations a plug-in's source can use for its definitions. */
#define VX_PLUGIN_INIT      VX_PLUGIN_EXPORT void VX_CALL Init(void* Param, void* Window, int32_t ProcessInterval)
#define VX_PLUGIN_PROCESS   VX_PLUGIN_EXPORT void VX_CALL Process(void)
#define VX_PLUGIN_DRAWPRE   VX_PLUGIN_EXPORT void VX_CALL DrawPre(void)
#define VX_PLUGIN_DRAWPOST  VX_PLUGIN_EXPORT void VX_CALL DrawPost(void)
#define VX_PLUGIN_ONMESSAGE VX_PLUGIN_EXPORT void VX_CALL OnMessage(const TVxMessage* Msg)
#define VX_PLUGIN_FREE      VX_PLUGIN_EXPORT void VX_CALL Free(void)

#endif /* VORNIX_PLUGIN_H */

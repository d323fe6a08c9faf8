/*
 * vornix.h: the whole public interface of the Vornix engine.
 *
 * A host loads libvornix, binds the exports below by name, sets its start-up
 * parameters, registers its callbacks with RegProcedure and calls StartEngine.
 * From then on the engine owns the thread: it calls the host back from its
 * frame loop and every export is meant to be called on that thread.
 *
 * Conventions
 *   - booleans are 8-bit (vx_bool): 0 is false, anything else true; booleans
 *     the engine returns are 0 or 1.
 *   - strings are NUL-terminated 8-bit text in the engine's ANSI code page
 *     (on Windows the system's, elsewhere Windows-1251, unless
 *     VORNIX_CODEPAGE names another).
 *   - string results point into the engine and stay valid until the next
 *     call of the same export.
 *   - colours are 0x00BBGGRR; a transparent colour of -1 means "no colour key".
 */
#ifndef VORNIX_H
#define VORNIX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define VX_CALL __stdcall
#  if defined(VX_BUILDING_ENGINE)
#    define VX_EXPORT __declspec(dllexport)
#  else
#    define VX_EXPORT __declspec(dllimport)
#  endif
#else
#  define VX_CALL
#  define VX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  define VX_API extern "C" VX_EXPORT
#else
#  define VX_API extern VX_EXPORT
#endif

/* An 8-bit boolean: 0 is false, anything else true. */
typedef uint8_t vx_bool;

/* A host procedure: callbacks, timer procedures and console commands. */
typedef void (VX_CALL *TVxProc)(void);

/* A window message in the Windows vocabulary (message numbers, virtual-key
 * codes, lParam packing), as the window procedure, EngineProcessMessages and
 * plug-ins' "OnMessage" see it. The layout is the head of the Win32 MSG. */
typedef struct TVxMessage {
    void*     Window;
    uint32_t  Message;
    uintptr_t WParam;
    intptr_t  LParam;
} TVxMessage;

/* Callback kinds of RegProcedure. */
enum {
    VX_CALLBACK_DRAW = 0,
    VX_CALLBACK_PROCESS = 1,
    VX_CALLBACK_INIT = 2,
    VX_CALLBACK_QUIT = 3
};

/* ---- Settings, version and capabilities -------------------------------- */

/* Screen size, colour depth, refresh rate, full screen, vsync, use of the settings file, logging. */
VX_API void VX_CALL SetEngineInitParametrs(int32_t ResX, int32_t ResY, int32_t PixelDepth, int32_t DisplayFrequency,
                                           vx_bool Fullscreen, vx_bool VSync, vx_bool UseIniFile, vx_bool LogEnabled);
/* Names the engine settings file (default "Settings.ini"). */
VX_API void VX_CALL SetEngineInifileName(const char* FileName);
/* Sets the window caption, now and for the window made later. */
VX_API void VX_CALL ApplicationName(const char* Caption);
/* Milliseconds of game time per process step (1 to 255; 0 counts as 1). */
VX_API void VX_CALL SetGameProcessInterval(uint8_t Interval);
/* Position of a windowed window; (0,0), or any pair adding up to 0, centres it. */
VX_API void VX_CALL SetWindowPosition(int32_t X, int32_t Y);
/* Hides the start-up logo. */
VX_API void VX_CALL PleaseNoLogo(void);
/* Whether losing the focus pauses the process steps. */
VX_API void VX_CALL AutoPause(vx_bool Enable);
/* Asks for a stencil buffer in the pixel format. */
VX_API void VX_CALL EnableStencilBuffer(void);
/* Depth-buffer bits of the pixel format. */
VX_API void VX_CALL SetZBufferDepth(uint8_t Bits);
/* Vertical field of view of the main projection, in degrees. */
VX_API void VX_CALL SetViewAngle(float Angle);
/* Near and far planes of the main projection. */
VX_API void VX_CALL SetCutingPlanes(float ZNear, float ZFar);
/* Whether render-to-texture uses frame buffer objects. */
VX_API void VX_CALL UseFBO(vx_bool Enable);
/* Whether models load into vertex buffer objects. */
VX_API void VX_CALL UseVBO(vx_bool Enable);
/* Whether textures are created with compressed internal formats. */
VX_API void VX_CALL TextureCompression(vx_bool Enable);
/* Whether textures are created with mipmaps. */
VX_API void VX_CALL TextureMipMapping(vx_bool Enable);
/* Whether textures are sampled linearly (else nearest). */
VX_API void VX_CALL TextureFiltering(vx_bool Enable);
/* Whether scenes draw with their materials. */
VX_API void VX_CALL SceneUseMaterial(vx_bool Enable);
/* Registers the callback of a kind (VX_CALLBACK_*); a null procedure clears it. */
VX_API void VX_CALL RegProcedure(uint16_t Kind, TVxProc Proc);
/* Writes the build text as a length-prefixed string into Buffer (26 bytes). */
VX_API void VX_CALL EngineVersion(char* Buffer);
/* Interface version of the library (2). */
VX_API uint8_t VX_CALL DLL_ver(void);
/* The engine's window (its native handle), or null before start-up. */
VX_API void* VX_CALL GetWindowHandle(void);
/* Configured screen width. */
VX_API int32_t VX_CALL GetScreenResX(void);
/* Configured screen height. */
VX_API int32_t VX_CALL GetScreenResY(void);
/* Milliseconds per process step. */
VX_API uint8_t VX_CALL EngineProcessInterval(void);
/* Frames drawn in the last whole second. */
VX_API int32_t VX_CALL GetFPS(void);
/* Shadow maps (depth textures and shadow comparison) are available. */
VX_API vx_bool VX_CALL IsShadowMapsSupported(void);
/* ARB vertex programs are available. */
VX_API vx_bool VX_CALL IsVShadersSupported(void);
/* ARB fragment programs are available. */
VX_API vx_bool VX_CALL IsPShadersSupported(void);
/* Frame buffer objects are available. */
VX_API vx_bool VX_CALL IsFBOSupported(void);
/* Vertex buffer objects are available. */
VX_API vx_bool VX_CALL IsVBOSupported(void);
/* Compressed texture formats are available. */
VX_API vx_bool VX_CALL IsTexCompressionSupported(void);
/* DOT3 texture combining is available. */
VX_API vx_bool VX_CALL IsDOT3Supported(void);
/* Texture units of the fixed pipeline (1 without multitexturing). */
VX_API uint8_t VX_CALL MaxMultiTexturingLayers(void);

/* ---- Start-up, frame loop and timers ----------------------------------- */

/* Opens the window, runs the frame loop until quit, shuts down; the wParam of the last message taken, 0 when start-up failed. */
VX_API int32_t VX_CALL StartEngine(void);
/* Starts the engine in a window the host owns (an X11 window id here); the host drives it. */
VX_API vx_bool VX_CALL StartEngine_DrawToPanel(void* Panel);
/* Sets the viewport and the main projection to Width x Height. */
VX_API void VX_CALL UpdateRenderRect(int32_t Width, int32_t Height);
/* Adds a timer that calls Proc every Interval ms of game time; returns its handle. */
VX_API int32_t VX_CALL AddTimer(TVxProc Proc, int32_t Interval);
/* Lets a timer fire again. */
VX_API void VX_CALL EnableTimer(int32_t Timer);
/* Stops a timer from firing; its elapsed time is kept. */
VX_API void VX_CALL DisableTimer(int32_t Timer);
/* Changes a timer's interval. */
VX_API void VX_CALL SetTimerInterval(int32_t Timer, int32_t Interval);
/* Draws one frame (the loop calls it; a host in panel mode calls it itself). */
VX_API void VX_CALL EngineMainDraw(void);
/* Ends the frame loop after its current pass (in panel mode: shuts down at once). */
VX_API void VX_CALL QuitEngine(void);

/* ---- Input and window messages ----------------------------------------- */

/* Virtual-key codes of IsKeyPressed and the key messages: the Windows values,
 * under names of their own so that they never clash with a Windows header.
 * Letters and digits are their upper-case ASCII codes; VX_VK_OEM_3 is the
 * key left of 1 (` and ~), which opens the console. */
enum {
    VX_VK_BACK = 0x08, VX_VK_TAB = 0x09, VX_VK_RETURN = 0x0D, VX_VK_SHIFT = 0x10, VX_VK_CONTROL = 0x11,
    VX_VK_MENU = 0x12, VX_VK_PAUSE = 0x13,
    VX_VK_CAPITAL = 0x14, VX_VK_ESCAPE = 0x1B, VX_VK_SPACE = 0x20, VX_VK_PRIOR = 0x21, VX_VK_NEXT = 0x22,
    VX_VK_END = 0x23, VX_VK_HOME = 0x24,
    VX_VK_LEFT = 0x25, VX_VK_UP = 0x26, VX_VK_RIGHT = 0x27, VX_VK_DOWN = 0x28, VX_VK_SNAPSHOT = 0x2C,
    VX_VK_INSERT = 0x2D, VX_VK_DELETE = 0x2E,
    VX_VK_0 = 0x30, VX_VK_1 = 0x31, VX_VK_2 = 0x32, VX_VK_3 = 0x33, VX_VK_4 = 0x34,
    VX_VK_5 = 0x35, VX_VK_6 = 0x36, VX_VK_7 = 0x37, VX_VK_8 = 0x38, VX_VK_9 = 0x39,
    VX_VK_A = 0x41, VX_VK_B = 0x42, VX_VK_C = 0x43, VX_VK_D = 0x44, VX_VK_E = 0x45, VX_VK_F = 0x46,
    VX_VK_G = 0x47,
    VX_VK_H = 0x48, VX_VK_I = 0x49, VX_VK_J = 0x4A, VX_VK_K = 0x4B, VX_VK_L = 0x4C, VX_VK_M = 0x4D,
    VX_VK_N = 0x4E,
    VX_VK_O = 0x4F, VX_VK_P = 0x50, VX_VK_Q = 0x51, VX_VK_R = 0x52, VX_VK_S = 0x53, VX_VK_T = 0x54,
    VX_VK_U = 0x55,
    VX_VK_V = 0x56, VX_VK_W = 0x57, VX_VK_X = 0x58, VX_VK_Y = 0x59, VX_VK_Z = 0x5A,
    VX_VK_LWIN = 0x5B, VX_VK_RWIN = 0x5C, VX_VK_APPS = 0x5D,
    VX_VK_NUMPAD0 = 0x60, VX_VK_NUMPAD1 = 0x61, VX_VK_NUMPAD2 = 0x62, VX_VK_NUMPAD3 = 0x63,
    VX_VK_NUMPAD4 = 0x64,
    VX_VK_NUMPAD5 = 0x65, VX_VK_NUMPAD6 = 0x66, VX_VK_NUMPAD7 = 0x67, VX_VK_NUMPAD8 = 0x68,
    VX_VK_NUMPAD9 = 0x69,
    VX_VK_MULTIPLY = 0x6A, VX_VK_ADD = 0x6B, VX_VK_SUBTRACT = 0x6D, VX_VK_DECIMAL = 0x6E, VX_VK_DIVIDE = 0x6F,
    VX_VK_F1 = 0x70, VX_VK_F2 = 0x71, VX_VK_F3 = 0x72, VX_VK_F4 = 0x73, VX_VK_F5 = 0x74, VX_VK_F6 = 0x75,
    VX_VK_F7 = 0x76, VX_VK_F8 = 0x77, VX_VK_F9 = 0x78, VX_VK_F10 = 0x79, VX_VK_F11 = 0x7A, VX_VK_F12 = 0x7B,
    VX_VK_F13 = 0x7C, VX_VK_F14 = 0x7D, VX_VK_F15 = 0x7E, VX_VK_F16 = 0x7F, VX_VK_F17 = 0x80, VX_VK_F18 = 0x81,
    VX_VK_F19 = 0x82, VX_VK_F20 = 0x83, VX_VK_F21 = 0x84, VX_VK_F22 = 0x85, VX_VK_F23 = 0x86, VX_VK_F24 = 0x87,
    VX_VK_NUMLOCK = 0x90, VX_VK_SCROLL = 0x91,
    VX_VK_OEM_1 = 0xBA, VX_VK_OEM_PLUS = 0xBB, VX_VK_OEM_COMMA = 0xBC, VX_VK_OEM_MINUS = 0xBD,
    VX_VK_OEM_PERIOD = 0xBE,
    VX_VK_OEM_2 = 0xBF, VX_VK_OEM_3 = 0xC0, VX_VK_OEM_4 = 0xDB, VX_VK_OEM_5 = 0xDC, VX_VK_OEM_6 = 0xDD,
    VX_VK_OEM_7 = 0xDE,
    VX_VK_OEM_102 = 0xE2
};

/* Whether the key of a virtual-key code is held. */
VX_API vx_bool VX_CALL IsKeyPressed(int32_t Key);
/* Empties the typed text and starts collecting typed characters. */
VX_API void VX_CALL StartKeyboardTextInput(void);
/* Stops collecting typed characters (the text stays). */
VX_API void VX_CALL EndKeyboardTextInput(void);
/* The text typed since StartKeyboardTextInput. */
VX_API const char* VX_CALL GetKeyboardText(void);
/* Writes the mouse position in client pixels into Pos[0], Pos[1]. */
VX_API void VX_CALL GetMousePos(int32_t* Pos);
/* Whether the left button is held. */
VX_API vx_bool VX_CALL IsLeftMouseButtonPressed(void);
/* Whether the right button is held. */
VX_API vx_bool VX_CALL IsRightMouseButtonPressed(void);
/* Last button pressed: 1 left, 2 right, 3 middle, 0 after a release, 255 before any. */
VX_API uint8_t VX_CALL GetMouseButtonPressed(void);
/* Whether the mouse moved since the last call. */
VX_API vx_bool VX_CALL IsMouseMoveing(void);
/* Sign of the last wheel turn since the last call: -1, 0 or 1. */
VX_API int32_t VX_CALL MouseWheelDelta(void);
/* Whether any of the Buttons bits is held on a joystick. */
VX_API vx_bool VX_CALL Input_JoyDown(uint8_t Joystick, uint8_t Buttons);
/* Whether a joystick is at an extreme: 1 left, 2 right, 3 up, 4 down. */
VX_API vx_bool VX_CALL Input_JoyDirections(uint8_t Joystick, uint8_t Direction);
/* Passes a host's window message to the engine (panel mode). A null Msg only
 * delivers the engine's own due timer messages for the panel. */
VX_API void VX_CALL EngineProcessMessages(const TVxMessage* Msg);

/* ---- Log, INI access and screenshots ----------------------------------- */

/* Appends one line to a log file, with an optional date and time prefix. */
VX_API void VX_CALL AddToLogFile(const char* FileName, const char* Text, vx_bool ShowDate, vx_bool ShowTime,
                                 vx_bool NewFile);
/* Reads a value from an INI file; "" when the file is missing, "-1" when the key is. */
VX_API const char* VX_CALL ReadValueFromIniFile(const char* FileName, const char* Section, const char* Key);
/* Writes a value into an existing INI file. */
VX_API void VX_CALL WriteValueToIniFile(const char* FileName, const char* Section, const char* Key,
                                        const char* Value);
/* Saves what was drawn as Directory\ScreenShot<n>.bmp and returns n. */
VX_API int32_t VX_CALL PrintScreen(const char* Directory);

/* ---- Console -------------------------------------------------------- */

/* A drop-down console: the console key (` ~ and the Io key, codes 168 and 184)
 * slides it open and closed; Enter runs the input line, Tab completes a
 * command name, Up recalls the last line. Command names match ignoring case. */

/* Creates the console with a font, a text scale and a background texture (0: dark grey); adds the cmndlist command. */
VX_API void VX_CALL CreateConsole(int32_t Font, double Scale, uint32_t Texture);
/* Appends a line to the console's output. */
VX_API void VX_CALL AddStringToConsole(const char* Text);
/* Empties the console's output, leaving the engine's build line. */
VX_API void VX_CALL ClearConsole(void);
/* Adds a command that calls Proc; the text after the name is its parameter (GetLastComParam). */
VX_API void VX_CALL RegisterCommandProcedure(const char* Name, TVxProc Proc);
/* Adds a command that shows or sets *Variable within Lower..Upper (the upper bound first; a null Variable adds nothing); it must outlive the engine. */
VX_API void VX_CALL RegisterCommandValue(const char* Name, int32_t* Variable, int32_t Upper, int32_t Lower);
/* The parameter text of the last procedure command run. */
VX_API const char* VX_CALL GetLastComParam(void);
/* One step of the console's slide and keys; call once per process step. */
VX_API void VX_CALL ProcessConsole(void);
/* Draws the console when it is open; call once per frame between Begin2D and End2D. */
VX_API void VX_CALL DrawConsole(void);

/* ---- Plug-ins ------------------------------------------------------- */

/* A plug-in is a shared library with up to six entry points (vornix_plugin.h).
 * Its name is its file name without directories and extension:
 * "plugins\water.dll" and "plugins/water.so" both give "water". On Linux a
 * "plugins\water.dll" is looked for as "plugins/water.so" first. */

/* Loads a plug-in and calls its "Init" with Param; returns its name, "" when the file is missing or does not load. */
VX_API const char* VX_CALL LoadPlugin(const char* FileName, void* Param);
/* Calls the plug-in's "Free" and unloads it; Name must match exactly, letter case included. */
VX_API void VX_CALL FreePlugin(const char* Name);
/* Whether the first plug-in of the name (any letter case) is loaded. */
VX_API vx_bool VX_CALL IsPluginLoaded(const char* Name);
/* Library handle of the first plug-in of the name (any letter case), also once freed; null when none. */
VX_API void* VX_CALL GetPluginHandle(const char* Name);

/* ---- Textures and images -------------------------------------------- */

/* What made a texture (TTextureInfo.Kind). */
enum {
    VX_TEXTURE_TGA = 1,          /* TGA image, RGB or RGBA */
    VX_TEXTURE_KEYED = 2,        /* RGBA from a 24-bit image with a colour key or a mask */
    VX_TEXTURE_RGB = 3,          /* RGB from a 24-bit image */
    VX_TEXTURE_RENDER_TARGET = 4,
    VX_TEXTURE_SHADOW_MAP = 5,   /* depth texture */
    VX_TEXTURE_MASK = 6,         /* alpha only, from a mask image */
    VX_TEXTURE_O3TC = 7          /* DXT1/DXT5 compressed */
};

/* A record of the texture table, 16 bytes, packed. Width and Height are the
 * image's as the creator received it, before any reduction or scaling. */
#pragma pack(push, 1)
typedef struct TTextureInfo {
    uint32_t Texture;     /* OpenGL texture name */
    int32_t  Width;
    int32_t  Height;
    uint8_t  Detail;      /* 0 full size, 1 half, 2 quarter */
    uint8_t  Kind;        /* VX_TEXTURE_* */
    uint8_t  Reserved[2];
} TTextureInfo;
#pragma pack(pop)

/* A 24-bit image for LoadTexture: Height rows of Width pixels, three bytes
 * each in the order blue, green, red, top row first, rows without padding.
 * The engine only reads it during the call. */
typedef struct TVxImage24 {
    int32_t        Width;
    int32_t        Height;
    const uint8_t* Pixels;
} TVxImage24;

/* Makes a texture of Height rows of Width GL_ALPHA, GL_RGB or GL_RGBA pixels (first row = row 0); no table record. */
VX_API uint32_t VX_CALL CreateTexture(uint16_t Width, uint16_t Height, uint16_t Format, const void* Data);
/* Wrap mode of a texture: 0 repeat, 1 clamp to edge, anything else no change; leaves texture 0 bound. */
VX_API void VX_CALL TextureParametrs(uint32_t Texture, uint8_t Mode);
/* Deletes a texture and its table record; a texture without a record is left alone. */
VX_API void VX_CALL FreeTexture(uint32_t Texture);
/* Copies the texture's first table record into Info; zeros (reserved bytes untouched) when it has none. */
VX_API void VX_CALL GetTextureInfo(TTextureInfo* Info, uint32_t Texture);
/* Appends a record to the texture table (the texture is not checked). */
VX_API void VX_CALL WriteTextureInfo(uint32_t Texture, int32_t Width, int32_t Height, uint8_t Detail, uint8_t Kind);
/* Loads a .bmp, .jpg, .tga or *o3tc file (detail 0 full, 1 half, 2 quarter size; colour key or -1); 0 on failure. */
VX_API uint32_t VX_CALL LoadTextureFromFile(const char* FileName, uint8_t Detail, int32_t TransparentColor);
/* The same for the entry FileName of a QPK package. */
VX_API uint32_t VX_CALL LoadTextureFromPackage(const char* PackageName, const char* FileName, uint8_t Detail,
                                               int32_t TransparentColor);
/* Loads a TGA file, or the TGA bytes of Source (a stream from LoadFromPackage; then FileName only names it), into *Texture. */
VX_API vx_bool VX_CALL LoadTGATexture(const char* FileName, uint32_t* Texture, const void* Source);
/* Texture from an image and/or a mask (alpha = the mask's red), with detail, colour key and tolerance (percent); 0 when both are null. */
VX_API uint32_t VX_CALL LoadTexture(const TVxImage24* Image, uint8_t Detail, int32_t TransparentColor, uint8_t Tolerance,
                                    const TVxImage24* Mask);
/* Tolerance (percent) of the colour key of JPG images; 15 at start. */
VX_API void VX_CALL SetDefaultJPGTransparentColorTolerance(uint8_t Tolerance);


/* ---- Packages ------------------------------------------------------- */

/* Streams: LoadFromPackage hands the decompressed entry to the host as an
 * opaque stream the host owns. Read it with PackageStreamSize and
 * PackageStreamData, pass it to LoadTGATexture, and free it with
 * FreePackageStream. Anything that is not a live stream reads as empty. */

/* The decompressed bytes of a package entry as a new stream; null (after a box and a log line) on failure. */
VX_API void* VX_CALL LoadFromPackage(const char* PackageName, const char* FileName);
/* Writes a package entry to OutputFileName; nothing is written when the entry cannot be delivered. */
VX_API void VX_CALL ExtractFromPackage(const char* PackageName, const char* FileName, const char* OutputFileName);
/* Number of bytes in a stream (0 for a null or unknown one). */
VX_API int32_t VX_CALL PackageStreamSize(const void* Stream);
/* The bytes of a stream, valid until it is freed (null for a null or unknown one). */
VX_API const void* VX_CALL PackageStreamData(const void* Stream);
/* Frees a stream; a null or unknown pointer is ignored. */
VX_API void VX_CALL FreePackageStream(void* Stream);


/* ---- Bitmap fonts and text ------------------------------------------ */

/* Fonts are indexes into the font table; an index stays valid until shutdown.
 * Text is 8-bit, one glyph per character code from 32 to 255; codes below 32
 * draw nothing and measure 0, as does a font that is not loaded. */

/* Loads a bitmap font file; returns its index (the entry is not loaded when the file was missing or bad; -1 without a rendering context). */
VX_API int32_t VX_CALL LoadFontFromFile(const char* FileName);
/* Deletes a font's texture; its index stays in the table, not loaded. */
VX_API void VX_CALL FreeFont(int32_t Font);
/* Draws Text with its top-left at (X, Y) in Color and opacity Alpha, each glyph scaled by Scale about its own box. */
VX_API void VX_CALL DrawText2D(int32_t Font, int32_t X, int32_t Y, const char* Text, uint32_t Color, uint8_t Alpha,
                               double Scale);
/* Width of Text in pixels: the sum of its glyph widths times Scale, rounded (halves to even). */
VX_API int32_t VX_CALL GetTextWidth(int32_t Font, const char* Text, double Scale);
/* Height of Text in pixels: its tallest glyph times Scale, rounded (halves to even). */
VX_API int32_t VX_CALL GetTextHeight(int32_t Font, const char* Text, double Scale);

/* ---- 2D drawing ----------------------------------------------------- */

/* Coordinates are screen pixels of the configured resolution, origin at the
 * top-left corner, y downwards; call these between Begin2D and End2D.
 * Angles of textured quads are whole degrees, positive turning clockwise on
 * screen. Sprite frames are numbered from 1, left to right, then down. */

/* One vertex of DrawPolygon2D. */
typedef struct TVxPoint2D {
    int32_t X;
    int32_t Y;
} TVxPoint2D;

/* One vertex of DrawPolygon2D_VertexColor, 16 bytes. */
#pragma pack(push, 1)
typedef struct TVxVertex2D {
    int32_t  X;
    int32_t  Y;
    uint32_t Color;
    uint8_t  Alpha;
    uint8_t  Reserved[3];
} TVxVertex2D;
#pragma pack(pop)

/* Switches to screen-pixel drawing: alpha blending, no depth test, no lighting; saves the colour. */
VX_API void VX_CALL Begin2D(void);
/* Restores the matrices, the depth test, the saved colour and the alpha blend. */
VX_API void VX_CALL End2D(void);
/* The textured quad behind every texture and sprite call: frame of a sheet, scale, angle, colours, blending, flips. */
VX_API void VX_CALL RenderTexture2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color,
                                    uint8_t Alpha, int32_t Angle, uint8_t Frame, uint8_t FramesX, uint8_t FramesY,
                                    float ScaleX, float ScaleY, vx_bool VertexColors, uint32_t Color1, uint32_t Color2,
                                    uint32_t Color3, uint32_t Color4, uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3,
                                    uint8_t Alpha4, vx_bool Additive, vx_bool FlipX, vx_bool FlipY);
/* A whole texture in a rectangle, opaque white. */
VX_API void VX_CALL DrawTexture2D_Simple(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, vx_bool FlipX,
                                         vx_bool FlipY);
/* A whole texture turned by Angle, with colour, opacity and optional additive blending. */
VX_API void VX_CALL DrawTexture2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Angle,
                                  uint8_t Alpha, uint32_t Color, vx_bool Additive, vx_bool FlipX, vx_bool FlipY);
/* A whole texture with a colour and opacity per corner (top-left, top-right, bottom-right, bottom-left). */
VX_API void VX_CALL DrawTexture2D_VertexColor(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H,
                                              int32_t Angle, uint32_t Color1, uint32_t Color2, uint32_t Color3,
                                              uint32_t Color4, uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3,
                                              uint8_t Alpha4, vx_bool FlipX, vx_bool FlipY);
/* One frame of a sheet of FramesX by FramesY cells (0 counts as 1), opaque white. */
VX_API void VX_CALL DrawSprite2D_Simple(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t FramesX,
                                        int32_t FramesY, uint8_t Frame, vx_bool FlipX, vx_bool FlipY);
/* One frame of a sheet, turned, with colour, opacity and optional additive blending. */
VX_API void VX_CALL DrawSprite2D(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t FramesX,
                                 int32_t FramesY, uint8_t Frame, int32_t Angle, uint8_t Alpha, uint32_t Color,
                                 vx_bool Additive, vx_bool FlipX, vx_bool FlipY);
/* One frame of a sheet with a colour and opacity per corner; Reserved is ignored. */
VX_API void VX_CALL DrawSprite2D_VertexColor(uint32_t Texture, int32_t X, int32_t Y, int32_t W, int32_t H,
                                             int32_t FramesX, int32_t FramesY, uint8_t Frame, int32_t Reserved,
                                             uint32_t Color1, uint32_t Color2, uint32_t Color3, uint32_t Color4,
                                             uint8_t Alpha1, uint8_t Alpha2, uint8_t Alpha3, uint8_t Alpha4,
                                             vx_bool FlipX, vx_bool FlipY);
/* The texel rectangle (X1,Y1)-(X2,Y2) of a TexWidth x TexHeight texture at (X,Y), scaled about its centre. */
VX_API void VX_CALL DrawTexture2D_Split(uint32_t Texture, int32_t X, int32_t Y, int32_t TexWidth, int32_t TexHeight,
                                        int32_t Angle, uint8_t Alpha, uint32_t Color, int32_t X1, int32_t Y1,
                                        int32_t X2, int32_t Y2, float Scale, vx_bool FlipX, vx_bool FlipY);
/* Tile Frame of a sheet with TilesPerRow tiles of TileWidth x TileHeight texels per row; Reserved is ignored. */
VX_API void VX_CALL DrawSprite2D_Tile(uint32_t Texture, int32_t X, int32_t Y, int32_t TexWidth, int32_t TexHeight,
                                      int32_t TileWidth, int32_t TileHeight, int32_t TilesPerRow, int32_t Reserved,
                                      int32_t Frame, int32_t Angle, uint8_t Alpha, uint32_t Color, float Scale,
                                      vx_bool FlipX, vx_bool FlipY);
/* One point. */
VX_API void VX_CALL PutPoint2D(int32_t X, int32_t Y, uint32_t Color, int32_t Alpha);
/* A line of LineWidth pixels, optionally smoothed. */
VX_API void VX_CALL DrawLine2D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color, int32_t Alpha,
                               double LineWidth, vx_bool Smooth);
/* A line shading from Color1 at its start to Color2 at its end. */
VX_API void VX_CALL DrawColorLine2D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color1, uint32_t Color2,
                                    int32_t Alpha, double LineWidth, vx_bool Smooth);
/* A filled rectangle, or its outline. */
VX_API void VX_CALL DrawRectangle2D(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color, int32_t Alpha,
                                    vx_bool Fill);
/* A filled rectangle with a colour and opacity per corner (top-left, top-right, bottom-right, bottom-left). */
VX_API void VX_CALL DrawRectangle2D_Fill_VertexColor(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Color1,
                                                     uint32_t Color2, uint32_t Color3, uint32_t Color4, int32_t Alpha1,
                                                     int32_t Alpha2, int32_t Alpha3, int32_t Alpha4);
/* A filled convex polygon of the vertices 0 to Last, always blended. */
VX_API void VX_CALL DrawPolygon2D(const TVxPoint2D* Points, int32_t Last, uint32_t Color, uint8_t Alpha);
/* A filled convex polygon with a colour and opacity per vertex. */
VX_API void VX_CALL DrawPolygon2D_VertexColor(const TVxVertex2D* Points, int32_t Last);
/* A dotted circle, one point per pixel of circumference (radii up to 10430). */
VX_API void VX_CALL DrawCircle2D(int32_t X, int32_t Y, int32_t Radius, uint32_t Color, uint8_t Alpha);
/* A filled circle of 24 slices. */
VX_API void VX_CALL DrawCircle2D_Fill(int32_t X, int32_t Y, int32_t Radius, uint32_t Color, uint8_t Alpha);
/* An arc from StartAngle to EndAngle (256 units a turn, 0 along +x, counter-clockwise on screen). */
VX_API void VX_CALL DrawCircleArc2D(int32_t X, int32_t Y, int32_t Radius, int32_t StartAngle, int32_t EndAngle,
                                    uint32_t Color, uint8_t Alpha);
/* An ellipse outline of Segments smooth lines. */
VX_API void VX_CALL DrawEllipse2D(int32_t X, int32_t Y, int32_t RadiusX, int32_t RadiusY, int32_t Segments,
                                  uint32_t Color, uint8_t Alpha);
/* A filled ellipse of 24 slices (nothing when RadiusX is 0). */
VX_API void VX_CALL DrawEllipse2D_Fill(int32_t X, int32_t Y, int32_t RadiusX, int32_t RadiusY, uint32_t Color,
                                       uint8_t Alpha);

/* ---- Models --------------------------------------------------------- */

/* Per-vertex tangent space of a textured model (bump mapping). */
typedef struct TTangentSpace {
    float Binormal[3];
    float Tangent[3];
    float Handedness;                /* +1 or -1 */
} TTangentSpace;

/* A model's material: colour, shininess, opacity and three texture file
 * names as length-prefixed strings (1 length byte + 128 characters). */
typedef struct TModelMaterial {
    uint8_t  Color[3];               /* red, green, blue */
    uint8_t  Reserved;
    float    Shininess;
    uint8_t  Alpha;                  /* 0 transparent .. 255 opaque */
    uint8_t  Texture1Name[129];      /* base texture */
    uint8_t  Texture2Name[129];      /* bump texture */
    uint8_t  Texture3Name[129];      /* third texture */
} TModelMaterial;

/* One frame's geometry as GetModelGeometry hands it out. The engine allocates
 * the arrays; give them back with FreeModelGeometry. */
typedef struct TModelGeometry {
    int32_t        NumVerts;
    int32_t        NumFaces;
    float*         Vertices;         /* NumVerts x 3, scaled as the model is drawn */
    float*         Normals;          /* NumVerts x 3 */
    TTangentSpace* Tangents;         /* NumVerts records when textured, else one zeroed record */
    int32_t*       Faces;            /* NumFaces x 3, 0-based vertex indices */
    float*         TexVerts;         /* NumVerts x 3: texture vertex j, zeros beyond the mapping */
    int32_t*       TexFaces;         /* NumFaces x 3 when textured, else null */
} TModelGeometry;

/* Loads a KMD model (ScaleMode 0 none, 1 by largest coordinate, 2 per axis, 3 by the model's scale); its ID, 0 on failure. */
VX_API int32_t VX_CALL LoadModel(const char* FileName, uint8_t ScaleMode, vx_bool InvertNormals);
/* Draws a frame of a model at the current matrix, with smooth or face normals. */
VX_API void VX_CALL DrawModel(int32_t ModelID, int32_t Frame, vx_bool Smooth);
/* Frees a model. */
VX_API void VX_CALL FreeModel(int32_t ModelID);
/* Number of frames of a model (0 for an unknown ID). */
VX_API int32_t VX_CALL ModelFramesCount(int32_t ModelID);
/* Number of triangles of a frame (0 for an unknown ID or frame). */
VX_API int32_t VX_CALL ModelTrianglesCount(int32_t ModelID, int32_t Frame);
/* Writes a frame's extent (x, y, z) at the scale it is drawn with into Out[0..2]. */
VX_API void VX_CALL ModelBoundingBox(float* Out, int32_t ModelID, int32_t Frame);
/* Fills Out with a copy of a frame's geometry (nothing for an unknown ID or frame). */
VX_API void VX_CALL GetModelGeometry(int32_t ModelID, int32_t Frame, TModelGeometry* Out);
/* Gives back the arrays GetModelGeometry allocated and nulls the pointers; other records are ignored. */
VX_API void VX_CALL FreeModelGeometry(TModelGeometry* Geometry);
/* Writes a model's material (the default one when it has none) into Out. */
VX_API void VX_CALL ModelMaterial(TModelMaterial* Out, int32_t ModelID);
/* Switches bump mapping for all models. */
VX_API void VX_CALL ModelsBump(vx_bool Enable);

/* ---- Scenes --------------------------------------------------------- */

/* One placed object of a scene (572 bytes), as SceneGetObj and SceneSetObj exchange it. */
typedef struct TSceneObject {
    uint8_t        Active;
    uint8_t        Name[129];        /* length-prefixed */
    uint8_t        Reserved1[2];
    float          X, Y, Z;
    float          Scale;
    TModelMaterial Material;
    uint32_t       Texture1;
    uint8_t        Bump;
    uint8_t        Reserved2[3];
    uint32_t       Texture2;
    uint32_t       Texture3;
    int32_t        Frame;
    uint8_t        Smooth;
    uint8_t        Reserved3[3];
    int32_t        ModelID;
} TSceneObject;

/* Loads a scene file with its models and textures from folders or ".qpk" packages; its ID, 0 on failure. */
VX_API int32_t VX_CALL LoadScene(const char* FileName, const char* ModelsPath, const char* TexturesPath);
/* Frees a scene with its models and textures. */
VX_API void VX_CALL FreeScene(int32_t SceneID);
/* Draws a scene, skipping objects outside the frustum when it was calculated this frame. */
VX_API void VX_CALL DrawScene(int32_t SceneID);
/* Number of objects of a scene (0 for an unknown ID). */
VX_API int32_t VX_CALL SceneObjCount(int32_t SceneID);
/* Index of the first object of that name, -1 when none. */
VX_API int32_t VX_CALL GetSceneObjectIdent(int32_t SceneID, const char* Name);
/* Copies an object into Out (untouched for an unknown scene or index). */
VX_API void VX_CALL SceneGetObj(TSceneObject* Out, int32_t SceneID, int32_t Index);
/* Overwrites an object with a record passed by value. */
VX_API void VX_CALL SceneSetObj(int32_t SceneID, int32_t Index, TSceneObject Object);
/* Switches an object on or off for drawing and collision. */
VX_API void VX_CALL SceneSetObjActive(int32_t SceneID, int32_t Index, vx_bool Active);
/* Writes a scene's extent (x, y, z) into Out[0..2]. */
VX_API void VX_CALL SceneBoundingBox(float* Out, int32_t SceneID);
/* Whether a box (centre, full sizes) overlaps an active object; touching counts. */
VX_API vx_bool VX_CALL CollideBoxWithScene(int32_t SceneID, float X, float Y, float Z, float SX, float SY, float SZ);
/* Index of the object the last CollideBoxWithScene hit, -1 when none. */
VX_API int32_t VX_CALL SceneGetLastCollideObjectIndex(void);

/* ---- Frustum -------------------------------------------------------- */

/* Takes the view volume from the current projection and modelview matrices. */
VX_API void VX_CALL CalculateFrustum(void);
/* Whether a point is strictly inside all six planes. */
VX_API vx_bool VX_CALL IsPointInFrustum(float X, float Y, float Z);
/* Whether a sphere reaches into the frustum. */
VX_API vx_bool VX_CALL IsSphereInFrustum(float X, float Y, float Z, float Radius);
/* Whether an axis-aligned box (centre, half-sizes) is not wholly behind one plane. */
VX_API vx_bool VX_CALL IsBoxInFrustum(float X, float Y, float Z, float SX, float SY, float SZ);

/* ---- 3D drawing ----------------------------------------------------- */

/* All of these act on the current modelview matrix, from inside the draw
 * callback. Colours are 0x00BBGGRR; angles are degrees. */

/* One vertex of DrawPolygon3D, 28 bytes. */
#pragma pack(push, 1)
typedef struct TVertex3D {
    float    X;
    float    Y;
    float    Z;
    uint32_t Color;
    uint8_t  Alpha;
    uint8_t  Reserved[3];
    float    U;
    float    V;
} TVertex3D;
#pragma pack(pop)

/* Multiplies the matrix by a look-at from the eye to the centre, up along +y. */
VX_API void VX_CALL SetCamera(float EyeX, float EyeY, float EyeZ, float CenterX, float CenterY, float CenterZ);
/* Loads the identity matrix. */
VX_API void VX_CALL ResetMatrix(void);
/* Moves the origin (not between AdductingMatrix3Dto2D and ReturnStandartMatrix3D). */
VX_API void VX_CALL Position3D(float X, float Y, float Z);
/* Scales all three axes by S. */
VX_API void VX_CALL Scale3D(float S);
/* Turns about the x axis, clockwise seen from +x for a positive angle. */
VX_API void VX_CALL RotateX(float Angle);
/* Turns about the y axis, clockwise seen from +y for a positive angle. */
VX_API void VX_CALL RotateY(float Angle);
/* Turns about the z axis, clockwise seen from +z for a positive angle. */
VX_API void VX_CALL RotateZ(float Angle);
/* Saves the matrix and puts the origin at the screen's top-left corner on a plane 4 units ahead. */
VX_API void VX_CALL AdductingMatrix3Dto2D(void);
/* In that mode, moves the origin by X, Y screen pixels (y downwards). */
VX_API void VX_CALL Position2D(int32_t X, int32_t Y);
/* Leaves that mode and restores the saved matrix. */
VX_API void VX_CALL ReturnStandartMatrix3D(void);
/* Clears the depth buffer. */
VX_API void VX_CALL ClearZBuffer(void);
/* Switches the depth test. */
VX_API void VX_CALL ZBuffer(vx_bool Enable);
/* Face culling: 0 off, 1 front faces, 2 back faces. */
VX_API void VX_CALL CullFace(int32_t Mode);
/* Linear fog of a colour from Start to End. */
VX_API void VX_CALL SetFog(uint32_t Color, float Start, float End);
/* Switches fog off. */
VX_API void VX_CALL DeactiveFog(void);
/* Point light ID (0 to 20) at X, Y, Z; Radius below 0: no fall-off; Visualize draws a marker of PointSize. */
VX_API void VX_CALL SetLight(int32_t ID, float X, float Y, float Z, uint32_t Color, float Radius, vx_bool Visualize,
                             float PointSize);
/* Switches light ID off; -1 switches all lights and lighting off. */
VX_API void VX_CALL DeactiveLight(int32_t ID);
/* Drawing colour and opacity, blending (alpha 254: blended but opaque), material shininess. */
VX_API void VX_CALL Color3D(uint32_t Color, uint8_t Alpha, vx_bool Additive, float Shininess);
/* Binds a texture on the active unit (0 unbinds). */
VX_API void VX_CALL SetTexture(uint32_t Texture);
/* Generates sphere-map texture coordinates. */
VX_API void VX_CALL EnableSphereMapping(void);
/* Stops generating texture coordinates. */
VX_API void VX_CALL DisableSphereMapping(void);
/* Makes texture unit Layer active and textured; texture coordinates then go to units 0 to 5. */
VX_API void VX_CALL ActivateMultitexturingLayer(int32_t Layer);
/* Unbinds units 0 to 5, disables texturing on 1 to 5 and makes unit 0 active. */
VX_API void VX_CALL DeactiveMultytexturing(void);
/* Offset added to the texture coordinates of unit Layer (1 to 5). */
VX_API void VX_CALL SetMultytexturingLayerOffset(int32_t Layer, float U, float V);
/* Factor applied to the texture coordinates of unit Layer (1 to 5). */
VX_API void VX_CALL SetMultytexturingLayerTexCoordMulti(int32_t Layer, float U, float V);
/* Texture coordinates for the host's own vertices: Layer -1 feeds every unit, 0 or more one unit. */
VX_API void VX_CALL _glTexCoord2f(float S, float T, int32_t Layer);
/* Saves the texture, colour and matrix of an object. */
VX_API void VX_CALL BeginObj3D(void);
/* Restores what BeginObj3D saved; switches blending and sphere mapping off. */
VX_API void VX_CALL EndObj3D(void);
/* One point. */
VX_API void VX_CALL DrawPoint(float X, float Y, float Z);
/* A line of Width pixels, optionally smoothed. */
VX_API void VX_CALL DrawLine(float X1, float Y1, float Z1, float X2, float Y2, float Z2, double Width, vx_bool Smooth);
/* A convex polygon of the vertices 0 to Last. */
VX_API void VX_CALL DrawPolygon3D(const TVertex3D* Vertices, int32_t Last);
/* A textured Width x Height quad in the z = 0 plane, centred on the origin. */
VX_API void VX_CALL DrawPlane(float Width, float Height);
/* A quad showing one frame (from 1) of a sheet of Columns x Rows cells. */
VX_API void VX_CALL DrawSprite(float Width, float Height, int32_t Columns, int32_t Rows, int32_t Frame);
/* The same quad turned to face the viewer. */
VX_API void VX_CALL DrawSprite_BillBoard(float Width, float Height, int32_t Columns, int32_t Rows, int32_t Frame);
/* A textured box from -S to S on each axis. */
VX_API void VX_CALL DrawCube(float SX, float SY, float SZ);
/* A textured sphere of 48 segments. */
VX_API void VX_CALL DrawSphere(float Radius);
/* A textured ellipsoid with radii RX, RY, RZ. */
VX_API void VX_CALL DrawEllipse(float RX, float RY, float RZ);
/* A closed cylinder from z = 0 to z = Height; leaves the origin moved to its top. */
VX_API void VX_CALL DrawCylinder(float Radius, float Height);
/* The x, y and z axes in red, green and blue. */
VX_API void VX_CALL DrawAxes(float Length);

/* ---- Render to texture ---------------------------------------------- */

/* An empty colour texture of Width x Height to render into (RGBA with frame buffer objects, else RGB); 0 for a size below 1 or above the largest texture. */
VX_API uint32_t VX_CALL CreateTextureToRenderIn(int32_t Width, int32_t Height);
/* Begins drawing into Texture (a colour texture, or a shadow map's depth pass); clears it. A pass still running is ended first. */
VX_API void VX_CALL StartRenderToTexture(uint32_t Texture);
/* Ends the pass: the texture holds the drawing; the window's viewport is back and its buffers cleared. */
VX_API void VX_CALL EndRenderToTexture(void);
/* Copies Source's pixels into Target with their lower-left corner at texel (X, Y); what falls outside Target is left out. */
VX_API void VX_CALL DrawTextureToTexture(uint32_t Source, uint32_t Target, int32_t X, int32_t Y);
/* The same copy, leaving out the pixels of colour Color (0x00BBGGRR). */
VX_API void VX_CALL DrawTextureToTextureTransparentColor(uint32_t Source, uint32_t Target, int32_t X, int32_t Y,
                                                         uint32_t Color);
/* Target becomes Background with Source (0: none) drawn over it at (X, Y), alpha-tested; needs frame buffer objects. */
VX_API void VX_CALL RenderTexToTexFBO(uint32_t Target, uint32_t Source, uint32_t Background, int32_t X, int32_t Y);

/* ---- Shaders -------------------------------------------------------- */

/* Program kinds of LoadShader, and the values SetShader takes to switch programs off. */
enum {
    VX_VERTEX_PROGRAM = 0x8620,    /* GL_VERTEX_PROGRAM_ARB */
    VX_FRAGMENT_PROGRAM = 0x8804,  /* GL_FRAGMENT_PROGRAM_ARB */
    VX_SHADER_OFF_FRAGMENT = -1,
    VX_SHADER_OFF_VERTEX = -2,
    VX_SHADER_OFF_BOTH = -3
};
/* Makes an ARB program of ShaderType from its text; its handle (1, 2, ...), 0 for an unsupported kind. */
VX_API int32_t VX_CALL LoadShader(uint32_t ShaderType, const char* ProgramText);
/* Enables and binds a shader's program, or switches kinds off with VX_SHADER_OFF_*. */
VX_API void VX_CALL SetShader(int32_t Shader);
/* Sets local parameter Index of the program bound to the shader's kind. */
VX_API void VX_CALL GiveShaderParams(int32_t Shader, uint32_t Index, float X, float Y, float Z, float W);
/* Deletes a shader's program; its handle is never given out again. */
VX_API void VX_CALL FreeShader(int32_t Shader);

/* ---- Shadow maps ---------------------------------------------------- */

/* A Size x Size depth texture to render the light's view into (a 2 x 2 blank texture without depth textures); 0 for a size below 1 or above the largest texture. */
VX_API uint32_t VX_CALL CreateShadowMap(int32_t Size);
/* The light's vertical field of view in degrees (90 at start), aspect 1. */
VX_API void VX_CALL SetShadowRenderAngle(uint32_t Angle);
/* Shadows what is drawn next by ShadowMap, seen from Eye towards Target; end with DisableProjector. */
VX_API void VX_CALL CastShadowMap(uint32_t ShadowMap, float EyeX, float EyeY, float EyeZ, float TargetX,
                                  float TargetY, float TargetZ);
/* Binds Texture and gives the bound vertex program the light projection's rows as locals FirstIndex..+3. */
VX_API void VX_CALL GiveVShaderTexProjectMatrix(int32_t Shader, uint32_t FirstIndex, uint32_t Texture, float EyeX,
                                                float EyeY, float EyeZ, float TargetX, float TargetY,
                                                float TargetZ);

/* ---- Projectors, clip plane and positions --------------------------- */

/* Starts a projector frame: the projector matrix on the texture matrix, eye-linear generation, blending on. */
VX_API void VX_CALL SetupProjector(void);
/* Starts the normal pass of a projector frame (the host then draws its scene). */
VX_API void VX_CALL PrepareSceneForProjecting(void);
/* Starts the projected pass: Texture thrown from Eye towards Target, multiplied or added (the host draws again). */
VX_API void VX_CALL RenderProjectedTexture(uint32_t Texture, float EyeX, float EyeY, float EyeZ, float TargetX,
                                           float TargetY, float TargetZ, vx_bool Multiply);
/* Ends the projected pass. */
VX_API void VX_CALL EndDrawingProjectedScene(void);
/* Both passes in one call, drawing the scene with DrawScene twice; end with DisableProjector. */
VX_API void VX_CALL RenderProjection(uint32_t Texture, TVxProc DrawScene, float EyeX, float EyeY, float EyeZ,
                                     float TargetX, float TargetY, float TargetZ, vx_bool Multiply);
/* Ends a projector pass or a shadow pass: pops the modelview matrix, switches generation, blending and clip plane 0 off. */
VX_API void VX_CALL DisableProjector(void);
/* Clip plane Plane (0 first) through Point, keeping what lies towards Target; Point equal to Target changes nothing. */
VX_API void VX_CALL SetClipPlane(int32_t Plane, float PointX, float PointY, float PointZ, float TargetX,
                                 float TargetY, float TargetZ);
/* The scene point drawn under the mouse into Result[0..2]. */
VX_API void VX_CALL Get3DPos(float* Result);
/* The scene point drawn at window pixel (X, Y) (y down from the top) into Result[0..2]; the far plane where nothing is drawn, the near plane outside the window. */
VX_API void VX_CALL Get3DPosFree(float* Result, int32_t X, int32_t Y);
/* The window pixel (y down from the top) of scene point (X, Y, Z) into Result[0..1]. */
VX_API void VX_CALL Get2DPos(int32_t* Result, float X, float Y, float Z);

/* ---- Video textures, display lists and 3D fonts --------------------- */

/* Opens the first video stream of a video file (AVI or any format FFmpeg reads) as a texture; its handle
 * (0, 1, ... in creation order), 0 on failure too. */
VX_API int32_t VX_CALL CreateAVITexture(const char* FileName);
/* Binds the video's texture showing the frame of the current wall-clock time, looping; its name, 0 for a
 * handle that names no open video. */
VX_API uint32_t VX_CALL SetAviTexture(int32_t Avi);
/* Closes the video and deletes its texture; a freed or unknown handle is ignored. */
VX_API void VX_CALL FreeAVITexture(int32_t Avi);
/* Starts recording the host's drawing into a new display list (not drawn meanwhile); returns its name. */
VX_API uint32_t VX_CALL StartWriteToVideoMemory(void);
/* Ends the recording. */
VX_API void VX_CALL EndWriteToVideoMemory(void);
/* Replays a display list. */
VX_API void VX_CALL DrawFromVM(uint32_t List);
/* Deletes a display list. */
VX_API void VX_CALL FreeFromVideoMemory(uint32_t List);
/* Makes 256 extruded glyphs (1 em high, 0.2 deep along -z) of a font face (or its substitute); returns the 3D font handle. */
VX_API int32_t VX_CALL CreateFont3D(const char* FontName);
/* Draws Text with a 3D font at the modelview origin, along +x, with object-linear texture coordinates. */
VX_API void VX_CALL Write3D(int32_t Font, const char* Text);

/* ---- Sound ---------------------------------------------------------- */

/* Opens the default sound device; without one sound stays off (a later call tries again). */
VX_API void VX_CALL DirectSoundInit(void);
/* Loads a PCM WAV sample from a file or, with FromPackage, from EntryName of the package FileName; -1 on failure. */
VX_API int32_t VX_CALL LoadSample(const char* FileName, vx_bool FromPackage, const char* EntryName);
/* Frees a sample; a play of it still sounding finishes. */
VX_API void VX_CALL FreeSample(int32_t Sample);
/* Volume of the next plays, 0 (silence) to 100 (full); more counts as 100. */
VX_API void VX_CALL SetSampleVolume(int32_t Sample, uint8_t Volume);
/* 3D position of the next plays (x right, y up, z forward from the listener at the origin). */
VX_API void VX_CALL SetSample3DPosition(int32_t Sample, double X, double Y, double Z);
/* Reads back the stored 3D position. */
VX_API void VX_CALL GetSample3DPosition(int32_t Sample, double* X, double* Y, double* Z);
/* Plays a sample once, over whatever else is sounding. */
VX_API void VX_CALL PlaySample(int32_t Sample);
/* Plays a music file of any common format from its start, optionally looping; an earlier track plays on. */
VX_API void VX_CALL PlayMusic(const char* FileName, vx_bool Loop);
/* Stops and closes the current music track. */
VX_API void VX_CALL StopMusic(void);
/* Whether the current music track has not yet reached its end. */
VX_API vx_bool VX_CALL IsMusicPlaying(void);

/* ---- Network -------------------------------------------------------- */

/* Starts the message layer afresh (no socket, empty message, identifiers from 5). */
VX_API vx_bool VX_CALL NET_Init(void);
/* Closes the socket and stops the message layer. */
VX_API void VX_CALL NET_Free(void);
/* Opens the non-blocking UDP socket on Port (0: any free port); its handle, 0 on failure. */
VX_API int32_t VX_CALL NET_InitSocket(uint16_t Port);
/* Empties the message being composed. */
VX_API void VX_CALL NET_Clear(void);
/* Appends Length bytes to the message; false when they do not fit (65505 bytes in all). */
VX_API vx_bool VX_CALL NET_Write(const void* Data, int32_t Length);
/* Sends the message to Host:Port (dotted IPv4; null broadcasts plainly); bytes sent, -1 on failure, 0 when not ready. */
VX_API int32_t VX_CALL NET_Send(const char* Host, uint16_t Port, vx_bool Reliable);
/* Takes one waiting message (Size bytes at most) into Buffer; its length, -1 when none waits, 0 when not
 * ready or for an empty message. Host (valid until the next call), Port: the sender. */
VX_API int32_t VX_CALL NET_Recv(void* Buffer, int32_t Size, const char** Host, int32_t* Port, int32_t* Length);
/* Resends unacknowledged reliable messages every 3 s, four transmissions at most; call it regularly. */
VX_API void VX_CALL NET_Update(void);
/* Forgets every unacknowledged reliable message. */
VX_API void VX_CALL NET_ClearAPL(void);
/* This machine's first IPv4 address, or "". When the resolver knows only
   loopback addresses for the machine's name (Debian answers 127.0.1.1), the
   first interface address that is not loopback instead. */
VX_API const char* VX_CALL NET_GetLocalIP(void);
/* This machine's second IPv4 address, or null. */
VX_API const char* VX_CALL NET_GetExternalIP(void);
/* The first IPv4 address of a host name, or null. */
VX_API const char* VX_CALL NET_HostToIP(const char* Name);
/* This machine's official host name, or "". */
VX_API const char* VX_CALL NET_GetHost(void);

#endif /* VORNIX_H */

// OpenGL for the Windows build: the 1.1 functions opengl32.dll exports, and
// pointers for everything newer, named as the functions themselves so the
// engine's drawing code reads the same on every platform.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// One list, gl_entry_points.inc, is expanded once for each meaning of VX_GL_ENTRY: here it
// declares the pointers, while gl_loader.cpp expands it to define them as null and again to fill
// them. Call them only after loadGLEntryPoints has run with a current context, which
// wglGetProcAddress needs; a function that neither the driver nor opengl32.dll offers stays null.
#define VX_GL_ENTRY(type, name) extern type vx_##name;
#include "platform/win32/gl_entry_points.inc"
#undef VX_GL_ENTRY

// These stand after the GL headers so that they cannot rename anything declared there. The loader
// still asks for "glActiveTexture" by its real name, because a macro argument used with # or ## is
// not expanded first.
#define glActiveTexture vx_glActiveTexture
#define glBindBufferARB vx_glBindBufferARB
#define glBindFramebufferEXT vx_glBindFramebufferEXT
#define glBindProgramARB vx_glBindProgramARB
#define glBindRenderbufferEXT vx_glBindRenderbufferEXT
#define glBufferDataARB vx_glBufferDataARB
#define glBufferSubDataARB vx_glBufferSubDataARB
#define glCheckFramebufferStatusEXT vx_glCheckFramebufferStatusEXT
#define glClientActiveTextureARB vx_glClientActiveTextureARB
#define glCompressedTexImage2D vx_glCompressedTexImage2D
#define glDeleteBuffersARB vx_glDeleteBuffersARB
#define glDeleteFramebuffersEXT vx_glDeleteFramebuffersEXT
#define glDeleteProgramsARB vx_glDeleteProgramsARB
#define glDeleteRenderbuffersEXT vx_glDeleteRenderbuffersEXT
#define glFramebufferRenderbufferEXT vx_glFramebufferRenderbufferEXT
#define glFramebufferTexture2DEXT vx_glFramebufferTexture2DEXT
#define glGenBuffersARB vx_glGenBuffersARB
#define glGenFramebuffersEXT vx_glGenFramebuffersEXT
#define glGenProgramsARB vx_glGenProgramsARB
#define glGenRenderbuffersEXT vx_glGenRenderbuffersEXT
#define glMultiTexCoord2f vx_glMultiTexCoord2f
#define glMultiTexCoord3f vx_glMultiTexCoord3f
#define glProgramLocalParameter4fARB vx_glProgramLocalParameter4fARB
#define glProgramStringARB vx_glProgramStringARB
#define glRenderbufferStorageEXT vx_glRenderbufferStorageEXT

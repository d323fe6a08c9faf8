// OpenGL and GLU. Include this, never <GL/gl.h> directly. The Windows build
// has its own loader for what opengl32.dll lacks; elsewhere libepoxy.
#pragma once

#if defined(_WIN32)
#include "platform/win32/gl_loader.h"
#else
#include <epoxy/gl.h>
#endif
// The GL types are defined; GLU's header must not pull in <GL/gl.h> again.
#include <GL/glu.h>

// OpenGL through libepoxy, and GLU. Include this, never <GL/gl.h> directly.
#pragma once

#include <epoxy/gl.h>
// epoxy has defined the GL types; GLU's header must not pull in <GL/gl.h> again.
#include <GL/glu.h>

#pragma once
// The one way render code sees GL: the OpenGL ES 3.0 types and constants, without prototypes.
// Every function is called through the table in GlFunctions.h, loaded at run time, so nothing
// links against a GL library and the web build can pass its own loader.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#pragma once
// OpenGL 3.3 core / GLES 3.0 entry points, linked directly from the system's GL library (no loader).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

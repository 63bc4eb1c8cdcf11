#pragma once
// OpenGL 3.3 core / GLES 3.0 entry points, linked directly from the system's GL library (no loader). The
// renderer uses only what both have. Built with MOSAIC_RENDER_GLES it sees the OpenGL ES 3.0 header alone
// and links libGLESv2, as on a phone, so a desktop-only call does not compile.
#if MOSAIC_RENDER_GLES
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#ifndef GR_GL_GL_API_H
#define GR_GL_GL_API_H

// The GL classes are one text built twice. ORVANE_GLES (1 or 2) picks the OpenGL ES headers and
// the namespace the text lands in: gr::gles1 or gr::gles2. The backend libraries and their tests
// define it for themselves; code that needs both backends includes <gr/gl/GL_createContext.h> only.
#if ORVANE_GLES == 1
#include <GLES/gl.h>
#include <GLES/glext.h>
#define ORVANE_GL_NAMESPACE gles1
#elif ORVANE_GLES == 2
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#define ORVANE_GL_NAMESPACE gles2
#else
#error "ORVANE_GLES must be 1 or 2"
#endif

#endif

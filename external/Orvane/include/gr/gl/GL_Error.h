#ifndef GR_GL_GL_ERROR_H
#define GR_GL_GL_ERROR_H

#include <gr/gl/GL_Api.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * Throws gr::GraphicsException "OpenGL ES {1} failed in {0}: {2} (0x{3,x})": the engine
 * operation, the GL call, the name of the error or framebuffer status, and its code; e.g.
 * "OpenGL ES glTexImage2D failed in allocate: GL_INVALID_VALUE (0x501)".
 */
[[noreturn]] void throwGLError(char const* operation, char const* call, GLenum code);

/**
 * Reads the GL error flag after a call and throws throwGLError's exception when it is set.
 * Further pending flags are read too, so that they are not blamed on a later call.
 */
void checkGL(char const* operation, char const* call);

/** Reads every pending GL error flag and drops it, for paths that are already failing. */
void discardGLErrors();

/** "GL_INVALID_ENUM", "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT", ...; "unknown" for other codes. */
char const* glCodeName(GLenum code);
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

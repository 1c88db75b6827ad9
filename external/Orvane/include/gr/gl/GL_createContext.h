#ifndef GR_GL_GL_CREATECONTEXT_H
#define GR_GL_GL_CREATECONTEXT_H

#include <gr/Context.h>

namespace gr
{
namespace gles1
{
/**
 * The OpenGL ES 1.1 render context, drawing with the GL context that is current on the main
 * thread into the screen framebuffer host::EAGLBackbufferFrameBuffer. For the orientations 1 and
 * 3 width and height are exchanged. present is called by Context::present (null: nothing).
 * Returns the new context with a count of 0.
 */
Context* GL_createContext(int width, int height, Context::OrientationType orientation, void (*present)());
} // namespace gles1

namespace gles2
{
/** As gles1::GL_createContext, for OpenGL ES 2.0. */
Context* GL_createContext(int width, int height, Context::OrientationType orientation, void (*present)());
} // namespace gles2
} // namespace gr

#endif

#ifndef HOST_EGL_GLFUNCTIONS_H
#define HOST_EGL_GLFUNCTIONS_H

#include <host/GLContext.h>
// Types and enums only: every call goes through the pointers below.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace host
{
namespace egl
{
/**
 * The GL entry points the screen framebuffer needs, fetched for the current context's API:
 * OpenGL ES 1.1 names its framebuffer functions with the OES suffix (the enums of
 * GL_OES_framebuffer_object have the same values as the 2.0 ones), and libGLESv1_CM does not
 * export them.
 */
class GLFunctions
{
public:
    /** @exception lang::Exception when OpenGL ES 1.1 lacks GL_OES_framebuffer_object. */
    explicit GLFunctions(GLContext::Api api);

    PFNGLGETERRORPROC getError;
    PFNGLGETSTRINGPROC getString;
    PFNGLGETINTEGERVPROC getIntegerv;
    PFNGLPIXELSTOREIPROC pixelStorei;
    PFNGLREADPIXELSPROC readPixels;
    PFNGLFLUSHPROC flush;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC getRenderbufferParameteriv;
};
} // namespace egl
} // namespace host

#endif

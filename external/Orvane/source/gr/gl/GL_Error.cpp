/*
 * Turns OpenGL ES error flags into GraphicsExceptions that name the operation, the GL call and the
 * code. checkGL is meant to follow a GL call: it takes the first pending error, drops the others
 * and throws through throwGLError. Callers that have found a failure by other means can call
 * throwGLError directly with a code of their own.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Error.h>
#include <lang/throwError.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// Enough to drain every flag a driver keeps, without looping on a broken one.
int const MAX_PENDING_ERRORS = 16;
} // namespace

// Takes framebuffer status values as well as error codes. The names are string literals, which the
// caller must not free, and the extension's names appear without their OES suffix.
char const* glCodeName(GLenum code)
{
    switch (code)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
#if ORVANE_GLES == 1
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_INVALID_FRAMEBUFFER_OPERATION_OES:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES:
        return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_OES:
        return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_UNSUPPORTED_OES:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
#else
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
#endif
    // Not fatal, since throwGLError prints the number beside the name.
    default:
        return "unknown";
    }
}

void throwGLError(char const* operation, char const* call, GLenum code)
{
    // A failed upload reads, for example, "OpenGL ES glBufferData failed in unlock:
    // GL_INVALID_OPERATION (0x502)".
    lang::throwError(GraphicsException(
        lang::Format("OpenGL ES {1} failed in {0}: {2} (0x{3,x})", operation, call, glCodeName(code), code)));
}

void checkGL(char const* operation, char const* call)
{
    // GL keeps an error until it is read, so this may also pick up one left by an earlier call
    // that nobody checked.
    GLenum const error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    // Without this, flags still pending would be blamed on whichever call is checked next.
    discardGLErrors();
    throwGLError(operation, call, error);
}

void discardGLErrors()
{
    // The reading happens in the condition, so the body is empty. It stops at the first
    // GL_NO_ERROR or after 16 reads.
    for (int i = 0; i < MAX_PENDING_ERRORS && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

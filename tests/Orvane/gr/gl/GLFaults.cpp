/*
 * Stands between the engine and the GL driver: functions with the driver's names make the real
 * call and then report it to a counter. failCall arms one function name with a count, and the
 * matching call that brings the count to zero raises the error. In OpenGL ES 1.1 the framebuffer
 * functions are looked up at run time, so the lookup itself is replaced and hands out wrappers.
 */
#include "GLFaults.h"
#include <gr/gl/GL_Api.h>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <string>
#if ORVANE_GLES == 1
#include <EGL/egl.h>
#define FAULT_API GL_API
#else
#define FAULT_API GL_APICALL
#endif

namespace gltest
{
namespace
{
std::string g_function;
int g_callsLeft = 0;

template <class F>
F next(char const* name)
{
    // RTLD_NEXT searches the libraries after this executable. A plain lookup could find the
    // replacement defined here, which would then call itself without end.
    void* const found = dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<F>(found);
}

void called(char const* function)
{
    // The order matters: the count drops only when the name matches. Armed with 2, the first match
    // leaves 1 and returns, and the second reaches 0 and goes on. At 0 nothing is armed.
    if (g_callsLeft == 0 || g_function != function || --g_callsLeft > 0)
        return;
    // An enumerant no GL knows: the flag a failed call leaves.
    glEnable(0);
}

#if ORVANE_GLES == 1
// Filled in before the matching wrapper is handed out, so a wrapper obtained through the lookup
// has a real function to call.
PFNGLBINDFRAMEBUFFEROESPROC g_bindFramebuffer = nullptr;
PFNGLBINDRENDERBUFFEROESPROC g_bindRenderbuffer = nullptr;

void GL_APIENTRY bindFramebuffer(GLenum target, GLuint name)
{
    g_bindFramebuffer(target, name);
    called("glBindFramebufferOES");
}

void GL_APIENTRY bindRenderbuffer(GLenum target, GLuint name)
{
    g_bindRenderbuffer(target, name);
    called("glBindRenderbufferOES");
}
#endif
} // namespace

void failCall(char const* function, int call)
{
    g_function = function;
    g_callsLeft = call;
}

bool faultPending()
{
    return g_callsLeft > 0;
}
} // namespace gltest

extern "C" {
FAULT_API void GL_APIENTRY glDeleteBuffers(GLsizei n, GLuint const* buffers)
{
    static auto const real = gltest::next<void (*)(GLsizei, GLuint const*)>("glDeleteBuffers");
    real(n, buffers);
    gltest::called("glDeleteBuffers");
}

#if ORVANE_GLES == 1
EGLAPI __eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(char const* name)
{
    using GetProcAddress = __eglMustCastToProperFunctionPointerType (*)(char const*);
    static GetProcAddress const real = gltest::next<GetProcAddress>("eglGetProcAddress");
    __eglMustCastToProperFunctionPointerType const found = real(name);
    // A null result is passed on unchanged, so a function the driver lacks still appears to be
    // missing.
    if (found && !std::strcmp(name, "glBindFramebufferOES"))
    {
        gltest::g_bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(found);
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(gltest::bindFramebuffer);
    }
    if (found && !std::strcmp(name, "glBindRenderbufferOES"))
    {
        gltest::g_bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(found);
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(gltest::bindRenderbuffer);
    }
    return found;
}
#else
FAULT_API void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint name)
{
    static auto const real = gltest::next<void (*)(GLenum, GLuint)>("glBindFramebuffer");
    real(target, name);
    gltest::called("glBindFramebuffer");
}

FAULT_API void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint name)
{
    static auto const real = gltest::next<void (*)(GLenum, GLuint)>("glBindRenderbuffer");
    real(target, name);
    gltest::called("glBindRenderbuffer");
}
#endif
}

/*
 * Fills the table of GL pointers through eglGetProcAddress and throws at the first name that comes
 * back null. The core calls are fetched first, because the OpenGL ES 1.1 path needs getString to
 * look for its framebuffer extension before it picks the suffix for the rest. The context must
 * already be current, since glGetString answers for the current one.
 */
#include "GLFunctions.h"
#include <host/ExtensionList.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <EGL/egl.h>
#include <string>

namespace host
{
namespace egl
{
namespace
{
template <class F>
void fetch(F& function, char const* name, char const* suffix)
{
    // With the suffix OES, glGenFramebuffers is looked up as glGenFramebuffersOES; an empty suffix
    // leaves the name as it stands.
    std::string const full = std::string(name) + suffix;
    function = reinterpret_cast<F>(eglGetProcAddress(full.c_str()));
    if (!function)
        lang::throwError(lang::Exception(lang::Format("EGL has no entry point {0}", full)));
}
} // namespace

GLFunctions::GLFunctions(GLContext::Api api)
{
    fetch(getError, "glGetError", "");
    fetch(getString, "glGetString", "");
    fetch(getIntegerv, "glGetIntegerv", "");
    fetch(pixelStorei, "glPixelStorei", "");
    fetch(readPixels, "glReadPixels", "");
    fetch(flush, "glFlush", "");

    char const* oes = "";
    if (api == GLContext::API_GLES1)
    {
        // A non-null pointer from eglGetProcAddress does not prove that the context supports the
        // function, so the extension list decides.
        char const* const extensions = reinterpret_cast<char const*>(getString(GL_EXTENSIONS));
        if (!hasExtension(extensions, "GL_OES_framebuffer_object"))
            lang::throwError(lang::Exception(lang::Format("OpenGL ES 1.1 without GL_OES_framebuffer_object")));
        oes = "OES";
    }
    fetch(genFramebuffers, "glGenFramebuffers", oes);
    fetch(deleteFramebuffers, "glDeleteFramebuffers", oes);
    fetch(bindFramebuffer, "glBindFramebuffer", oes);
    fetch(checkFramebufferStatus, "glCheckFramebufferStatus", oes);
    fetch(framebufferRenderbuffer, "glFramebufferRenderbuffer", oes);
    fetch(genRenderbuffers, "glGenRenderbuffers", oes);
    fetch(deleteRenderbuffers, "glDeleteRenderbuffers", oes);
    fetch(bindRenderbuffer, "glBindRenderbuffer", oes);
    fetch(renderbufferStorage, "glRenderbufferStorage", oes);
    fetch(getRenderbufferParameteriv, "glGetRenderbufferParameteriv", oes);
}
} // namespace egl
} // namespace host

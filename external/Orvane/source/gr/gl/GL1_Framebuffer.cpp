/*
 * Gives framebuffer objects to OpenGL ES 1.1, where they are an extension whose functions are
 * looked up by name at run time. The first call to any wrapper loads the whole table, and later
 * calls go straight through the stored pointers. No separate setup call is needed, but any wrapper
 * can throw while the table is not yet loaded.
 */
#include "GL_Framebuffer.h"
#include <gr/GraphicsException.h>
#include <lang/throwError.h>
#include <EGL/egl.h>

namespace gr
{
namespace gles1
{
namespace fbo
{
namespace
{
// Each field has its function's exact pointer type, from which fetch deduces the type to cast to.
struct Functions
{
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage;
};

// Throws on a missing function, so a pointer that has been stored in the finished table is never
// null.
template <class F>
void fetch(F* function, char const* name)
{
    *function = reinterpret_cast<F>(eglGetProcAddress(name));
    if (!*function)
        lang::throwError(GraphicsException(lang::Format("OpenGL ES 1.1 driver lacks {0}", name)));
}

// All or nothing: one missing function fails the whole load, even if the caller wanted another.
// The partly filled local is then discarded.
Functions load()
{
    Functions f;
    fetch(&f.genFramebuffers, "glGenFramebuffersOES");
    fetch(&f.deleteFramebuffers, "glDeleteFramebuffersOES");
    fetch(&f.bindFramebuffer, "glBindFramebufferOES");
    fetch(&f.checkFramebufferStatus, "glCheckFramebufferStatusOES");
    fetch(&f.framebufferTexture2D, "glFramebufferTexture2DOES");
    fetch(&f.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
    fetch(&f.genRenderbuffers, "glGenRenderbuffersOES");
    fetch(&f.deleteRenderbuffers, "glDeleteRenderbuffersOES");
    fetch(&f.bindRenderbuffer, "glBindRenderbufferOES");
    fetch(&f.renderbufferStorage, "glRenderbufferStorageOES");
    return f;
}

// EGL's entry points dispatch to whichever context is current, so one lookup serves the process.
Functions const& functions()
{
    // Initialised once, even with several threads calling. If load() throws, the static stays
    // uninitialised and the next call tries again.
    static Functions const f = load();
    return f;
}
} // namespace

void genFramebuffers(GLsizei n, GLuint* names)
{
    functions().genFramebuffers(n, names);
}

// When this is the first wrapper called, even a deletion performs the lookup and can throw, which
// matters to callers in destructors.
void deleteFramebuffers(GLsizei n, GLuint const* names)
{
    functions().deleteFramebuffers(n, names);
}

// Later attachment calls act on the framebuffer bound here, so bind before attaching or checking.
void bindFramebuffer(GLenum target, GLuint name)
{
    functions().bindFramebuffer(target, name);
}

GLenum checkFramebufferStatus(GLenum target)
{
    return functions().checkFramebufferStatus(target);
}

void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    functions().framebufferTexture2D(target, attachment, textarget, texture, level);
}

void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbtarget, GLuint renderbuffer)
{
    functions().framebufferRenderbuffer(target, attachment, rbtarget, renderbuffer);
}

void genRenderbuffers(GLsizei n, GLuint* names)
{
    functions().genRenderbuffers(n, names);
}

void deleteRenderbuffers(GLsizei n, GLuint const* names)
{
    functions().deleteRenderbuffers(n, names);
}

// renderbufferStorage sizes the renderbuffer bound here, so this call must come first.
void bindRenderbuffer(GLenum target, GLuint name)
{
    functions().bindRenderbuffer(target, name);
}

void renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    functions().renderbufferStorage(target, format, width, height);
}
} // namespace fbo
} // namespace gles1
} // namespace gr

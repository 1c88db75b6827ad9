#ifndef GR_GL_GL_FRAMEBUFFER_H
#define GR_GL_GL_FRAMEBUFFER_H

#include <gr/gl/GL_Api.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * The framebuffer-object calls under one set of names: the core functions of OpenGL ES 2.0,
 * or those of GL_OES_framebuffer_object in 1.1, which libGLESv1_CM does not export and which
 * are fetched through EGL on first use (gr::GraphicsException when the driver lacks them). The
 * enums of the extension have the core values.
 */
namespace fbo
{
GLenum const FRAMEBUFFER = 0x8D40;
GLenum const RENDERBUFFER = 0x8D41;
GLenum const FRAMEBUFFER_BINDING = 0x8CA6;
GLenum const RENDERBUFFER_BINDING = 0x8CA7;
GLenum const COLOR_ATTACHMENT0 = 0x8CE0;
GLenum const DEPTH_ATTACHMENT = 0x8D00;
GLenum const DEPTH_COMPONENT16 = 0x81A5;
GLenum const FRAMEBUFFER_COMPLETE = 0x8CD5;

#if ORVANE_GLES == 2
inline void genFramebuffers(GLsizei n, GLuint* names) { glGenFramebuffers(n, names); }
inline void deleteFramebuffers(GLsizei n, GLuint const* names) { glDeleteFramebuffers(n, names); }
inline void bindFramebuffer(GLenum target, GLuint name) { glBindFramebuffer(target, name); }
inline GLenum checkFramebufferStatus(GLenum target) { return glCheckFramebufferStatus(target); }
inline void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    glFramebufferTexture2D(target, attachment, textarget, texture, level);
}
inline void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbtarget, GLuint renderbuffer)
{
    glFramebufferRenderbuffer(target, attachment, rbtarget, renderbuffer);
}
inline void genRenderbuffers(GLsizei n, GLuint* names) { glGenRenderbuffers(n, names); }
inline void deleteRenderbuffers(GLsizei n, GLuint const* names) { glDeleteRenderbuffers(n, names); }
inline void bindRenderbuffer(GLenum target, GLuint name) { glBindRenderbuffer(target, name); }
inline void renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    glRenderbufferStorage(target, format, width, height);
}
#else
void genFramebuffers(GLsizei n, GLuint* names);
void deleteFramebuffers(GLsizei n, GLuint const* names);
void bindFramebuffer(GLenum target, GLuint name);
GLenum checkFramebufferStatus(GLenum target);
void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level);
void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbtarget, GLuint renderbuffer);
void genRenderbuffers(GLsizei n, GLuint* names);
void deleteRenderbuffers(GLsizei n, GLuint const* names);
void bindRenderbuffer(GLenum target, GLuint name);
void renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
#endif
} // namespace fbo
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

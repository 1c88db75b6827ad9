#ifndef HOST_EGL_SCREENFRAMEBUFFER_H
#define HOST_EGL_SCREENFRAMEBUFFER_H

#include "GLFunctions.h"
#include <cstdint>
#include <vector>

namespace host
{
namespace egl
{
/**
 * The framebuffer object the engine draws the screen into: a colour renderbuffer and an
 * optional 16-bit depth renderbuffer. Every GL call needs the owning context current.
 */
class ScreenFramebuffer
{
public:
    ScreenFramebuffer(GLFunctions const& gl, GLContext::ColourFormat colour, bool depth);
    ScreenFramebuffer(ScreenFramebuffer const&) = delete;
    ScreenFramebuffer& operator=(ScreenFramebuffer const&) = delete;

    /** Deletes the old framebuffer, builds one of width by height, leaves it bound and publishes it. */
    bool build(int width, int height);
    /**
     * The window's own framebuffer (name 0) of that size becomes the screen: the window surface
     * holds the colour and depth storage, as the drawable does on the phone.
     */
    void adoptWindow(int width, int height);
    /** Deletes the GL objects and withdraws the published name. */
    void destroy();

    /** @exception lang::Exception when incomplete or GL fails. */
    std::vector<uint8_t> readPixels() const;

    GLuint name() const { return m_framebuffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLFunctions const& m_gl;
    GLenum m_colourFormat;
    bool m_useDepth;
    GLuint m_framebuffer;
    GLuint m_colour;
    GLuint m_depth;
    GLint m_width;
    GLint m_height;
    bool m_built;
};
} // namespace egl
} // namespace host

#endif

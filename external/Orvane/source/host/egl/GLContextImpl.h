#ifndef HOST_EGL_GLCONTEXTIMPL_H
#define HOST_EGL_GLCONTEXTIMPL_H

#include "EglSession.h"
#include "GLFunctions.h"
#include "ScreenFramebuffer.h"
#include <host/GLContext.h>
#include <host/detail/HeadlessGLContext.h>

namespace host
{
class GLContext::Impl : public lang::Object
{
public:
    // In this order: the framebuffer goes before the functions it calls and the context.
    egl::EglSession m_session;
    egl::GLFunctions m_gl;
    egl::ScreenFramebuffer m_screen;
    GLContext::Api m_api;
    GLContext::ColourFormat m_colour;
    bool m_depth;
    std::function<void()> m_presentHook;

    Impl(GLContext::Api api, GLContext::ColourFormat colour, bool depth, detail::HeadlessGLContext::Display display)
        : m_session(api, display), m_gl(api), m_screen(m_gl, colour, depth), m_api(api), m_colour(colour),
          m_depth(depth)
    {
    }

    Impl(GLContext::Api api, GLContext::ColourFormat colour, bool depth, void* x11Display, unsigned long x11Window)
        : m_session(api, colour, depth, x11Display, x11Window), m_gl(api), m_screen(m_gl, colour, depth), m_api(api),
          m_colour(colour), m_depth(depth)
    {
    }

    ~Impl() override
    {
        // Our names may be deleted only while we are current; otherwise they die with the
        // context, and the published screen is the current context's.
        if (m_session.isCurrent())
            m_screen.destroy();
    }
};
} // namespace host

#endif

#ifndef HOST_EGL_EGLSESSION_H
#define HOST_EGL_EGLSESSION_H

#include <host/GLContext.h>
#include <host/detail/HeadlessGLContext.h>
#include <EGL/egl.h>

namespace host
{
namespace egl
{
/**
 * An initialised EGL display and an OpenGL ES context on it, made current. Headless the
 * context has no surface on the surfaceless platform, else a 1 by 1 pbuffer: the engine draws
 * into its own framebuffer object either way.
 */
class EglSession
{
public:
    /** @exception lang::Exception naming the EGL call and error that failed. */
    EglSession(GLContext::Api api, detail::HeadlessGLContext::Display display);
    /**
     * A context drawing on an X11 window's own surface, with a depth buffer when asked and at
     * least the colour format's bits (a window shows what its visual has).
     */
    EglSession(GLContext::Api api, GLContext::ColourFormat colour, bool depth, void* x11Display, unsigned long x11Window);
    ~EglSession();
    EglSession(EglSession const&) = delete;
    EglSession& operator=(EglSession const&) = delete;

    /** @exception lang::Exception when EGL refuses. */
    void makeCurrent();
    bool isCurrent() const;
    bool onWindow() const { return m_onWindow; }
    /** Shows the window surface's back buffer. */
    void swapBuffers();

private:
    EGLDisplay m_display;
    EGLContext m_context;
    EGLSurface m_surface;
    bool m_surfaceless;
    bool m_onWindow;

    void openDisplay(detail::HeadlessGLContext::Display display);
    void createContext(GLContext::Api api);
    EGLConfig chooseWindowConfig(GLContext::Api api, GLContext::ColourFormat colour, bool depth);
    void createContextOn(EGLConfig config, GLContext::Api api);
    void release();
};
} // namespace egl
} // namespace host

#endif

/*
 * Creates OpenGL ES contexts with or without a window and passes the rest of the work on to the
 * session and the screen framebuffer inside Impl. A caller creates a context, sizes it with
 * resize(), draws, and calls present() for each frame. On a window the surface is then swapped;
 * without one the frame stays in the framebuffer, where readPixels() can fetch it.
 */
#include <host/GLContext.h>
#include <host/detail/HeadlessGLContext.h>
#include <host/Window.h>
#include "egl/GLContextImpl.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <utility>

namespace host
{
unsigned int EAGLBackbufferFrameBuffer = 0;

GLContext::GLContext(Impl* impl) : m_impl(impl)
{
}

GLContext::~GLContext()
{
}

GLContext* GLContext::create(Api api, ColourFormat colour, bool depth)
{
    return detail::HeadlessGLContext::create(api, colour, depth, detail::HeadlessGLContext::DISPLAY_SURFACELESS_FIRST);
}

GLContext* GLContext::create(Api api, ColourFormat colour, bool depth, Window& window)
{
    // A Window that isn't windowed gets the same context as a call without one.
    if (!window.isWindowed())
        return create(api, colour, depth);
    ORV_ASSERT(api == API_GLES1 || api == API_GLES2);
    try
    {
        return new GLContext(new Impl(api, colour, depth, window.nativeDisplay(), window.nativeWindow()));
    }
    catch (lang::Exception const& e)
    {
        // Failure is reported as null, so the caller has to test the result.
        lang::Debug::printf("Cannot create an OpenGL ES %s context on the window: %s\n", api == API_GLES2 ? "2.0" : "1.1",
                            e.getMessage().format().c_str());
        return nullptr;
    }
}

bool GLContext::resize(int width, int height)
{
    // Building the framebuffer needs a current context. An exception from here goes on to the
    // caller, while makeCurrent() below turns it into false.
    m_impl->m_session.makeCurrent();
    if (m_impl->m_session.onWindow())
    {
        // The window keeps its size at the view's; the surface follows it by the next swap.
        m_impl->m_screen.adoptWindow(width, height);
        return true;
    }
    return m_impl->m_screen.build(width, height);
}

bool GLContext::makeCurrent()
{
    try
    {
        m_impl->m_session.makeCurrent();
        return true;
    }
    catch (lang::Exception const& e)
    {
        lang::Debug::printf("Cannot make the OpenGL ES context current: %s\n", e.getMessage().format().c_str());
        return false;
    }
}

void GLContext::destroyFramebuffer()
{
    m_impl->m_screen.destroy();
}

void GLContext::present()
{
    m_impl->m_gl.flush();
    // The hook runs between flush and swap: after an EGL swap the back buffer's contents are
    // undefined by default, so this is the last moment to read the frame.
    if (m_impl->m_presentHook)
        m_impl->m_presentHook();
    if (m_impl->m_session.onWindow())
        m_impl->m_session.swapBuffers();
}

void GLContext::setPresentHook(std::function<void()> hook)
{
    m_impl->m_presentHook = std::move(hook);
}

std::vector<uint8_t> GLContext::readPixels() const
{
    return m_impl->m_screen.readPixels();
}

GLContext::Api GLContext::api() const
{
    return m_impl->m_api;
}

GLContext::ColourFormat GLContext::colourFormat() const
{
    return m_impl->m_colour;
}

bool GLContext::hasDepth() const
{
    return m_impl->m_depth;
}

bool GLContext::isWindowed() const
{
    return m_impl->m_session.onWindow();
}

unsigned int GLContext::framebuffer() const
{
    return m_impl->m_screen.name();
}

int GLContext::width() const
{
    return m_impl->m_screen.width();
}

int GLContext::height() const
{
    return m_impl->m_screen.height();
}
} // namespace host

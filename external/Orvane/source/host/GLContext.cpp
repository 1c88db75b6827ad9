#include <host/GLContext.h>
#include <host/detail/HeadlessGLContext.h>
#include "egl/GLContextImpl.h"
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

bool GLContext::resize(int width, int height)
{
    m_impl->m_session.makeCurrent();
    return m_impl->m_screen.build(width, height);
}

void GLContext::present()
{
    m_impl->m_gl.flush();
    if (m_impl->m_presentHook)
        m_impl->m_presentHook();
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

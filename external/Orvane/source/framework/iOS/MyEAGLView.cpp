/*
 * Picks the GL context the game draws with and keeps its framebuffer at the view's pixel size. The
 * constructor either ends with a current context or throws; layoutSubviews() then rebuilds the
 * framebuffer, and present() shows it.
 */
#include <framework/MyEAGLView.h>
#include <gr/GraphicsException.h>
#include <lang/throwError.h>

namespace framework
{
// Only 32 bits select RGBA8; any other value, such as 16, gets RGB565.
MyEAGLView::MyEAGLView(float width, float height, int bits, bool depth,
                       std::vector<gr::Context::PlatformType> const& renderers, RendererFactory const& factory,
                       host::Window* window)
    : host::View(width, height), m_factory(factory), m_useDepth(depth),
      m_colourFormat(bits == 32 ? host::GLContext::COLOUR_RGBA8 : host::GLContext::COLOUR_RGB565),
      m_selectedRenderer(gr::Context::PLATFORM_GLES1)
{
    // The list is in order of preference. With GLES2 before GLES1, the second is used when the
    // first has no backend or its context cannot be created; an empty list ends in the exception
    // below.
    for (gr::Context::PlatformType renderer : renderers)
    {
        if (!m_factory.hasBackend(renderer))
            continue;
        host::GLContext::Api const api =
            renderer == gr::Context::PLATFORM_GLES2 ? host::GLContext::API_GLES2 : host::GLContext::API_GLES1;
        lang::Ptr<host::GLContext> context = m_factory.createGLContext(api, m_colourFormat, m_useDepth, window);
        if (context)
        {
            m_context = context;
            m_selectedRenderer = renderer;
            break;
        }
    }
    if (!m_context)
        lang::throwError(gr::GraphicsException(lang::Format("No renderer was chosen")));
    // Going on with a context that is not current would draw nowhere, or into another one.
    if (!m_factory.makeCurrent(*m_context))
        lang::throwError(gr::GraphicsException(lang::Format("Cannot make the OpenGL ES {0} context current",
                                                            m_selectedRenderer == gr::Context::PLATFORM_GLES2 ? "2.0" : "1.1")));
}

MyEAGLView::~MyEAGLView()
{
}

bool MyEAGLView::selectedIsGL() const
{
    return m_context &&
           (m_selectedRenderer == gr::Context::PLATFORM_GLES1 || m_selectedRenderer == gr::Context::PLATFORM_GLES2);
}

void MyEAGLView::layoutSubviews()
{
    if (!m_context)
        return;
    // GL calls act on the current context, and another may have become current since the last
    // layout.
    m_factory.makeCurrent(*m_context);
    destroyFramebuffer();
    createFramebuffer();
}

bool MyEAGLView::createFramebuffer()
{
    if (!selectedIsGL())
        return false;
    return m_context->resize(pixelWidth(), pixelHeight());
}

void MyEAGLView::destroyFramebuffer()
{
    if (selectedIsGL())
        m_context->destroyFramebuffer();
}

void MyEAGLView::present()
{
    if (selectedIsGL())
        m_context->present();
}
} // namespace framework

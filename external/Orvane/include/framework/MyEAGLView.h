#ifndef FRAMEWORK_MYEAGLVIEW_H
#define FRAMEWORK_MYEAGLVIEW_H

#include <framework/RendererFactory.h>
#include <gr/Context.h>
#include <host/GLContext.h>
#include <host/View.h>
#include <host/Window.h>
#include <lang/Ptr.h>
#include <vector>

namespace framework
{
/**
 * The view the game draws into: it chooses the OpenGL ES API from the renderer list, owns the
 * platform's GL context, rebuilds the screen framebuffer (colour renderbuffer, optional 16-bit
 * depth) at its drawable's size on every layout pass, and presents it. Main thread only.
 */
class MyEAGLView : public host::View
{
public:
    /**
     * Frame in points; bits 32 gives an RGBA8 drawable, anything else RGB565. Tries the
     * renderers in order (1: OpenGL ES 2.0, 0: OpenGL ES 1.1, others nothing; one without a
     * backend in the factory is passed over) and keeps the first whose context can be made.
     * window is the one whose drawable backs the view (null: headless).
     * @exception gr::GraphicsException "No renderer was chosen" when none can be made, or when
     * the context cannot be made current.
     */
    MyEAGLView(float width, float height, int bits, bool depth, std::vector<gr::Context::PlatformType> const& renderers,
               RendererFactory const& factory, host::Window* window);
    ~MyEAGLView() override;

    /** Makes the context current, then destroys and creates the framebuffer. */
    void layoutSubviews() override;

    /** For the selected renderer (0 or 1); any other does nothing, and create answers false. */
    bool createFramebuffer();
    void destroyFramebuffer();
    void present();

    host::GLContext* context() const { return m_context; }
    void setContext(host::GLContext* context) { m_context = context; }
    gr::Context::PlatformType selectedRenderer() const { return m_selectedRenderer; }
    void setSelectedRenderer(gr::Context::PlatformType renderer) { m_selectedRenderer = renderer; }
    host::GLContext::ColourFormat colourFormat() const { return m_colourFormat; }

private:
    RendererFactory m_factory;
    bool m_useDepth;
    host::GLContext::ColourFormat m_colourFormat;
    lang::Ptr<host::GLContext> m_context;
    gr::Context::PlatformType m_selectedRenderer;

    bool selectedIsGL() const;
};
} // namespace framework

#endif

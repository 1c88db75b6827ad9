#ifndef FRAMEWORK_RENDERERFACTORY_H
#define FRAMEWORK_RENDERERFACTORY_H

#include <gr/Context.h>
#include <host/GLContext.h>
#include <functional>

namespace host
{
class Window;
}

namespace framework
{
/**
 * How the shell makes its renderer: the platform's OpenGL ES context for an API, and the render
 * context of each backend the program is built with. The program fills in the backends; tests
 * put fakes in every slot.
 */
struct RendererFactory
{
    /** The shell's present callback, which the render context calls to show a frame. */
    typedef void (*PresentFunction)();
    typedef std::function<host::GLContext*(host::GLContext::Api api, host::GLContext::ColourFormat colour, bool depth,
                                           host::Window* window)>
        GLContextMaker;
    typedef std::function<bool(host::GLContext& context)> CurrentMaker;
    /** Pixel size in portrait; the backend swaps it for a landscape orientation. */
    typedef std::function<gr::Context*(int width, int height, gr::Context::OrientationType orientation,
                                       PresentFunction present)>
        ContextMaker;

    /** Null when the API's context cannot be made. By default host::GLContext::create on the window. */
    GLContextMaker createGLContext;
    /** By default host::GLContext::makeCurrent. */
    CurrentMaker makeCurrent;
    /**
     * By gr::Context::PlatformType: [PLATFORM_GLES1] and [PLATFORM_GLES2]. An empty slot is a
     * backend the program lacks: the GL view does not try its API.
     */
    ContextMaker createContext[2];

    /** The default GL context makers and no backends. */
    RendererFactory();

    /** A backend exists for the renderer list's entry. */
    bool hasBackend(int platformType) const;
};
} // namespace framework

#endif

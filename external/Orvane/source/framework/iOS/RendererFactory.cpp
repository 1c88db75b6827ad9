/*
 * Supplies the default functions that create a GL context, with or without a window, and make it
 * current.
 */
#include <framework/RendererFactory.h>
#include <host/Window.h>

namespace framework
{
RendererFactory::RendererFactory()
    : createGLContext([](host::GLContext::Api api, host::GLContext::ColourFormat colour, bool depth, host::Window* window) {
          return window ? host::GLContext::create(api, colour, depth, *window) : host::GLContext::create(api, colour, depth);
      }),
      makeCurrent([](host::GLContext& context) { return context.makeCurrent(); })
{
}

bool RendererFactory::hasBackend(int platformType) const
{
    // The type is checked first because it then indexes createContext, whose entry must also be
    // filled in.
    return (platformType == gr::Context::PLATFORM_GLES1 || platformType == gr::Context::PLATFORM_GLES2) &&
           createContext[platformType];
}
} // namespace framework

#ifndef HOST_DETAIL_HEADLESSGLCONTEXT_H
#define HOST_DETAIL_HEADLESSGLCONTEXT_H

#include <host/GLContext.h>

namespace host
{
namespace detail
{
/**
 * Headless contexts on a chosen EGL display. GLContext::create takes the surfaceless platform
 * when EGL offers it; tests force the pbuffer fallback with DISPLAY_DEFAULT_PBUFFER.
 */
class HeadlessGLContext
{
public:
    enum Display
    {
        DISPLAY_SURFACELESS_FIRST,
        DISPLAY_DEFAULT_PBUFFER,
    };

    /** As GLContext::create, on the given display. */
    static GLContext* create(GLContext::Api api, GLContext::ColourFormat colour, bool depth, Display display);
};
} // namespace detail
} // namespace host

#endif

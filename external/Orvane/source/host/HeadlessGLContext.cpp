#include <host/detail/HeadlessGLContext.h>
#include "egl/GLContextImpl.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>

namespace host
{
namespace detail
{
GLContext* HeadlessGLContext::create(GLContext::Api api, GLContext::ColourFormat colour, bool depth, Display display)
{
    ORV_ASSERT(api == GLContext::API_GLES1 || api == GLContext::API_GLES2);
    // Failing here is an answer, not an error: the caller goes on to its next renderer.
    try
    {
        return new GLContext(new GLContext::Impl(api, colour, depth, display));
    }
    catch (lang::Exception const& e)
    {
        lang::Debug::printf("Cannot create an OpenGL ES %s context: %s\n", api == GLContext::API_GLES2 ? "2.0" : "1.1",
                            e.getMessage().format().c_str());
        return nullptr;
    }
}
} // namespace detail
} // namespace host

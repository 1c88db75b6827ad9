/*
 * Creates a GL context whose size is given in portrait terms and hands it to the caller, who then
 * owns it.
 */
#include <gr/gl/GL_Context.h>
#if ORVANE_GLES == 1
#include <gr/gl/GL1_ShaderTemplates.h>
#endif

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
Context* GL_createContext(int width, int height, Context::OrientationType orientation, void (*present)())
{
    bool const landscape =
        orientation == Context::ORIENTATION_LANDSCAPE_RIGHT || orientation == Context::ORIENTATION_LANDSCAPE_LEFT;
    // A landscape 480 by 320 becomes 320 by 480; the orientation is passed along separately.
    GL_Context* context = new GL_Context(landscape ? height : width, landscape ? width : height, orientation, present);
#if ORVANE_GLES == 1
    // Nobody else holds the context yet, so it is deleted before the error travels on.
    try
    {
        createShadersTemplates(context);
    }
    catch (...)
    {
        delete context;
        throw;
    }
#endif
    return context;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

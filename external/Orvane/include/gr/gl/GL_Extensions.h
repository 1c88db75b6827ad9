#ifndef GR_GL_GL_EXTENSIONS_H
#define GR_GL_GL_EXTENSIONS_H

#include <gr/gl/GL_Api.h>
#include <string>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * Whether the current context's extension string holds name as a whole word (between the
 * start or a space and a space or the end). False for an empty name or one holding a space.
 */
bool hasGLExtension(std::string const& name);
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

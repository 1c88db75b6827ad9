#ifndef HOST_EGL_EXTENSIONLIST_H
#define HOST_EGL_EXTENSIONLIST_H

namespace host
{
namespace egl
{
/** True when name is a whole word of the space-separated list; a null list holds nothing. */
bool hasExtension(char const* list, char const* name);
} // namespace egl
} // namespace host

#endif

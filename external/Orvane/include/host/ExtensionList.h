#ifndef HOST_EXTENSIONLIST_H
#define HOST_EXTENSIONLIST_H

namespace host
{
/** True when name is a whole word of the space-separated list (EGL's or GL's); a null list holds nothing. */
bool hasExtension(char const* list, char const* name);
} // namespace host

#endif

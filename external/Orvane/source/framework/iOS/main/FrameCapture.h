#ifndef FRAMEWORK_IOS_MAIN_FRAMECAPTURE_H
#define FRAMEWORK_IOS_MAIN_FRAMECAPTURE_H

#include <host/GLContext.h>
#include <string>

namespace shell
{
/** Writes the screen as the GL context holds it to a PNG file (RGBA, top row first), opaque as the screen is. */
void captureToPNG(host::GLContext const& context, std::string const& path);
} // namespace shell

#endif

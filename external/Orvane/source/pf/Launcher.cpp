/*
 * Opens URLs and other programs through the iOS implementation.
 */
#include <pf/Launcher.h>
#include "iOS/LauncherImpl_iOS.h"

namespace pf
{
Launcher::Launcher() : m_impl(new LauncherImpl)
{
}

Launcher::~Launcher()
{
}

bool Launcher::openURL(std::string const& url)
{
    return m_impl->openURL(url);
}

// A program is addressed by a URL too, so this takes the same path as openURL.
bool Launcher::openProgram(std::string const& url)
{
    return m_impl->openURL(url);
}

bool Launcher::canOpenProgram(std::string const& url)
{
    return m_impl->canOpenProgram(url);
}
} // namespace pf

/*
 * Read-only lookup of stored settings by key, forwarded to the iOS implementation.
 */
#include <pf/AppSettings.h>
#include "iOS/AppSettingsImpl_iOS.h"

namespace pf
{
AppSettings::AppSettings() : m_impl(new AppSettingsImpl)
{
}

AppSettings::~AppSettings()
{
}

// True for any stored key, whatever the type of its value, because the implementation only tests
// for presence.
bool AppSettings::isBoolean(std::string const& key) const
{
    return m_impl->isBoolean(key);
}

bool AppSettings::isString(std::string const& key) const
{
    return m_impl->isString(key);
}

bool AppSettings::getBoolean(std::string const& key) const
{
    return m_impl->getBoolean(key);
}

std::string AppSettings::getString(std::string const& key) const
{
    return m_impl->getString(key);
}
} // namespace pf

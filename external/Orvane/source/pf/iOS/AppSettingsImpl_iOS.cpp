#include "AppSettingsImpl_iOS.h"
#include <host/Platform.h>

namespace pf
{
namespace
{
// Every read synchronises first, so a setting changed outside the program is seen.
host::UserDefaults& synchronized()
{
    host::UserDefaults& defaults = host::Platform::current().userDefaults();
    defaults.synchronize();
    return defaults;
}
} // namespace

AppSettingsImpl::AppSettingsImpl()
{
    synchronized();
}

bool AppSettingsImpl::isBoolean(std::string const& key) const
{
    return synchronized().contains(key);
}

bool AppSettingsImpl::isString(std::string const& key) const
{
    return synchronized().isString(key);
}

bool AppSettingsImpl::getBoolean(std::string const& key) const
{
    return synchronized().boolForKey(key);
}

std::string AppSettingsImpl::getString(std::string const& key) const
{
    return synchronized().stringForKey(key);
}
} // namespace pf

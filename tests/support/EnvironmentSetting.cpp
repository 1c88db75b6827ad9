/*
 * Overrides an environment variable and restores it on destruction.
 */
#include "EnvironmentSetting.h"
#include <cstdlib>

namespace testsupport
{
EnvironmentSetting::EnvironmentSetting(char const* name, char const* value) : m_name(name)
{
    // Copied before setenv, which may invalidate this pointer; m_had tells unset from empty.
    char const* old = std::getenv(name);
    m_had = old != nullptr;
    if (old)
        m_old = old;
    ::setenv(name, value, 1);
}

EnvironmentSetting::~EnvironmentSetting()
{
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}
} // namespace testsupport

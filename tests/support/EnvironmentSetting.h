#ifndef TESTSUPPORT_ENVIRONMENTSETTING_H
#define TESTSUPPORT_ENVIRONMENTSETTING_H

#include <string>

namespace testsupport
{
/** Sets an environment variable while it exists and then puts back what was there. */
class EnvironmentSetting
{
public:
    EnvironmentSetting(char const* name, char const* value);
    ~EnvironmentSetting();
    EnvironmentSetting(EnvironmentSetting const&) = delete;
    EnvironmentSetting& operator=(EnvironmentSetting const&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};
} // namespace testsupport

#endif

#ifndef FRAMEWORK_APPACTIVATIONLISTENERS_H
#define FRAMEWORK_APPACTIVATIONLISTENERS_H

#include <framework/AppActivationListener.h>
#include <vector>

namespace framework
{
/** The process's activation listeners, told in list order; borrowed pointers. */
class AppActivationListeners
{
public:
    static std::vector<AppActivationListener*> s_listeners;
};
} // namespace framework

#endif

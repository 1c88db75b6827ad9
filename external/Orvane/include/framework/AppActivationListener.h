#ifndef FRAMEWORK_APPACTIVATIONLISTENER_H
#define FRAMEWORK_APPACTIVATIONLISTENER_H

namespace framework
{
/** Told by the shell when the application becomes active and when it resigns active. */
class AppActivationListener
{
public:
    virtual void activated() = 0;
    virtual void deactivated() = 0;

protected:
    // Listeners are never deleted through this interface.
    ~AppActivationListener() {}
};
} // namespace framework

#endif

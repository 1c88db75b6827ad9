/*
 * Defines the one listener list that the whole program shares.
 */
#include <framework/AppActivationListeners.h>

namespace framework
{
std::vector<AppActivationListener*> AppActivationListeners::s_listeners;
} // namespace framework

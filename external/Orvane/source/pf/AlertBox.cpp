/*
 * Shows an alert through the iOS implementation, passing itself along so the listener learns which
 * box was closed.
 */
#include <pf/AlertBox.h>
#include "iOS/AlertBoxImpl_iOS.h"

namespace pf
{
AlertBox::AlertBox() : m_impl(new AlertBoxImpl)
{
}

AlertBox::~AlertBox()
{
}

int AlertBox::show(std::string const& title, std::string const& message, int type, AlertBoxListener* listener)
{
    return m_impl->show(this, title, message, type, listener);
}
} // namespace pf

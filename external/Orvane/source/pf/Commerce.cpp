/*
 * Store front end that forwards to CommerceImpl; the listener given to a list, buy or restore call
 * replaces the earlier one, and null silences the reports.
 */
#include <pf/Commerce.h>
#include <pf/CommerceImpl.h>

namespace pf
{
Commerce::Commerce(unsigned count, char const** productIds, CommerceListener* listener)
    : m_impl(new CommerceImpl(count, productIds, listener))
{
}

Commerce::~Commerce()
{
}

bool Commerce::isEnabled() const
{
    return m_impl->isEnabled();
}

void Commerce::checkForCallback()
{
    m_impl->checkForCallback();
}

bool Commerce::listAvailableItems(CommerceListener* listener)
{
    return m_impl->listAvailableItems(listener);
}

// True only means the payment was queued, and its outcome arrives later through the listener.
bool Commerce::buyItemId(std::string const& itemId, CommerceListener* listener)
{
    return m_impl->buyItemId(itemId, listener);
}

bool Commerce::restoreItems(CommerceListener* listener)
{
    return m_impl->restoreItems(listener);
}

std::vector<lang::Ptr<CommerceItem>> const& Commerce::getItems() const
{
    return m_impl->getItems();
}
} // namespace pf

/*
 * Describes one product on sale; the quantity starts at 0 and is set once a payment for it
 * succeeds.
 */
#include <pf/CommerceItem.h>

namespace pf
{
CommerceItem::CommerceItem(std::string const& identifier, ItemType type, std::string const& title,
                           std::string const& description, std::string const& price)
    : m_identifier(identifier), m_type(type), m_quantity(0), m_title(title), m_description(description), m_price(price)
{
}
} // namespace pf

#ifndef PF_COMMERCEITEM_H
#define PF_COMMERCEITEM_H

#include <lang/Object.h>
#include <cstdint>
#include <string>
#include <vector>

namespace pf
{
/** One product of the store's last listing, with what purchases and restores reported of it. */
class CommerceItem : public lang::Object
{
public:
    enum ItemType
    {
        /** Every product that the store lists. */
        TYPE_STORE_PRODUCT = 1,
    };

    CommerceItem(std::string const& identifier, ItemType type, std::string const& title, std::string const& description,
                 std::string const& price);

    std::string const& identifier() const { return m_identifier; }
    ItemType type() const { return m_type; }
    /** 0 until a purchase or restore of the product is reported. */
    unsigned quantity() const { return m_quantity; }
    std::string const& title() const { return m_title; }
    std::string const& description() const { return m_description; }
    /** The price formatted for display in the product's own locale. */
    std::string const& price() const { return m_price; }
    /** The store's receipt of the last purchase; empty until then. */
    std::vector<uint8_t> const& receipt() const { return m_receipt; }

    void setQuantity(unsigned quantity) { m_quantity = quantity; }
    void setReceipt(std::vector<uint8_t> const& receipt) { m_receipt = receipt; }

private:
    std::string m_identifier;
    ItemType m_type;
    unsigned m_quantity;
    std::string m_title;
    std::string m_description;
    std::string m_price;
    std::vector<uint8_t> m_receipt;
};
} // namespace pf

#endif

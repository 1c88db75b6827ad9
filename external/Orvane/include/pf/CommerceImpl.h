#ifndef PF_COMMERCEIMPL_H
#define PF_COMMERCEIMPL_H

#include <pf/Commerce.h>
#include <pf/CommerceItem.h>
#include <pf/CommerceListener.h>
#include <host/Store.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace pf
{
class MyStoreObserver;

/** The platform part of Commerce: the store's identifier set, the current listener and the last listing. */
class CommerceImpl : public lang::Object
{
public:
    CommerceImpl(unsigned count, char const** productIds, CommerceListener* listener);
    ~CommerceImpl() override;

    bool isEnabled() const;
    void checkForCallback();
    bool listAvailableItems(CommerceListener* listener);
    bool buyItemId(std::string const& itemId, CommerceListener* listener);
    bool restoreItems(CommerceListener* listener);
    std::vector<lang::Ptr<CommerceItem>> const& getItems() const { return m_items; }

    /**
     * Records quantity and receipt on the first listed item of the identifier (if any), then
     * tells the current listener (itemId, purchased ? PAYMENT_DONE : PAYMENT_RESTORED, ERROR_NONE).
     * Returns whether a listener was told.
     */
    bool notifySuccess(std::string const& itemId, unsigned quantity, bool purchased, std::vector<uint8_t> const& receipt);
    /** Tells the current listener ("", e ? PAYMENT_FAILED : PAYMENT_DONE, e); returns whether there was one. */
    bool notifyError(Commerce::CommerceError e);

    /** What the product request's delegate calls: the listing's products, replacing the last. */
    void setItems(std::vector<lang::Ptr<CommerceItem>> const& items) { m_items = items; }
    /** The request is answered and need not be cancelled any more. */
    void requestEnded(host::Store::RequestId request);

    std::set<std::string> const& productIds() const { return m_productIds; }
    CommerceListener* listener() const { return m_listener; }
    host::Store& paymentQueue() const { return *m_queue; }

private:
    std::set<std::string> m_productIds;
    CommerceListener* m_listener;
    lang::Ptr<MyStoreObserver> m_observer;
    std::vector<lang::Ptr<CommerceItem>> m_items;
    lang::Ptr<host::Store> m_queue;
    /** Product requests not answered yet, cancelled when this goes. */
    std::vector<host::Store::RequestId> m_requests;
};
} // namespace pf

#endif

#ifndef PF_COMMERCE_H
#define PF_COMMERCE_H

#include <pf/CommerceItem.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>
#include <vector>

namespace pf
{
class CommerceImpl;
class CommerceListener;

/**
 * In-app purchases: lists the application's products, buys one, restores earlier purchases.
 * Every outcome goes to the listener of the latest call (or of the constructor), through the
 * run loop; refusals of buyItemId() at once. The store may also deliver, between any two
 * frames, purchases begun in an earlier run that the listener was never told of.
 */
class Commerce : public lang::Object
{
public:
    enum CommerceError
    {
        ERROR_NONE = 0,
        /** 1 to 4: the store's own codes. 4 also when payments are disabled on the device. */
        ERROR_CLIENT_INVALID = 1,
        ERROR_PAYMENT_CANCELLED = 2,
        ERROR_PAYMENT_INVALID = 3,
        ERROR_PAYMENT_NOT_ALLOWED = 4,
        /** No product identifier given, or the store named some identifiers invalid. */
        ERROR_INVALID_PRODUCT = 5,
        /** Any other failure of the store. */
        ERROR_STORE = 6,
    };

    /**
     * Knows the count product identifiers (copied) and starts watching the store's
     * transactions. The listener is borrowed.
     * @exception lang::Exception when the store's ledger is damaged.
     */
    Commerce(unsigned count, char const** productIds, CommerceListener* listener);
    ~Commerce() override;

    /** Whether the device lets the user pay. */
    bool isEnabled() const;
    /** Nothing on this platform, whose store calls back by itself. */
    void checkForCallback();
    /**
     * Asks the store for the products. The listener then gets ("", PAYMENT_DONE, ERROR_NONE),
     * or ("", PAYMENT_FAILED, ERROR_INVALID_PRODUCT) when some identifier is invalid (the valid
     * ones are listed all the same), or ("", PAYMENT_FAILED, ERROR_STORE) when the request fails.
     */
    bool listAvailableItems(CommerceListener* listener);
    /**
     * Buys one of the product. The listener gets (itemId, PAYMENT_DONE, ERROR_NONE) or
     * ("", PAYMENT_FAILED, the error). False, after an alert and the report, for an empty
     * identifier or when payments are disabled.
     */
    bool buyItemId(std::string const& itemId, CommerceListener* listener);
    /** The listener gets (itemId, PAYMENT_RESTORED, ERROR_NONE) for each owned product, then ("", PAYMENT_DONE, ERROR_NONE). */
    bool restoreItems(CommerceListener* listener);
    /** The products of the last listing. */
    std::vector<lang::Ptr<CommerceItem>> const& getItems() const;

    CommerceImpl& impl() const { return *m_impl; }

private:
    lang::Ptr<CommerceImpl> m_impl;
};
} // namespace pf

#endif

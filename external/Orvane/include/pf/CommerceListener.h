#ifndef PF_COMMERCELISTENER_H
#define PF_COMMERCELISTENER_H

#include <pf/Commerce.h>
#include <string>

namespace pf
{
/** Told the outcome of each store operation; on this platform only paymentFinished() is called. */
class CommerceListener
{
public:
    enum PaymentStatus
    {
        /** A purchase, a listing, or the end of a restore. */
        PAYMENT_DONE = 1,
        PAYMENT_FAILED = 2,
        /** One restored purchase. */
        PAYMENT_RESTORED = 3,
    };

    /** For platforms that announce when purchasing becomes available. */
    enum PaymentProviderStatus
    {
        PROVIDER_AVAILABLE = 1,
    };

    virtual ~CommerceListener() {}
    /** itemId is empty for a listing, the end of a restore and a failure. */
    virtual void paymentFinished(std::string const& itemId, PaymentStatus status, Commerce::CommerceError error) = 0;
    virtual void initFinished(PaymentProviderStatus status) = 0;
    virtual void getPurchaseHistoryFinished(std::string const& history) = 0;
};
} // namespace pf

#endif

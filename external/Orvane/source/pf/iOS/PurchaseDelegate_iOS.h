#ifndef PF_IOS_PURCHASEDELEGATE_IOS_H
#define PF_IOS_PURCHASEDELEGATE_IOS_H

#include <host/Store.h>
#include <lang/Object.h>

namespace pf
{
class CommerceImpl;

/** Receives the store's answer to one product request and reports it to its CommerceImpl. */
class PurchaseDelegate : public lang::Object
{
public:
    explicit PurchaseDelegate(CommerceImpl* storage);

    void didReceiveResponse(host::Store::ProductsResponse const& response);
    void didFail(host::Store::Failure const& error);

    CommerceImpl* m_storage;
    host::Store::RequestId m_request;
};
} // namespace pf

#endif

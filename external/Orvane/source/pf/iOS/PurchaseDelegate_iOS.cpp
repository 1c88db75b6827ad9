/*
 * Turns the store's answer to a product request into CommerceItems or an error report. Either way
 * the request is marked as ended first and the outcome is reported last, after any new items are
 * in place. The storage pointer must be set when an answer arrives.
 */
#include "PurchaseDelegate_iOS.h"
#include <pf/CommerceImpl.h>
#include <host/NumberFormatter.h>
#include <lang/Debug.h>
#include <lang/Ptr.h>

namespace pf
{
PurchaseDelegate::PurchaseDelegate(CommerceImpl* storage) : m_storage(storage), m_request(0)
{
}

void PurchaseDelegate::didReceiveResponse(host::Store::ProductsResponse const& response)
{
    lang::Ptr<CommerceImpl> const storage = m_storage;
    storage->requestEnded(m_request);
    std::vector<lang::Ptr<CommerceItem>> items;
    for (host::Store::Product const& product : response.products)
    {
        host::NumberFormatter const formatter(product.priceLocale);
        items.push_back(new CommerceItem(product.identifier, CommerceItem::TYPE_STORE_PRODUCT, product.title,
                                         product.description, formatter.stringFromDecimal(product.price)));
    }
    storage->setItems(items);
    // Invalid identifiers do not discard the rest: with two valid products and one invalid, both
    // are listed, and then ERROR_INVALID_PRODUCT is reported.
    storage->notifyError(response.invalidIdentifiers.empty() ? Commerce::ERROR_NONE : Commerce::ERROR_INVALID_PRODUCT);
}

void PurchaseDelegate::didFail(host::Store::Failure const& error)
{
    lang::Ptr<CommerceImpl> const storage = m_storage;
    storage->requestEnded(m_request);
    lang::Debug::printf("Store: the product request failed (%d): %s\n", error.code, error.description.c_str());
    // Reported, so that a game waiting for the listing hears of it.
    storage->notifyError(Commerce::ERROR_STORE);
}
} // namespace pf

/*
 * Connects the game's store calls to the platform's payment queue. Listing, buying and restoring
 * only start work on the queue. Results come back through the transaction observer or a
 * per-request delegate, and the notify methods pass them to m_listener. That is a single shared
 * slot, so a result goes to whichever listener was set last, not necessarily to the one that
 * started the operation.
 */
#include <pf/CommerceImpl.h>
#include "MyStoreObserver_iOS.h"
#include "PurchaseDelegate_iOS.h"
#include <host/Platform.h>
#include <lang/Assert.h>
#include <algorithm>

namespace pf
{
namespace
{
// Informational only: the null callback means that closing the alert triggers nothing here.
void showPaymentError(std::string const& message)
{
    host::Platform::current().alerts().show("Payment Error", message, {"OK"}, nullptr);
}
} // namespace

CommerceImpl::CommerceImpl(unsigned count, char const** productIds, CommerceListener* listener)
    : m_listener(listener), m_observer(new MyStoreObserver(this)), m_queue(&host::Platform::current().store())
{
    for (unsigned i = 0; i < count; ++i)
    {
        // Checked before the insert, because building a std::string from a null pointer is
        // undefined.
        ORV_ASSERT(productIds[i]);
        m_productIds.insert(productIds[i]);
    }
    // Registered last, once the product ids are complete, so no transaction arrives at a
    // half-built object.
    m_queue->addTransactionObserver(m_observer);
}

CommerceImpl::~CommerceImpl()
{
    m_queue->removeTransactionObserver(m_observer);
    // The observer points back to this object, and clearing that pointer keeps it from dangling if
    // the observer outlives it.
    m_observer->m_storage = nullptr;
    // Requests still running hold delegates that refer to this object, so they are cancelled with
    // it.
    for (host::Store::RequestId request : m_requests)
        m_queue->cancelRequest(request);
}

bool CommerceImpl::isEnabled() const
{
    return m_queue->canMakePayments();
}

void CommerceImpl::checkForCallback()
{
}

bool CommerceImpl::listAvailableItems(CommerceListener* listener)
{
    m_listener = listener;
    // Both callbacks capture the counted pointer, which keeps the delegate alive after this method
    // returns.
    lang::Ptr<PurchaseDelegate> const delegate = new PurchaseDelegate(this);
    delegate->m_request = m_queue->requestProducts(
        m_productIds, [delegate](host::Store::ProductsResponse const& response) { delegate->didReceiveResponse(response); },
        [delegate](host::Store::Failure const& error) { delegate->didFail(error); });
    // Remembered so that the destructor can cancel it; requestEnded drops the id again.
    m_requests.push_back(delegate->m_request);
    return true;
}

bool CommerceImpl::buyItemId(std::string const& itemId, CommerceListener* listener)
{
    m_listener = listener;
    if (itemId.empty())
    {
        // A refused purchase is reported twice, to the user by an alert and to the listener by an
        // error code, and nothing is queued.
        showPaymentError("No items available.");
        notifyError(Commerce::ERROR_INVALID_PRODUCT);
        return false;
    }
    if (!m_queue->canMakePayments())
    {
        showPaymentError("In-App purchase is disabled from the device settings.");
        notifyError(Commerce::ERROR_PAYMENT_NOT_ALLOWED);
        return false;
    }
    // The payment is always for a quantity of one.
    m_queue->addPayment(host::Store::Payment{itemId, 1});
    return true;
}

bool CommerceImpl::restoreItems(CommerceListener* listener)
{
    m_listener = listener;
    m_queue->restoreCompletedTransactions();
    return true;
}

bool CommerceImpl::notifySuccess(std::string const& itemId, unsigned quantity, bool purchased,
                                 std::vector<uint8_t> const& receipt)
{
    // The item is updated before the listener is called, so the listener already sees the new
    // quantity and receipt. An id without a matching item is still reported.
    auto const item = std::find_if(m_items.begin(), m_items.end(),
                                   [&itemId](lang::Ptr<CommerceItem> const& i) { return i->identifier() == itemId; });
    if (item != m_items.end())
    {
        (*item)->setQuantity(quantity);
        (*item)->setReceipt(receipt);
    }
    if (!m_listener)
        return false;
    m_listener->paymentFinished(itemId, purchased ? CommerceListener::PAYMENT_DONE : CommerceListener::PAYMENT_RESTORED,
                                Commerce::ERROR_NONE);
    return true;
}

bool CommerceImpl::notifyError(Commerce::CommerceError e)
{
    if (!m_listener)
        return false;
    // The item id is empty because an error does not name its product; a zero code counts as
    // PAYMENT_DONE.
    m_listener->paymentFinished("", e ? CommerceListener::PAYMENT_FAILED : CommerceListener::PAYMENT_DONE, e);
    return true;
}

void CommerceImpl::requestEnded(host::Store::RequestId request)
{
    // An id that is not in the list leaves it unchanged.
    m_requests.erase(std::remove(m_requests.begin(), m_requests.end(), request), m_requests.end());
}
} // namespace pf

/*
 * Turns payment queue events into success and error reports to the CommerceImpl. Each purchased,
 * restored or failed transaction is reported first, and the returned answer decides whether it is
 * finished. Restoring as a whole ends with an error report too, where ERROR_NONE means success.
 * Reports are made through an owning pointer, so the CommerceImpl survives its own callbacks.
 */
#include "MyStoreObserver_iOS.h"
#include <pf/CommerceImpl.h>
#include <host/Platform.h>
#include <lang/Debug.h>
#include <lang/Ptr.h>

namespace pf
{
namespace
{
// Codes inside the range keep their number, which relies on the enum matching the platform's store
// codes; others become ERROR_STORE.
Commerce::CommerceError errorOf(int storeCode)
{
    return storeCode >= Commerce::ERROR_CLIENT_INVALID && storeCode <= Commerce::ERROR_PAYMENT_NOT_ALLOWED
               ? static_cast<Commerce::CommerceError>(storeCode)
               : Commerce::ERROR_STORE;
}
} // namespace

MyStoreObserver::MyStoreObserver(CommerceImpl* storage) : m_storage(storage)
{
}

void MyStoreObserver::updatedTransactions(std::vector<host::Store::Transaction> const& transactions)
{
    // A listener may drop the facade while it is told; the rest of the batch still needs it.
    if (!m_storage)
        return;
    lang::Ptr<CommerceImpl> const storage = m_storage;
    for (host::Store::Transaction const& t : transactions)
    {
        bool told = false;
        switch (t.state)
        {
        case host::Store::STATE_PURCHASED:
            told = storage->notifySuccess(t.payment.productIdentifier, t.payment.quantity, true, t.receipt);
            break;
        case host::Store::STATE_RESTORED:
            // A restored purchase is reported by its original payment, with no receipt.
            told = storage->notifySuccess(t.originalPayment.productIdentifier, t.originalPayment.quantity, false, {});
            break;
        case host::Store::STATE_FAILED:
            // A user who cancelled needs no alert, but the listeners are still told.
            if (t.error.code != host::Store::ERROR_PAYMENT_CANCELLED)
                host::Platform::current().alerts().show(t.error.description, "", {"OK"}, nullptr);
            told = storage->notifyError(errorOf(t.error.code));
            break;
        default:
            // Any other state is neither reported nor finished.
            continue;
        }
        if (told)
            storage->paymentQueue().finishTransaction(t.identifier);
        else
            lang::Debug::printf("Store: no listener for transaction %s, left unfinished\n", t.identifier.c_str());
    }
}

void MyStoreObserver::restoreFinished()
{
    if (m_storage)
        lang::Ptr<CommerceImpl>(m_storage)->notifyError(Commerce::ERROR_NONE);
}

void MyStoreObserver::restoreFailed(host::Store::Failure const& error)
{
    lang::Debug::printf("Store: restoring failed (%d): %s\n", error.code, error.description.c_str());
    if (m_storage)
        lang::Ptr<CommerceImpl>(m_storage)->notifyError(Commerce::ERROR_STORE);
}
} // namespace pf

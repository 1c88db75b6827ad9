#ifndef PF_IOS_MYSTOREOBSERVER_IOS_H
#define PF_IOS_MYSTOREOBSERVER_IOS_H

#include <host/Store.h>
#include <lang/Object.h>
#include <vector>

namespace pf
{
class CommerceImpl;

/**
 * Watches the payment queue for its CommerceImpl. A transaction is finished only after a
 * listener was told of it: one whose listener throws, or that finds none, stays on the queue,
 * which delivers it again at the next start.
 */
class MyStoreObserver : public lang::Object, public host::Store::Observer
{
public:
    explicit MyStoreObserver(CommerceImpl* storage);

    void updatedTransactions(std::vector<host::Store::Transaction> const& transactions) override;
    void restoreFinished() override;
    void restoreFailed(host::Store::Failure const& error) override;

    /** Null once the CommerceImpl is gone. */
    CommerceImpl* m_storage;
};
} // namespace pf

#endif

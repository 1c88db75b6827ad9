/*
 * Plays an app store on the desktop: it answers product requests, payments and restores from a
 * catalogue and keeps purchases and unfinished transactions in a ledger file. Catalogue and ledger
 * are read on first need, so the methods call ensureCatalogue or ensureLedger before they touch
 * that state. Results are worked out from the catalogue and queued outcomes, then reach callbacks
 * and observers in later run loop tasks, not inside the call. A transaction stays in the ledger
 * until finishTransaction removes it.
 */
#include <host/Store.h>
#include "detail/StateFile.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>

namespace host
{
namespace
{
size_t const MAX_FILE_BYTES = 1 << 20;

std::vector<uint8_t> receiptOf(std::string const& transaction, Store::Payment const& payment)
{
    std::string const text = "desktop-store-receipt transaction=" + transaction + " product=" + payment.productIdentifier +
                             " quantity=" + std::to_string(payment.quantity);
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

Store::Store(RunLoop& loop, std::string const& ledgerPath, std::string const& cataloguePath,
             std::vector<std::string> const& defaultProducts)
    : m_ledgerPath(ledgerPath), m_cataloguePath(cataloguePath), m_defaultProducts(defaultProducts),
      m_catalogueLoaded(false), m_ledgerLoaded(false), m_paymentsAllowed(true), m_tasks(&loop)
{
}

Store::~Store()
{
}

void Store::ensureCatalogue()
{
    if (m_catalogueLoaded)
        return;
    // Without a catalogue path the default products are sold; a path that is set must lead to a
    // file.
    if (m_cataloguePath.empty())
    {
        setCatalogue(testCatalogue(m_defaultProducts));
        return;
    }
    std::string text;
    if (!detail::readFile(m_cataloguePath, MAX_FILE_BYTES, text))
        lang::throwError(lang::Exception(lang::Format("The store catalogue {0} does not exist", m_cataloguePath)));
    setCatalogue(parseCatalogue(text, m_cataloguePath));
}

void Store::ensureLedger()
{
    if (m_ledgerLoaded)
        return;
    // Until the ledger was read whole nothing writes it: a damaged one keeps what it holds.
    std::string text;
    // With no file to read, the ledger stays as it was built. If parsing throws, m_ledgerLoaded
    // stays false and the next call tries again.
    if (detail::readFile(m_ledgerPath, MAX_FILE_BYTES, text))
        m_ledger = parseLedger(text, m_ledgerPath);
    m_ledgerLoaded = true;
}

void Store::change(std::function<void(Ledger&)> const& edit)
{
    // The ledger in memory changes only once the file holds the change.
    Ledger next = m_ledger;
    edit(next);
    detail::replaceFile(m_ledgerPath, formatLedger(next));
    m_ledger = std::move(next);
}

void Store::setCatalogue(Catalogue const& catalogue)
{
    m_products = catalogue.products;
    m_paymentsAllowed = catalogue.paymentsAllowed;
    // Outcomes queued under the former catalogue go too, so only those of the new one remain.
    for (std::deque<Outcome>& queue : m_scripts)
        queue.clear();
    // Set before the loop below: script calls ensureCatalogue, which would otherwise load the
    // catalogue again and come back here without end.
    m_catalogueLoaded = true;
    for (auto const& entry : catalogue.outcomes)
        script(entry.first, entry.second);
}

void Store::script(Operation operation, Outcome const& outcome)
{
    // The operation is the index into m_scripts, so a value outside this range would reach past
    // the queues.
    ORV_ASSERT(operation >= OPERATION_PAYMENT && operation <= OPERATION_PRODUCTS);
    // The ledger keeps codes as whole numbers from 0.
    ORV_ASSERT(outcome.failure.code >= 0);
    // Read first, or reading it later would replace this outcome with the catalogue's.
    ensureCatalogue();
    m_scripts[operation].push_back(outcome);
}

// Takes the outcomes of an operation in the order they were queued, each once. When the queue is
// empty the operation succeeds.
Store::Outcome Store::nextOutcome(Operation operation)
{
    ensureCatalogue();
    std::deque<Outcome>& queue = m_scripts[operation];
    if (queue.empty())
        return Outcome::success();
    Outcome const outcome = queue.front();
    queue.pop_front();
    return outcome;
}

bool Store::canMakePayments()
{
    ensureCatalogue();
    return m_paymentsAllowed;
}

void Store::setPaymentsAllowed(bool allowed)
{
    // Loading the catalogue later would overwrite the flag set here.
    ensureCatalogue();
    m_paymentsAllowed = allowed;
}

// Does not load the catalogue, so callers do that first. The pointer leads into m_products and is
// good only until setCatalogue replaces them.
Store::Product const* Store::findProduct(std::string const& identifier) const
{
    for (Product const& product : m_products)
        if (product.identifier == identifier)
            return &product;
    return nullptr;
}

// Records a purchase without a transaction to finish and without telling observers; a later
// restore brings it back.
void Store::addPurchase(Payment const& payment)
{
    ORV_ASSERT(!payment.productIdentifier.empty() && payment.quantity > 0);
    ensureLedger();
    // One entry for each product at most: parseLedger refuses a ledger that lists a product twice.
    for (Purchase const& owned : m_ledger.purchases)
        if (owned.payment.productIdentifier == payment.productIdentifier)
            return;
    change([this, &payment](Ledger& ledger) { ledger.purchases.push_back(Purchase{newTransactionId(ledger), payment}); });
}

std::string Store::newTransactionId(Ledger& ledger) const
{
    // One more would be written to the ledger as a number that it cannot read back.
    if (ledger.nextTransaction > Ledger::LAST_TRANSACTION)
        lang::throwError(lang::Exception(lang::Format("The store ledger {0} has no transaction identifiers left", m_ledgerPath)));
    // Hands out the current number and moves on: at 7 it returns "7" and leaves 8. The caller has
    // to see that the advanced counter gets into the file.
    return std::to_string(ledger.nextTransaction++);
}

// The answer is settled now and delivered later, so a catalogue set in between does not alter it.
// The returned id is that of the posted task, which is how cancelRequest can drop the answer.
// Either callback may be empty.
Store::RequestId Store::requestProducts(std::set<std::string> const& identifiers, ProductsReceived onReceived,
                                        ProductsFailed onFailed)
{
    Outcome const outcome = nextOutcome(OPERATION_PRODUCTS);
    if (outcome.fails)
        return m_tasks.post([onFailed, outcome] {
            if (onFailed)
                onFailed(outcome.failure);
        });
    ProductsResponse response;
    // Found products come in the catalogue's order. One that is listed but not valid is reported
    // below as invalid, just like an unknown one.
    for (Product const& product : m_products)
        if (product.valid && identifiers.count(product.identifier))
            response.products.push_back(product);
    for (std::string const& identifier : identifiers)
    {
        Product const* product = findProduct(identifier);
        if (!product || !product->valid)
            response.invalidIdentifiers.push_back(identifier);
    }
    return m_tasks.post([onReceived, response] {
        if (onReceived)
            onReceived(response);
    });
}

void Store::cancelRequest(RequestId request)
{
    m_tasks.cancel(request);
}

bool Store::isObserver(Observer* observer) const
{
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void Store::addTransactionObserver(Observer* observer)
{
    ORV_ASSERT(observer);
    ensureLedger();
    if (isObserver(observer))
        return;
    // The store keeps a bare pointer and never deletes it, so an observer has to be removed before
    // it is destroyed.
    m_observers.push_back(observer);
    if (m_ledger.unfinished.empty())
        return;
    std::vector<std::string> ids;
    for (Transaction const& t : m_ledger.unfinished)
        ids.push_back(t.identifier);
    // Those finished before the task runs are not delivered again.
    m_tasks.post([this, observer, ids] {
        std::vector<Transaction> still;
        for (Transaction const& t : m_ledger.unfinished)
            if (std::find(ids.begin(), ids.end(), t.identifier) != ids.end())
                still.push_back(t);
        if (isObserver(observer) && !still.empty())
            observer->updatedTransactions(still);
    });
}

void Store::removeTransactionObserver(Observer* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Store::toObservers(std::function<void(Observer&)> tell)
{
    m_tasks.post([this, tell] {
        // An observer may add or remove observers while it is told, which would upset a loop over
        // m_observers itself. The copy keeps the loop steady, and isObserver leaves out those
        // removed meanwhile.
        std::vector<Observer*> const observers = m_observers;
        for (Observer* observer : observers)
            if (isObserver(observer))
                tell(*observer);
    });
}

void Store::addPayment(Payment const& payment)
{
    ORV_ASSERT(payment.quantity > 0);
    ensureLedger();
    // Taken from the ledger in memory at once, so that two payments made before either completes
    // get different identifiers. The advanced counter reaches the file with the next change.
    std::string const identifier = newTransactionId(m_ledger);
    // Also loads the catalogue, which findProduct and the m_paymentsAllowed test below depend on.
    // The outcome is used up even if the payment then fails for another reason.
    Outcome const outcome = nextOutcome(OPERATION_PAYMENT);
    Product const* product = findProduct(payment.productIdentifier);
    Transaction t{identifier, STATE_PURCHASING, payment, {}, Failure{ERROR_UNKNOWN, std::string()}, std::string(),
                  Payment{std::string(), 0}};
    std::vector<Transaction> const purchasing{t};
    // The notice holds its own copy, still in the purchasing state, since t is given its final
    // state right below.
    toObservers([purchasing](Observer& o) { o.updatedTransactions(purchasing); });
    // The checks run from the device to the product to the scripted outcome, and the first that
    // applies names the error. Only when none does is the payment purchased and given a receipt.
    t.state = STATE_FAILED;
    if (!m_paymentsAllowed)
        t.error = Failure{ERROR_PAYMENT_NOT_ALLOWED, "Payments are not allowed on this device."};
    else if (!product || !product->valid)
        t.error = Failure{ERROR_PAYMENT_INVALID, "This product is not available."};
    else if (outcome.fails)
        t.error = outcome.failure;
    else
    {
        t.state = STATE_PURCHASED;
        t.receipt = receiptOf(t.identifier, payment);
    }
    m_tasks.post([this, t] { complete(t); });
}

void Store::complete(Transaction const& transaction)
{
    // Kept before anyone is told, so that a purchase outlives a crash of whoever is told.
    change([&transaction](Ledger& ledger) {
        // Failed transactions are kept here as well, until finishTransaction is called for them.
        ledger.unfinished.push_back(transaction);
        bool owned = false;
        for (Purchase const& p : ledger.purchases)
            owned = owned || p.payment.productIdentifier == transaction.payment.productIdentifier;
        // Buying an owned product again adds a transaction but no second purchase, as the ledger
        // allows one for each product.
        if (transaction.state == STATE_PURCHASED && !owned)
            ledger.purchases.push_back(Purchase{transaction.identifier, transaction.payment});
    });
    std::vector<Transaction> const done{transaction};
    std::vector<Observer*> const observers = m_observers;
    for (Observer* observer : observers)
        if (isObserver(observer))
            observer->updatedTransactions(done);
}

void Store::restoreCompletedTransactions()
{
    ensureLedger();
    Outcome const outcome = nextOutcome(OPERATION_RESTORE);
    if (outcome.fails)
    {
        Failure const failure = outcome.failure;
        toObservers([failure](Observer& o) { o.restoreFailed(failure); });
        return;
    }
    m_tasks.post([this] {
        // With nothing to restore, observers only hear restoreFinished from the task posted below.
        if (m_ledger.purchases.empty())
            return;
        std::vector<Transaction> restored;
        // Each purchase gets a new transaction that points back to its first one: with purchases 1
        // and 2 and the counter at 5, the restored ones are 5 and 6, with originals 1 and 2. The
        // numbers come from the copy being edited, so counter and transactions reach the file
        // together.
        change([this, &restored](Ledger& ledger) {
            for (Purchase const& p : ledger.purchases)
                restored.push_back(Transaction{newTransactionId(ledger), STATE_RESTORED, p.payment, {},
                                               Failure{ERROR_UNKNOWN, std::string()}, p.transaction, p.payment});
            ledger.unfinished.insert(ledger.unfinished.end(), restored.begin(), restored.end());
        });
        std::vector<Observer*> const observers = m_observers;
        for (Observer* observer : observers)
            if (isObserver(observer))
                observer->updatedTransactions(restored);
    });
    toObservers([](Observer& o) { o.restoreFinished(); });
}

// An unknown identifier, such as one finished before, is logged and otherwise ignored.
void Store::finishTransaction(std::string const& identifier)
{
    ensureLedger();
    auto const found = std::find_if(m_ledger.unfinished.begin(), m_ledger.unfinished.end(),
                                    [&](Transaction const& t) { return t.identifier == identifier; });
    if (found == m_ledger.unfinished.end())
    {
        lang::Debug::printf("Store: no unfinished transaction %s to finish\n", identifier.c_str());
        return;
    }
    // An index, because change edits a copy of the ledger, where an iterator into m_ledger would
    // not be valid.
    size_t const index = static_cast<size_t>(found - m_ledger.unfinished.begin());
    change([index](Ledger& ledger) { ledger.unfinished.erase(ledger.unfinished.begin() + static_cast<std::ptrdiff_t>(index)); });
}

std::vector<Store::Purchase> Store::purchases()
{
    ensureLedger();
    return m_ledger.purchases;
}

std::vector<Store::Transaction> Store::unfinishedTransactions()
{
    ensureLedger();
    return m_ledger.unfinished;
}
} // namespace host

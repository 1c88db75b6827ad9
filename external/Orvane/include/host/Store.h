#ifndef HOST_STORE_H
#define HOST_STORE_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace host
{
/**
 * The application store and its payment queue. The desktop sells nothing for money: a
 * catalogue (a file, or the test API) says which products exist and how the next payments,
 * restores and product requests end, and the account's purchases and the transactions not yet
 * finished are kept in a ledger file, replaced whole through a temporary file, so they outlive
 * the program. Every answer reaches the application through the run loop.
 *
 * Both files are read at the first call that needs them. A damaged one throws a
 * lang::Exception naming the file and line at that call and every later one, and the ledger is
 * then never written, so the transactions it holds stay on disk.
 */
class Store : public lang::Object
{
public:
    /** Failure codes, as the platform has them. */
    enum Error
    {
        ERROR_UNKNOWN = 0,
        ERROR_CLIENT_INVALID = 1,
        ERROR_PAYMENT_CANCELLED = 2,
        ERROR_PAYMENT_INVALID = 3,
        ERROR_PAYMENT_NOT_ALLOWED = 4,
    };

    struct Failure
    {
        int code;
        /** The localized description the platform shows. */
        std::string description;
    };

    struct Product
    {
        std::string identifier;
        std::string title;
        std::string description;
        /** A decimal number such as "0.99", kept as text so that it stays exact. */
        std::string price;
        /** The locale the price is shown in, such as "en_US" or "de_DE@currency=EUR". */
        std::string priceLocale;
        /** False for a product the store knows but does not sell: requests name it invalid. */
        bool valid;
    };

    struct ProductsResponse
    {
        /** The valid products asked for, in catalogue order. */
        std::vector<Product> products;
        /** The identifiers asked for that name no valid product, sorted. */
        std::vector<std::string> invalidIdentifiers;
    };

    struct Payment
    {
        std::string productIdentifier;
        unsigned quantity;
    };

    enum TransactionState
    {
        STATE_PURCHASING,
        STATE_PURCHASED,
        STATE_FAILED,
        STATE_RESTORED,
    };

    struct Transaction
    {
        std::string identifier;
        TransactionState state;
        Payment payment;
        /** Purchased: the store's proof of the purchase. */
        std::vector<uint8_t> receipt;
        /** Failed: why. */
        Failure error;
        /** Restored: the earlier purchase's transaction identifier, and its payment. */
        std::string originalIdentifier;
        Payment originalPayment;
    };

    /** A product the account owns, bought in the transaction of that identifier. */
    struct Purchase
    {
        std::string transaction;
        Payment payment;
    };

    /** Told of every change of the queue's transactions. */
    class Observer
    {
    public:
        virtual ~Observer() {}
        virtual void updatedTransactions(std::vector<Transaction> const& transactions) = 0;
        virtual void restoreFinished() = 0;
        virtual void restoreFailed(Failure const& error) = 0;
    };

    enum Operation
    {
        OPERATION_PAYMENT,
        OPERATION_RESTORE,
        OPERATION_PRODUCTS,
    };

    /** How one operation ends: as asked, or with the failure. */
    struct Outcome
    {
        bool fails;
        Failure failure;

        static Outcome success() { return Outcome{false, Failure{ERROR_UNKNOWN, std::string()}}; }
        static Outcome error(int code, std::string const& description) { return Outcome{true, Failure{code, description}}; }
    };

    struct Catalogue
    {
        std::vector<Product> products;
        bool paymentsAllowed = true;
        /** Queued in order for operations of their kind. */
        std::vector<std::pair<Operation, Outcome>> outcomes;
    };

    struct Ledger
    {
        /** The largest transaction identifier; once it is used, no payment or restore can be made. */
        static constexpr uint64_t LAST_TRANSACTION = 999999999999999999ull;

        /** The number the next transaction identifier is made from; at most LAST_TRANSACTION + 1. */
        uint64_t nextTransaction = 1;
        /** At most one for each product. */
        std::vector<Purchase> purchases;
        /** Purchased, failed or restored and not finished yet, oldest first. */
        std::vector<Transaction> unfinished;
    };

    typedef uint64_t RequestId;
    typedef std::function<void(ProductsResponse const&)> ProductsReceived;
    typedef std::function<void(Failure const&)> ProductsFailed;

    /**
     * The ledger lives at ledgerPath. With an empty cataloguePath the store sells each of
     * defaultProducts at a fixed test price and lets payments succeed.
     */
    Store(RunLoop& loop, std::string const& ledgerPath, std::string const& cataloguePath,
          std::vector<std::string> const& defaultProducts);
    ~Store() override;

    /** The test catalogue the store offers without a catalogue file. */
    static Catalogue testCatalogue(std::vector<std::string> const& productIds);
    /**
     * Reads a catalogue: one record a line, a kind and then key=value fields, a value being a
     * word or a "quoted string" (escapes \\ \" \n \r \t); '#' starts a comment line.
     *   product id=ID title="..." description="..." price=0.99 locale=en_US [valid=false]
     *   payments allowed=false
     *   outcome of=payment|restore|products [code=N description="..."]
     * An outcome without a code succeeds. name is the file's name for messages.
     * @exception lang::Exception naming the file and line of the first fault.
     */
    static Catalogue parseCatalogue(std::string const& text, std::string const& name);
    /** Reads what formatLedger() wrote. @exception lang::Exception naming the file and line. */
    static Ledger parseLedger(std::string const& text, std::string const& name);
    static std::string formatLedger(Ledger const& ledger);

    /** Replaces the catalogue (file or test prices) and its scripted outcomes. */
    void setCatalogue(Catalogue const& catalogue);
    /** Queues how the next operation of the kind ends; with none queued each succeeds. */
    void script(Operation operation, Outcome const& outcome);
    /** Whether this device lets the user pay. */
    bool canMakePayments();
    void setPaymentsAllowed(bool allowed);
    /** Makes the account own the product, as a purchase made on another device. */
    void addPurchase(Payment const& payment);

    /** Asks for the products of the identifiers; one of the two callbacks follows through the run loop. */
    RequestId requestProducts(std::set<std::string> const& identifiers, ProductsReceived onReceived,
                              ProductsFailed onFailed);
    /** No callback of the request comes any more. */
    void cancelRequest(RequestId request);

    /**
     * The observer (borrowed) is told of every transaction from now on; the transactions not
     * finished yet, also those of an earlier run, come to it at once through the run loop.
     */
    void addTransactionObserver(Observer* observer);
    void removeTransactionObserver(Observer* observer);
    /**
     * Queues the payment: observers see it purchasing, then purchased or failed, each through
     * the run loop. It fails with ERROR_PAYMENT_NOT_ALLOWED while payments are not allowed, and
     * with ERROR_PAYMENT_INVALID for a product the store does not sell.
     */
    void addPayment(Payment const& payment);
    /**
     * Observers get a restored transaction for each product the account owns, then
     * restoreFinished(); or restoreFailed() when the restore is scripted to fail.
     */
    void restoreCompletedTransactions();
    /** Takes the transaction off the queue for good; one that is unknown or in progress stays. */
    void finishTransaction(std::string const& identifier);

    /** What the ledger holds. */
    std::vector<Purchase> purchases();
    std::vector<Transaction> unfinishedTransactions();
    std::string const& ledgerPath() const { return m_ledgerPath; }

private:
    std::string m_ledgerPath;
    std::string m_cataloguePath;
    std::vector<std::string> m_defaultProducts;
    bool m_catalogueLoaded;
    bool m_ledgerLoaded;
    std::vector<Product> m_products;
    bool m_paymentsAllowed;
    std::deque<Outcome> m_scripts[3];
    Ledger m_ledger;
    std::vector<Observer*> m_observers;
    detail::PostedTasks m_tasks;

    void ensureCatalogue();
    void ensureLedger();
    /** Applies the edit to a copy of the ledger, writes it, then keeps it. */
    void change(std::function<void(Ledger&)> const& edit);
    Outcome nextOutcome(Operation operation);
    Product const* findProduct(std::string const& identifier) const;
    /** @exception lang::Exception when the ledger has used the last one. */
    std::string newTransactionId(Ledger& ledger) const;
    bool isObserver(Observer* observer) const;
    /** Runs tell(observer) for each observer still there when the task runs. */
    void toObservers(std::function<void(Observer&)> tell);
    void complete(Transaction const& transaction);
};
} // namespace host

#endif

/*
 * Drives the commerce facade against the platform's store, with a catalogue written to the test
 * folder and a listener that logs each report as text. A call on the facade queues work in the
 * store, and the answers come when the test runs the loop; a refused purchase is reported at once
 * instead. Transactions stay unfinished in the store until a listener has been told, so later
 * tests drop facades, throw from listeners and restart the platform to see what is delivered
 * again. Reports are compared as whole lists, so the order and number of calls matter as much as
 * their contents.
 */
#include "PlatformFixture.h"
#include <pf/Commerce.h>
#include <pf/CommerceImpl.h>
#include <pf/CommerceListener.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <functional>

using host::Store;
using pf::Commerce;
using pf::CommerceListener;

namespace
{
// Writes down each report as "id,status,error"; onReport runs first and may throw.
class Listener : public CommerceListener
{
public:
    std::vector<std::string> reports;
    std::function<void()> onReport;

    void paymentFinished(std::string const& itemId, PaymentStatus status, Commerce::CommerceError error) override
    {
        if (onReport)
            onReport();
        // Reached only if onReport returned normally, so a throwing listener leaves no entry. The
        // redelivery test depends on this: after two failed deliveries and one good one, the list
        // holds a single report.
        reports.push_back(itemId + "," + std::to_string(status) + "," + std::to_string(error));
    }
    // This and the next callback log into the same list, so an unexpected call makes an exact
    // comparison of the reports fail.
    void initFinished(PaymentProviderStatus) override { reports.push_back("initFinished"); }
    void getPurchaseHistoryFinished(std::string const&) override { reports.push_back("getPurchaseHistoryFinished"); }
};

char const* VALID[] = {"org.test.premium", "org.test.noads"};
// Two identifiers here cannot be sold, in different ways: org.test.gone is in the catalogue but
// marked valid=false, and org.test.unknown is not in it.
char const* WITH_INVALID[] = {"org.test.premium", "org.test.gone", "org.test.noads", "org.test.unknown"};

class CommerceFixture : public PlatformFixture
{
protected:
    Listener m_listener;

    CommerceFixture()
    {
        // The two valid products have different locales and prices, so a price formatted in one
        // common locale would show up in the listing test. The path is set in the constructor,
        // which puts it in place before a test body first reaches the store.
        m_dir.write("catalogue", "product id=org.test.premium title=\"Premium\" description=\"Every level\" price=1.99 "
                                 "locale=en_US\n"
                                 "product id=org.test.noads title=\"Keine Werbung\" description=\"Ruhe\" price=1234.5 "
                                 "locale=de_DE\n"
                                 "product id=org.test.gone title=Gone price=1 locale=en_US valid=false\n");
        m_settings.storeCatalogue = m_dir.file("catalogue");
    }

    // The listener is handed over at construction, so a transaction left from earlier can be
    // reported before the test makes any call on the facade. The count may be smaller than the
    // array, as in commerce(VALID, 1), but must not exceed it.
    lang::Ptr<Commerce> commerce(char const** ids = VALID, unsigned count = 2) { return new Commerce(count, ids, &m_listener); }
    Store& store() { return platform().store(); }

    // Lists the items and forgets the listing's report.
    void list(Commerce& c)
    {
        // Needs an empty report list and no pending transactions, since exactly one report is
        // expected below. A failed ASSERT leaves only this helper, and the calling test goes on.
        c.listAvailableItems(&m_listener);
        loop().runOnce();
        ASSERT_EQ(m_listener.reports, std::vector<std::string>{",1,0"});
        m_listener.reports.clear();
    }

    std::vector<host::Alerts::Record> alerts() { return platform().alerts().history(); }
};

TEST_F(CommerceFixture, AListingFillsTheItemsAndReportsDone)
{
    lang::Ptr<Commerce> c = commerce();
    EXPECT_TRUE(c->listAvailableItems(&m_listener));
    EXPECT_TRUE(m_listener.reports.empty()) << "the store answers through the run loop";
    loop().runOnce();
    // A listing concerns no single product, so the item is empty; status 1 with error 0 is the
    // report of success.
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{",1,0"});
    std::vector<lang::Ptr<pf::CommerceItem>> const& items = c->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->identifier(), "org.test.premium");
    EXPECT_EQ(items[0]->type(), pf::CommerceItem::TYPE_STORE_PRODUCT);
    EXPECT_EQ(items[0]->title(), "Premium");
    EXPECT_EQ(items[0]->description(), "Every level");
    EXPECT_EQ(items[0]->price(), "$1.99");
    // Quantity and receipt stay at zero and empty until a purchase fills them; listing alone does
    // not touch them.
    EXPECT_EQ(items[0]->quantity(), 0u);
    EXPECT_TRUE(items[0]->receipt().empty());
    EXPECT_EQ(items[1]->title(), "Keine Werbung");
    EXPECT_EQ(items[1]->price(), "1.234,50\u00a0\u20ac") << "each price in its product's own locale";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CommerceFixture, AListingWithInvalidIdentifiersStillListsTheValidOnes)
{
    lang::Ptr<Commerce> c = commerce(WITH_INVALID, 4);
    // Twice: the second listing replaces the first one's items rather than adding to them.
    c->listAvailableItems(&m_listener);
    loop().runOnce();
    c->listAvailableItems(&m_listener);
    loop().runOnce();
    // Unknown identifiers turn the report into status 2 with error 5, yet the items are filled all
    // the same. A listener must therefore look at getItems even after a failed listing.
    ASSERT_EQ(m_listener.reports, (std::vector<std::string>{",2,5", ",2,5"}));
    ASSERT_EQ(c->getItems().size(), 2u);
    EXPECT_EQ(c->getItems()[0]->identifier(), "org.test.premium");
    EXPECT_EQ(c->getItems()[1]->identifier(), "org.test.noads");
}

TEST_F(CommerceFixture, RefusedPurchasesAlertReportAndQueueNothing)
{
    // The second row shows the order of the checks: with an empty item and payments disabled, the
    // missing item is what gets reported. The disabled message needs a real item, as in the third
    // row.
    struct Case
    {
        char const* item;
        bool allowed;
        char const* message;
        char const* report;
    } const cases[] = {
        {"", true, "No items available.", ",2,5"},
        {"", false, "No items available.", ",2,5"},
        {"org.test.premium", false, "In-App purchase is disabled from the device settings.", ",2,4"},
    };
    lang::Ptr<Commerce> c = commerce();
    for (Case const& x : cases)
    {
        SCOPED_TRACE(x.message);
        m_listener.reports.clear();
        store().setPaymentsAllowed(x.allowed);
        EXPECT_EQ(c->isEnabled(), x.allowed);
        // The alert history grows across the rows, so each row compares with the count taken just
        // before its own call.
        size_t const shown = alerts().size();
        EXPECT_FALSE(c->buyItemId(x.item, &m_listener));
        EXPECT_EQ(m_listener.reports, std::vector<std::string>{x.report}) << "reported at once";
        ASSERT_EQ(alerts().size(), shown + 1);
        EXPECT_EQ(alerts().back().title, "Payment Error");
        EXPECT_EQ(alerts().back().message, x.message);
        EXPECT_EQ(alerts().back().buttons, std::vector<std::string>{"OK"});
        // Running the loop after the refusal shows that no second report follows from something
        // queued behind it.
        loop().runOnce();
        EXPECT_EQ(m_listener.reports.size(), 1u);
        EXPECT_TRUE(store().unfinishedTransactions().empty());
        EXPECT_TRUE(store().purchases().empty());
    }
}

TEST_F(CommerceFixture, AFailedPurchaseShowsTheStoresDescriptionUnlessCancelledAndIsFinished)
{
    // Store codes 1 to 4 are passed on unchanged as the error, while 0 and 9 both become 6. Code 2
    // is the user's own cancellation, so it is reported but raises no alert.
    struct Case
    {
        int code;
        char const* report;
        bool alert;
    } const cases[] = {
        {0, ",2,6", true}, {1, ",2,1", true}, {2, ",2,2", false}, {3, ",2,3", true}, {4, ",2,4", true}, {9, ",2,6", true},
    };
    lang::Ptr<Commerce> c = commerce();
    for (Case const& x : cases)
    {
        SCOPED_TRACE(x.code);
        m_listener.reports.clear();
        size_t const shown = alerts().size();
        std::string const description = "Failure number " + std::to_string(x.code);
        // The outcome has to be scripted before the purchase is queued, because the payment that
        // follows is the one that takes it.
        store().script(Store::OPERATION_PAYMENT, Store::Outcome::error(x.code, description));
        EXPECT_TRUE(c->buyItemId("org.test.premium", &m_listener));
        loop().runOnce();
        EXPECT_EQ(m_listener.reports, std::vector<std::string>{x.report});
        ASSERT_EQ(alerts().size(), shown + (x.alert ? 1 : 0));
        if (x.alert)
        {
            EXPECT_EQ(alerts().back().title, description);
            EXPECT_EQ(alerts().back().message, "");
            EXPECT_EQ(alerts().back().buttons, std::vector<std::string>{"OK"});
        }
        // Failed transactions are finished as well; otherwise the next facade would be told of the
        // same failure again.
        EXPECT_TRUE(store().unfinishedTransactions().empty());
    }
    // A product the store does not sell fails in the store itself.
    m_listener.reports.clear();
    // The facade does not check the identifier against its listing, so the call returns true and
    // the failure arrives through the loop, with the same error as store code 3.
    EXPECT_TRUE(c->buyItemId("org.test.gone", &m_listener));
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{",2,3"});
}

TEST_F(CommerceFixture, APurchaseRecordsQuantityAndReceiptOnTheListedItem)
{
    lang::Ptr<Commerce> c = commerce();
    // The listing must come first: it creates the item objects on which a purchase can record its
    // quantity and receipt.
    list(*c);
    EXPECT_TRUE(c->buyItemId("org.test.noads", &m_listener));
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{"org.test.noads,1,0"});
    // The reference stays good because no further listing follows in this test; a new listing
    // replaces the items.
    pf::CommerceItem const& item = *c->getItems()[1];
    EXPECT_EQ(item.quantity(), 1u);
    ASSERT_EQ(store().purchases().size(), 1u);
    EXPECT_FALSE(item.receipt().empty());
    // The receipt is a sequence of bytes, so it is copied into a string before it can be searched
    // for the transaction's name.
    std::string const receipt(item.receipt().begin(), item.receipt().end());
    EXPECT_NE(receipt.find("transaction=" + store().purchases()[0].transaction), std::string::npos) << receipt;
    EXPECT_EQ(c->getItems()[0]->quantity(), 0u);
    EXPECT_TRUE(store().unfinishedTransactions().empty()) << "finished once the listener was told";

    // A payment of several, as the store may deliver one queued elsewhere.
    m_listener.reports.clear();
    // Queued in the store directly, without buyItemId, yet the facade reports it because it
    // watches the queue. The item takes the payment's quantity, here 3, rather than counting one
    // per transaction.
    store().addPayment(Store::Payment{"org.test.premium", 3});
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{"org.test.premium,1,0"});
    EXPECT_EQ(c->getItems()[0]->quantity(), 3u);
}

TEST_F(CommerceFixture, PurchasesOutsideTheListingAreReportedButRecordedNowhere)
{
    lang::Ptr<Commerce> c = commerce();
    // Buying needs no earlier listing. The purchase is reported as usual, but there is no item to
    // update, and none is created for it.
    EXPECT_TRUE(c->buyItemId("org.test.noads", &m_listener));
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{"org.test.noads,1,0"}) << "before any listing";
    EXPECT_TRUE(c->getItems().empty());

    m_listener.reports.clear();
    // The first facade is still alive and shares the listener, so the next purchase is logged
    // twice. The listing is logged once, since its answer goes just to the facade that asked.
    lang::Ptr<Commerce> premiumOnly = commerce(VALID, 1);
    list(*premiumOnly);
    EXPECT_TRUE(premiumOnly->buyItemId("org.test.noads", &m_listener));
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, (std::vector<std::string>{"org.test.noads,1,0", "org.test.noads,1,0"}))
        << "both facades watch the queue";
    ASSERT_EQ(premiumOnly->getItems().size(), 1u);
    EXPECT_EQ(premiumOnly->getItems()[0]->quantity(), 0u);
}

TEST_F(CommerceFixture, ARestoreReportsEachOwnedProductThenTheEnd)
{
    // The purchases are put in the store without passing through a facade, with different
    // quantities so that the items cannot be confused.
    store().addPurchase(Store::Payment{"org.test.premium", 1});
    store().addPurchase(Store::Payment{"org.test.noads", 2});
    lang::Ptr<Commerce> c = commerce();
    list(*c);
    EXPECT_TRUE(c->restoreItems(&m_listener));
    loop().runOnce();
    // Status 3 marks a restored product, one report for each, and the last entry with an empty
    // item tells the listener that the restore is complete.
    EXPECT_EQ(m_listener.reports, (std::vector<std::string>{"org.test.premium,3,0", "org.test.noads,3,0", ",1,0"}));
    EXPECT_EQ(c->getItems()[0]->quantity(), 1u);
    EXPECT_EQ(c->getItems()[1]->quantity(), 2u);
    EXPECT_TRUE(c->getItems()[1]->receipt().empty()) << "a restore carries no receipt";
    EXPECT_TRUE(store().unfinishedTransactions().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CommerceFixture, FailedRequestsAndRestoresAreReportedRatherThanLeftWaiting)
{
    lang::Ptr<Commerce> c = commerce();
    store().script(Store::OPERATION_PRODUCTS, Store::Outcome::error(0, "Offline"));
    EXPECT_TRUE(c->listAvailableItems(&m_listener));
    // A cancelled restore is reported with error 6, although the same store code gives error 2
    // when a payment is cancelled. The mapping of payment codes does not apply to restores.
    store().script(Store::OPERATION_RESTORE, Store::Outcome::error(Store::ERROR_PAYMENT_CANCELLED, "Not signed in"));
    EXPECT_TRUE(c->restoreItems(&m_listener));
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, (std::vector<std::string>{",2,6", ",2,6"}));
    EXPECT_TRUE(c->getItems().empty());
}

TEST_F(CommerceFixture, TheListenerOfTheLatestCallHearsEverything)
{
    Listener first;
    Listener second;
    lang::Ptr<Commerce> c = new Commerce(2, VALID, &first);
    c->listAvailableItems(&first);
    // The second listener takes over before the loop has run, so it also receives the answer to
    // the listing that was started with the first one.
    c->buyItemId("org.test.premium", &second);
    loop().runOnce();
    EXPECT_TRUE(first.reports.empty());
    EXPECT_EQ(second.reports, (std::vector<std::string>{",1,0", "org.test.premium,1,0"}));

    c->buyItemId("org.test.noads", &first);
    c->restoreItems(&m_listener);
    // Even a refused call changes the listener. Its own report comes at once, which is why
    // \",2,5\" stands ahead of the purchase queued earlier, and the answers still pending go to
    // second instead of m_listener.
    EXPECT_FALSE(c->buyItemId("", &second));
    loop().runOnce();
    EXPECT_TRUE(first.reports.empty());
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{});
    // The restore includes org.test.noads, although that purchase was queued in the same round and
    // had not yet been reported when the restore was asked for.
    EXPECT_EQ(second.reports, (std::vector<std::string>{",1,0", "org.test.premium,1,0", ",2,5", "org.test.noads,1,0",
                                                        "org.test.premium,3,0", "org.test.noads,3,0", ",1,0"}));
}

TEST_F(CommerceFixture, APurchaseWhoseListenerThrowsComesAgainUntilTold)
{
    // Two failures cover the first delivery and the one to the second facade. The counter goes 2,
    // 1, 0, after which onReport returns normally and the report is logged.
    int throwsLeft = 2;
    m_listener.onReport = [&] {
        if (throwsLeft > 0 && throwsLeft--)
            throw lang::Exception(lang::Format("The game failed"));
    };
    {
        lang::Ptr<Commerce> c = commerce();
        c->buyItemId("org.test.premium", &m_listener);
        // The listener's exception travels out through the run loop. The transaction is finished
        // only after the listener returns, so the throw leaves it in the store.
        EXPECT_THROW(loop().runOnce(), lang::Exception);
        ASSERT_EQ(store().unfinishedTransactions().size(), 1u) << "not finished: the listener was not told";

        // A new facade watching the same queue in the same run.
        lang::Ptr<Commerce> again = commerce();
        EXPECT_THROW(loop().runOnce(), lang::Exception);
        EXPECT_EQ(store().unfinishedTransactions().size(), 1u);
    }
    // The next start: a new store over the same state folder.
    restart();
    // The unfinished transaction survives the restart because the store keeps it in the state
    // folder, not just in memory.
    EXPECT_EQ(store().unfinishedTransactions().size(), 1u);
    lang::Ptr<Commerce> c = commerce();
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, std::vector<std::string>{"org.test.premium,1,0"});
    EXPECT_TRUE(store().unfinishedTransactions().empty());

    // A second restart shows that finishing is kept as well: the report count stays at 1 with a
    // new store and a new facade.
    restart();
    lang::Ptr<Commerce> later = commerce();
    loop().runOnce();
    EXPECT_EQ(m_listener.reports.size(), 1u) << "told once, never again";
}

TEST_F(CommerceFixture, WithoutAListenerTransactionsStayUnfinished)
{
    {
        // With no listener nobody can be told, so neither a purchased nor a failed transaction may
        // be finished.
        lang::Ptr<Commerce> c = new Commerce(2, VALID, nullptr);
        EXPECT_TRUE(c->buyItemId("org.test.premium", nullptr));
        // Scripted between the two purchases. The first is already queued and still succeeds,
        // while the second is cancelled, which leaves one unfinished transaction of each kind.
        store().script(Store::OPERATION_PAYMENT, Store::Outcome::error(Store::ERROR_PAYMENT_CANCELLED, "Cancelled"));
        EXPECT_TRUE(c->buyItemId("org.test.noads", nullptr));
        loop().runOnce();
        EXPECT_EQ(store().unfinishedTransactions().size(), 2u);
    }
    // This facade has a listener from the start, so both waiting transactions are delivered in
    // their original order and then finished, without a new purchase.
    lang::Ptr<Commerce> c = commerce();
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, (std::vector<std::string>{"org.test.premium,1,0", ",2,2"}));
    EXPECT_TRUE(store().unfinishedTransactions().empty());
}

TEST_F(CommerceFixture, AFacadeDroppedWithAnswersPendingHearsNothingAndLeavesNoHarm)
{
    {
        // The facade goes out of scope with a listing, a purchase and a restore unanswered. The
        // loop then runs without it, so the answers must not reach the destroyed object or the
        // listener.
        lang::Ptr<Commerce> c = commerce();
        c->listAvailableItems(&m_listener);
        c->buyItemId("org.test.premium", &m_listener);
        c->restoreItems(&m_listener);
    }
    loop().runOnce();
    EXPECT_TRUE(m_listener.reports.empty());
    EXPECT_EQ(store().unfinishedTransactions().size(), 2u) << "the purchase and its restore wait for the next start";

    // A listener that drops the facade while it is told.
    lang::Ptr<Commerce> c = commerce();
    // The first report clears the last pointer the test holds, while a second transaction is still
    // to be told. Both are reported and finished, so delivery must not depend on the caller
    // keeping the facade alive.
    m_listener.onReport = [&] { c = nullptr; };
    loop().runOnce();
    EXPECT_EQ(m_listener.reports, (std::vector<std::string>{"org.test.premium,1,0", "org.test.premium,3,0"}));
    EXPECT_TRUE(store().unfinishedTransactions().empty());
}

TEST_F(CommerceFixture, ADamagedLedgerStopsTheFacadeWithTheFileAndLine)
{
    ::mkdir(m_settings.stateFolder.c_str(), 0700);
    std::string const ledger = "unfinished transaction=3 state=purchased product=org.test.premium quantity=1\nbroken\n";
    m_dir.write("state/store-ledger", ledger);
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { commerce(); }),
              m_dir.file("state/store-ledger") + ":2: a ledger holds next, purchase and unfinished records, not broken");
    // The damaged file must stay as it was: rewriting it would lose the unfinished purchase on its
    // first line.
    EXPECT_EQ(m_dir.read("state/store-ledger"), ledger);
}
} // namespace

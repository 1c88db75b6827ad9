/*
 * Checks a simulated shop: its catalogue of products, its payment queue, and the ledger file that
 * keeps purchases and unfinished transactions between runs. Calls such as addPayment,
 * restoreCompletedTransactions and requestProducts queue their work, and observers and handlers
 * hear the result when the test runs the loop. Finished purchases stay owned, while a transaction
 * remains in the ledger until it is finished and is told again to new observers. A second Store on
 * the same ledger path stands for a restart. Damaged catalogues and ledgers must give exact
 * errors, and a damaged ledger must be left as it is.
 */
#include <host/Platform.h>
#include <host/Store.h>
#include <host/VirtualClock.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using host::Store;
using testsupport::TempDir;

namespace
{
// Writes down what the queue tells it, one line per transaction or event.
class RecordingObserver : public Store::Observer
{
public:
    // Also holds the restore events, which have no entry in transactions, so the indexes of the
    // two vectors can differ.
    std::vector<std::string> log;
    std::vector<Store::Transaction> transactions;

    void updatedTransactions(std::vector<Store::Transaction> const& list) override
    {
        // The state is used as the index, so the names must follow the numeric order of the enum.
        static char const* const states[] = {"purchasing", "purchased", "failed", "restored"};
        for (Store::Transaction const& t : list)
        {
            std::string line = std::string(states[t.state]) + " " + t.payment.productIdentifier + " x" +
                               std::to_string(t.payment.quantity);
            // An empty description still leaves the blank behind the code, as in "failed
            // org.test.gold x1 7 ".
            if (t.state == Store::STATE_FAILED)
                line += " " + std::to_string(t.error.code) + " " + t.error.description;
            if (t.state == Store::STATE_RESTORED)
                line += " of " + t.originalIdentifier;
            log.push_back(line);
            transactions.push_back(t);
        }
    }
    void restoreFinished() override { log.push_back("restore finished"); }
    void restoreFailed(Store::Failure const& error) override
    {
        log.push_back("restore failed " + std::to_string(error.code) + " " + error.description);
    }
};

// The order matters: gold stands before ads, which is not alphabetical, so a test can tell
// catalogue order from sorted order. The entry with valid=false is known but can't be bought, and
// only gold has a description.
std::string const CATALOGUE = "# Two products and one the store no longer sells\n"
                              "product id=org.test.gold title=\"Gold\" description=\"A \\\"shiny\\\" coin\" price=0.99 "
                              "locale=en_US\n"
                              "\n"
                              "product id=org.test.old title=Old price=1 locale=de_DE valid=false\n"
                              "product id=org.test.ads title=\"No adverts\" price=2.49 locale=de_DE@currency=EUR\n";

class StoreFixture : public ::testing::Test
{
protected:
    TempDir m_dir;
    // Stores work on this loop by reference. Nothing runs until a test calls runOnce, which lets
    // it look at the state before delivery.
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(new host::VirtualClock);
    // The state folder does not exist at the start; a store has to make it when it first writes.
    std::string m_ledger = m_dir.file("state/store-ledger");

    // Rewrites the catalogue and opens a new store on the same ledger. Calling it again within a
    // test therefore shows what was kept on disk, not what the first store has in memory.
    lang::Ptr<Store> store(std::string const& catalogue = CATALOGUE)
    {
        m_dir.write("catalogue", catalogue);
        return new Store(*m_loop, m_ledger, m_dir.file("catalogue"), {});
    }

    // Puts a ledger in place before a store reads it. A mkdir that fails because the folder exists
    // is ignored, which lets a loop over cases call this repeatedly.
    void writeLedger(std::string const& text)
    {
        ::mkdir(m_dir.file("state").c_str(), 0700);
        m_dir.write("state/store-ledger", text);
    }

    // Asks for products and runs one pass of the loop to get the answer. It also checks that the
    // answer does not come inside the call. The handlers refer to locals, so they must run before
    // this returns.
    Store::ProductsResponse request(Store& s, std::set<std::string> const& ids)
    {
        Store::ProductsResponse got;
        bool answered = false;
        s.requestProducts(
            ids,
            [&](Store::ProductsResponse const& r) {
                got = r;
                answered = true;
            },
            [](Store::Failure const&) { ADD_FAILURE() << "the request failed"; });
        EXPECT_FALSE(answered) << "answers come through the run loop";
        m_loop->runOnce();
        EXPECT_TRUE(answered);
        return got;
    }
};

TEST_F(StoreFixture, ARequestListsTheValidProductsAskedForAndNamesTheRest)
{
    lang::Ptr<Store> s = store();
    Store::ProductsResponse const r = request(*s, {"org.test.ads", "org.test.old", "org.test.gold", "org.test.none"});
    ASSERT_EQ(r.products.size(), 2u);
    // The set hands over ads before gold, so this order can come only from the catalogue.
    EXPECT_EQ(r.products[0].identifier, "org.test.gold") << "in catalogue order";
    EXPECT_EQ(r.products[0].title, "Gold");
    EXPECT_EQ(r.products[0].description, "A \"shiny\" coin");
    EXPECT_EQ(r.products[0].price, "0.99");
    EXPECT_EQ(r.products[0].priceLocale, "en_US");
    EXPECT_EQ(r.products[1].identifier, "org.test.ads");
    EXPECT_EQ(r.products[1].description, "");
    EXPECT_EQ(r.products[1].priceLocale, "de_DE@currency=EUR");
    // One is missing from the catalogue and the other is marked valid=false; both are reported
    // alike, in sorted order.
    EXPECT_EQ(r.invalidIdentifiers, (std::vector<std::string>{"org.test.none", "org.test.old"}));

    // Asking for nothing is still answered.
    EXPECT_TRUE(request(*s, {}).products.empty());
}

TEST_F(StoreFixture, WithoutACatalogueTheGivenProductsSellAtTestPrices)
{
    // With an empty catalogue path the store sells the identifiers given as the last argument, and
    // makes up a price, locale and title for each.
    lang::Ptr<Store> s = new Store(*m_loop, m_ledger, "", {"org.test.a", "org.test.b"});
    Store::ProductsResponse const r = request(*s, {"org.test.a", "org.test.b", "org.test.c"});
    ASSERT_EQ(r.products.size(), 2u);
    for (Store::Product const& p : r.products)
    {
        EXPECT_EQ(p.price, "0.99");
        EXPECT_EQ(p.priceLocale, "en_US");
        EXPECT_TRUE(p.valid);
        EXPECT_FALSE(p.title.empty());
    }
    EXPECT_EQ(r.invalidIdentifiers, std::vector<std::string>{"org.test.c"});
    EXPECT_TRUE(s->canMakePayments());
}

TEST_F(StoreFixture, ThePlatformsStoreReadsTheSettingsCatalogueOrSellsTheGamesProducts)
{
    host::Settings settings;
    settings.stateFolder = m_dir.file("state");
    lang::Ptr<host::Platform> platform = new host::Platform(settings, new host::VirtualClock);
    // The platform derives the ledger path from the state folder.
    EXPECT_EQ(platform->store().ledgerPath(), m_ledger);
    Store::ProductsResponse got;
    // A set, because requestProducts takes one; the size check also shows that the default
    // identifiers are distinct.
    std::set<std::string> const games(settings.storeProducts.begin(), settings.storeProducts.end());
    ASSERT_EQ(games.size(), 3u);
    platform->store().requestProducts(games, [&](Store::ProductsResponse const& r) { got = r; }, nullptr);
    platform->runLoop().runOnce();
    EXPECT_EQ(got.products.size(), 3u);
    EXPECT_TRUE(got.invalidIdentifiers.empty());

    m_dir.write("catalogue", CATALOGUE);
    settings.storeCatalogue = m_dir.file("catalogue");
    // The settings are read when a platform is made, so a changed catalogue needs a new one.
    platform = new host::Platform(settings, new host::VirtualClock);
    platform->store().requestProducts(games, [&](Store::ProductsResponse const& r) { got = r; }, nullptr);
    platform->runLoop().runOnce();
    // A catalogue replaces the built-in products and does not add to them: none of the three is
    // listed in it, so all come back invalid.
    EXPECT_TRUE(got.products.empty());
    EXPECT_EQ(got.invalidIdentifiers.size(), 3u);
}

TEST_F(StoreFixture, ADamagedCatalogueNamesTheFileAndLine)
{
    struct Case
    {
        char const* text;
        char const* error;
    } const cases[] = {
        {"product id=a price=1 locale=en_US\nsale id=b\n", "2: a catalogue holds product, payments and outcome records, not sale"},
        {"product id=a locale=en_US\n", "1: product records need the field price"},
        {"product id=a price=0,99 locale=en_US\n", "1: the price must be a decimal number such as 0.99, not \"0,99\""},
        {"product id=a price=.5 locale=en_US\n", "1: the price must be a decimal number such as 0.99, not \".5\""},
        {"product id=a price=1 locale=xx\n", "1: the locale \"xx\" names no currency"},
        {"product id=a price=1 locale=en_US titel=A\n", "1: product records have no field titel"},
        {"product id=a price=1 locale=en_US valid=no\n", "1: valid must be true or false, not \"no\""},
        {"product id=a price=1 locale=en_US\n# again\nproduct id=a price=2 locale=en_US\n", "3: the product a is listed twice"},
        {"product id=a title=\"open price=1 locale=en_US\n", "1: the value of title is not a well-formed quoted string"},
        {"product id=a title=\"bad \\q\" price=1 locale=en_US\n", "1: the value of title is not a well-formed quoted string"},
        {"product id=a title=\"x\"y price=1\n", "1: a blank must follow the value of title"},
        {"product id= price=1\n", "1: the value of id is missing"},
        {"product id=a id=b\n", "1: the field id is given twice"},
        {"product price\n", "1: expected key=value, found \"price\""},
        {"=x\n", "1: a record starts with its kind"},
        {"outcome of=refund\n", "1: an outcome is of payment, restore or products, not \"refund\""},
        {"outcome of=payment code=-1\n", "1: code must be a whole number from 0 to 2147483647, not \"-1\""},
        {"payments allowed=maybe\n", "1: allowed must be true or false, not \"maybe\""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        lang::Ptr<Store> s = store(c.text);
        // Making the store did not throw. The catalogue is read on first use, so the error
        // surfaces here.
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->canMakePayments(); }),
                  m_dir.file("catalogue") + ":" + c.error);
    }
    lang::Ptr<Store> missing = new Store(*m_loop, m_ledger, m_dir.file("nothing"), {});
    // A file that does not exist has no line to name, so the message takes another form.
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { missing->canMakePayments(); }),
              "The store catalogue " + m_dir.file("nothing") + " does not exist");
}

TEST_F(StoreFixture, APaymentIsSeenPurchasingThenPurchasedAndKeptUntilFinished)
{
    lang::Ptr<Store> s = store();
    RecordingObserver o;
    s->addTransactionObserver(&o);
    s->addPayment(Store::Payment{"org.test.gold", 2});
    EXPECT_TRUE(o.log.empty()) << "told through the run loop";
    m_loop->runOnce();
    EXPECT_EQ(o.log, (std::vector<std::string>{"purchasing org.test.gold x2", "purchased org.test.gold x2"}));
    // A reference into the observer's vector. It stays valid because the loop is not run again, so
    // nothing more is appended.
    Store::Transaction const& bought = o.transactions[1];
    EXPECT_FALSE(bought.identifier.empty());
    EXPECT_FALSE(bought.receipt.empty());
    // Both steps belong to one transaction and carry the same identifier.
    EXPECT_EQ(o.transactions[0].identifier, bought.identifier);

    ASSERT_EQ(s->unfinishedTransactions().size(), 1u);
    EXPECT_EQ(s->unfinishedTransactions()[0].receipt, bought.receipt);
    ASSERT_EQ(s->purchases().size(), 1u);
    EXPECT_EQ(s->purchases()[0].payment.productIdentifier, "org.test.gold");
    // The purchase remembers the transaction that made it, which a later restore refers to as its
    // original.
    EXPECT_EQ(s->purchases()[0].transaction, bought.identifier);

    // Takes the transaction off the queue but leaves the purchase owned. The two new stores below
    // read both facts from the ledger.
    s->finishTransaction(bought.identifier);
    EXPECT_TRUE(s->unfinishedTransactions().empty());
    EXPECT_EQ(store()->purchases().size(), 1u) << "the account keeps owning it";
    EXPECT_TRUE(store()->unfinishedTransactions().empty());
}

TEST_F(StoreFixture, UnfinishedTransactionsComeAgainToANewObserverAndAfterARestart)
{
    {
        lang::Ptr<Store> s = store();
        RecordingObserver o;
        s->addTransactionObserver(&o);
        s->addPayment(Store::Payment{"org.test.gold", 1});
        // Added between the two payments, and only the second one fails. The outcome is thus taken
        // when a payment is added, not when the loop handles it; otherwise gold would have used it
        // up.
        s->script(Store::OPERATION_PAYMENT, Store::Outcome::error(0, "The store is down."));
        s->addPayment(Store::Payment{"org.test.ads", 1});
        m_loop->runOnce();
        // Two payments with two steps each: purchasing, then the result.
        ASSERT_EQ(o.transactions.size(), 4u);

        RecordingObserver later;
        s->addTransactionObserver(&later);
        EXPECT_TRUE(later.log.empty());
        m_loop->runOnce();
        // A new observer gets the final states alone, without the purchasing step, and failed
        // transactions are repeated as well until they are finished.
        EXPECT_EQ(later.log, (std::vector<std::string>{"purchased org.test.gold x1", "failed org.test.ads x1 0 The store is down."}));
        // The queue holds plain pointers to these locals, which are destroyed before the store is,
        // so they are taken off first.
        s->removeTransactionObserver(&o);
        s->removeTransactionObserver(&later);
    }
    lang::Ptr<Store> again = store();
    RecordingObserver o;
    again->addTransactionObserver(&o);
    // One finished before the delivery runs is not delivered.
    again->finishTransaction(again->unfinishedTransactions()[1].identifier);
    m_loop->runOnce();
    ASSERT_EQ(o.log, std::vector<std::string>{"purchased org.test.gold x1"});

    // Identifiers of a new run do not repeat those of the ledger.
    again->addPayment(Store::Payment{"org.test.gold", 1});
    m_loop->runOnce();
    // One delivered again from the ledger, then purchasing and purchased for the new payment, so
    // index 2 is the new purchase.
    ASSERT_EQ(o.transactions.size(), 3u);
    EXPECT_NE(o.transactions[2].identifier, o.transactions[0].identifier);
    // Compared as numbers, because as text "10" would sort before "9".
    EXPECT_GT(std::stoull(o.transactions[2].identifier), std::stoull(o.transactions[0].identifier));
    EXPECT_EQ(again->purchases().size(), 1u) << "buying an owned product again owns it once";
    again->removeTransactionObserver(&o);
}

TEST_F(StoreFixture, PaymentsFailForTheirReasons)
{
    // The codes differ by reason: 4 when payments are switched off, 3 for a product that is
    // unknown or no longer valid, 2 for the scripted cancellation. Each row breaks one condition
    // and leaves the others in order.
    struct Case
    {
        char const* product;
        bool allowed;
        bool scripted;
        char const* seen;
    } const cases[] = {
        {"org.test.gold", false, false, "failed org.test.gold x1 4 Payments are not allowed on this device."},
        {"org.test.none", true, false, "failed org.test.none x1 3 This product is not available."},
        {"org.test.old", true, false, "failed org.test.old x1 3 This product is not available."},
        {"org.test.gold", true, true, "failed org.test.gold x1 2 You cancelled."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.seen);
        lang::Ptr<Store> s = store();
        RecordingObserver o;
        s->addTransactionObserver(&o);
        s->setPaymentsAllowed(c.allowed);
        EXPECT_EQ(s->canMakePayments(), c.allowed);
        if (c.scripted)
            s->script(Store::OPERATION_PAYMENT, Store::Outcome::error(Store::ERROR_PAYMENT_CANCELLED, "You cancelled."));
        s->addPayment(Store::Payment{c.product, 1});
        m_loop->runOnce();
        // The purchasing step is told in every case, even when the payment can't succeed.
        ASSERT_EQ(o.log.size(), 2u);
        EXPECT_EQ(o.log[1], c.seen);
        EXPECT_TRUE(s->purchases().empty());
        // All cases share one ledger. Left unfinished, this failure would be delivered to the next
        // case's observer and upset its count of two.
        s->finishTransaction(o.transactions[1].identifier);
        s->removeTransactionObserver(&o);
    }
}

TEST_F(StoreFixture, TheCatalogueScriptsOutcomesInOrderAndCanDisablePayments)
{
    // Outcomes are used up in the order listed, separately for each operation. A payment outcome
    // without a code means success.
    lang::Ptr<Store> s = store(std::string(CATALOGUE) +
                               "outcome of=payment code=2 description=\"Cancelled\"\n"
                               "outcome of=payment\n"
                               "outcome of=payment code=7\n"
                               "outcome of=restore code=0 description=\"No account\"\n"
                               "outcome of=products code=1 description=\"Offline\"\n");
    RecordingObserver o;
    s->addTransactionObserver(&o);
    // Three outcomes are scripted for four payments: cancelled, success, code 7, and then the
    // fourth goes through because the script has run out.
    for (int i = 0; i < 4; ++i)
        s->addPayment(Store::Payment{"org.test.gold", 1});
    s->restoreCompletedTransactions();
    // Catalogue codes can't be negative, so -1 would show that the handler was not called.
    Store::Failure failed{-1, ""};
    // No handler for success is given, since the scripted outcome leads to the failure handler.
    s->requestProducts({"org.test.gold"}, nullptr, [&](Store::Failure const& f) { failed = f; });
    m_loop->runOnce();
    EXPECT_EQ(o.log, (std::vector<std::string>{"purchasing org.test.gold x1", "failed org.test.gold x1 2 Cancelled",
                                               "purchasing org.test.gold x1", "purchased org.test.gold x1",
                                               "purchasing org.test.gold x1", "failed org.test.gold x1 7 ",
                                               "purchasing org.test.gold x1", "purchased org.test.gold x1",
                                               "restore failed 0 No account"}));
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.description, "Offline");
    s->removeTransactionObserver(&o);

    // A catalogue without any product is valid.
    EXPECT_FALSE(store("payments allowed=false\n")->canMakePayments());
}

TEST_F(StoreFixture, ARestoreGivesEachOwnedProductThenTheEnd)
{
    lang::Ptr<Store> s = store();
    RecordingObserver o;
    s->addTransactionObserver(&o);
    s->restoreCompletedTransactions();
    m_loop->runOnce();
    EXPECT_EQ(o.log, std::vector<std::string>{"restore finished"}) << "nothing owned yet";

    o.log.clear();
    // addPurchase gives ownership directly: no transaction is queued, so the log holds restore
    // events alone.
    s->addPurchase(Store::Payment{"org.test.gold", 1});
    s->addPurchase(Store::Payment{"org.test.ads", 3});
    // Ads is already owned, so this adds nothing and the quantity stays 3, as the restored line
    // shows.
    s->addPurchase(Store::Payment{"org.test.ads", 1});
    std::vector<Store::Purchase> const owned = s->purchases();
    ASSERT_EQ(owned.size(), 2u);
    s->restoreCompletedTransactions();
    m_loop->runOnce();
    // Restores follow the order of the purchases, and each names the transaction that first made
    // its purchase.
    EXPECT_EQ(o.log, (std::vector<std::string>{"restored org.test.gold x1 of " + owned[0].transaction,
                                               "restored org.test.ads x3 of " + owned[1].transaction, "restore finished"}));
    ASSERT_EQ(o.transactions.size(), 2u);
    EXPECT_EQ(o.transactions[1].originalPayment.quantity, 3u);
    EXPECT_NE(o.transactions[0].identifier, owned[0].transaction) << "a restore is a transaction of its own";
    EXPECT_EQ(s->unfinishedTransactions().size(), 2u);
    EXPECT_EQ(store()->unfinishedTransactions().size(), 2u) << "kept in the ledger";
    s->removeTransactionObserver(&o);
}

TEST_F(StoreFixture, ARemovedObserverOrCancelledRequestHearsNothing)
{
    lang::Ptr<Store> s = store();
    RecordingObserver o;
    s->addTransactionObserver(&o);
    s->addPayment(Store::Payment{"org.test.gold", 1});
    s->restoreCompletedTransactions();
    bool answered = false;
    Store::RequestId const request = s->requestProducts({"org.test.gold"}, [&](Store::ProductsResponse const&) { answered = true; },
                                                        [&](Store::Failure const&) { answered = true; });
    // Both are withdrawn after the work was queued and before the loop runs, so whether anyone
    // hears of it must be decided at delivery.
    s->removeTransactionObserver(&o);
    s->cancelRequest(request);
    m_loop->runOnce();
    EXPECT_TRUE(o.log.empty());
    EXPECT_FALSE(answered);
    // The restore finds gold owned because the payment queued before it completes earlier in the
    // same pass. That gives one purchased and one restored transaction.
    EXPECT_EQ(s->unfinishedTransactions().size(), 2u) << "the payment and the restore went through all the same";
}

TEST_F(StoreFixture, TheLedgerReadsBackWhatItWrote)
{
    Store::Ledger ledger;
    ledger.nextTransaction = 12;
    ledger.purchases.push_back(Store::Purchase{"3", Store::Payment{"org.test.gold", 1}});
    // Quotes, blanks and a newline would break a plain key=value line, so this value has to be
    // quoted and escaped on writing.
    ledger.purchases.push_back(Store::Purchase{"4", Store::Payment{"a product \"with\" blanks\n", 7}});
    // The receipt is raw bytes, among them a zero, a newline and a quote. The ledger writes it as
    // hexadecimal pairs, so no byte can end a field early.
    Store::Transaction t{"9", Store::STATE_PURCHASED, Store::Payment{"org.test.gold", 2}, {0, 1, 0xFF, '\n', '"'},
                         Store::Failure{0, ""}, "", Store::Payment{"", 0}};
    ledger.unfinished.push_back(t);
    t.identifier = "10";
    // The same object is changed and added again, so fields that belong to the earlier state are
    // cleared by hand.
    t.state = Store::STATE_FAILED;
    t.receipt.clear();
    t.error = Store::Failure{2, "tab\there \\ and \"quotes\""};
    ledger.unfinished.push_back(t);
    t.identifier = "11";
    t.state = Store::STATE_RESTORED;
    t.error = Store::Failure{0, ""};
    t.originalIdentifier = "3";
    // Here the restored payment equals the original one; the ledger keeps them as separate fields.
    t.originalPayment = t.payment;
    ledger.unfinished.push_back(t);

    // The second argument is the name that errors give to the text.
    Store::Ledger const back = Store::parseLedger(Store::formatLedger(ledger), "ledger");
    EXPECT_EQ(back.nextTransaction, 12u);
    ASSERT_EQ(back.purchases.size(), 2u);
    EXPECT_EQ(back.purchases[1].transaction, "4");
    EXPECT_EQ(back.purchases[1].payment.productIdentifier, "a product \"with\" blanks\n");
    EXPECT_EQ(back.purchases[1].payment.quantity, 7u);
    ASSERT_EQ(back.unfinished.size(), 3u);
    EXPECT_EQ(back.unfinished[0].receipt, ledger.unfinished[0].receipt);
    EXPECT_EQ(back.unfinished[0].payment.quantity, 2u);
    EXPECT_EQ(back.unfinished[1].state, Store::STATE_FAILED);
    EXPECT_EQ(back.unfinished[1].error.code, 2);
    EXPECT_EQ(back.unfinished[1].error.description, "tab\there \\ and \"quotes\"");
    EXPECT_EQ(back.unfinished[2].state, Store::STATE_RESTORED);
    EXPECT_EQ(back.unfinished[2].originalIdentifier, "3");
    EXPECT_EQ(back.unfinished[2].originalPayment.productIdentifier, "org.test.gold");
    // Writing the parsed ledger again must give the same text, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(Store::formatLedger(back), Store::formatLedger(ledger));

    // The text has no next record, so the counter comes from the largest identifier in use: 40
    // gives 41.
    EXPECT_EQ(Store::parseLedger("unfinished transaction=40 state=failed product=p quantity=1 code=0\n", "l").nextTransaction,
              41u)
        << "a lost counter never hands out an identifier again";
}

TEST_F(StoreFixture, TheLastTransactionIdentifierReadsBackAndNoneIsMadeBeyondIt)
{
    // The largest identifier a ledger may hold: what the store then writes must still read.
    std::string const text = "purchase transaction=999999999999999999 product=org.test.gold quantity=1\n";
    // One past the largest identifier is 1000000000000000000, which the parser would refuse. The
    // counter must therefore be written in a form that still reads once the identifiers are used
    // up.
    std::string const written = Store::formatLedger(Store::parseLedger(text, "ledger"));
    EXPECT_EQ(Store::formatLedger(Store::parseLedger(written, "written")), written);

    writeLedger(text);
    lang::Ptr<Store> s = store();
    // The identifier is taken inside addPayment, so the error reaches the caller directly and
    // nothing is queued.
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->addPayment(Store::Payment{"org.test.gold", 1}); }),
              "The store ledger " + m_ledger + " has no transaction identifiers left");
    // The loop is run inside the same check, so the error may come from the call or from the pass
    // that follows.
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->restoreCompletedTransactions(); m_loop->runOnce(); }),
              "The store ledger " + m_ledger + " has no transaction identifiers left");
    // Neither failed attempt touched the file.
    EXPECT_EQ(m_dir.read("state/store-ledger"), text);
    EXPECT_EQ(store()->purchases().size(), 1u) << "the ledger still reads";
}

TEST_F(StoreFixture, ADamagedLedgerIsAnErrorAndIsNeverWrittenOver)
{
    // Each line is valid up to a single flaw. Two clash with the records in good: transaction 2 is
    // already unfinished there, and product a is already purchased.
    struct Case
    {
        char const* line;
        char const* error;
    } const cases[] = {
        {"unfinished transaction=5 state=pending product=p quantity=1",
         "an unfinished transaction is purchased, failed or restored, not \"pending\""},
        {"unfinished transaction=5 state=purchased product=p quantity=0", "quantity must be a whole number from 1 to 4294967295, not \"0\""},
        {"unfinished transaction=5 state=purchased product=p quantity=1 receipt=abc", "receipt must be pairs of hexadecimal digits"},
        {"unfinished transaction=5 state=purchased product=p quantity=1 receipt=zz", "receipt must be pairs of hexadecimal digits"},
        {"unfinished transaction=x state=purchased product=p quantity=1",
         "transaction must be a whole number from 1 to 999999999999999999, not \"x\""},
        {"unfinished transaction=5 state=restored product=p quantity=1", "unfinished records need the field original"},
        {"unfinished transaction=2 state=purchased product=p quantity=1", "the transaction 2 is listed twice"},
        {"purchase transaction=6 product=a quantity=1", "the product a is purchased twice"},
        {"purchase transaction=6 product=\"\" quantity=1", "the product is empty"},
        {"refund transaction=6", "a ledger holds next, purchase and unfinished records, not refund"},
    };
    std::string const good = "# ledger\n"
                             "next transaction=7\n"
                             "purchase transaction=1 product=a quantity=1\n"
                             "unfinished transaction=2 state=purchased product=a quantity=1 receipt=00ff\n";
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string const text = good + c.line + "\n";
        writeLedger(text);
        lang::Ptr<Store> s = store();
        RecordingObserver o;
        std::string const where = m_ledger + ":5: ";
        // Each operation reports the same error: a failed read does not leave the store working on
        // an empty ledger, which its next write would put in place of the real one.
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->addTransactionObserver(&o); }), where + c.error);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->addPayment(Store::Payment{"org.test.gold", 1}); }),
                  where + c.error);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->finishTransaction("2"); }), where + c.error);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { s->addPurchase(Store::Payment{"b", 1}); }), where + c.error);
        // None of the refused calls may have left a task behind that tells the observer something.
        m_loop->runOnce();
        EXPECT_TRUE(o.log.empty());
        EXPECT_EQ(m_dir.read("state/store-ledger"), text) << "the transactions it holds stay on disk";
        s->removeTransactionObserver(&o);
    }
}

TEST_F(StoreFixture, APurchaseThatCannotBeRecordedIsNeitherKeptNorTold)
{
    lang::Ptr<Store> s = store();
    RecordingObserver o;
    s->addTransactionObserver(&o);
    // The ledger's folder becomes a file: nothing can be written there.
    m_dir.write("state", "not a folder");
    // Does not throw: the ledger is written when the loop handles the payment, and the error comes
    // out of runOnce.
    s->addPayment(Store::Payment{"org.test.gold", 1});
    EXPECT_THROW(m_loop->runOnce(), lang::Exception);
    // The purchasing step comes before the write and purchased would come after it. An observer is
    // thus not told of a purchase that the disk does not hold.
    EXPECT_EQ(o.log, std::vector<std::string>{"purchasing org.test.gold x1"});
    // The lists in memory must match the disk as well, or the store would show a purchase that is
    // lost on the next start.
    EXPECT_TRUE(s->unfinishedTransactions().empty());
    EXPECT_TRUE(s->purchases().empty());
    s->removeTransactionObserver(&o);
}
} // namespace

/*
 * Turns the store's ledger into text and back, one record to a line: the next transaction number,
 * the purchases and the unfinished transactions. parseLedger and formatLedger have to agree on
 * kinds, field names and state names, or a ledger once written could not be read again. While
 * reading, each transaction number also pushes the counter past itself, so new identifiers do not
 * repeat listed ones.
 */
#include <host/Store.h>
#include "detail/RecordLine.h"
#include <algorithm>
#include <cstdio>

namespace host
{
namespace
{
uint64_t const MAX_TRANSACTION = Store::Ledger::LAST_TRANSACTION;

std::string stateName(Store::TransactionState state)
{
    switch (state)
    {
    case Store::STATE_PURCHASED: return "purchased";
    case Store::STATE_FAILED: return "failed";
    case Store::STATE_RESTORED: return "restored";
    // unfinishedOf refuses this name. It does not get into a ledger from the store, which adds
    // transactions only once they are purchased, failed or restored.
    default: return "purchasing";
    }
}

std::string hex(std::vector<uint8_t> const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes)
    {
        // High half first: the byte 0x4f becomes "4f", the order in which bytesOf reads it back.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::vector<uint8_t> bytesOf(detail::RecordLine const& record, std::string const& key)
{
    std::string const text = record.text(key, "");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        int const high = hexDigit(text[i]);
        int const low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    // Catches both a bad digit and an odd length, as either leaves the count short: "4f5" gives
    // one byte, and 2 is not 3. A missing field reads as empty text and gives no bytes.
    if (bytes.size() * 2 != text.size())
        record.fail(key + " must be pairs of hexadecimal digits");
    return bytes;
}

// A transaction identifier: a decimal number, which also keeps later identifiers from repeating it.
std::string transactionOf(detail::RecordLine const& record, std::string const& key, Store::Ledger& ledger)
{
    uint64_t const number = record.number(key, 1, MAX_TRANSACTION);
    // Raises the counter, never lowers it: a 7 makes it at least 8, and a 3 read afterwards leaves
    // it there.
    ledger.nextTransaction = std::max(ledger.nextTransaction, number + 1);
    return std::to_string(number);
}

Store::Payment paymentOf(detail::RecordLine const& record)
{
    std::string const product = record.text("product");
    if (product.empty())
        record.fail("the product is empty");
    // The upper limit is the largest 32-bit unsigned number, so the cast keeps the quantity whole.
    return Store::Payment{product, static_cast<unsigned>(record.number("quantity", 1, 0xFFFFFFFFu))};
}

Store::Transaction unfinishedOf(detail::RecordLine const& record, Store::Ledger& ledger)
{
    Store::Transaction t{transactionOf(record, "transaction", ledger),
                         Store::STATE_PURCHASED,
                         paymentOf(record),
                         {},
                         Store::Failure{Store::ERROR_UNKNOWN, std::string()},
                         std::string(),
                         Store::Payment{std::string(), 0}};
    // The state decides which further fields are read: a receipt, an error or the original
    // transaction. t starts as purchased, so that branch sets no state.
    std::string const state = record.text("state");
    if (state == "purchased")
        t.receipt = bytesOf(record, "receipt");
    else if (state == "failed")
    {
        t.state = Store::STATE_FAILED;
        t.error = Store::Failure{static_cast<int>(record.number("code", 0, 0x7FFFFFFF)), record.text("description", "")};
    }
    else if (state == "restored")
    {
        t.state = Store::STATE_RESTORED;
        t.originalIdentifier = transactionOf(record, "original", ledger);
        // The ledger does not store the original payment. A restore gives both payments the same
        // value, so it is rebuilt from this one.
        t.originalPayment = t.payment;
    }
    else
        record.fail("an unfinished transaction is purchased, failed or restored, not \"" + state + "\"");
    // finishTransaction looks a transaction up by its identifier and removes one, so an identifier
    // may occur only once among the unfinished.
    for (Store::Transaction const& known : ledger.unfinished)
        if (known.identifier == t.identifier)
            record.fail("the transaction " + t.identifier + " is listed twice");
    return t;
}
} // namespace

Store::Ledger Store::parseLedger(std::string const& text, std::string const& name)
{
    Ledger ledger;
    detail::RecordLine::forEach(text, name, [&ledger](detail::RecordLine const& record) {
        if (record.kind() == "next")
            ledger.nextTransaction = std::max(ledger.nextTransaction, record.number("transaction", 1, MAX_TRANSACTION + 1));
        else if (record.kind() == "purchase")
        {
            Purchase const purchase{transactionOf(record, "transaction", ledger), paymentOf(record)};
            // Keeps the rule of addPurchase and complete that a product is purchased once.
            for (Purchase const& known : ledger.purchases)
                if (known.payment.productIdentifier == purchase.payment.productIdentifier)
                    record.fail("the product " + purchase.payment.productIdentifier + " is purchased twice");
            ledger.purchases.push_back(purchase);
        }
        else if (record.kind() == "unfinished")
            ledger.unfinished.push_back(unfinishedOf(record, ledger));
        else
            record.fail("a ledger holds next, purchase and unfinished records, not " + record.kind());
        record.checkAllRead();
    });
    return ledger;
}

std::string Store::formatLedger(Ledger const& ledger)
{
    using detail::RecordLine;
    std::string out = "# The store's ledger: the account's purchases and the transactions not finished yet\n";
    // The counter needs its own record because finished transactions may leave no trace: after a
    // failed transaction 9 is finished, only this line still says that 10 is next.
    out += "next " + RecordLine::field("transaction", std::to_string(ledger.nextTransaction)) + "\n";
    auto payment = [](Payment const& p) {
        return RecordLine::field("product", p.productIdentifier) + " " + RecordLine::field("quantity", std::to_string(p.quantity));
    };
    for (Purchase const& p : ledger.purchases)
        out += "purchase " + RecordLine::field("transaction", p.transaction) + " " + payment(p.payment) + "\n";
    for (Transaction const& t : ledger.unfinished)
    {
        out += "unfinished " + RecordLine::field("transaction", t.identifier) + " " + RecordLine::field("state", stateName(t.state)) +
               " " + payment(t.payment);
        // An empty receipt is left out, and bytesOf reads the missing field as empty again.
        if (t.state == STATE_PURCHASED && !t.receipt.empty())
            out += " " + RecordLine::field("receipt", hex(t.receipt));
        if (t.state == STATE_FAILED)
            out += " " + RecordLine::field("code", std::to_string(t.error.code)) + " " +
                   RecordLine::field("description", t.error.description);
        if (t.state == STATE_RESTORED)
            out += " " + RecordLine::field("original", t.originalIdentifier);
        out += "\n";
    }
    return out;
}
} // namespace host

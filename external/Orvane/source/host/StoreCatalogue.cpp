/*
 * Makes store catalogues, either from plain product identifiers for testing or from the records of
 * a text. Parsing checks each product's price and locale with NumberFormatter, so that a bad one
 * is reported with its record and not when the price is formatted. The scripted outcomes are
 * collected in file order, and the store queues them in that order.
 */
#include <host/Store.h>
#include <host/NumberFormatter.h>
#include "detail/RecordLine.h"
#include <climits>

namespace host
{
namespace
{
size_t const MAX_LOCALE_LENGTH = 100;

Store::Operation operationOf(detail::RecordLine const& record)
{
    std::string const of = record.text("of");
    if (of == "payment")
        return Store::OPERATION_PAYMENT;
    if (of == "restore")
        return Store::OPERATION_RESTORE;
    if (of == "products")
        return Store::OPERATION_PRODUCTS;
    // Nothing is returned after this, so the function relies on fail not returning.
    record.fail("an outcome is of payment, restore or products, not \"" + of + "\"");
}

Store::Product productOf(detail::RecordLine const& record)
{
    Store::Product product{record.text("id"),    record.text("title", ""),  record.text("description", ""),
                           record.text("price"), record.text("locale"),     record.flag("valid", true)};
    if (!NumberFormatter::isDecimal(product.price))
        record.fail("the price must be a decimal number such as 0.99, not \"" + product.price + "\"");
    if (product.priceLocale.size() > MAX_LOCALE_LENGTH || !NumberFormatter::hasCurrency(product.priceLocale))
        record.fail("the locale \"" + product.priceLocale + "\" names no currency");
    return product;
}
} // namespace

Store::Catalogue Store::testCatalogue(std::vector<std::string> const& productIds)
{
    Catalogue catalogue;
    for (size_t i = 0; i < productIds.size(); ++i)
        catalogue.products.push_back(Product{productIds[i], "Test product " + std::to_string(i + 1),
                                             "A product of the desktop's test store", "0.99", "en_US", true});
    return catalogue;
}

Store::Catalogue Store::parseCatalogue(std::string const& text, std::string const& name)
{
    Catalogue catalogue;
    detail::RecordLine::forEach(text, name, [&catalogue](detail::RecordLine const& record) {
        if (record.kind() == "product")
        {
            Product const product = productOf(record);
            for (Product const& known : catalogue.products)
                if (known.identifier == product.identifier)
                    record.fail("the product " + product.identifier + " is listed twice");
            catalogue.products.push_back(product);
        }
        else if (record.kind() == "payments")
            catalogue.paymentsAllowed = record.flag("allowed", true);
        else if (record.kind() == "outcome")
        {
            Operation const operation = operationOf(record);
            Outcome outcome = Outcome::success();
            // A code makes the outcome a failure; without one it stays a success. The range keeps
            // the cast to int from changing the value.
            if (record.has("code"))
                outcome = Outcome::error(static_cast<int>(record.number("code", 0, INT_MAX)), record.text("description", ""));
            catalogue.outcomes.emplace_back(operation, outcome);
        }
        else
            record.fail("a catalogue holds product, payments and outcome records, not " + record.kind());
        // Has to come after the branches, which read the fields.
        record.checkAllRead();
    });
    return catalogue;
}
} // namespace host

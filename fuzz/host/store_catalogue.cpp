// A store catalogue is a file the user hands the shell. Whatever it lists must also be what the
// store can show: every product's price formats in its locale.
#include <host/NumberFormatter.h>
#include <host/Store.h>
#include <lang/Exception.h>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    host::Store::Catalogue catalogue;
    try
    {
        catalogue = host::Store::parseCatalogue(text, "catalogue");
    }
    catch (lang::Exception const&)
    {
        return 0;
    }
    for (host::Store::Product const& product : catalogue.products)
        host::NumberFormatter(product.priceLocale).stringFromDecimal(product.price);
    return 0;
}

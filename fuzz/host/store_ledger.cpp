// The ledger holds paid purchases: what is read from it must be written back the same, or a
// purchase could change or vanish on the next write.
#include <host/Store.h>
#include <lang/Exception.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    host::Store::Ledger ledger;
    try
    {
        ledger = host::Store::parseLedger(text, "ledger");
    }
    catch (lang::Exception const&)
    {
        return 0;
    }
    std::string const written = host::Store::formatLedger(ledger);
    if (host::Store::formatLedger(host::Store::parseLedger(written, "written")) != written)
    {
        std::fprintf(stderr, "==store_ledger== the written ledger does not read back the same\n");
        std::abort();
    }
    return 0;
}

// A text file read from a bundle root: its locale codes, then every locale, each one alone
// and all at once.
#include <game/TextGroupSet.h>
#include <io/detail/Roots.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
testsupport::TempDir& bundle()
{
    static testsupport::TempDir dir;
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    io::detail::setBundlePath(bundle().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    bundle().write("t.text", std::string(reinterpret_cast<char const*>(data), size));
    lang::Ptr<game::TextGroupSet> const set = new game::TextGroupSet("t.text");
    try
    {
        set->loadLocaleCodes();
        for (std::string const& code : set->getLocales())
        {
            if (game::TextGroup* group = set->loadTextGroup(code))
                group->get("missing");
        }
        set->loadTextGroup("ALL");
        set->releaseTextGroup("ALL");
    }
    catch (lang::Exception const&)
    {
    }
    return 0;
}

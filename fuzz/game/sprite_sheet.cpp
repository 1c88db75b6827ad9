// A sheet file read from a bundle root that also holds the image "a.png", with the recording
// context standing in for the renderer.
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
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

testsupport::FakeContext* context()
{
    static lang::Ptr<testsupport::FakeContext> const context = new testsupport::FakeContext;
    return context;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bundle().write("a.png", std::string("png"));
    io::detail::setBundlePath(bundle().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    bundle().write("s.dat", std::string(reinterpret_cast<char const*>(data), size));
    try
    {
        lang::Ptr<game::SpriteSheet> const sheet = new game::SpriteSheet(context(), "s.dat");
        for (auto const& entry : sheet->getSprites())
            entry.second->draw(context(), 10, 20, game::Anchor(game::Anchor::VCENTER, game::Anchor::HCENTER));
    }
    catch (lang::Exception const&)
    {
    }
    context()->clearRecords();
    return 0;
}

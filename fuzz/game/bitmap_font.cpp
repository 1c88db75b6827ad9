// A font file read from a bundle root that also holds the image "a.png", with the recording
// context standing in for the renderer; every font read draws and measures a text.
#include <game/BitmapFont.h>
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

std::string const TEXT = "A j\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bundle().write("a.png", std::string("png"));
    io::detail::setBundlePath(bundle().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    bundle().write("f.font", std::string(reinterpret_cast<char const*>(data), size));
    try
    {
        lang::Ptr<game::BitmapFont> const font = new game::BitmapFont(context(), "f.font");
        font->drawString(context(), TEXT, 10, 20, game::Anchor(game::Anchor::VCENTER, game::Anchor::HCENTER));
        font->drawString(context(), TEXT, 2, 3, 10, 20, game::Anchor(game::Anchor::TOP, game::Anchor::RIGHT));
        font->getStringWidth(font->filter(TEXT), 1, 100);
    }
    catch (lang::Exception const&)
    {
    }
    context()->clearRecords();
    return 0;
}

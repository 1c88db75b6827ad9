// A composite set read from memory; its parts are the sprites "a", "b" and "c" of one sheet,
// and each composite read is drawn through the recording context.
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <cstdint>

namespace
{
// Made on first use and kept for the whole run: the static sheet's image and every draw use this
// one context.
testsupport::FakeContext* context()
{
    static lang::Ptr<testsupport::FakeContext> const context = new testsupport::FakeContext;
    return context;
}

class Sheet : public game::SpriteProvider
{
public:
    Sheet()
        : m_sheet(new game::SpriteSheet(context()->createImage(64, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8,
                                                               gr::Context::USAGE_STATIC)))
    {
        m_sheet->createSprite("a", 0, 0, 8, 8, 4, 4);
        m_sheet->createSprite("b", 8, 0, 7, 5, 0, 5);
        m_sheet->createSprite("c", 0, 8, 16, 3, -2, 9);
    }

    game::Sprite* getSprite(std::string const& name) override { return m_sheet->getSprite(name); }

private:
    lang::Ptr<game::SpriteSheet> m_sheet;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Built on the first input and reused by later ones, so only the composite set is parsed anew
    // each time.
    static Sheet sheet;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        // The set is parsed in its constructor; a lang::Exception from there or from a draw ends
        // this input quietly, while anything else reaches the fuzzer.
        lang::Ptr<game::CompoSpriteSet> const set = new game::CompoSpriteSet(in, &sheet);
        for (auto const& entry : set->getCompoSprites())
            entry.second->draw(context(), 10, 20, game::Anchor(game::Anchor::BOTTOM, game::Anchor::RIGHT));
    }
    catch (lang::Exception const&)
    {
    }
    // Runs after a refusal too, since the context outlives the input and its records would pile
    // up.
    context()->clearRecords();
    return 0;
}

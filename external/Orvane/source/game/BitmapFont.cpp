/*
 * Loads a glyph table and its image from the bundle, then measures and draws text with them. The
 * constructor has readBody run for each font body in the file; it cuts one sprite per character
 * code out of a sheet and gathers the largest ascent and descent on the way. Drawing and measuring
 * turn the text into 16-bit units, cut out the asked range and look each unit up in the glyph map.
 * The metrics gathered while loading later place text for the TOP, VCENTER and BOTTOM anchors.
 */
#include <game/BitmapFont.h>
#include <game/ContainerReader.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <io/BundleInputStream.h>
#include <io/PathName.h>
#include <lang/Assert.h>
#include <lang/String.h>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace game
{
namespace
{
// A glyph record: six 16-bit numbers.
int const GLYPH_RECORD_BYTES = 6 * 2;
} // namespace

BitmapFont::BitmapFont(gr::Context* context, std::string const& path)
    : m_tracking(0), m_maxAscending(0), m_maxDescending(0), m_leading(0)
{
    io::BundleInputStream file(path);
    ContainerReader reader(file, path);
    reader.readBodies(ContainerReader::FONT, [&] { readBody(context, path, reader); });
}

BitmapFont::~BitmapFont()
{
}

void BitmapFont::readBody(gr::Context* context, std::string const& path, ContainerReader& reader)
{
    io::DataInputStream& in = reader.data();
    std::string const image = reader.readString();
    // The image name is taken relative to the folder of the font file, not to the bundle's root.
    lang::Ptr<SpriteSheet> const sheet = new SpriteSheet(
        context->createImagefromBundle(io::PathName(io::PathName(path).parent().toString(), image).toString()));
    // A file with several bodies adds a sheet for each; leading and tracking then keep the last
    // body's values, and a repeated code its last glyph.
    m_sheets.push_back(sheet);
    m_leading = in.readShort();
    m_tracking = in.readShort();
    int const count = in.readShort();
    // Ends in malformed() before any glyph is made if the records cannot fit: 100 glyphs need 1200
    // bytes. A negative count passes and the loop reads nothing.
    reader.requireRecords(count, GLYPH_RECORD_BYTES);
    for (int i = 0; i < count; ++i)
    {
        // The cast keeps codes from 32768 up positive, the form in which getGlyph looks them up.
        std::uint16_t const code = static_cast<std::uint16_t>(in.readShort());
        int const x = in.readShort();
        int const y = in.readShort();
        int const width = in.readShort();
        int const height = in.readShort();
        int const ascent = in.readShort();
        m_maxAscending = std::max(m_maxAscending, ascent);
        // The part below the baseline: height 20 with ascent 15 gives 5.
        m_maxDescending = std::max(m_maxDescending, height - ascent);
        // Room for five digits, 65535 at most, and the terminator.
        char name[8];
        std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(code));
        m_glyphs[code] = sheet->createSprite(name, x, y, width, height, 0, ascent);
    }
}

Sprite* BitmapFont::getGlyph(std::uint16_t code) const
{
    auto const found = m_glyphs.find(code);
    return found == m_glyphs.end() ? nullptr : found->second;
}

BitmapFont::Units BitmapFont::range(std::string const& str, int first, int count)
{
    // first and count are in UTF-16 units, so a surrogate pair counts as two.
    Units const units = lang::string::toUTF16string(str);
    // A negative first or count may come from a script; it reads as 0.
    std::size_t const from = std::min(static_cast<std::size_t>(std::max(first, 0)), units.size());
    // Comparing with what is left, instead of adding from and count, lets INT_MAX mean "to the
    // end" without overflow: 5 units with first 3 give 2.
    std::size_t const n = std::min(static_cast<std::size_t>(std::max(count, 0)), units.size() - from);
    return units.substr(from, n);
}

void BitmapFont::drawString(gr::Context* context, std::string const& str, float x, float y, Anchor const& anchor)
{
    drawString(context, str, 0, INT_MAX, x, y, anchor);
}

void BitmapFont::drawString(gr::Context* context, std::string const& str, int first, int count, float x, float y,
                            Anchor const& anchor)
{
    if (str.empty())
        return;
    Units const units = range(str, first, count);
    drawRange(context, units.c_str(), static_cast<int>(units.size()), x, y, anchor);
}

int BitmapFont::getStringWidth(std::string const& str, int first, int count)
{
    if (str.empty())
        return 0;
    Units const units = range(str, first, count);
    return rangeWidth(units.c_str(), static_cast<int>(units.size()));
}

std::string BitmapFont::filter(std::string const& str)
{
    Units kept;
    for (unsigned short unit : lang::string::toUTF16string(str))
    {
        if (m_glyphs.count(unit))
            kept.push_back(unit);
    }
    return lang::string::toUTF8string(kept);
}

void BitmapFont::drawRange(gr::Context* context, unsigned short const* str, int count, float x, float y,
                           Anchor const& anchor) const
{
    ORV_ASSERT(str);
    // Glyphs are placed by their baseline, so the anchor becomes a shift of it. With ascent 15 and
    // descent 5, TOP adds 15, VCENTER adds 15 - 10 = 5 and BOTTOM subtracts 5.
    switch (anchor.vertical())
    {
    case Anchor::TOP: y += m_maxAscending; break;
    case Anchor::VCENTER: y += m_maxAscending - ((m_maxAscending + m_maxDescending) >> 1); break;
    case Anchor::BOTTOM: y -= m_maxDescending; break;
    case Anchor::BASELINE:
    case Anchor::VPIVOT: break;
    }
    switch (anchor.horizontal())
    {
    case Anchor::RIGHT: x -= rangeWidth(str, count); break;
    case Anchor::HCENTER: x -= rangeWidth(str, count) >> 1; break;
    case Anchor::LEFT:
    case Anchor::HPIVOT: break;
    }
    // The anchor has gone into x and y by now; passing it on would apply it again to each glyph.
    Anchor const atPivot(Anchor::VPIVOT, Anchor::HPIVOT);
    for (int i = 0; i < count; ++i)
    {
        Sprite* const glyph = getGlyph(str[i]);
        if (!glyph)
            continue;
        glyph->draw(context, x, y, atPivot);
        x += static_cast<float>(glyph->getWidth() + m_tracking);
    }
}

int BitmapFont::rangeWidth(unsigned short const* str, int count) const
{
    ORV_ASSERT(str);
    // Tracking stands between units, not after the last: three glyphs 10 wide with tracking 2 give
    // 4 + 30 = 34.
    int width = (count - 1) * m_tracking;
    for (int i = 0; i < count; ++i)
    {
        if (Sprite const* glyph = getGlyph(str[i]))
            width += glyph->getWidth();
    }
    return width;
}
} // namespace game

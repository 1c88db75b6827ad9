#ifndef GAME_BITMAPFONT_H
#define GAME_BITMAPFONT_H

#include <game/IFont.h>
#include <game/SpriteSheet.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game
{
class ContainerReader;
class Sprite;

/**
 * A font of glyph sprites: one per UTF-16 code unit, named by the code in decimal, with its
 * pivot on the baseline at the glyph's left edge. A glyph advances the pen by its width plus
 * the tracking; code units without a glyph are not drawn and do not advance it.
 */
class BitmapFont : public IFont
{
public:
    /**
     * Reads a font file below the bundle root: FONT chunks of version 1 in the data container,
     * or one headerless FONT body. The image of each body, relative to the font file's folder,
     * gets a glyph sheet of its own; every sheet stays with the font.
     * @exception io::IOException "Malformed ZEVA file: {0}" (with the path) for bad framing,
     * sizes, counts or strings; failures of the bundle stream and the image pass through.
     */
    BitmapFont(gr::Context* context, std::string const& path);
    ~BitmapFont() override;

    void drawString(gr::Context* context, std::string const& str, float x, float y, Anchor const& anchor) override;
    void drawString(gr::Context* context, std::string const& str, int first, int count, float x, float y,
                    Anchor const& anchor) override;
    std::string filter(std::string const& str) override;
    int getStringWidth(std::string const& str, int first, int count) override;
    int getMaxAscending() override { return m_maxAscending; }
    int getMaxDescending() override { return m_maxDescending; }
    int getLeading() override { return m_leading; }
    int getTracking() override { return m_tracking; }

    /** The glyph of a code unit, or null. */
    Sprite* getGlyph(std::uint16_t code) const;
    /** The sheet of the last FONT body read. */
    SpriteSheet* getSheet() const { return m_sheets.empty() ? nullptr : m_sheets.back().ptr(); }

private:
    typedef std::basic_string<unsigned short> Units;

    std::map<std::uint16_t, Sprite*> m_glyphs;
    std::vector<lang::Ptr<SpriteSheet>> m_sheets;
    int m_tracking;
    int m_maxAscending;
    int m_maxDescending;
    int m_leading;

    void readBody(gr::Context* context, std::string const& path, ContainerReader& reader);
    void drawRange(gr::Context* context, unsigned short const* str, int count, float x, float y,
                   Anchor const& anchor) const;
    int rangeWidth(unsigned short const* str, int count) const;
    /** The string's code units with first and count clamped to them. */
    static Units range(std::string const& str, int first, int count);

    BitmapFont(BitmapFont const&) = delete;
    BitmapFont& operator=(BitmapFont const&) = delete;
};
} // namespace game

#endif

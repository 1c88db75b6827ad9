#ifndef GAME_IFONT_H
#define GAME_IFONT_H

#include <game/Anchor.h>
#include <lang/Object.h>
#include <string>

namespace gr
{
class Context;
}

namespace game
{
/**
 * A font that draws and measures UTF-8 text. Ranges of a string (first, count) count UTF-16
 * code units.
 */
class IFont : public lang::Object
{
public:
    /** The whole string. */
    virtual void drawString(gr::Context* context, std::string const& str, float x, float y,
                            Anchor const& anchor) = 0;
    /** count code units from first; both are clamped to the string. */
    virtual void drawString(gr::Context* context, std::string const& str, int first, int count, float x, float y,
                            Anchor const& anchor) = 0;
    /** The string without the characters the font cannot draw. */
    virtual std::string filter(std::string const& str) = 0;
    /** The width in pixels of count code units from first. */
    virtual int getStringWidth(std::string const& str, int first, int count) = 0;
    /** The most a glyph reaches above the baseline. */
    virtual int getMaxAscending() = 0;
    /** The most a glyph reaches below the baseline. */
    virtual int getMaxDescending() = 0;
    virtual int getLeading() = 0;
    /** Pixels added after every glyph. */
    virtual int getTracking() = 0;
};
} // namespace game

#endif

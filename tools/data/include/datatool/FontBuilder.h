#ifndef DATATOOL_FONTBUILDER_H
#define DATATOOL_FONTBUILDER_H

#include <datatool/FntDescription.h>
#include <datatool/FontData.h>
#include <datatool/Picture.h>
#include <string>

namespace datatool
{
/** A font for the engine and the glyph image its data names. */
struct BuiltFont
{
    FontData font;
    Picture image;
};

/**
 * Lays the glyphs of a .fnt font out again for the engine, whose glyphs advance by their
 * own width: each glyph gets a cell as wide as its advance and as high as its rectangle,
 * with its pixels moved right by its x offset (pixels outside the cell are dropped), and an
 * ascent of the baseline less its y offset. The cells are packed, one pixel apart, into
 * one image of power-of-two sides. The leading is the .fnt line height; the image name is
 * left for the caller.
 * @param folder The folder that the page file names are relative to.
 */
BuiltFont buildFont(Description const& description, FntFont const& fnt, std::string const& folder);
} // namespace datatool

#endif

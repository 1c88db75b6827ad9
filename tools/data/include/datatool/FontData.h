#ifndef DATATOOL_FONTDATA_H
#define DATATOOL_FONTDATA_H

#include <datatool/ByteWriter.h>
#include <datatool/ContainerWriter.h>
#include <string>
#include <vector>

namespace datatool
{
/** One glyph: the UTF-16 code unit it draws, its rectangle in the image, and its ascent above the baseline. */
struct GlyphRecord
{
    int code = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int ascent = 0;
};

/** A bitmap font: its glyph image's file name, relative to the font file's folder, and its glyphs. */
struct FontData
{
    std::string image;
    int leading = 0;
    int tracking = 0;
    std::vector<GlyphRecord> glyphs;

    /** The FONT body: with the version for a chunk, without it for the headerless form. */
    void writeBody(ByteWriter& out, bool withVersion) const;
    /** Appends one FONT chunk. */
    void writeChunk(ContainerWriter& out) const;
    /** A container file with one FONT chunk. */
    std::vector<char> file() const;
    /** The older form without the container: one body without its version. */
    std::vector<char> headerlessFile() const;
};
} // namespace datatool

#endif

#ifndef DATATOOL_SHEETDATA_H
#define DATATOOL_SHEETDATA_H

#include <datatool/ByteWriter.h>
#include <datatool/ContainerWriter.h>
#include <string>
#include <vector>

namespace datatool
{
/** One sprite of a sheet: a rectangle of the image and its pivot, in pixels. */
struct SpriteRecord
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pivotX = 0;
    int pivotY = 0;
    /** The description line it came from (0 when made in code). */
    int line = 0;
};

/** A sprite sheet: its image's file name, relative to the sheet file's folder, and its sprites. */
struct SheetData
{
    std::string image;
    std::vector<SpriteRecord> sprites;

    /** The SPRT body: with the version for a chunk, without it for the headerless form. */
    void writeBody(ByteWriter& out, bool withVersion) const;
    /** Appends one SPRT chunk. */
    void writeChunk(ContainerWriter& out) const;
    /** A container file with one SPRT chunk. */
    std::vector<char> file() const;
    /** The older form without the container: one body without its version. */
    std::vector<char> headerlessFile() const;
};
} // namespace datatool

#endif

#ifndef IO_FILEFORMAT_H
#define IO_FILEFORMAT_H

#include <string>

namespace io
{
/** A file's type as its suffix names it. */
enum FileFormat : int
{
    FILEFORMAT_UNKNOWN = 0,
    FILEFORMAT_BMP = 1,
    FILEFORMAT_TGA = 2,
    FILEFORMAT_JPG = 3,
    FILEFORMAT_DDS = 4,
    FILEFORMAT_PSD = 5,
    FILEFORMAT_PNG = 6,
    FILEFORMAT_PCX = 7,
    FILEFORMAT_PNM = 8,
    FILEFORMAT_GIF = 9,
    FILEFORMAT_TIF = 10,
    FILEFORMAT_PVR = 11,
    FILEFORMAT_WAV = 12,
    FILEFORMAT_MP3 = 13,
    FILEFORMAT_HGR = 14,
    FILEFORMAT_RAW = 15,
    FILEFORMAT_COUNT
};

/** The format whose suffix equals the text after the last '.', in any case; else UNKNOWN. */
FileFormat guessFileFormat(std::string const& filename);

/** The format's first suffix, such as "JPG"; "UNKNOWN" for values outside the table. */
std::string toString(FileFormat format);
} // namespace io

#endif

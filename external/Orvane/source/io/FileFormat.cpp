/*
 * Maps file names to formats and formats to names through one table, whose rows are indexed by the
 * enumeration value. A new format needs its row at the same place as its enumerator.
 */
#include <io/FileFormat.h>
#include <lang/String.h>

namespace io
{
namespace
{
// The suffixes of each format, in the order of the enumeration; each list ends with "".
char const* const SUFFIXES[FILEFORMAT_COUNT][3] = {
    {"UNKNOWN", ""}, {"BMP", ""}, {"TGA", ""}, {"JPG", "JPEG", ""}, {"DDS", ""}, {"PSD", ""},
    {"PNG", ""},     {"PCX", ""}, {"PNM", ""}, {"GIF", ""},         {"TIF", "TIFF", ""}, {"PVR", ""},
    {"WAV", ""},     {"MP3", ""}, {"HGR", ""}, {"RAW", ""},
};
} // namespace

FileFormat guessFileFormat(std::string const& filename)
{
    std::string::size_type const dot = filename.rfind('.');
    if (dot == std::string::npos)
        return FILEFORMAT_UNKNOWN;
    std::string const suffix = lang::string::toupper(filename.substr(dot + 1));
    for (int f = 0; f < FILEFORMAT_COUNT; ++f)
        for (char const* const* s = SUFFIXES[f]; **s; ++s)
            if (suffix == *s)
                return static_cast<FileFormat>(f);
    return FILEFORMAT_UNKNOWN;
}

std::string toString(FileFormat format)
{
    if (format < 0 || format >= FILEFORMAT_COUNT)
        return SUFFIXES[FILEFORMAT_UNKNOWN][0];
    // The first suffix doubles as the format's name, so both JPG and JPEG files show as "JPG".
    return SUFFIXES[format][0];
}
} // namespace io

/*
 * Checks that a file name's last suffix, in any letter case, selects its io::FileFormat, and that
 * each format's name leads back to the same format.
 */
#include <io/FileFormat.h>
#include <gtest/gtest.h>

namespace
{
TEST(FileFormat, GuessesByTheLastSuffixInAnyCase)
{
    struct Case
    {
        char const* name;
        io::FileFormat format;
    } const cases[] = {
        {"photo.JpEg", io::FILEFORMAT_JPG},
        {"photo.jpg", io::FILEFORMAT_JPG},
        {"archive.tar.gz", io::FILEFORMAT_UNKNOWN},
        {"README", io::FILEFORMAT_UNKNOWN},
        {"sound.mp3", io::FILEFORMAT_MP3},
        {"scan.tiff", io::FILEFORMAT_TIF},
        {"images/a.png.bmp", io::FILEFORMAT_BMP},
        {"images.v2/readme", io::FILEFORMAT_UNKNOWN},
        {"trailing.", io::FILEFORMAT_UNKNOWN},
        {".wav", io::FILEFORMAT_WAV},
        {"level.hgr", io::FILEFORMAT_HGR},
        {"pcm.Raw", io::FILEFORMAT_RAW},
        {"x.unknown", io::FILEFORMAT_UNKNOWN},
        {"", io::FILEFORMAT_UNKNOWN},
    };
    for (Case const& c : cases)
        EXPECT_EQ(io::guessFileFormat(c.name), c.format) << c.name;
}

TEST(FileFormat, NamesAreTheFirstSuffix)
{
    // The order must match the enum, because the loop uses the format's value as the index. A
    // format added to the enum needs its name here at the same place, or the loop runs past the
    // array.
    char const* const names[] = {"UNKNOWN", "BMP", "TGA", "JPG", "DDS", "PSD", "PNG", "PCX",
                                 "PNM",     "GIF", "TIF", "PVR", "WAV", "MP3", "HGR", "RAW"};
    for (int f = 0; f < io::FILEFORMAT_COUNT; ++f)
    {
        EXPECT_EQ(io::toString(static_cast<io::FileFormat>(f)), names[f]) << f;
        EXPECT_EQ(io::guessFileFormat(std::string("x.") + names[f]), f) << names[f];
    }
    // Values just outside the enum, 16 above and -1 below, get the name of the unknown format.
    EXPECT_EQ(io::toString(static_cast<io::FileFormat>(16)), "UNKNOWN");
    EXPECT_EQ(io::toString(static_cast<io::FileFormat>(-1)), "UNKNOWN");
}
} // namespace

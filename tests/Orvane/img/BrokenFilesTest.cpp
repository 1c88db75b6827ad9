#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
enum Outcome
{
    READ,
    REFUSED,
};

// Opens the bytes and reads every mip level as the texture loader does. Engine exceptions
// are a refusal; anything else escapes and fails the test.
Outcome load(Bytes const& bytes, io::FileFormat format)
{
    try
    {
        img::ImageReader reader(streamOf(bytes), format);
        for (int level = 0; level < reader.mipLevels(); ++level)
        {
            // A damaged size field can ask for a lot of memory; the reader itself never does.
            if (static_cast<long long>(reader.surfaceWidth()) * reader.surfaceHeight() > 4 * 1024 * 1024)
                return READ;
            readAs(reader, SurfaceFormat::SURFACE_A8B8G8R8);
        }
        return READ;
    }
    catch (lang::Exception const&)
    {
        return REFUSED;
    }
}

Bytes smallPvr3()
{
    Writer w;
    w.u32(0x03525650).u32(0).u32(7).u32(0).u32(0).u32(0).u32(8).u32(8).u32(1).u32(1).u32(1).u32(2).u32(3);
    w.fill(3, 0).fill(8 * 4 + 8, 0x5C);
    return w.data();
}

Bytes smallLegacyCube()
{
    Writer w;
    w.u32(52).u32(8).u32(8).u32(0).u32(0x1019 | 0x8000).u32(6 * 32).u32(4).fill(16, 0).u32(0x21525650).u32(6);
    return w.fill(6 * 32, 0x3A).data();
}

struct File
{
    std::string name;
    Bytes bytes;
    io::FileFormat format;
    // The cuts below this are refused: every byte of BMP, TGA and PVR, all but IEND of PNG
    // (the last chunk, 12 bytes, is never read); JPEG ends a cut-off scan with an end marker,
    // so only its headers count.
    std::size_t needed;
};

std::vector<File> files()
{
    char const* const names[] = {
        "png-rgb8.png",        "png-rgba8-interlaced.png", "png-grey2.png",       "png-greyalpha8.png",
        "png-pal4-trns.png",   "png-pal8-trns.png",        "png-pal1.png",        "jpeg-rgb.jpg",
        "jpeg-progressive.jpg", "jpeg-truncated.jpg",      "bmp-24.bmp",          "bmp-8.bmp",
        "bmp-4.bmp",           "bmp-core-24.bmp",          "bmp-core-8.bmp",      "bmp-4-used.bmp",
        "tga-24.tga",          "tga-24-rle.tga",           "tga-32-rle.tga",      "tga-cmap.tga",
        "tga-cmap-rle.tga",    "tga-cmap15.tga",           "tga-grey-rle.tga",    "tga-24-top.tga",
    };
    std::vector<File> out;
    for (char const* name : names)
    {
        io::FileFormat const f = io::guessFileFormat(name);
        Bytes const bytes = fixture(name);
        std::size_t const needed = f == io::FILEFORMAT_PNG   ? bytes.size() - 12
                                   : f == io::FILEFORMAT_JPG ? 64
                                                             : bytes.size();
        out.push_back({name, bytes, f, needed});
    }
    out.push_back({"small.pvr", smallPvr3(), io::FILEFORMAT_PVR, smallPvr3().size()});
    out.push_back({"cube.pvr", smallLegacyCube(), io::FILEFORMAT_PVR, smallLegacyCube().size()});
    return out;
}

// Every cut of every file: refused (or, for PNG and JPEG, possibly read when the cut falls
// after the pixels or into what an end marker replaces), never a crash or an overread.
TEST(BrokenFiles, EveryTruncation)
{
    for (File const& f : files())
    {
        ASSERT_EQ(load(f.bytes, f.format), READ) << f.name;
        for (std::size_t cut = 0; cut < f.bytes.size(); ++cut)
        {
            Bytes const part(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            Outcome const o = load(part, f.format);
            if (cut < f.needed)
            {
                EXPECT_EQ(o, REFUSED) << f.name << " cut at " << cut;
            }
        }
    }
}

// Every byte of every file set to 0, to 255 and with its top bit flipped.
TEST(BrokenFiles, EveryDamagedByte)
{
    for (File const& f : files())
        for (std::size_t i = 0; i < f.bytes.size(); ++i)
            for (int kind = 0; kind < 3; ++kind)
            {
                Bytes damaged = f.bytes;
                damaged[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<std::uint8_t>(damaged[i] ^ 0x80);
                load(damaged, f.format);
            }
}

// Headers claiming huge sizes or impossible counts, one of each kind per format.
TEST(BrokenFiles, HugeSizesAndBadCounts)
{
    Bytes bmp = fixture("bmp-24.bmp");
    Bytes bmpWide = bmp;
    bmpWide[21] = 0x7F; // width 0x7F000005
    Bytes bmpUsed = fixture("bmp-8.bmp");
    bmpUsed[46] = 0xFF, bmpUsed[47] = 0xFF; // colours used 65535
    Bytes tga = fixture("tga-cmap.tga");
    Bytes tgaTall = tga;
    tgaTall[14] = 0xFF, tgaTall[15] = 0xFF;
    Bytes tgaMap = tga;
    tgaMap[5] = 0xFF, tgaMap[6] = 0xFF; // 65535 map entries
    Bytes png = fixture("png-rgb8.png");
    Bytes jpeg = fixture("jpeg-rgb.jpg");
    Bytes jpegTall = jpeg;
    for (std::size_t i = 0; i + 9 < jpegTall.size(); ++i)
        if (jpegTall[i] == 0xFF && jpegTall[i + 1] == 0xC0)
        {
            jpegTall[i + 5] = 0xFF, jpegTall[i + 6] = 0xDC; // 65500 rows
            break;
        }
    Bytes pvr = smallPvr3();
    Bytes pvrWide = pvr;
    pvrWide[31] = 0x40; // width 0x40000008
    Bytes pvrMips = pvr;
    pvrMips[47] = 0x80; // mip count 0x80000002
    Bytes pvrFaces = pvr;
    pvrFaces[43] = 0x01; // face count 0x01000001
    Bytes pvrMeta = pvr;
    pvrMeta[51] = 0x7F; // metadata 0x7F000003 bytes
    Bytes cube = smallLegacyCube();
    Bytes cubeFaces = cube;
    cubeFaces[48] = 7;
    Bytes cubeMips = cube;
    cubeMips[12] = 40;
    Bytes cubeNoSurfaces = cube;
    cubeNoSurfaces[48] = 0;
    struct Case
    {
        char const* what;
        Bytes const& bytes;
        io::FileFormat format;
    } const cases[] = {
        {"BMP width", bmpWide, io::FILEFORMAT_BMP},
        {"BMP colours used", bmpUsed, io::FILEFORMAT_BMP},
        {"TGA height", tgaTall, io::FILEFORMAT_TGA},
        {"TGA map length", tgaMap, io::FILEFORMAT_TGA},
        {"JPEG height", jpegTall, io::FILEFORMAT_JPG},
        {"PVR width", pvrWide, io::FILEFORMAT_PVR},
        {"PVR mip count", pvrMips, io::FILEFORMAT_PVR},
        {"PVR face count", pvrFaces, io::FILEFORMAT_PVR},
        {"PVR metadata", pvrMeta, io::FILEFORMAT_PVR},
        {"legacy PVR faces", cubeFaces, io::FILEFORMAT_PVR},
        {"legacy PVR mip count", cubeMips, io::FILEFORMAT_PVR},
        {"legacy PVR no surfaces", cubeNoSurfaces, io::FILEFORMAT_PVR},
        {"PNG read as PVR", png, io::FILEFORMAT_PVR},
        {"JPEG read as BMP", jpeg, io::FILEFORMAT_BMP},
        {"BMP read as TGA", bmp, io::FILEFORMAT_TGA},
        {"PNG read as JPEG", png, io::FILEFORMAT_JPG},
        {"TGA read as PNG", tga, io::FILEFORMAT_PNG},
    };
    for (Case const& c : cases)
        EXPECT_EQ(load(c.bytes, c.format), REFUSED) << c.what;
}
} // namespace

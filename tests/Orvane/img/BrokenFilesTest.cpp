#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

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

std::string cannotHold(int w, int h, std::size_t left)
{
    return "Image ByteArrayInputStream claims " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels, more than its remaining " + std::to_string(left) + " bytes can hold";
}

void setU16(Bytes& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A grey PNG header of the size, then one IDAT chunk of n bytes and the end chunk.
Bytes pngClaiming(std::uint32_t w, std::uint32_t h, bool interlaced, std::size_t n)
{
    Bytes const ihdr = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                        std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h),
                        8, 0, 0, 0, std::uint8_t(interlaced ? 1 : 0)};
    Writer png;
    png.bytes(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    png.bytes(pngChunk("IHDR", ihdr)).bytes(pngChunk("IDAT", Bytes(n, 0))).bytes(pngChunk("IEND", Bytes()));
    return png.data();
}

// A baseline JPEG fixture with another size, and the bytes after its scan header.
Bytes jpegClaiming(unsigned w, unsigned h, std::size_t* left)
{
    Bytes file = fixture("jpeg-rgb.jpg");
    for (std::size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            file[i + 5] = static_cast<std::uint8_t>(h >> 8), file[i + 6] = static_cast<std::uint8_t>(h);
            file[i + 7] = static_cast<std::uint8_t>(w >> 8), file[i + 8] = static_cast<std::uint8_t>(w);
        }
        else if (file[i] == 0xFF && file[i + 1] == 0xDA)
        {
            *left = file.size() - (i + 2 + (static_cast<std::size_t>(file[i + 2]) << 8 | file[i + 3]));
            break;
        }
    return file;
}

// A header whose pixels the rest of the file cannot hold is refused before anyone allocates
// for them: raw rows must all be there, a run-length row takes a packet per 128 pixels,
// deflate expands at most 1032 times and a JPEG scan codes each block with a bit at least.
TEST(BrokenFiles, SizesTheRestOfTheFileCannotHold)
{
    Bytes bmp = fixture("bmp-24.bmp");
    std::size_t const bmpLeft = bmp.size() - img::ImageReader::getUInt32LE(bmp.data(), 10);
    setU16(bmp, 18, 16384), setU16(bmp, 22, 16384);
    Bytes bmpShort = fixture("bmp-24.bmp");
    bmpShort.pop_back();
    Bytes tga = fixture("tga-24.tga");
    std::size_t const tgaLeft = tga.size() - 18 - tga[0];
    setU16(tga, 14, 16384);
    Bytes rle = fixture("tga-24-rle.tga");
    std::size_t const rleLeft = rle.size() - 18 - rle[0];
    // 129 pixels a row need two packets of 4 bytes.
    setU16(rle, 12, 129), setU16(rle, 14, static_cast<unsigned>(rleLeft / 8 + 1));
    std::size_t jpegLeft = 0;
    Bytes const jpeg = jpegClaiming(16384, 16384, &jpegLeft);
    struct Case
    {
        char const* what;
        Bytes bytes;
        io::FileFormat format;
        std::string message;
    } const cases[] = {
        {"BMP of 16384 square", bmp, io::FILEFORMAT_BMP, cannotHold(16384, 16384, bmpLeft)},
        {"BMP a byte short", bmpShort, io::FILEFORMAT_BMP, cannotHold(5, 3, bmpLeft - 1)},
        {"TGA of 16384 rows", tga, io::FILEFORMAT_TGA,
         cannotHold(tga[12] | tga[13] << 8, 16384, tgaLeft)},
        {"run-length TGA one row too tall", rle, io::FILEFORMAT_TGA,
         cannotHold(129, static_cast<int>(rleLeft / 8 + 1), rleLeft)},
        {"PNG of 16384 square", pngClaiming(16384, 16384, false, 51), io::FILEFORMAT_PNG,
         cannotHold(16384, 16384, 51 + 4 + 12)},
        {"interlaced PNG of 16384 square", pngClaiming(16384, 16384, true, 51), io::FILEFORMAT_PNG,
         cannotHold(16384, 16384, 51 + 4 + 12)},
        {"JPEG of 16384 square", jpeg, io::FILEFORMAT_JPG, cannotHold(16384, 16384, jpegLeft)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(c.bytes), c.format); }), c.message) << c.what;
}

Bytes flat(io::FileFormat format, int w, int h)
{
    SurfaceFormat const fmt(SurfaceFormat::SURFACE_R8G8B8);
    Bytes const pixels(static_cast<std::size_t>(fmt.getMemoryUsage(w, h)), 0);
    io::ByteArrayOutputStream out;
    img::ImageWriter::write(out, format, pixels.data(), w, h, fmt, SurfaceFormat());
    return Bytes(out.data().begin(), out.data().end());
}

// A progressive JPEG of one colour with Huffman tables fitted to it, near as small as such a
// file can be.
Bytes flatProgressiveJpeg(int side)
{
    Bytes const row(static_cast<std::size_t>(side) * 3, 0);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(side);
    cinfo.image_height = static_cast<JDIMENSION>(side);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW p = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes const file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

// Files of one colour compress about as far as their coders go, and are still read.
TEST(BrokenFiles, FlatImagesAreRead)
{
    struct Case
    {
        char const* what;
        Bytes file;
        io::FileFormat format;
    } const cases[] = {
        {"PNG", flat(io::FILEFORMAT_PNG, 1024, 1024), io::FILEFORMAT_PNG},
        {"baseline JPEG", flat(io::FILEFORMAT_JPG, 1024, 1024), io::FILEFORMAT_JPG},
        {"progressive JPEG", flatProgressiveJpeg(1024), io::FILEFORMAT_JPG},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        img::ImageReader reader(streamOf(c.file), c.format);
        EXPECT_EQ(reader.surfaceWidth(), 1024);
        Bytes const pixels = readAs(reader, SurfaceFormat::SURFACE_B8G8R8);
        EXPECT_EQ(pixels, Bytes(pixels.size(), 0));
    }
    // As far as deflate goes, about 1024 to 1; in the progressive JPEG a bit a block for the
    // first DC scan, one for its refinement and a little for the empty bands.
    EXPECT_LT(cases[0].file.size(), 1024u * 1024 * 3 / 1000);
    EXPECT_LT(cases[2].file.size(), (128u * 128 + 2 * 64 * 64) * 3 / 8);
}
} // namespace

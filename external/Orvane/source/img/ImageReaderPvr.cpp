/*
 * Loads the kept surfaces of a PVR texture into memory while the header is parsed, so that
 * readSurface later converts from m_surfaceBuffer alone. The first word tells the version 3 layout
 * from the older one, where it is the header's size. Both paths translate the pixel format and run
 * checkSurfaces before reading pixel data. Whatever the order in the file, the buffer ends up face
 * by face with the levels of a face from large to small, which is the order of delivery. Bad
 * header values throw lang::Exception, while a stream that ends early throws IOException.
 */
#include <img/ImageReader.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace img
{
namespace
{
typedef gr::SurfaceFormat SF;

// Compared with a word read as little-endian, so such a file begins with the bytes 50 56 52 03.
std::uint32_t const PVR3_VERSION = 0x03525650;
// Beyond this a level's size would be shifted by 32 or more.
std::uint32_t const MAX_MIP_LEVELS = 32;
// More faces are refused in a version 3 file, but read past in an older one.
std::uint32_t const MAX_FACES = 6;

// Packs the channel letters with the first in the lowest byte: r, g, b give 0x00626772. Going
// through uint8_t keeps a negative char from setting the higher bytes.
std::uint32_t channels(char a, char b = 0, char c = 0, char d = 0)
{
    return static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b) << 8 | static_cast<std::uint8_t>(c) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

// Packs the channel widths in the same byte order as the letters: 5, 6, 5 give 0x00050605.
std::uint32_t bits(int a, int b = 0, int c = 0, int d = 0)
{
    return static_cast<std::uint32_t>(a | b << 8 | c << 16 | d << 24);
}

// A zero high word means that low is a format number. Otherwise low holds the channel letters and
// high their widths, and both must match a table entry exactly. Unmatched codes yield
// SURFACE_UNKNOWN, which the caller turns into an exception.
SF::SurfaceFormatType pvr3Format(std::uint32_t low, std::uint32_t high)
{
    if (high == 0)
    {
        switch (low)
        {
        case 0:
            return SF::SURFACE_RGB_PVRTC_GL_2BPP;
        case 1:
            return SF::SURFACE_RGBA_PVRTC_GL_2BPP;
        case 2:
            return SF::SURFACE_RGB_PVRTC_GL_4BPP;
        case 3:
            return SF::SURFACE_RGBA_PVRTC_GL_4BPP;
        case 6:
            return SF::SURFACE_ETC1_RGB_4BPP;
        case 7:
            return SF::SURFACE_DXT1;
        case 9:
            return SF::SURFACE_DXT3;
        case 11:
            return SF::SURFACE_DXT5;
        default:
            return SF::SURFACE_UNKNOWN;
        }
    }
    struct Entry
    {
        std::uint32_t low;
        std::uint32_t high;
        SF::SurfaceFormatType type;
    };
    // With 8 bits per channel the letters follow memory order while the type names run from the
    // high byte, so r, g, b, a maps to A8B8G8R8. The packed 16-bit types keep the order of the
    // letters.
    Entry const table[] = {
        {channels('a'), bits(8), SF::SURFACE_A8},
        {channels('l'), bits(8), SF::SURFACE_L8},
        {channels('l', 'a'), bits(8, 8), SF::SURFACE_A8L8},
        {channels('r', 'g', 'b'), bits(5, 6, 5), SF::SURFACE_R5G6B5},
        {channels('r', 'g', 'b'), bits(8, 8, 8), SF::SURFACE_B8G8R8},
        {channels('r', 'g', 'b', 'a'), bits(5, 5, 5, 1), SF::SURFACE_R5G5B5A1},
        {channels('r', 'g', 'b', 'a'), bits(4, 4, 4, 4), SF::SURFACE_R4G4B4A4},
        {channels('b', 'g', 'r', 'a'), bits(8, 8, 8, 8), SF::SURFACE_A8R8G8B8},
        {channels('r', 'g', 'b', 'a'), bits(8, 8, 8, 8), SF::SURFACE_A8B8G8R8},
    };
    for (Entry const& e : table)
        if (e.low == low && e.high == high)
            return e.type;
    return SF::SURFACE_UNKNOWN;
}

// The alpha flag matters for the two PVRTC codes, 0x18 and 0x19; the other codes settle by
// themselves whether there is alpha.
SF::SurfaceFormatType legacyFormat(std::uint32_t type, bool alpha)
{
    switch (type)
    {
    case 0x10:
        return SF::SURFACE_R4G4B4A4;
    case 0x11:
        return SF::SURFACE_R5G5B5A1;
    case 0x12:
        return SF::SURFACE_A8B8G8R8;
    case 0x13:
        return SF::SURFACE_R5G6B5;
    case 0x15:
        return SF::SURFACE_B8G8R8;
    case 0x16:
        return SF::SURFACE_L8;
    case 0x17:
        return SF::SURFACE_A8L8;
    case 0x18:
        return alpha ? SF::SURFACE_RGBA_PVRTC_GL_2BPP : SF::SURFACE_RGB_PVRTC_GL_2BPP;
    case 0x19:
        return alpha ? SF::SURFACE_RGBA_PVRTC_GL_4BPP : SF::SURFACE_RGB_PVRTC_GL_4BPP;
    case 0x1A:
        return SF::SURFACE_A8R8G8B8;
    case 0x20:
        return SF::SURFACE_DXT1;
    case 0x22:
        return SF::SURFACE_DXT3;
    case 0x24:
        return SF::SURFACE_DXT5;
    case 0x36:
        return SF::SURFACE_ETC1_RGB_4BPP;
    default:
        return SF::SURFACE_UNKNOWN;
    }
}

// Halves the size once per level, rounding down but not below 1: a size of 20 gives 2 at level 3
// and 1 at level 5. The level must stay under 32, which checkSurfaces ensures.
int levelSize(int size, std::uint32_t level)
{
    return std::max(1, size >> level);
}

bool powerOfTwo(int x)
{
    // Clearing the lowest set bit leaves zero for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
    // Zero itself is ruled out first.
    return x > 0 && (x & (x - 1)) == 0;
}

// The PVRTC decoder pads a surface to its minimum size and needs a power-of-two grid of
// words each way from there.
bool pvrtcDecodable(SF const& fmt, int width, int height)
{
    bool const twoBits =
        fmt.type() == SF::SURFACE_RGB_PVRTC_GL_2BPP || fmt.type() == SF::SURFACE_RGBA_PVRTC_GL_2BPP;
    int const wordWidth = twoBits ? 8 : 4;
    // An 8x8 surface at 2 bits is padded to 16x8, which makes 2 by 2 words and passes. At 4 bits,
    // 24x8 makes 6 by 2 words and fails, as 6 is no power of two.
    int const w = std::max(width, twoBits ? 16 : 8);
    int const h = std::max(height, 8);
    return w % wordWidth == 0 && h % 4 == 0 && powerOfTwo(w / wordWidth) && powerOfTwo(h / 4);
}

// A range test, so it depends on the PVRTC types standing next to each other in the enumeration,
// with these two at the ends.
bool pvrtc(SF const& fmt)
{
    return fmt.type() >= SF::SURFACE_RGB_PVRTC_GL_2BPP && fmt.type() <= SF::SURFACE_RGBA_PVRTC_GL_4BPP;
}

[[noreturn]] void fail(lang::Format const& msg)
{
    lang::throwError(lang::Exception(msg));
}

// Everything the surfaces of the file need before any of their bytes are read.
void checkSurfaces(io::InputStream const& in, SF const& fmt, std::int64_t width, std::int64_t height,
                   std::uint64_t mipLevels)
{
    // The size is checked first because the level loop below narrows it to int.
    if (!detail::validImageSize(width, height))
        fail(detail::invalidImageSize(in.toString(), width, height));
    // The count arrives in 64 bits so that an older file's count plus one cannot wrap to zero
    // before this test.
    if (mipLevels < 1 || mipLevels > MAX_MIP_LEVELS)
        fail(lang::Format("Invalid mip level count {0} while reading PVR texture: {1}", std::to_string(mipLevels),
                          in.toString()));
    if (!pvrtc(fmt))
        return;
    // Levels are decoded one by one, so the shape of each has to pass. Small levels do so through
    // the padding: 1x1 counts as 8x8 at 4 bits.
    for (std::uint32_t level = 0; level < mipLevels; ++level)
    {
        int const w = levelSize(static_cast<int>(width), level);
        int const h = levelSize(static_cast<int>(height), level);
        if (!pvrtcDecodable(fmt, w, h))
            fail(lang::Format("PVRTC surface of {0}x{1} pixels is not a power-of-two grid of words while reading "
                              "PVR texture: {2}",
                              w, h, in.toString()));
    }
}
} // namespace

void ImageReader::readHeader_pvr()
{
    std::uint8_t word[4];
    // This word is consumed here, so both header readers continue at offset 4.
    readFully(*m_in, word, sizeof(word));
    std::uint32_t const first = getUInt32LE(word, 0);
    if (first == PVR3_VERSION)
        readHeader_pvr3();
    else
        readHeader_pvrLegacy(first);
}

void ImageReader::readHeader_pvr3()
{
    std::uint8_t header[52];
    // Reading to header + 4 keeps the array offsets equal to those in the file. The first four
    // bytes stay unset and are not looked at.
    readFully(*m_in, header + 4, sizeof(header) - 4);
    std::uint32_t const low = getUInt32LE(header, 8);
    std::uint32_t const high = getUInt32LE(header, 12);
    // Height comes before width in the file. Widening the unsigned value keeps 0xFFFFFFFF a huge
    // size instead of turning it into -1.
    std::int64_t const height = getUInt32LE(header, 24);
    std::int64_t const width = getUInt32LE(header, 28);
    std::uint32_t const depth = getUInt32LE(header, 32);
    std::uint32_t const surfaces = getUInt32LE(header, 36);
    std::uint32_t const faces = getUInt32LE(header, 40);
    std::uint32_t const mipLevels = getUInt32LE(header, 44);
    std::uint32_t const metadataSize = getUInt32LE(header, 48);

    SF::SurfaceFormatType const type = pvr3Format(low, high);
    if (type == SF::SURFACE_UNKNOWN && high == 0)
        fail(lang::Format("Unsupported surface format {0} while reading PVR texture: {1}", high, m_in->toString()));
    if (type == SF::SURFACE_UNKNOWN)
        fail(lang::Format("Unsupported pixel format 0x{0,x} 0x{1,x} while reading PVR texture: {2}", high, low,
                          m_in->toString()));
    SF const fmt(type);
    checkSurfaces(*m_in, fmt, width, height, mipLevels);
    if (faces < 1 || faces > MAX_FACES)
        fail(lang::Format("Invalid face count {0} while reading PVR texture: {1}", std::to_string(faces),
                          m_in->toString()));
    // With no surface or no depth slice the loops below would read nothing, leaving buffer entries
    // without size or bytes.
    if (surfaces < 1)
        fail(lang::Format("Invalid surface count {0} while reading PVR texture: {1}", std::to_string(surfaces),
                          m_in->toString()));
    if (depth < 1)
        fail(lang::Format("Invalid depth {0} while reading PVR texture: {1}", std::to_string(depth), m_in->toString()));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_mipLevels = static_cast<int>(mipLevels);
    // This layout is taken as a cube map by its face count alone, whereas the older one has a flag
    // for it.
    m_cubeMap = faces == 6;
    // At most 6 * 32 = 192 after the checks above, so neither the product nor the cast can
    // overflow.
    m_surfaces = static_cast<int>(faces * mipLevels);
    m_fmt = fmt;
    m_bitsPerPixel = fmt.bitsPerPixel();
    // The metadata lies between header and pixels and is not interpreted, but must be passed
    // before the first level is read.
    skipFully(metadataSize);

    // File order is level, surface, face, slice; later surfaces and slices overwrite earlier ones.
    m_surfaceBuffer.resize(static_cast<std::size_t>(m_surfaces));
    for (std::uint32_t level = 0; level < mipLevels; ++level)
    {
        int const w = levelSize(m_width, level);
        int const h = levelSize(m_height, level);
        int const bytes = fmt.getMemoryUsage(w, h);
        for (std::uint32_t s = 0; s < surfaces; ++s)
            for (std::uint32_t face = 0; face < faces; ++face)
                for (std::uint32_t slice = 0; slice < depth; ++slice)
                {
                    // Turns the file's level-first order into face-first: with 3 levels, face 2 at
                    // level 1 goes to entry 3 * 2 + 1 = 7. Further surfaces and slices reach the
                    // same entry, whose bytes readSurfaceBytes replaces.
                    Surface& entry = m_surfaceBuffer[mipLevels * face + level];
                    entry.width = w;
                    entry.height = h;
                    readSurfaceBytes(entry.bytes, bytes);
                }
    }
}

// The caller has already read headerSize as the file's first word. The size also decides which
// fields are present.
void ImageReader::readHeader_pvrLegacy(unsigned headerSize)
{
    if (headerSize < 44)
        fail(lang::Format("Invalid header size {0} while reading PVR texture: {1}", std::to_string(headerSize),
                          m_in->toString()));
    // The field block is 52 bytes; a 44-byte header ends after the alpha mask.
    std::uint8_t header[52];
    std::memset(header, 0, sizeof(header));
    // A header of 44 bytes supplies 40 more here and leaves the rest of the array zero. One longer
    // than 52 has its remainder skipped further down.
    unsigned const fieldBytes = std::min(headerSize, 52u);
    readFully(*m_in, header + 4, static_cast<int>(fieldBytes) - 4);
    std::int64_t const height = getUInt32LE(header, 4);
    std::int64_t const width = getUInt32LE(header, 8);
    std::uint32_t const mipCount = getUInt32LE(header, 12);
    std::uint32_t const flags = getUInt32LE(header, 16);
    std::uint32_t const bitsPerPixel = getUInt32LE(header, 24);
    // The face count sits in the last four bytes of the full block; a shorter header describes a
    // single face.
    std::uint32_t const faces = fieldBytes >= 52 ? getUInt32LE(header, 48) : 1;

    std::uint32_t const pixelType = flags & 0xFF;
    SF::SurfaceFormatType const type = legacyFormat(pixelType, (flags & 0x8000) != 0);
    if (type == SF::SURFACE_UNKNOWN)
        fail(lang::Format("Unsupported surface format {0} while reading PVR texture: {1}", pixelType,
                          m_in->toString()));
    SF const fmt(type);
    // The field counts the levels below the base image, so 0 means one level. Widening before the
    // addition makes 0xFFFFFFFF come out as 4294967296, which checkSurfaces refuses.
    std::uint64_t const mipLevels = static_cast<std::uint64_t>(mipCount) + 1;
    checkSurfaces(*m_in, fmt, width, height, mipLevels);
    if (faces < 1 || static_cast<std::uint64_t>(faces) * mipLevels > INT_MAX)
        fail(lang::Format("Invalid surface count {0} while reading PVR texture: {1}", std::to_string(faces),
                          m_in->toString()));
    bool const cubeMap = (flags & 0x1000) != 0;
    // The flag is what makes a cube map here: six faces without it are kept as plain surfaces.
    if (cubeMap && faces != 6)
        fail(lang::Format("PVR cube map has {0} faces instead of 6: {1}", std::to_string(faces), m_in->toString()));

    // A cube map has the most faces anything uses; the surfaces of further faces are read
    // past, so that thousands of tiny ones cannot cost many times their bytes in entries.
    std::uint32_t const kept = std::min(faces, MAX_FACES);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_mipLevels = static_cast<int>(mipLevels);
    m_cubeMap = cubeMap;
    m_surfaces = static_cast<int>(kept * mipLevels);
    m_fmt = fmt;
    // Taken over as the file states it. Row and surface sizes are computed from m_fmt instead, so
    // a wrong value here does not shift the reading.
    m_bitsPerPixel = static_cast<int>(bitsPerPixel);
    if (headerSize > 52)
        skipFully(headerSize - 52);

    // Face-major; entries are added as their bytes arrive, so a count beyond the data only
    // costs the data that is really there.
    std::uint64_t faceBytes = 0;
    for (std::uint32_t face = 0; face < kept; ++face)
        for (int level = 0; level < m_mipLevels; ++level)
        {
            Surface entry;
            entry.width = levelSize(m_width, static_cast<std::uint32_t>(level));
            entry.height = levelSize(m_height, static_cast<std::uint32_t>(level));
            int const bytes = fmt.getMemoryUsage(entry.width, entry.height);
            // Faces share one set of level sizes, so the first gives the byte count for the skip
            // below. An 8x8 image of 4-byte pixels with 2 levels has 256 + 64 = 320 bytes per
            // face.
            if (face == 0)
                faceBytes += static_cast<std::uint64_t>(bytes);
            readSurfaceBytes(entry.bytes, bytes);
            m_surfaceBuffer.push_back(std::move(entry));
        }
    // Skips nothing for up to six faces. With 8 faces of 320 bytes, 640 are read past, and a file
    // that lacks them is still refused.
    skipFully(faceBytes * (faces - kept));
}
} // namespace img

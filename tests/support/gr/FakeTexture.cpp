/*
 * Records what is copied into a texture instead of keeping an image. A blt is first checked
 * against the size of its mip level and the texture's format type, then its bytes are copied, so
 * the caller's buffer need not outlive the call.
 */
#include <gr/FakeTexture.h>
#include <gr/Context.h>
#include <gr/GraphicsException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <cstring>

namespace testsupport
{
FakeTexture::FakeTexture(FakeContext* context, int width, int height, int mips, gr::SurfaceFormat const& format,
                         int usage)
    : m_context(context), m_width(width), m_height(height), m_mips(mips), m_format(format), m_usage(usage),
      m_locks(0), m_unlocks(0)
{
}

FakeTexture::~FakeTexture() {}

void FakeTexture::lock(LockType type)
{
    // The throw comes before the count, so a refused lock is not counted.
    if (type != LOCK_READ)
        lang::throwError(gr::GraphicsException(lang::Format("Only LOCK_READ is supported when locking texture")));
    ++m_locks;
}

void FakeTexture::unlock()
{
    ++m_unlocks;
}

void FakeTexture::blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
                      gr::SurfaceFormat const& format)
{
    ORV_ASSERT(pitch * 8 >= width * format.bitsPerPixel());
    ORV_ASSERT(x >= 0 && y >= 0);
    ORV_ASSERT(width >= 1 && height >= 1);
    ORV_ASSERT(mip >= 0 && mip <= m_mips);
    // Each level halves the size but never goes below 1: a width of 16 at mip 5 shifts to 0 and is
    // taken as 1.
    ORV_ASSERT(x + width <= (m_width >> mip > 0 ? m_width >> mip : 1));
    ORV_ASSERT(y + height <= (m_height >> mip > 0 ? m_height >> mip : 1));
    ORV_ASSERT(format.type() == m_format.type());

    Blt b{x, y, pitch, mip, width, height, format, {}};
    unsigned char const* src = static_cast<unsigned char const*>(data);
    if (format.compressed())
    {
        // Compressed data is copied as one run, without using the pitch.
        b.bytes.assign(src, src + format.getMemoryUsage(width, height));
    }
    else
    {
        // Bits are rounded up to whole bytes: 3 pixels of 4 bits make 12 bits, so 2 bytes.
        int const row = (width * format.bitsPerPixel() + 7) / 8;
        for (int r = 0; r < height; ++r)
            b.bytes.insert(b.bytes.end(), src + r * pitch, src + r * pitch + row);
    }
    m_blts.push_back(b);
}

void FakeTexture::clear()
{
    ORV_ASSERT(!"Not implemented!");
}

void FakeTexture::getData(void**, int*) const
{
    lang::throwError(gr::GraphicsException(lang::Format("Texture readback is not supported by OpenGL ES")));
}
} // namespace testsupport

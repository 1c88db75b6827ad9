#ifndef TESTSUPPORT_GR_FAKETEXTURE_H
#define TESTSUPPORT_GR_FAKETEXTURE_H

#include <gr/Context.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <string>
#include <vector>

namespace testsupport
{
class FakeContext;

/**
 * The fake context's texture: a size, a format and a record of every blt. It checks the blt
 * contract and the lock type as the GL backends do (LOCK_WRITE throws GraphicsException
 * "Only LOCK_READ is supported when locking texture"); it holds no pixels of its own.
 */
class FakeTexture : public gr::Texture
{
public:
    /** One blt call with a copy of the pixel rows it was given (each row's width only). */
    struct Blt
    {
        int x;
        int y;
        int pitch;
        int mip;
        int width;
        int height;
        gr::SurfaceFormat format;
        std::vector<unsigned char> bytes;
    };

    FakeTexture(FakeContext* context, int width, int height, int mips, gr::SurfaceFormat const& format, int usage);
    ~FakeTexture() override;

    void lock(LockType type) override;
    void unlock() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    gr::SurfaceFormat format() const override { return m_format; }
    void blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
             gr::SurfaceFormat const& format) override;
    /** Not supported, as in the backends: a fatal assertion. */
    void clear() override;
    /** Throws GraphicsException "Texture readback is not supported by OpenGL ES". */
    void getData(void** data, int* pitch) const override;
    std::string const& getName() const override { return m_name; }
    void setName(std::string const& name) override { m_name = name; }

    FakeContext* context() const { return m_context; }
    /** The mip levels below the base level, and the usage bits, given at creation. */
    int mips() const { return m_mips; }
    int usage() const { return m_usage; }
    bool isRenderTarget() const { return (m_usage & (gr::Context::USAGE_RENDERTARGET | gr::Context::USAGE_RENDERTARGET_DEPTH)) != 0; }
    std::vector<Blt> const& blts() const { return m_blts; }
    /** Successful lock calls and unlock calls. */
    int locks() const { return m_locks; }
    int unlocks() const { return m_unlocks; }

private:
    FakeContext* m_context;
    int m_width;
    int m_height;
    int m_mips;
    gr::SurfaceFormat m_format;
    int m_usage;
    std::string m_name;
    std::vector<Blt> m_blts;
    int m_locks;
    int m_unlocks;
};
} // namespace testsupport

#endif

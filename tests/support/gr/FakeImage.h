#ifndef TESTSUPPORT_GR_FAKEIMAGE_H
#define TESTSUPPORT_GR_FAKEIMAGE_H

#include <gr/FakeTexture.h>
#include <gr/Image.h>
#include <lang/Ptr.h>
#include <string>

namespace testsupport
{
class FakeContext;

/**
 * The fake context's image, backed by a FakeTexture (made with the context's createTexture,
 * as the backends do). Each draw adds an image quad to the context's 2D items
 * (FakeContext::items2D); blt, lock and unlock go to the texture.
 */
class FakeImage : public gr::Image
{
public:
    FakeImage(FakeContext* context, FakeTexture* texture);
    /** Flushes the context's 2D batch first when that batch draws this image, as the backends do. */
    ~FakeImage() override;

    void lock(LockType type) override;
    void unlock() override;

    void draw(gr::Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
              float height) override;
    void draw(gr::Context* context, float x, float y, float width, float height,
              math::float2 const* texcoords) override;
    void draw(gr::Context* context, math::float3 const* corners, math::float2 const* texcoords,
              gr::Shader* shader) override;
    void draw(gr::Context* context, math::float3 const* corners, math::float2 const* texcoords,
              math::float4 const* colors, gr::Shader* shader) override;
    void blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
             gr::SurfaceFormat const& format) override;
    /** Not supported, as in the backends: a fatal assertion. */
    void clear() override;
    int width() const override { return m_texture->width(); }
    int height() const override { return m_texture->height(); }
    gr::SurfaceFormat format() const override { return m_texture->format(); }
    /** Throws GraphicsException "Texture readback is not supported by OpenGL ES". */
    void getData(void** data, int* pitch) const override;
    gr::Texture* getTexture() const override { return m_texture; }

    FakeTexture* texture() const { return m_texture; }
    /** The texture's name: the file name for images read from files. */
    std::string const& name() const { return m_texture->getName(); }

private:
    FakeContext* m_context;
    lang::Ptr<FakeTexture> m_texture;

    void drawCorners(gr::Context* context, int overload, math::float3 const* corners, math::float2 const* texcoords,
                     math::float4 const* colors, gr::Shader* shader);
};
} // namespace testsupport

#endif

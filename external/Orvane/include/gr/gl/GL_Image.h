#ifndef GR_GL_GL_IMAGE_H
#define GR_GL_GL_IMAGE_H

#include <gr/Image.h>
#include <gr/Texture.h>
#include <gr/gl/GL_Api.h>
#include <lang/Ptr.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * The context's image: a rectangle of pixels in a texture that may be larger (OpenGL ES 1.1
 * without a non-power-of-two extension rounds the texture up to powers of two). Pixels,
 * locks and the format go to the texture. Drawing places the quad under the context's 2D
 * render state, drops it when it lies off the screen and hands it to the 2D batcher.
 */
class GL_Image : public Image
{
public:
    /** @exception gr::GraphicsException as the context's createTexture. */
    GL_Image(GL_Context* context, int width, int height, int mips, SurfaceFormat const& format, int usage);
    /** Draws the pending 2D batch first when it uses this image. */
    ~GL_Image() override;

    /**
     * With the sprite shader, or the sprite-alpha one for a format with alpha or an alpha
     * factor below 1. Without an angle the render state's rotation and pivot are not applied.
     */
    void draw(Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
              float height) override;
    /** As above; with the world-coordinates flag the corners are not converted (nor culled). */
    void draw(Context* context, float x, float y, float width, float height, math::float2 const* texcoords) override;
    void draw(Context* context, math::float3 const* corners, math::float2 const* texcoords, Shader* shader) override;
    /** Corners in pixels, not moved by the render state; z is kept. */
    void draw(Context* context, math::float3 const* corners, math::float2 const* texcoords,
              math::float4 const* colors, Shader* shader) override;

    void blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
             SurfaceFormat const& format) override;
    /** Not available (fatal assertion). */
    void clear() override;
    void lock(LockType type) override;
    void unlock() override;
    /** The size asked for, not the texture's. */
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    SurfaceFormat format() const override;
    void getData(void** data, int* pitch) const override;
    Texture* getTexture() const override { return m_texture; }

    GL_Image(GL_Image const&) = delete;
    GL_Image& operator=(GL_Image const&) = delete;

private:
    GL_Context* m_context;
    lang::Ptr<Texture> m_texture;
    int m_width;
    int m_height;

    Shader* spriteShader() const;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

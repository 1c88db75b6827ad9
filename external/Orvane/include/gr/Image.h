#ifndef GR_IMAGE_H
#define GR_IMAGE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

namespace gr
{
class Context;
class Shader;
class Texture;

/**
 * A 2D picture drawn through the context's 2D batcher, backed by a texture. Quads take their
 * corners in the order top-left, top-right, bottom-left, bottom-right.
 */
class Image : public ContextObject
{
public:
    Image();
    ~Image() override;

    /**
     * Draws the source rectangle (in the image's pixels) as a width by height quad whose
     * top-left corner is at x, y, under the context's 2D render state.
     */
    virtual void draw(Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight,
                      float width, float height) = 0;
    /** A width by height quad at x, y with the four corners' texture coordinates. */
    virtual void draw(Context* context, float x, float y, float width, float height,
                      math::float2 const* texcoords) = 0;
    /** The next draw without colours. */
    virtual void draw(Context* context, math::float3 const* corners, math::float2 const* texcoords,
                      Shader* shader) = 0;
    /**
     * A quad on four corners in pixels (not transformed by the render state), with four corner
     * colours (channels 0 to 255) or null; a null shader selects the backend's sprite shader.
     */
    virtual void draw(Context* context, math::float3 const* corners, math::float2 const* texcoords,
                      math::float4 const* colors, Shader* shader) = 0;
    /** Copies pixels into the image's texture (the contract of BaseTexture::blt). */
    virtual void blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
                     SurfaceFormat const& format) = 0;
    virtual void clear() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual SurfaceFormat format() const = 0;
    /** @exception GraphicsException "Texture readback is not supported by OpenGL ES" in both GL backends. */
    virtual void getData(void** data, int* pitch) const = 0;
    /** The texture that holds the pixels; null in the base. */
    virtual Texture* getTexture() const;
};
} // namespace gr

#endif

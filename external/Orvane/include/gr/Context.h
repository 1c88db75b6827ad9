#ifndef GR_CONTEXT_H
#define GR_CONTEXT_H

#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <gr/VertexFormat.h>
#include <io/FileFormat.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <cstdint>
#include <string>

namespace io
{
class InputStream;
class OutputStream;
} // namespace io

namespace gr
{
class BaseTexture;
class Image;
class Shader;
class Texture;

/**
 * The render context: everything above the graphics library reaches the renderer through it.
 * A backend creates the one instance at launch. Colours given as one unsigned value are
 * 0xAARRGGBB; integer coordinates are pixels from the top-left corner of the surface. Every
 * create operation returns a new object with a count of 0, for the caller's lang::Ptr.
 */
class Context : public lang::Object
{
public:
    enum PlatformType
    {
        PLATFORM_GLES1 = 0,
        PLATFORM_GLES2 = 1,
        PLATFORM_GL1 = 2,
        PLATFORM_GL = 3,
        PLATFORM_DX11 = 4,
    };

    /** How the device is held; 1 and 3 swap the surface's width and height. */
    enum OrientationType : int
    {
        ORIENTATION_PORTRAIT = 0,
        /** Landscape with the home button on the right. */
        ORIENTATION_LANDSCAPE_RIGHT = 1,
        ORIENTATION_UPSIDE_DOWN = 2,
        /** Landscape with the home button on the left. */
        ORIENTATION_LANDSCAPE_LEFT = 3,
    };

    /** Bits given when textures, images and primitives are created. */
    enum UsageFlags
    {
        USAGE_DEFAULT = 0,
        /** Images and textures read from files, and captures. */
        USAGE_STATIC = 0x02,
        /** The pooled primitives of getDynamicPrimitive. */
        USAGE_DYNAMIC = 0x04,
        /** Either render-target bit makes a texture a render target (with a depth buffer). */
        USAGE_RENDERTARGET = 0x08,
        USAGE_RENDERTARGET_DEPTH = 0x10,
    };

    /** Counters the backends add to; the game resets them once per frame. */
    class Statistics
    {
    public:
        /** Nothing writes the first two. */
        std::int32_t reserved0;
        std::int32_t reserved1;
        /** The vertex range of each primitive render. */
        std::int32_t verticesDrawn;
        std::int32_t trianglesDrawn;
        /** One per primitive render. */
        std::int32_t drawCalls;
        /** One per image quad handed to the 2D batcher. */
        std::int32_t imageQuads;
        /** One per flush of a batch of image quads. */
        std::int32_t imageBatches;
        /** Memory of every texture created (and of each further mip level read from a file). */
        std::int32_t textureBytes;
        std::int32_t texturesCreated;
        std::int32_t imageBytes;
        std::int32_t imagesCreated;

        Statistics();
        /** All eleven to 0. */
        void reset();
    };

    /** Scope guard for one frame's drawing: beginScene() now, endScene() at the end of the scope. */
    class RenderScene
    {
    public:
        explicit RenderScene(Context* context);
        ~RenderScene() noexcept(false);

        RenderScene(RenderScene const&) = delete;
        RenderScene& operator=(RenderScene const&) = delete;

    private:
        lang::Ptr<Context> m_ptr;
        int m_uncaught;
    };

    Context();
    ~Context() override;

    /** A new shader for the path (shaderPath() joined with a shader name). */
    virtual Shader* createShader(std::string const& path, int flags) = 0;
    /** Reads the image file of that name below the bundle root into a new texture. */
    virtual Texture* createTexture(std::string const& name) = 0;
    /** A texture without contents, with mips levels below the base level. */
    virtual Texture* createTexture(int width, int height, int mips, SurfaceFormat const& format, int usage) = 0;
    /** @exception GraphicsException "Cube textures not supported" in both GL backends. */
    virtual BaseTexture* createCubeTexture(std::string const& name) = 0;
    /** Reads an image file from the stream, its type guessed from the name's suffix. */
    virtual Image* createImage(io::InputStream& in, std::string const& name) = 0;
    virtual Image* createImage(int width, int height, int mips, SurfaceFormat const& format, UsageFlags usage) = 0;
    /** indices 0: not indexed. */
    virtual Primitive* createPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices,
                                       UsageFlags usage) = 0;
    /**
     * A primitive from the context's pool (see PrimitivePool) with at least the asked counts;
     * the caller borrows it for the current drawing only.
     */
    virtual Primitive* getDynamicPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices,
                                           int indices) = 0;

    virtual void begin2D() = 0;
    virtual void end2D() = 0;
    /** One line of that width in the 2D batch; nothing when the ends are equal. */
    virtual void drawLine2D(unsigned color, int x0, int y0, int x1, int y1, int width) = 0;
    virtual void drawLine2D(unsigned color, int* points, int count, int width) = 0;
    virtual void drawCircle2D(unsigned color, int x, int y, int radius, int width) = 0;
    virtual void fillTriangle2D(unsigned color, int x0, int y0, int x1, int y1, int x2, int y2) = 0;
    virtual void fillRect2D(unsigned color, int x, int y, int width, int height) = 0;
    virtual void fillCircle2D(unsigned color, int x, int y, int radius) = 0;
    virtual void texturizeTriangle2D(Image* image, math::float4 const& color, int x0, int y0, int x1, int y1, int x2,
                                     int y2) = 0;
    virtual void texturizeRect2D(Image* image, math::float4 const& color, int x, int y, int width, int height) = 0;
    virtual void texturizeCircle2D(Image* image, math::float4 const& color, int x, int y, int radius) = 0;
    /** The context's own state, changed in place by callers. */
    virtual RenderState2D& getRenderState2D() = 0;

    /** The last rectangle given to setViewport. */
    virtual Rect const& viewport() const = 0;
    virtual SurfaceFormat surfaceFormat() const = 0;
    /** The surface size in pixels, swapped for the orientations 1 and 3. */
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual float time() const = 0;
    virtual math::float3x4 const& customModelTransform() const = 0;
    virtual bool customModelTransformEnabled() const = 0;
    virtual math::float4x4 const& projectionTransform() const = 0;
    virtual math::float2 const& getFovScaleBias() const = 0;
    virtual PlatformType platform() const = 0;
    virtual OrientationType orientation() const = 0;
    virtual bool ready() const = 0;
    virtual std::string const& shaderPath() const = 0;

    virtual void setRenderState2D(RenderState2D const& state) = 0;
    virtual void setViewport(Rect const& rect) = 0;
    virtual void setClipRect(Rect const& rect) = 0;
    /** Null: back to the screen. The viewport becomes the whole target. */
    virtual void setRenderTarget(Texture* target) = 0;
    virtual void setWireframeEnabled(bool enabled) = 0;
    /** The size changes only through reset. */
    virtual void setOrientation(OrientationType orientation) = 0;
    virtual void setFovScaleBias(math::float2 const& scaleBias) = 0;
    virtual void setCustomModelTransform(math::float3x4 const& transform) = 0;
    virtual void setCustomModelTransformEnabled(bool enabled) = 0;
    /** setProjection of math::float4x4::setPerspectiveProjection(fov, front, back, k). */
    virtual void setPerspectiveProjection(float fov, float front, float back, float k) = 0;
    /** setProjection of the identity. */
    virtual void setOrthographicProjection() = 0;
    virtual void setProjection(math::float4x4 const& projection) = 0;
    virtual void setTime(float time) = 0;
    virtual void setShaderPath(std::string const& path) = 0;
    /** Sets the surface size (swapped for the orientations 1 and 3); a change resets the viewport. */
    virtual void reset(int width, int height) = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void reloadShaders() = 0;
    virtual void present() = 0;
    /** Sets the clip rectangle from the 2D render state, then clears the buffers asked for. */
    virtual void clear(unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer) = 0;
    /** Writes the render target to the file, its type named by the path's suffix. */
    virtual void capture(std::string const& path) = 0;
    virtual void capture(io::OutputStream& out, io::FileFormat format) = 0;
    /** Copies the render target into the image (a new A8B8G8R8 one when null) and returns it. */
    virtual Image* capture(Image* image) = 0;
    virtual void flipWindingOrder() = 0;
    /** Flushes the 2D batch. */
    virtual void flush() = 0;

    /** Release and re-create the textures' GL objects when texture shadowing is on; else nothing. */
    virtual void hibernateContext();
    virtual void resumeContext();
    /** Store and restore the backend's cached GL state by name; nothing in the base. */
    virtual void saveCachedState(std::string const& name);
    virtual void restoreCachedState(std::string const& name);
    virtual void resetCachedState();

    /** "gles1", "gles2", "gl1", "gl" or "dx11". */
    std::string platformString() const;
    bool isTextureShadowingEnabled() const { return m_textureShadowing; }
    /** createImage of the named file below the bundle root. */
    Image* createImagefromBundle(std::string const& name);

    Statistics& statistics() { return m_statistics; }
    Statistics const& statistics() const { return m_statistics; }

protected:
    /** Nothing in the engine turns shadowing on; backends' tests do. */
    void setTextureShadowingEnabled(bool enabled) { m_textureShadowing = enabled; }

private:
    Statistics m_statistics;
    bool m_textureShadowing;

    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;
};
} // namespace gr

#endif

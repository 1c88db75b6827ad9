#ifndef TESTSUPPORT_GR_FAKECONTEXT_H
#define TESTSUPPORT_GR_FAKECONTEXT_H

#include <gr/Context.h>
#include <gr/FakeImage.h>
#include <gr/FakePrimitive.h>
#include <gr/FakeShader.h>
#include <gr/FakeTexture.h>
#include <gr/PrimitivePool.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{
/**
 * A recording render context for tests: it implements gr::Context without GL and keeps a
 * record of what is drawn and set, so the CPU side of drawing code can be checked.
 *
 * Create it with new and hold it in a lang::Ptr (RenderScene and the objects' locks take
 * counted references), and let it outlive the objects it creates, as a real context does:
 *
 *     lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(480, 320);
 *     lang::Ptr<gr::Image> image = ctx->createImage(64, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8,
 *                                                   gr::Context::USAGE_STATIC);
 *     image->draw(ctx, 10, 20, 0, 0, 32, 32, 32, 32);
 *     ASSERT_EQ(ctx->items2D().size(), 1u);   // one image quad, with a copy of the 2D state
 *
 * What it does as the GL backends do: the getters answer what the setters stored and start
 * with the backends' values (ready, time 0, identity projection and custom model transform,
 * fov scale and bias (1, 0), empty shader path, default 2D state, viewport on the whole
 * surface); width and height swap for the orientations 1 and 3; the statistics grow as the
 * backends grow them (counters 3 to 11); dynamic primitives come from a gr::PrimitivePool;
 * createCubeTexture throws "Cube textures not supported"; 2D items are grouped into batches
 * by the batcher's rule (same kind, shader, image, clip rectangle and alpha factor, and line
 * width for lines; each item takes the shader the backends would pick), and setViewport, setClipRect, setRenderTarget, flipWindingOrder, capture, present,
 * flush, a shader's begin() and the destruction of the batch's image end the open batch;
 * drawLine2D with equal ends draws nothing, and the 2D operations that the backends leave
 * empty (point lists, circles outlines, triangles, the texturize ones) record nothing.
 *
 * What it does not do: it holds no pixels, converts no formats, culls nothing, sorts no
 * triangles and applies no 2D transform: 2D items keep the caller's coordinates together with
 * a copy of the render state. Image files are read whole from the stream, but their size and
 * format come from addImageFile (by name, then by the name after its last '/'), else from the
 * default (64 by 64, A8R8G8B8). A capture writes nothing to its stream.
 *
 * Every record has a sequence number from one counter, so records of different kinds can be
 * ordered. Pointers in records identify objects only; they are not references and may dangle.
 */
class FakeContext : public gr::Context
{
public:
    /** An image quad as given to one of the four FakeImage::draw overloads. */
    struct ImageQuad
    {
        /** 1 (source rectangle), 2 (position, size and texture coordinates), 3 or 4 (corners). */
        int overload;
        /** Overloads 1 and 2: the position and size given. */
        float x;
        float y;
        float width;
        float height;
        /** Overload 1: the source rectangle in the image's pixels. */
        int srcX;
        int srcY;
        int srcWidth;
        int srcHeight;
        /**
         * Top-left, top-right, bottom-left, bottom-right. Overloads 1 and 2: (x, y), (x + width, y),
         * ... with z 0, before the render state is applied; overloads 3 and 4: as given.
         */
        math::float3 corners[4];
        /** Overload 1: the source rectangle over the texture's size; else as given. */
        math::float2 texcoords[4];
        /** Overload 4 with colours. */
        bool hasColors;
        math::float4 colors[4];
        /** Overloads 3 and 4: as given (may be null). */
        gr::Shader* shader;

        ImageQuad();
        /** Overloads 1 and 2: stores the position and size and sets the corners from them. */
        void setPosition(float x, float y, float width, float height);
    };

    /** One 2D item as the batcher would take it. */
    struct Item2D
    {
        enum Kind
        {
            LINE,
            RECT,
            CIRCLE,
            IMAGE_QUAD
        };

        Kind kind;
        int sequence;
        /** Items with the same number went into one batch; numbers start at 1. */
        int batch;
        /** A copy of the context's 2D state when the item was added. */
        gr::RenderState2D state;
        /** LINE, RECT and CIRCLE: 0xAARRGGBB. */
        unsigned color;
        /** LINE: the ends (x0, y0) and (x1, y1) and the width; RECT: x0, y0, width, height; CIRCLE: x0, y0, radius. */
        int x0;
        int y0;
        int x1;
        int y1;
        int width;
        int height;
        int radius;
        /**
         * The shader the backends draw the item with: the one given to an image's corner draw,
         * else one of the context's own 2D shaders, picked as they pick theirs: for lines,
         * rectangles and circles plainShader() when the colour and the alpha factor are opaque,
         * else plainAlphaShader(); for image quads spriteAlphaShader() when the image has alpha
         * or (unless drawn by its corners) the alpha factor is below 1, else spriteShader().
         */
        gr::Shader* shader;
        /** IMAGE_QUAD. */
        FakeImage* image;
        std::string imageName;
        ImageQuad quad;
    };

    /** One primitive render. The vertex data covers the vertex range, the indices the index range. */
    struct Draw
    {
        int sequence;
        FakePrimitive* primitive;
        gr::Primitive::PrimType type;
        gr::Shader* shader;
        std::string shaderName;
        /** The shader's parameter values at the time (empty unless the shader is a FakeShader). */
        FakeShader::Params params;
        /** The shader's current pass, -1 outside a pass. */
        int pass;
        gr::Texture* renderTarget;
        int vertexBegin;
        int vertexEnd;
        int indexBegin;
        int indexEnd;
        /** Per data type, the drawn vertices as float4 values; empty for absent types. */
        std::vector<math::float4> vertexData[gr::VertexFormat::DT_SIZE];
        std::vector<int> indices;

        std::vector<math::float4> const& positions() const { return vertexData[gr::VertexFormat::DT_POSITION]; }
        std::vector<math::float4> const& texcoords() const { return vertexData[gr::VertexFormat::DT_TEX0]; }
        std::vector<math::float4> const& colors() const { return vertexData[gr::VertexFormat::DT_DIFFUSE]; }
    };

    struct Clear
    {
        int sequence;
        unsigned color;
        bool colorBuffer;
        bool depthBuffer;
        bool stencilBuffer;
        /** The 2D state's clip rectangle, which clear makes the scissor. */
        gr::Rect clipRect;
        gr::Texture* renderTarget;
    };

    struct RenderTargetChange
    {
        int sequence;
        gr::Texture* target;
    };

    struct ClipChange
    {
        int sequence;
        gr::Rect rect;
    };

    struct Capture
    {
        int sequence;
        /** FILEFORMAT_UNKNOWN for a capture into an image. */
        io::FileFormat format;
        gr::Image* image;
        gr::Texture* renderTarget;
    };

    struct ShaderRequest
    {
        std::string path;
        int flags;
    };

    /** Size and format of an image file as createTexture and createImage read it. */
    struct ImageFile
    {
        int width;
        int height;
        gr::SurfaceFormat format;
    };

    /** The surface size before the orientation swaps it. */
    FakeContext(int width = 320, int height = 480, OrientationType orientation = ORIENTATION_PORTRAIT,
                PlatformType platform = PLATFORM_GLES2);
    ~FakeContext() override;

    gr::Shader* createShader(std::string const& path, int flags) override;
    /** Reads the file below the bundle root (io::BundleInputStream) and makes a texture (usage 2). */
    gr::Texture* createTexture(std::string const& name) override;
    gr::Texture* createTexture(int width, int height, int mips, gr::SurfaceFormat const& format, int usage) override;
    gr::BaseTexture* createCubeTexture(std::string const& name) override;
    /** Reads the stream to its end and makes an image (usage 2) named after the file. */
    gr::Image* createImage(io::InputStream& in, std::string const& name) override;
    gr::Image* createImage(int width, int height, int mips, gr::SurfaceFormat const& format,
                           UsageFlags usage) override;
    gr::Primitive* createPrimitive(gr::Primitive::PrimType type, gr::VertexFormat const& vf, int vertices,
                                   int indices, UsageFlags usage) override;
    gr::Primitive* getDynamicPrimitive(gr::Primitive::PrimType type, gr::VertexFormat const& vf, int vertices,
                                       int indices) override;

    void begin2D() override {}
    void end2D() override {}
    void drawLine2D(unsigned color, int x0, int y0, int x1, int y1, int width) override;
    void drawLine2D(unsigned, int*, int, int) override {}
    void drawCircle2D(unsigned, int, int, int, int) override {}
    void fillTriangle2D(unsigned, int, int, int, int, int, int) override {}
    void fillRect2D(unsigned color, int x, int y, int width, int height) override;
    void fillCircle2D(unsigned color, int x, int y, int radius) override;
    void texturizeTriangle2D(gr::Image*, math::float4 const&, int, int, int, int, int, int) override {}
    void texturizeRect2D(gr::Image*, math::float4 const&, int, int, int, int) override {}
    void texturizeCircle2D(gr::Image*, math::float4 const&, int, int, int) override {}
    gr::RenderState2D& getRenderState2D() override { return m_state; }

    gr::Rect const& viewport() const override { return m_viewport; }
    /** B8G8R8, as in both backends. */
    gr::SurfaceFormat surfaceFormat() const override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    float time() const override { return m_time; }
    math::float3x4 const& customModelTransform() const override { return m_customModelTransform; }
    bool customModelTransformEnabled() const override { return m_customModelTransformEnabled; }
    math::float4x4 const& projectionTransform() const override { return m_projection; }
    math::float2 const& getFovScaleBias() const override { return m_fovScaleBias; }
    PlatformType platform() const override { return m_platform; }
    OrientationType orientation() const override { return m_orientation; }
    bool ready() const override { return m_ready; }
    std::string const& shaderPath() const override { return m_shaderPath; }

    void setRenderState2D(gr::RenderState2D const& state) override { m_state = state; }
    void setViewport(gr::Rect const& rect) override;
    void setClipRect(gr::Rect const& rect) override;
    void setRenderTarget(gr::Texture* target) override;
    void setWireframeEnabled(bool) override {}
    void setOrientation(OrientationType orientation) override { m_orientation = orientation; }
    void setFovScaleBias(math::float2 const& scaleBias) override { m_fovScaleBias = scaleBias; }
    void setCustomModelTransform(math::float3x4 const& transform) override { m_customModelTransform = transform; }
    void setCustomModelTransformEnabled(bool enabled) override { m_customModelTransformEnabled = enabled; }
    void setPerspectiveProjection(float fov, float front, float back, float k) override;
    void setOrthographicProjection() override;
    void setProjection(math::float4x4 const& projection) override { m_projection = projection; }
    void setTime(float time) override { m_time = time; }
    void setShaderPath(std::string const& path) override { m_shaderPath = path; }
    void reset(int width, int height) override;
    void beginScene() override { ++m_scenesBegun; }
    void endScene() override { ++m_scenesEnded; }
    void reloadShaders() override {}
    void present() override;
    void clear(unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer) override;
    /** Opens an io::FileOutputStream on the path (an empty file) and records the suffix's format. */
    void capture(std::string const& path) override;
    void capture(io::OutputStream& out, io::FileFormat format) override;
    /** With a null image, a new A8B8G8R8 image of the target's size (usage 2); fills it with zeros. */
    gr::Image* capture(gr::Image* image) override;
    void flipWindingOrder() override;
    void flush() override;

    /** The context's own 2D shaders (FakeShaders named "plain", "plain-alpha", "sprite", "sprite-alpha"). */
    gr::Shader* plainShader() { return shader2D(SHADER_PLAIN); }
    gr::Shader* plainAlphaShader() { return shader2D(SHADER_PLAIN_ALPHA); }
    gr::Shader* spriteShader() { return shader2D(SHADER_SPRITE); }
    gr::Shader* spriteAlphaShader() { return shader2D(SHADER_SPRITE_ALPHA); }

    // Test controls.
    void setReady(bool ready) { m_ready = ready; }
    void addImageFile(std::string const& name, int width, int height,
                      gr::SurfaceFormat const& format = gr::SurfaceFormat::SURFACE_A8R8G8B8);
    void setDefaultImageFile(int width, int height, gr::SurfaceFormat const& format);
    /** Empties every record below; the statistics and the state stay. */
    void clearRecords();

    // Records.
    std::vector<Item2D> const& items2D() const { return m_items2D; }
    /** The 2D items of one kind, in order. */
    std::vector<Item2D> items2D(Item2D::Kind kind) const;
    std::vector<Draw> const& draws() const { return m_draws; }
    std::vector<Clear> const& clears() const { return m_clears; }
    std::vector<RenderTargetChange> const& renderTargetChanges() const { return m_renderTargetChanges; }
    std::vector<ClipChange> const& clipChanges() const { return m_clipChanges; }
    std::vector<Capture> const& captures() const { return m_captures; }
    std::vector<ShaderRequest> const& shaderRequests() const { return m_shaderRequests; }
    /** Names given to createTexture(name) and createImage(stream, name), in order. */
    std::vector<std::string> const& filesRead() const { return m_filesRead; }
    /** Batches that ended (by a flush or by an item that did not fit). */
    int batchesFlushed() const { return m_batchesFlushed; }
    int presents() const { return m_presents; }
    int scenesBegun() const { return m_scenesBegun; }
    int scenesEnded() const { return m_scenesEnded; }
    /** The current render target (null: the screen), scissor rectangle and winding. */
    gr::Texture* renderTarget() const { return m_renderTarget; }
    gr::Rect const& clipRect() const { return m_clipRect; }
    bool clockwise() const { return m_clockwise; }
    gr::PrimitivePool const& dynamicPrimitives() const { return m_pool; }
    /** The last sequence number handed out (0 before any record). */
    int sequence() const { return m_sequence; }

    // Called by the fake objects.
    void addImageQuad(FakeImage* image, ImageQuad const& quad);
    void recordDraw(FakePrimitive* primitive);
    void imageDestroyed(FakeImage* image);

private:
    enum Shader2D
    {
        SHADER_PLAIN,
        SHADER_PLAIN_ALPHA,
        SHADER_SPRITE,
        SHADER_SPRITE_ALPHA,
        SHADERS_2D
    };

    int m_width;
    int m_height;
    OrientationType m_orientation;
    PlatformType m_platform;
    bool m_ready;
    float m_time;
    math::float3x4 m_customModelTransform;
    bool m_customModelTransformEnabled;
    math::float4x4 m_projection;
    math::float2 m_fovScaleBias;
    std::string m_shaderPath;
    gr::RenderState2D m_state;
    gr::Rect m_viewport;
    gr::Rect m_clipRect;
    gr::Texture* m_renderTarget;
    bool m_clockwise;
    gr::PrimitivePool m_pool;
    lang::Ptr<gr::Shader> m_shaders2D[SHADERS_2D];

    std::map<std::string, ImageFile> m_imageFiles;
    ImageFile m_defaultImageFile;

    // The open batch: its first item's index in m_items2D, or -1.
    int m_batchStart;
    int m_batchCount;

    std::vector<Item2D> m_items2D;
    std::vector<Draw> m_draws;
    std::vector<Clear> m_clears;
    std::vector<RenderTargetChange> m_renderTargetChanges;
    std::vector<ClipChange> m_clipChanges;
    std::vector<Capture> m_captures;
    std::vector<ShaderRequest> m_shaderRequests;
    std::vector<std::string> m_filesRead;
    int m_batchesFlushed;
    int m_presents;
    int m_scenesBegun;
    int m_scenesEnded;
    int m_sequence;

    int nextSequence() { return ++m_sequence; }
    void applySurfaceSize(int width, int height);
    ImageFile imageFile(std::string const& name) const;
    /** Reads the stream to its end and records the file as read. */
    ImageFile readImageFile(io::InputStream& in, std::string const& name);
    gr::Shader* shader2D(Shader2D which);
    /** The shader the backends would draw the item with. */
    gr::Shader* shaderOf(Item2D const& item);
    void add2D(Item2D item);
    bool batchable(Item2D const& item) const;
};
} // namespace testsupport

#endif

#ifndef GR_GL_GL_CONTEXT_H
#define GR_GL_GL_CONTEXT_H

#include <gr/Context.h>
#include <gr/PrimitivePool.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SortBuffer.h>
#include <gr/gl/GL_Api.h>
#include <gr/gl/GL_RenderBatcher.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_createContext.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <map>
#include <string>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Texture;

/**
 * The OpenGL ES render context. It draws with the GL context current on the main thread, into
 * the render target or the screen framebuffer host::EAGLBackbufferFrameBuffer, and changes GL
 * state only through the state cache GL_State::sm_current. Rectangles given to it are top-down
 * pixels; it turns them into GL's bottom-up boxes. Every setter that changes what batched 2D
 * geometry means flushes the 2D batcher first.
 *
 * Create it with GL_createContext. It must outlive everything it created.
 */
class GL_Context : public Context
{
public:
    /** width and height as the surface is drawn (already exchanged for the orientation). */
    GL_Context(int width, int height, OrientationType orientation, void (*present)());
    ~GL_Context() override;

    /**
     * OpenGL ES 1.1: a clone of the template named by the path's base name; flags are not used.
     * OpenGL ES 2.0: the effect of that base name in the path's folder (".fx"), loaded once and
     * kept: the first request gets the kept shader itself, later ones clones.
     * @exception gr::GraphicsException "Shader template {0} not found" (1.1) or the effect's failure (2.0).
     */
    Shader* createShader(std::string const& path, int flags) override;
    /** Reads the image file below the bundle root into a texture (usage 2) with all its mip levels. */
    Texture* createTexture(std::string const& name) override;
    Texture* createTexture(int width, int height, int mips, SurfaceFormat const& format, int usage) override;
    /** @exception gr::GraphicsException "Cube textures not supported" */
    BaseTexture* createCubeTexture(std::string const& name) override;
    Image* createImage(io::InputStream& in, std::string const& name) override;
    Image* createImage(int width, int height, int mips, SurfaceFormat const& format, UsageFlags usage) override;
    Primitive* createPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices,
                               UsageFlags usage) override;
    Primitive* getDynamicPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices,
                                   int indices) override;

    void begin2D() override {}
    void end2D() override {}
    void drawLine2D(unsigned color, int x0, int y0, int x1, int y1, int width) override;
    void drawLine2D(unsigned, int*, int, int) override {}
    void drawCircle2D(unsigned, int, int, int, int) override {}
    void fillTriangle2D(unsigned, int, int, int, int, int, int) override {}
    void fillRect2D(unsigned color, int x, int y, int width, int height) override;
    void fillCircle2D(unsigned color, int x, int y, int radius) override;
    void texturizeTriangle2D(Image*, math::float4 const&, int, int, int, int, int, int) override {}
    void texturizeRect2D(Image*, math::float4 const&, int, int, int, int) override {}
    void texturizeCircle2D(Image*, math::float4 const&, int, int, int) override {}
    RenderState2D& getRenderState2D() override { return m_renderState2D; }

    Rect const& viewport() const override { return m_viewport; }
    /** B8G8R8. */
    SurfaceFormat surfaceFormat() const override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    float time() const override { return m_time; }
    math::float3x4 const& customModelTransform() const override { return m_customModelTransform; }
    bool customModelTransformEnabled() const override { return m_customModelTransformEnabled; }
    math::float4x4 const& projectionTransform() const override { return m_projection; }
    math::float2 const& getFovScaleBias() const override { return m_fovScaleBias; }
    PlatformType platform() const override;
    OrientationType orientation() const override { return m_orientation; }
    bool ready() const override { return true; }
    std::string const& shaderPath() const override { return m_shaderPath; }

    void setRenderState2D(RenderState2D const& state) override { m_renderState2D = state; }
    /** Stores the rectangle and sets GL's viewport to it, measured from the bottom of the target. */
    void setViewport(Rect const& rect) override;
    /** Turns the scissor test on (for good) and clips to the rectangle; the rectangle is not stored. */
    void setClipRect(Rect const& rect) override;
    /** The target's framebuffer (it must be a render target), or the screen's for null; full viewport. */
    void setRenderTarget(Texture* target) override;
    void setWireframeEnabled(bool) override {}
    void setOrientation(OrientationType orientation) override { m_orientation = orientation; }
    void setFovScaleBias(math::float2 const& scaleBias) override { m_fovScaleBias = scaleBias; }
    void setCustomModelTransform(math::float3x4 const& transform) override { m_customModelTransform = transform; }
    void setCustomModelTransformEnabled(bool enabled) override { m_customModelTransformEnabled = enabled; }
    void setPerspectiveProjection(float fov, float front, float back, float k) override;
    void setOrthographicProjection() override;
    /** Stores the projection; OpenGL ES 1.1 also loads it as GL's projection matrix. */
    void setProjection(math::float4x4 const& projection) override;
    void setTime(float time) override { m_time = time; }
    void setShaderPath(std::string const& path) override { m_shaderPath = path; }
    void reset(int width, int height) override;
    void beginScene() override {}
    void endScene() override {}
    void reloadShaders() override {}
    /** Flushes the 2D batch, then calls the present function. */
    void present() override;
    /**
     * Clips to the 2D render state's clip rectangle, then clears the buffers asked for; the
     * colour is 0xAARRGGBB. Depth writes are off after a depth clear.
     */
    void clear(unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer) override;
    /**
     * The suffix's format (PNG, JPG or RAW) is checked before the file is opened.
     * @exception io::IOException "Unsupported ImageWriter file format {0}", or the stream's.
     */
    void capture(std::string const& path) override;
    /** The render target (or screen) as A8B8G8R8 rows, top first, written by img::ImageWriter. */
    void capture(io::OutputStream& out, io::FileFormat format) override;
    /** The image must be A8B8G8R8 and hold the target's size; null makes a new one. */
    Image* capture(Image* image) override;
    void flipWindingOrder() override;
    void flush() override;

    /** With texture shadowing on: frees every texture's GL objects, and makes them again with their uploads. */
    void hibernateContext() override;
    void resumeContext() override;
    /** Copies of the whole state cache by name; no GL call (for code that changes GL behind the cache). */
    void saveCachedState(std::string const& name) override;
    void restoreCachedState(std::string const& name) override;
    void resetCachedState() override;

    GL_RenderBatcher& getBatcher() { return m_batcher; }
    /** Takes every occurrence of the texture off the list of textures rebuilt after a context loss. */
    void removeTexture(GL_Texture* texture);
    /** Whole-word match in the extension string (hasGLExtension). */
    bool isExtensionSupported(std::string const& name) const;

    /** The 2D shaders, made on first use from shaderPath(). */
    Shader* getPlainShader();
    Shader* getPlainAlphaShader();
    Shader* getSpriteShader();
    Shader* getSpriteAlphaShader();

    /** Inputs of triangle sorting: written by the shaders, read when a primitive sorts. */
    void setSortCameraPosition(math::float4 const& eye) { m_cameraPosition = eye; }
    math::float4 const& sortCameraPosition() const { return m_cameraPosition; }
    void setSortWorldMatrix(math::float4x4 const& world) { m_sortWorldMatrix = world; }
    math::float4x4 const& sortWorldMatrix() const { return m_sortWorldMatrix; }
    /** Copies count matrices given by pointer. */
    void setSortBoneMatrices(math::float4x4 const* const* matrices, int count);
    std::vector<math::float4x4> const& sortBoneMatrices() const { return m_boneMatrices; }
    SortBuffer& sortBuffer() { return m_sortBuffer; }

#if ORVANE_GLES == 1
    /** Registers a template under its name(); createShader hands out its clones. */
    void addShaderTemplate(Shader* shader);
    void setWorldMatrix(math::float4x4 const& world);
    void setViewMatrix(math::float4x4 const& view);
    /**
     * Loads view × world (recomputed when either changed) × Translate(v[1], v[2], v[3]) ×
     * Scale(v[0]) as GL's model-view matrix.
     */
    void applyModelViewMatrix(math::float4 const& scaleBias);
    /** Loads the view matrix alone as GL's model-view matrix. */
    void applyViewMatrix();
#endif

private:
    std::vector<math::float4x4> m_boneMatrices;
    math::float4x4 m_sortWorldMatrix;
    math::float4 m_cameraPosition;
    SortBuffer m_sortBuffer;
    /** OpenGL ES 1.1: the templates; 2.0: the loaded effects. Both by base name. */
    std::map<std::string, lang::Ptr<Shader>> m_shaders;
    PrimitivePool m_dynamicPrimitives;
    std::map<std::string, GL_State> m_cachedStates;
    GL_RenderBatcher m_batcher;
    RenderState2D m_renderState2D;
    math::float4x4 m_projection;
#if ORVANE_GLES == 1
    math::float4x4 m_modelView;
#endif
    math::float3x4 m_customModelTransform;
    bool m_customModelTransformEnabled;
    Rect m_viewport;
    int m_width;
    int m_height;
    GLenum m_frontFace;
    OrientationType m_orientation;
    Texture* m_renderTarget;
    float m_time;
    math::float2 m_fovScaleBias;
    std::string m_shaderPath;
    lang::Ptr<Shader> m_plainShader;
    lang::Ptr<Shader> m_plainAlphaShader;
    lang::Ptr<Shader> m_spriteShader;
    lang::Ptr<Shader> m_spriteAlphaShader;
    std::vector<GL_Texture*> m_textures;
#if ORVANE_GLES == 1
    math::float4x4 m_worldMatrix;
    math::float4x4 m_viewMatrix;
    bool m_modelViewDirty;
#endif
    void (*m_present)();

    Shader* cachedShader(lang::Ptr<Shader>& slot, char const* name);
    /** The height that top-down rectangles are measured against: the target's or the surface's. */
    int targetHeight() const;
    int targetWidth() const;

    GL_Context(GL_Context const&) = delete;
    GL_Context& operator=(GL_Context const&) = delete;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

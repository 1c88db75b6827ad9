#ifndef GR_GL_GL_TEXTURE_H
#define GR_GL_GL_TEXTURE_H

#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/gl/GL_Api.h>
#include <gr/gl/ShadowingSurfaceData.h>
#include <lang/Ptr.h>
#include <string>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * A GL texture object, with a framebuffer object and a depth renderbuffer when it is a render
 * target (usage bit 8 or 16). While the context's texture shadowing is on, every upload is also
 * kept in memory so that the GL objects can be thrown away and built again (hibernateContext,
 * resumeContext).
 *
 * A failure while the GL objects are made frees the ones already made; the exception leaves the
 * constructor, so no half-made texture is returned.
 */
class GL_Texture : public Texture
{
public:
    /**
     * Allocates a texture of the format (already made uploadable, convertToCompatibleSurfaceFormat)
     * with mipcount levels below the base level.
     * @exception gr::GraphicsException as allocate.
     */
    GL_Texture(GL_Context* context, int width, int height, int mipcount, SurfaceFormat const& format, int usage);
    ~GL_Texture() override;

    /**
     * Frees the GL objects and makes new ones: storage for each level of an uncompressed format
     * (compressed levels are made by blt); for a render target a complete framebuffer with a
     * depth buffer, cleared to opaque magenta. mipcount must lie in 0 up to the full chain
     * (fatal assertion). Leaves no texture bound and the framebuffer bindings as they were.
     * @exception gr::GraphicsException "Texture is too large: {0}x{1}, maximum supported size: {2}x{3}",
     * "Mipmapping is not supported with non power-of-two textures" (without GL_OES_texture_npot),
     * getGLFormat's "Unsupported texture format: {0}", an incomplete framebuffer or a failed GL call.
     */
    void allocate(GL_Context* context, int width, int height, int mipcount, SurfaceFormat const& format, int usage);
    /** Deletes the GL objects (after unbinding units 7 to 0) and waits for GL to finish. */
    void deallocate();

    /**
     * Uploads width by height pixels of the texture's format, rows pitch bytes apart (at least
     * one packed row), to level at x, y; a compressed format uploads the whole level and
     * ignores x, y and pitch. The rectangle must lie inside the texture (fatal assertion).
     */
    void blt(int x, int y, void const* pixels, int pitch, int level, int width, int height,
             SurfaceFormat const& format) override;
    /** Not available (fatal assertion). */
    void clear() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    SurfaceFormat format() const override { return m_format; }
    std::string const& getName() const override { return m_name; }
    void setName(std::string const& name) override { m_name = name; }

    /** @exception lang::Exception "Only LOCK_READ is supported when locking texture" */
    void lock(LockType type) override;
    void unlock() override;
    /** @exception gr::GraphicsException "Texture readback is not supported by OpenGL ES" */
    void getData(void** data, int* pitch) const override;

    /** The GL names; 0 when not made. */
    GLuint textureId() const { return m_textureId; }
    GLuint frameBuffer() const { return m_frameBuffer; }
    GLuint depthBuffer() const { return m_depthBuffer; }
    /** Whether the usage makes the texture a render target. */
    static bool isRenderTargetUsage(int usage);

    /** allocate with the creation arguments, then every recorded upload again, in order. */
    void reallocateAndReplay();
    /** The recorded uploads (while texture shadowing is on), in order. */
    std::vector<lang::Ptr<ShadowingSurfaceData>> const& shadowData() const { return m_shadowData; }

private:
    GLuint m_textureId;
    GLuint m_frameBuffer;
    GLuint m_depthBuffer;
    int m_width;
    int m_height;
    SurfaceFormat m_format;
    std::string m_name;
    int m_lockType;
    GL_Context* m_context;
    int m_createWidth;
    int m_createHeight;
    int m_createMipcount;
    SurfaceFormat m_createFormat;
    int m_createUsage;
    std::vector<lang::Ptr<ShadowingSurfaceData>> m_shadowData;
    bool m_replaying;

    void createLevels(int mipcount, GLenum type, GLenum glformat);
    void createFramebuffer();
    void unbindActiveUnit();
    /** deallocate for cleanup paths: a failure is logged, not thrown. */
    void deallocateQuietly() noexcept;

    GL_Texture(GL_Texture const&) = delete;
    GL_Texture& operator=(GL_Texture const&) = delete;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

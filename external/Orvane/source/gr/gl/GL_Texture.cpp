/*
 * Creates a 2D texture in GL, uploads pixels to it and, for render targets, adds a framebuffer
 * with a 16-bit depth buffer. allocate() frees what the object held before and builds everything
 * anew; blt() then fills in the pixels. While the context has texture shadowing enabled, blt()
 * also keeps a copy of what it uploads, and reallocateAndReplay() rebuilds the texture from its
 * creation arguments and those copies. Binding goes through GL_State, whose record of bound names
 * has to stay in step with the names created and deleted here.
 */
#include "GL_Framebuffer.h"
#include "GL_TextureSize.h"
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_Extensions.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <gr/gl/GL_TextureFormat.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cstring>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// Works on the texture bound to the active unit, so the caller has to have bound its own.
void setWrap(GLint mode)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    checkGL("allocate", "glTexParameteri");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    checkGL("allocate", "glTexParameteri");
}

// Puts back the framebuffer and renderbuffer that were bound when a render target was made,
// so that making one in the middle of drawing does not take the drawing away from its target.
// restore() does it checked; unless it got through, the destructor puts them back once more,
// as well as GL lets, for a failure already on its way out.
class FramebufferBindings
{
public:
    // To be made before anything new is bound. If the query fails the destructor does not run, and
    // nothing needs putting back yet.
    FramebufferBindings() : m_framebuffer(0), m_renderbuffer(0), m_restored(false)
    {
        glGetIntegerv(fbo::FRAMEBUFFER_BINDING, &m_framebuffer);
        glGetIntegerv(fbo::RENDERBUFFER_BINDING, &m_renderbuffer);
        checkGL("allocate", "glGetIntegerv");
    }

    ~FramebufferBindings()
    {
        if (m_restored)
            return;
        // Not checked in between: an exception leaving a destructor while another is under way
        // would end the program.
        fbo::bindRenderbuffer(fbo::RENDERBUFFER, static_cast<GLuint>(m_renderbuffer));
        fbo::bindFramebuffer(fbo::FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
        // The failure under way is the one to report, not one of these.
        discardGLErrors();
    }

    void restore()
    {
        fbo::bindRenderbuffer(fbo::RENDERBUFFER, static_cast<GLuint>(m_renderbuffer));
        checkGL("allocate", "glBindRenderbuffer");
        fbo::bindFramebuffer(fbo::FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
        checkGL("allocate", "glBindFramebuffer");
        m_restored = true;
    }

    FramebufferBindings(FramebufferBindings const&) = delete;
    FramebufferBindings& operator=(FramebufferBindings const&) = delete;

private:
    GLint m_framebuffer;
    GLint m_renderbuffer;
    bool m_restored;
};

// Clears the flag however the replay ends.
class Replaying
{
public:
    explicit Replaying(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Replaying() { m_flag = false; }

    Replaying(Replaying const&) = delete;
    Replaying& operator=(Replaying const&) = delete;

private:
    bool& m_flag;
};
} // namespace

// The names start at 0 because allocate() first frees what is there and passes over zeros. The
// arguments are also kept in the m_create members for reallocateAndReplay(). If allocate() throws,
// the destructor will not run, so allocate() cleans up after itself.
GL_Texture::GL_Texture(GL_Context* context, int width, int height, int mipcount, SurfaceFormat const& format,
                       int usage)
    : m_textureId(0), m_frameBuffer(0), m_depthBuffer(0), m_width(width), m_height(height), m_format(format),
      m_lockType(LOCK_NONE), m_context(context), m_createWidth(width), m_createHeight(height),
      m_createMipcount(mipcount), m_createFormat(format), m_createUsage(usage), m_replaying(false)
{
    allocate(context, width, height, mipcount, format, usage);
}

// The context is told first, while the texture is still whole. Freeing goes through the quiet
// variant because a destructor must not throw.
GL_Texture::~GL_Texture()
{
    if (m_context && m_context->isTextureShadowingEnabled())
        m_context->removeTexture(this);
    deallocateQuietly();
}

// Either flag is enough, and allocate() asks no more than this: both kinds get the same colour and
// depth attachments.
bool GL_Texture::isRenderTargetUsage(int usage)
{
    return (usage & (Context::USAGE_RENDERTARGET | Context::USAGE_RENDERTARGET_DEPTH)) != 0;
}

// Replaces whatever the object held. A size beyond GL's limit throws before any name is generated;
// a later failure frees the names made so far and passes the exception on, leaving an object
// without GL resources.
void GL_Texture::allocate(GL_Context* context, int width, int height, int mipcount, SurfaceFormat const& format,
                          int usage)
{
    deallocate();
    m_context = context;
    m_width = width;
    m_height = height;
    m_format = format;

    // mipcount counts the levels below the base one, so 0 means the base level alone.
    int const fullMips = fullMipCount(m_width, m_height);
    ORV_ASSERT(mipcount >= 0 && mipcount <= fullMips);

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    checkGL("allocate", "glGetIntegerv");
    if (width > maxSize || height > maxSize)
        lang::throwError(GraphicsException(lang::Format("Texture is too large: {0,d}x{1,d}, maximum supported size: "
                                                        "{2,d}x{3,d}",
                                                        width, height, maxSize, maxSize)));

    bool const isRenderTarget = isRenderTargetUsage(usage);
    ORV_ASSERT(!(m_format.compressed() && isRenderTarget));
    ORV_ASSERT(!(mipcount > 1 && isRenderTarget));

    try
    {
        glGenTextures(1, &m_textureId);
        checkGL("allocate", "glGenTextures");
        GL_State::activeTexture(GL_TEXTURE0);
        GL_State::bindTexture(GL_TEXTURE_2D, m_textureId);
        GLenum type = 0;
        GLenum glformat = 0;
        getGLFormat(m_format, &type, &glformat);

        // GL treats a texture as incomplete when a mipmap filter is set and levels are missing.
        // The mipmap filter is therefore used just for a full chain, and plain linear filtering
        // for a partial one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipcount == fullMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        checkGL("allocate", "glTexParameteri");
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        checkGL("allocate", "glTexParameteri");

        // Without the extension, other sizes work at best clamped and without mipmaps. A 100x64
        // texture is thus clamped with a mipcount of 0 and refused with 1.
        if (!(isPowerOfTwo(width) && isPowerOfTwo(height)) && !hasGLExtension("GL_OES_texture_npot"))
        {
            if (mipcount >= 1)
                lang::throwError(
                    GraphicsException(lang::Format("Mipmapping is not supported with non power-of-two textures")));
            setWrap(GL_CLAMP_TO_EDGE);
        }

        // Compressed levels get no storage here; blt() defines them together with their data.
        if (!m_format.compressed())
            createLevels(mipcount, type, glformat);
        if (isRenderTarget)
            createFramebuffer();
        unbindActiveUnit();
    }
    catch (...)
    {
        // The quiet variant keeps a failure during clean-up from replacing the exception that is
        // rethrown.
        deallocateQuietly();
        throw;
    }
}

// Reserves the base level and mipcount smaller ones, with undefined contents as no pixels are
// given. For 64x16 and a mipcount of 6 the last two are 2x1 and 1x1: 16 >> 5 is already 0, and the
// max keeps the side at 1.
void GL_Texture::createLevels(int mipcount, GLenum type, GLenum glformat)
{
    for (int level = 0; level <= mipcount; ++level)
    {
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(glformat), std::max(1, m_width >> level),
                     std::max(1, m_height >> level), 0, glformat, type, nullptr);
        checkGL("allocate", "glTexImage2D");
    }
}

// Expects the texture to be bound, with its base level in place. The names go straight into the
// members so that allocate() can free them on failure. By then `bindings` has been destroyed and
// the earlier framebuffer is bound again.
void GL_Texture::createFramebuffer()
{
    FramebufferBindings bindings;
    fbo::genFramebuffers(1, &m_frameBuffer);
    checkGL("allocate", "glGenFramebuffers");
    fbo::bindFramebuffer(fbo::FRAMEBUFFER, m_frameBuffer);
    checkGL("allocate", "glBindFramebuffer");
    fbo::framebufferTexture2D(fbo::FRAMEBUFFER, fbo::COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textureId, 0);
    checkGL("allocate", "glFramebufferTexture2D");

    fbo::genRenderbuffers(1, &m_depthBuffer);
    checkGL("allocate", "glGenRenderbuffers");
    fbo::bindRenderbuffer(fbo::RENDERBUFFER, m_depthBuffer);
    checkGL("allocate", "glBindRenderbuffer");
    fbo::renderbufferStorage(fbo::RENDERBUFFER, fbo::DEPTH_COMPONENT16, m_width, m_height);
    checkGL("allocate", "glRenderbufferStorage");
    fbo::framebufferRenderbuffer(fbo::FRAMEBUFFER, fbo::DEPTH_ATTACHMENT, fbo::RENDERBUFFER, m_depthBuffer);
    checkGL("allocate", "glFramebufferRenderbuffer");

    // Which formats can be drawn into is the driver's choice, so this is a run-time failure.
    GLenum const status = fbo::checkFramebufferStatus(fbo::FRAMEBUFFER);
    checkGL("allocate", "glCheckFramebufferStatus");
    if (status != fbo::FRAMEBUFFER_COMPLETE)
        throwGLError("allocate", "glCheckFramebufferStatus", status);

    setWrap(GL_CLAMP_TO_EDGE);
    // glClear leaves the depth buffer untouched while depth writes are off, so they are turned on
    // for it.
    GL_State::depthMask(true);
    GL_State::clearColor(1.f, 0.f, 1.f, 1.f);
    // The whole target starts magenta, whatever clip rectangle the drawing has.
    bool const scissored = GL_State::sm_current.m_caps[GL_SCISSOR_TEST];
    if (scissored)
        GL_State::disable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    checkGL("allocate", "glClear");
    if (scissored)
        GL_State::enable(GL_SCISSOR_TEST);
    GL_State::depthMask(false);
    // Has to come after the clear, which would otherwise wipe the target that was being drawn to.
    bindings.restore();
}

// Leaves no texture on the unit, so that later texture calls made without a bind do not change
// this one.
void GL_Texture::unbindActiveUnit()
{
    GL_State::bindTexture(GL_TEXTURE_2D, 0);
}

// Frees the names that are not 0, so it can be called repeatedly and on an object that never got
// any.
void GL_Texture::deallocate()
{
    if (m_textureId != 0)
    {
        GLint units = 0;
#if ORVANE_GLES == 1
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
#else
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
#endif
        checkGL("deallocate", "glGetIntegerv");
        // Clears the units through GL_State, whose cache would otherwise still hold the deleted
        // name and skip the bind if GL hands it out again. Other textures are unbound as well.
        // Only units the cache has room for are visited, and counting down leaves unit 0 active.
        for (int unit = std::min(units, static_cast<GLint>(GL_State::TEXTURE_UNITS)) - 1; unit >= 0; --unit)
        {
            GL_State::activeTexture(GL_TEXTURE0 + unit);
            GL_State::bindTexture(GL_TEXTURE_2D, 0);
        }
        GLuint const name = m_textureId;
        // Zeroed before the delete is checked: if the check throws, a later call does not delete
        // the name twice and goes on with the depth buffer and framebuffer.
        m_textureId = 0;
        glDeleteTextures(1, &name);
        checkGL("deallocate", "glDeleteTextures");
    }
    if (m_depthBuffer != 0)
    {
        GLuint const name = m_depthBuffer;
        m_depthBuffer = 0;
        fbo::deleteRenderbuffers(1, &name);
        checkGL("deallocate", "glDeleteRenderbuffers");
    }
    if (m_frameBuffer != 0)
    {
        GLuint const name = m_frameBuffer;
        m_frameBuffer = 0;
        fbo::deleteFramebuffers(1, &name);
        checkGL("deallocate", "glDeleteFramebuffers");
    }
    // Waits for GL to finish its work, even when there was nothing to free, as on the first
    // allocate().
    glFinish();
    checkGL("deallocate", "glFinish");
}

// For the destructor and for clean-up after a failure. A lang::Throwable is logged and dropped; an
// exception of another type would end the program because of noexcept.
void GL_Texture::deallocateQuietly() noexcept
{
    try
    {
        deallocate();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("Freeing texture %s failed: %s\n", m_name.c_str(), e.getMessage().format().c_str());
    }
}

// Uploads a rectangle of pixels to one level. The format has to be of the texture's own type, and
// pitch is the distance between rows in bytes.
void GL_Texture::blt(int x, int y, void const* pixels, int pitch, int level, int width, int height,
                     SurfaceFormat const& fmt)
{
    // Compared in bits, so that pixels smaller than a byte work too: 5 pixels of 16 bits need 80
    // bits, a pitch of at least 10.
    ORV_ASSERT(pitch * 8 >= width * fmt.bitsPerPixel());
    ORV_ASSERT(x >= 0);
    ORV_ASSERT(y >= 0);
    ORV_ASSERT(width > 0);
    ORV_ASSERT(height > 0);
    ORV_ASSERT(x + width <= this->width());
    ORV_ASSERT(y + height <= this->height());
    ORV_ASSERT(fmt.type() == m_format.type());

    // GL reads rows packed: a wider pitch is repacked, for the upload and for the copy kept.
    int const packedPitch = fmt.getMemoryUsage(width, 1);
    std::vector<std::uint8_t> packed;
    void const* upload = pixels;
    if (!fmt.compressed() && pitch > packedPitch)
    {
        packed.resize(static_cast<std::size_t>(fmt.getMemoryUsage(width, height)));
        std::uint8_t const* src = static_cast<std::uint8_t const*>(pixels);
        // With 3 pixels of 4 bytes and a pitch of 16, rows are read from offsets 0, 16 and 32 and
        // written to 0, 12 and 24.
        for (int row = 0; row < height; ++row)
            std::memcpy(&packed[static_cast<std::size_t>(row) * packedPitch],
                        src + static_cast<std::size_t>(row) * pitch, static_cast<std::size_t>(packedPitch));
        upload = packed.data();
        pitch = packedPitch;
    }

    // A replay calls blt() as well. Recording then would add every upload a second time, and would
    // grow the list while reallocateAndReplay() is walking it.
    if (m_context && m_context->isTextureShadowingEnabled() && !m_replaying)
        m_shadowData.push_back(new ShadowingSurfaceData(x, y, upload, pitch, level, width, height, fmt));

    GL_State::activeTexture(GL_TEXTURE0);
    GL_State::bindTexture(GL_TEXTURE_2D, m_textureId);
    GLenum type = 0;
    GLenum glformat = 0;
    getGLFormat(fmt, &type, &glformat);
    if (!fmt.compressed())
    {
        // GL expects rows to start at multiples of 4 bytes by default. Packed rows need not: 5
        // pixels of 3 bytes take 15 bytes, and GL would look for the next row at 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        checkGL("blt", "glPixelStorei");
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, glformat, type, upload);
        checkGL("blt", "glTexSubImage2D");
    }
    else
    {
        // Defines the level as a whole, storage included, since allocate() made none for
        // compressed formats.
        glCompressedTexImage2D(GL_TEXTURE_2D, level, glformat, width, height, 0, fmt.getMemoryUsage(width, height),
                               upload);
        checkGL("blt", "glCompressedTexImage2D");
    }
    glFlush();
    checkGL("blt", "glFlush");
    unbindActiveUnit();
}

// Uses the creation arguments and repeats the uploads in their first order, so that where they
// overlap the later one wins again. Uploads made while shadowing was off were not kept and do not
// come back.
void GL_Texture::reallocateAndReplay()
{
    allocate(m_context, m_createWidth, m_createHeight, m_createMipcount, m_createFormat, m_createUsage);
    Replaying const replaying(m_replaying);
    for (lang::Ptr<ShadowingSurfaceData> const& s : m_shadowData)
        blt(s->m_x, s->m_y, s->m_data.data(), s->m_pitch, s->m_level, s->m_width, s->m_height, s->m_format);
}

void GL_Texture::clear()
{
    ORV_ASSERT(!"Not implemented!");
}

// Only notes the lock type. No pixels are fetched, and getData() throws whether the texture is
// locked or not.
void GL_Texture::lock(LockType type)
{
    if (type != LOCK_READ)
        lang::throwError(lang::Exception(lang::Format("Only LOCK_READ is supported when locking texture")));
    m_lockType = type;
}

void GL_Texture::unlock()
{
    m_lockType = LOCK_NONE;
}

void GL_Texture::getData(void**, int*) const
{
    lang::throwError(GraphicsException(lang::Format("Texture readback is not supported by OpenGL ES")));
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

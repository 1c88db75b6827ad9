/*
 * Implements the context's viewport, clip, target, projection and clear calls, and the saving and
 * restoring of textures. Draws are queued in m_batcher, so the calls that change the viewport,
 * clip, target or winding flush it first; otherwise queued draws would come out under the new
 * state. GL modes go through GL_State, which caches what GL was last told. Rectangles arrive with
 * y pointing down and are flipped against the height of the current target.
 */
#include "GL_Framebuffer.h"
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_Extensions.h>
#include <gr/gl/GL_Texture.h>
#include <host/GLContext.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <algorithm>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
GL_Context::GL_Context(int width, int height, OrientationType orientation, void (*present)())
    : m_sortWorldMatrix(1.f), m_batcher(this), m_projection(1.f),
#if ORVANE_GLES == 1
      m_modelView(1.f),
#endif
      m_customModelTransform(1.f), m_customModelTransformEnabled(false), m_viewport(-32000, -32000, 32000, 32000),
      m_width(width), m_height(height), m_frontFace(GL_CW), m_orientation(orientation), m_renderTarget(nullptr),
      m_time(0.f), m_fovScaleBias(1.f, 0.f),
#if ORVANE_GLES == 1
      m_worldMatrix(1.f), m_viewMatrix(1.f), m_modelViewDirty(false),
#endif
      m_present(present)
{
    GL_State::frontFace(GL_CW);
    GL_State::enable(GL_DEPTH_TEST);
    // Whatever the cache believes, GL gets its modes once.
    GL_State().begin(true);
    // Replaces the placeholder viewport from the initialiser list, and needs m_height set and
    // m_renderTarget null for the flip.
    setViewport(Rect(0, 0, width, height));
}

GL_Context::~GL_Context()
{
    // The batcher is handed shader pointers when drawing, so it is reset before the shaders are
    // released.
    m_batcher.reset();
    m_plainShader = nullptr;
    m_plainAlphaShader = nullptr;
    m_spriteShader = nullptr;
    m_spriteAlphaShader = nullptr;
    m_dynamicPrimitives.clear();
    m_shaders.clear();
}

BaseTexture* GL_Context::createCubeTexture(std::string const&)
{
    lang::throwError(GraphicsException(lang::Format("Cube textures not supported")));
}

Primitive* GL_Context::getDynamicPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices,
                                           int indices)
{
    return m_dynamicPrimitives.get(*this, type, vf, vertices, indices);
}

SurfaceFormat GL_Context::surfaceFormat() const
{
    return SurfaceFormat::SURFACE_B8G8R8;
}

Context::PlatformType GL_Context::platform() const
{
#if ORVANE_GLES == 1
    return PLATFORM_GLES1;
#else
    return PLATFORM_GLES2;
#endif
}

int GL_Context::targetWidth() const
{
    return m_renderTarget ? m_renderTarget->width() : m_width;
}

int GL_Context::targetHeight() const
{
    return m_renderTarget ? m_renderTarget->height() : m_height;
}

// GL measures y from the bottom. On a target 480 high, a rectangle whose bottom is 110 gets the GL
// y of 370.
void GL_Context::setViewport(Rect const& rect)
{
    m_batcher.flush();
    m_viewport = rect;
    GL_State::viewport(rect.left(), targetHeight() - rect.bottom(), rect.width(), rect.height());
}

// Leaves the scissor test enabled. Negative sizes are raised to 0 because glScissor rejects them;
// a clip of size 0 lets nothing through.
void GL_Context::setClipRect(Rect const& rect)
{
    m_batcher.flush();
    GL_State::enable(GL_SCISSOR_TEST);
    GL_State::scissor(rect.left(), targetHeight() - rect.bottom(), std::max(0, rect.width()),
                      std::max(0, rect.height()));
}

// A null target selects the host's back buffer. A non-null one must be a GL_Texture that already
// has a framebuffer.
void GL_Context::setRenderTarget(Texture* target)
{
    m_batcher.flush();
    GLuint framebuffer = host::EAGLBackbufferFrameBuffer;
    if (target)
    {
        GL_Texture* texture = dynamic_cast<GL_Texture*>(target);
        ORV_ASSERT(texture && texture->frameBuffer() != 0);
        framebuffer = texture->frameBuffer();
    }
    // Must precede setViewport, since targetWidth and targetHeight read it.
    m_renderTarget = target;
    fbo::bindFramebuffer(fbo::FRAMEBUFFER, framebuffer);
    checkGL("setRenderTarget", "glBindFramebuffer");
    setViewport(Rect(0, 0, targetWidth(), targetHeight()));
}

void GL_Context::setPerspectiveProjection(float fov, float front, float back, float k)
{
    math::float4x4 projection;
    projection.setPerspectiveProjection(fov, front, back, k);
    setProjection(projection);
}

// With an identity matrix, positions are taken as clip coordinates already.
void GL_Context::setOrthographicProjection()
{
    setProjection(GL_State::IDENTITY);
}

void GL_Context::setProjection(math::float4x4 const& projection)
{
    m_projection = projection;
#if ORVANE_GLES == 1
    // The mode is set before the load so that the matrix goes to the projection stack and not to
    // model-view.
    GL_State::sm_current.m_pendingMatrixMode = GL_PROJECTION;
    GL_State::loadMatrixf(projection);
#endif
}

// In the landscape orientations the sizes are swapped before the comparison: 320 by 480 becomes
// 480 by 320. An unchanged size returns early and leaves the viewport as it is.
void GL_Context::reset(int width, int height)
{
    if (m_orientation == ORIENTATION_LANDSCAPE_RIGHT || m_orientation == ORIENTATION_LANDSCAPE_LEFT)
        std::swap(width, height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    setViewport(Rect(0, 0, m_width, m_height));
}

void GL_Context::present()
{
    m_batcher.flush();
    if (m_present)
        m_present();
}

// glClear obeys the scissor, so only the clip rectangle of the 2D state is cleared. That call also
// flushes the queued draws, which must land before the clear.
void GL_Context::clear(unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer)
{
    setClipRect(m_renderState2D.clipRect);
    GLbitfield bits = 0;
    if (colorBuffer)
    {
        float rgba[4];
        SurfaceFormat(SurfaceFormat::SURFACE_A32B32G32R32F)
            .copyPixels(rgba, SurfaceFormat(), nullptr, SurfaceFormat::SURFACE_A8R8G8B8, &color, SurfaceFormat(),
                        nullptr, 1);
        GL_State::clearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depthBuffer)
    {
        // glClear leaves depth alone while the depth mask is off, so the mask is opened for the
        // clear. It is closed again at the end, so depth writes are off after a depth clear
        // whatever they were before.
        GL_State::depthMask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencilBuffer)
        bits |= GL_STENCIL_BUFFER_BIT;
    if (bits != 0)
    {
        glClear(bits);
        checkGL("clear", "glClear");
    }
    if (depthBuffer)
        GL_State::depthMask(false);
}

void GL_Context::flipWindingOrder()
{
    m_batcher.flush();
    m_frontFace = m_frontFace == GL_CW ? GL_CCW : GL_CW;
    GL_State::frontFace(m_frontFace);
}

void GL_Context::flush()
{
    m_batcher.flush();
}

// Frees the textures' GL storage; resumeContext brings it back. Both do nothing without texture
// shadowing. Units are unbound before the textures go, and unit 0 is left active.
void GL_Context::hibernateContext()
{
    if (!isTextureShadowingEnabled())
        return;
    // GL and cache both, whatever the cache believes: the units must not keep the old names.
    for (int unit = 0; unit < GL_State::TEXTURE_UNITS; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        checkGL("hibernateContext", "glActiveTexture");
        GL_State::sm_current.m_activeTexture = GL_TEXTURE0 + unit;
        glBindTexture(GL_TEXTURE_2D, 0);
        checkGL("hibernateContext", "glBindTexture");
        GL_State::sm_current.m_bindedTexture[unit] = 0;
    }
    glActiveTexture(GL_TEXTURE0);
    checkGL("hibernateContext", "glActiveTexture");
    GL_State::sm_current.m_activeTexture = GL_TEXTURE0;
    for (GL_Texture* texture : m_textures)
        texture->deallocate();
    // Waits until GL has carried out the deletions, so none are pending when this returns.
    glFinish();
    checkGL("hibernateContext", "glFinish");
}

void GL_Context::resumeContext()
{
    if (!isTextureShadowingEnabled())
        return;
    for (GL_Texture* texture : m_textures)
        texture->reallocateAndReplay();
    glFinish();
    checkGL("resumeContext", "glFinish");
}

// Copies the whole cache under the name, replacing an earlier copy of that name.
void GL_Context::saveCachedState(std::string const& name)
{
    m_cachedStates[name] = GL_State::sm_current;
}

// Puts back the cache only and sends nothing to GL. The caller must have GL itself in the saved
// state, or later calls will be skipped wrongly. An unknown name changes nothing.
void GL_Context::restoreCachedState(std::string const& name)
{
    std::map<std::string, GL_State>::const_iterator const it = m_cachedStates.find(name);
    if (it != m_cachedStates.end())
        GL_State::sm_current = it->second;
}

void GL_Context::resetCachedState()
{
    GL_State::reset();
}

void GL_Context::removeTexture(GL_Texture* texture)
{
    // Walks backwards so that an erase shifts only entries already visited, and so removes
    // duplicates too. The texture itself is not deleted.
    for (std::size_t i = m_textures.size(); i-- > 0;)
        if (m_textures[i] == texture)
            m_textures.erase(m_textures.begin() + static_cast<std::ptrdiff_t>(i));
}

bool GL_Context::isExtensionSupported(std::string const& name) const
{
    return hasGLExtension(name);
}

// Replaces the previous set by copies, so the caller's matrices need not outlive the call. A count
// of 0 just empties it.
void GL_Context::setSortBoneMatrices(math::float4x4 const* const* matrices, int count)
{
    m_boneMatrices.clear();
    for (int i = 0; i < count; ++i)
        m_boneMatrices.push_back(*matrices[i]);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

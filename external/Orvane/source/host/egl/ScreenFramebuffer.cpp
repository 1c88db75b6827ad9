/*
 * Keeps the screen either as an own framebuffer object with renderbuffers or as the window's
 * framebuffer 0, and reads it back as top-down RGBA bytes. build and adoptWindow both start with
 * destroy, so switching between the two or changing size leaves no old objects behind. The current
 * name is published in the global EAGLBackbufferFrameBuffer, which destroy resets. Construction
 * makes no GL calls; readPixels needs a build or adoptWindow first.
 */
#include "ScreenFramebuffer.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <cstring>

namespace host
{
namespace egl
{
ScreenFramebuffer::ScreenFramebuffer(GLFunctions const& gl, GLContext::ColourFormat colour, bool depth)
    : m_gl(gl), m_colourFormat(colour == GLContext::COLOUR_RGBA8 ? GL_RGBA8_OES : GL_RGB565), m_useDepth(depth),
      m_framebuffer(0), m_colour(0), m_depth(0), m_width(0), m_height(0), m_built(false)
{
}

bool ScreenFramebuffer::build(int width, int height)
{
    destroy();
    m_gl.genFramebuffers(1, &m_framebuffer);
    m_gl.genRenderbuffers(1, &m_colour);
    EAGLBackbufferFrameBuffer = m_framebuffer;
    m_gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_gl.bindRenderbuffer(GL_RENDERBUFFER, m_colour);
    m_gl.renderbufferStorage(GL_RENDERBUFFER, m_colourFormat, width, height);
    m_gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    // The size is read back from GL, and the depth buffer below takes these values, so both
    // attachments have equal dimensions even if the storage differs from the request.
    m_gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_width);
    m_gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_height);
    if (m_useDepth)
    {
        m_gl.genRenderbuffers(1, &m_depth);
        m_gl.bindRenderbuffer(GL_RENDERBUFFER, m_depth);
        m_gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, m_width, m_height);
        m_gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    }
    // A refused size shows up here; left pending it would be blamed on the backend's next call.
    for (GLenum error = m_gl.getError(), n = 0; error != GL_NO_ERROR && n < 8; error = m_gl.getError(), ++n)
        lang::Debug::printf("GL error 0x%x building a %d x %d screen framebuffer\n", error, width, height);
    // Set before the completeness check: after a failed build the objects stay bound and
    // published, and readPixels throws with the status instead of asserting.
    m_built = true;
    if (m_gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        lang::Debug::printf("failed to make complete framebuffer object!\n");
        return false;
    }
    return true;
}

void ScreenFramebuffer::adoptWindow(int width, int height)
{
    // Leaves m_framebuffer at 0, so readPixels binds the window's framebuffer and a later destroy
    // has no GL names to delete.
    destroy();
    EAGLBackbufferFrameBuffer = 0;
    m_gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    m_width = width;
    m_height = height;
    m_built = true;
}

void ScreenFramebuffer::destroy()
{
    // The published name is withdrawn only if it is still ours; another screen may have published
    // its own since.
    if (m_framebuffer != 0 && EAGLBackbufferFrameBuffer == m_framebuffer)
        EAGLBackbufferFrameBuffer = 0;
    if (m_framebuffer != 0)
        m_gl.deleteFramebuffers(1, &m_framebuffer);
    if (m_colour != 0)
        m_gl.deleteRenderbuffers(1, &m_colour);
    if (m_depth != 0)
        m_gl.deleteRenderbuffers(1, &m_depth);
    // Zeroed names make a second call harmless: it deletes nothing.
    m_framebuffer = 0;
    m_colour = 0;
    m_depth = 0;
    m_width = 0;
    m_height = 0;
    m_built = false;
}

std::vector<uint8_t> ScreenFramebuffer::readPixels() const
{
    ORV_ASSERT(m_built);
    // The caller's framebuffer binding and pack alignment are saved here and put back before
    // either exception below is thrown.
    GLint previousFramebuffer = 0;
    GLint previousAlignment = 4;
    m_gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    m_gl.getIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    m_gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);

    std::vector<uint8_t> pixels;
    GLenum const status = m_gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    GLenum error = GL_NO_ERROR;
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
        // Rows must be tightly packed to fit the vector. At a width of 3 a row has 12 bytes, which
        // an alignment of 8 would pad to 16, writing past the end.
        m_gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
        m_gl.readPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        error = m_gl.getError();
        m_gl.pixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    }
    m_gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        lang::throwError(lang::Exception(lang::Format("Cannot read an incomplete screen framebuffer (status 0x{0,x})", status)));
    if (error != GL_NO_ERROR)
        lang::throwError(lang::Exception(lang::Format("glReadPixels failed with GL error 0x{0,x}", error)));

    // GL rows run bottom-up.
    size_t const pitch = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> row(pitch);
    // Swaps rows from the outside in: with a height of 5, rows 0 and 4, then 1 and 3, while row 2
    // stays. An empty or one-row image is left alone.
    for (GLint top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* const a = pixels.data() + top * pitch;
        uint8_t* const b = pixels.data() + bottom * pitch;
        std::memcpy(row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row.data(), pitch);
    }
    return pixels;
}
} // namespace egl
} // namespace host

#ifndef GR_GL_GL_RENDERBATCHER_H
#define GR_GL_GL_RENDERBATCHER_H

#include <gr/Image.h>
#include <gr/Shader.h>
#include <gr/gl/GL_Api.h>
#include <lang/Ptr.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * The context's 2D batcher. This is its first, empty form: nothing is batched yet, so flush has
 * nothing to draw; the context already flushes it wherever batched geometry must be drawn.
 */
class GL_RenderBatcher
{
public:
    explicit GL_RenderBatcher(GL_Context* context);
    ~GL_RenderBatcher();

    /** Draws the pending batch. */
    void flush();
    /** Drops the pending batch and releases its image and shader. */
    void reset();
    /** The image of the pending batch, or null. */
    Image* getImage() const { return m_image; }

    GL_RenderBatcher(GL_RenderBatcher const&) = delete;
    GL_RenderBatcher& operator=(GL_RenderBatcher const&) = delete;

private:
    GL_Context* m_context;
    lang::Ptr<Image> m_image;
    lang::Ptr<Shader> m_shader;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif

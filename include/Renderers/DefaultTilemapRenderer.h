#ifndef RENDERERS_DEFAULTTILEMAPRENDERER_H
#define RENDERERS_DEFAULTTILEMAPRENDERER_H

#include <PrimitiveRenderer.h>
#include <lang/Object.h>

namespace gr
{
class Context;
}

/** Draws each primitive at once through its sprite's own draw, unbatched; the alpha is not used. */
class DefaultTilemapRenderer : public lang::Object, public PrimitiveRenderer
{
public:
    /** The context is not owned. */
    explicit DefaultTilemapRenderer(gr::Context* context);

    void renderPrimitive(RenderQueuePrimitive& primitive) override;
    void rendererChanged(PrimitiveRenderer*) override {}

private:
    gr::Context* m_context;
};

#endif

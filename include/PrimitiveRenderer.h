#ifndef PRIMITIVERENDERER_H
#define PRIMITIVERENDERER_H

class RenderQueuePrimitive;

/**
 * Draws the primitives of a render queue. The tile manager tells it when the next primitive of
 * the queue belongs to another renderer, and after the queue's last one, so that a batching
 * renderer can draw each run in one go. Renderers are owned elsewhere and outlive the queues.
 */
class PrimitiveRenderer
{
public:
    /** Draws or batches one primitive. */
    virtual void renderPrimitive(RenderQueuePrimitive& primitive) = 0;
    /** The queue goes on with the renderer given, or ended (null). */
    virtual void rendererChanged(PrimitiveRenderer* next) = 0;

protected:
    // Never deleted through this interface.
    ~PrimitiveRenderer() = default;
};

#endif

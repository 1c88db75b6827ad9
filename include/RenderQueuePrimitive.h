#ifndef RENDERQUEUEPRIMITIVE_H
#define RENDERQUEUEPRIMITIVE_H

#include <game/Transform.h>

class PrimitiveRenderer;
class RenderObject;

/** One entry of a render queue, valid until the end of the draw that queued it. */
class RenderQueuePrimitive
{
public:
    /** From the render object's sprite space to screen pixels. */
    game::Transform transform;
    /** Not owned. */
    RenderObject* renderObject;
    /** Not owned. */
    PrimitiveRenderer* renderer;
    float alpha;

    RenderQueuePrimitive(game::Transform const& transform0, RenderObject* renderObject0, PrimitiveRenderer* renderer0,
                         float alpha0)
        : transform(transform0), renderObject(renderObject0), renderer(renderer0), alpha(alpha0)
    {
    }
};

#endif

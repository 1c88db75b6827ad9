/*
 * Draws a primitive at once through its sprite, with the object's own vertices and shader and no
 * batching; one without an object or sprite is skipped.
 */
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/DefaultTilemapRenderer.h>
#include <game/Sprite.h>

DefaultTilemapRenderer::DefaultTilemapRenderer(gr::Context* context) : m_context(context)
{
}

void DefaultTilemapRenderer::renderPrimitive(RenderQueuePrimitive& primitive)
{
    RenderObject const* const object = primitive.renderObject;
    if (!object || !object->getSprite())
        return;
    object->getSprite()->draw(m_context, primitive.transform, object->getVertices(), object->getShader());
}

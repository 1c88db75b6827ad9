/*
 * Draws one part of a TileObject by queueing its render object with the manager. It is reached
 * through messages sent to its entity: TileObject first asks for visibility, then sends the draw
 * message with the alpha gathered so far. Its own stored transform is separate from the entity's
 * and reaches it only on request.
 */
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <TileObjectPrimitive.h>
#include <game/Entity.h>

TileObjectPrimitive::TileObjectPrimitive()
    : game::Component(SYSTEM_NONE), m_renderer(nullptr), m_renderQueue(0), m_visible(true)
{
    registerHandlers();
}

void TileObjectPrimitive::registerHandlers()
{
    addHandler(TileObject::METHOD_GET_ORIGINAL_TRANSFORM, this, &TileObjectPrimitive::getOriginalTransform);
    addHandler(TileObject::METHOD_GET_VISIBILITY, this, &TileObjectPrimitive::getVisibility);
    addHandler(METHOD_GET_RENDEROBJECT, this, &TileObjectPrimitive::getTileObjectPrimitive);
    addHandler(TileObject::METHOD_DRAW, this, &TileObjectPrimitive::draw);
}

void TileObjectPrimitive::draw(TileManager* manager, RenderPropagateData* data)
{
    game::Entity* const entity = getEntity();
    if (!entity)
        return;
    // The world transform is taken through the camera transform, and the queue used is this part's
    // own, not that of the TileObject.
    manager->addToRenderQueue(m_renderQueue, &m_renderObject,
                              manager->getCameraTransform().transform(entity->getWorldTransform()), m_renderer,
                              data->alpha);
}

// Overwrites whatever transform the entity has now with the stored one.
void TileObjectPrimitive::applyInitialTransform()
{
    if (game::Entity* const entity = getEntity())
        entity->setTransform(m_transform);
}

void TileObjectPrimitive::setRenderQueue(TileObject::RenderQueueFlag queue)
{
    TileObject::checkRenderQueue(queue);
    m_renderQueue = queue;
}

// Hands out the member itself, so a change made through the pointer affects the next
// applyInitialTransform.
void TileObjectPrimitive::getOriginalTransform(game::Transform** transform)
{
    *transform = &m_transform;
}

void TileObjectPrimitive::getVisibility(bool* visible)
{
    *visible = m_visible;
}

void TileObjectPrimitive::getTileObjectPrimitive(TileObjectPrimitive** primitive)
{
    *primitive = this;
}

#ifndef TILEOBJECTPRIMITIVE_H
#define TILEOBJECTPRIMITIVE_H

#include <RenderObject.h>
#include <TileObject.h>
#include <game/Component.h>
#include <game/Transform.h>

class PrimitiveRenderer;
class RenderPropagateData;
class TileManager;

/**
 * One drawn part of a world object, on an entity of its own below the object's entity. When
 * the object draws, the part queues its render object through the camera and its entity's
 * world transform.
 */
class TileObjectPrimitive : public game::Component
{
public:
    static constexpr std::uint32_t METHOD_GET_RENDEROBJECT = game::MessageIds::TILEOBJECTPRIMITIVE_GET_RENDEROBJECT;

    /** Identity part transform, no sprite, no renderer, queue 0, visible. */
    TileObjectPrimitive();

    char const* name() const override { return "TileObjectPrimitive"; }

    /** Answers the part's four messages. */
    void registerHandlers();

    /** Queues the render object in the part's queue with the record's alpha. */
    void draw(TileManager* manager, RenderPropagateData* data);
    /** The entity's local transform becomes the part transform. */
    void applyInitialTransform();

    RenderObject* getRenderObject() { return &m_renderObject; }
    RenderObject const* getRenderObject() const { return &m_renderObject; }

    /** The part's placement in the object's space. */
    game::Transform const& getPartTransform() const { return m_transform; }
    void setPartTransform(game::Transform const& transform) { m_transform = transform; }

    PrimitiveRenderer* getRenderer() const { return m_renderer; }
    void setRenderer(PrimitiveRenderer* renderer) { m_renderer = renderer; }
    TileObject::RenderQueueFlag getRenderQueue() const { return m_renderQueue; }
    /** @exception lang::Exception for a queue outside 0 to 14; the part keeps its queue. */
    void setRenderQueue(TileObject::RenderQueueFlag queue);
    bool isVisible() const { return m_visible; }
    void setVisibility(bool visible) { m_visible = visible; }

    /** Message handlers. */
    void getOriginalTransform(game::Transform** transform);
    void getVisibility(bool* visible);
    void getTileObjectPrimitive(TileObjectPrimitive** primitive);

private:
    game::Transform m_transform;
    RenderObject m_renderObject;
    PrimitiveRenderer* m_renderer;
    TileObject::RenderQueueFlag m_renderQueue;
    bool m_visible;
};

#endif

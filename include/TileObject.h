#ifndef TILEOBJECT_H
#define TILEOBJECT_H

#include <game/Component.h>
#include <game/MessageIds.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace game
{
class Animation;
class Entity;
namespace animation
{
class StateBase;
}
} // namespace game

class PrimitiveRenderer;
class RenderPropagateData;
class TileManager;
class TileObjectListener;
class TileObjectPrimitive;

/**
 * A world object: the component on an object's entity, whose child entities carry its parts
 * (and any objects put into it). Drawing it queues its visible parts, through its listeners,
 * its animation, its visibility and the render-queue mask of its anchor tile.
 */
class TileObject : public game::Component
{
public:
    /** A render queue, 0 to RENDER_QUEUE_COUNT - 1; lower queues are drawn first. */
    typedef std::int32_t RenderQueueFlag;
    static constexpr RenderQueueFlag RENDER_QUEUE_COUNT = 15;

    static constexpr std::uint32_t METHOD_DRAW = game::MessageIds::TILEOBJECT_DRAW;
    static constexpr std::uint32_t METHOD_GET_TILEOBJECT = game::MessageIds::TILEOBJECT_GET_TILEOBJECT;
    static constexpr std::uint32_t METHOD_GET_ORIGINAL_TRANSFORM = game::MessageIds::TILEOBJECT_GET_ORIGINAL_TRANSFORM;
    static constexpr std::uint32_t METHOD_GET_VISIBILITY = game::MessageIds::TILEOBJECT_GET_VISIBILITY;

    /** Property bits. */
    enum Property : std::uint16_t
    {
        PROPERTY_SELECTABLE = 1,
        /** Drawn even where the anchor tile's mask hides its queue. */
        PROPERTY_IGNORES_TILE_MASK = 2,
        PROPERTY_COLLISION = 4,
        PROPERTY_WATER = 0x10,
        PROPERTY_OCCLUDING = 0x20,
    };

    /** The object's box in its own space. */
    struct Bounds
    {
        float minX;
        float minY;
        float maxX;
        float maxY;
    };

    /** Neither is owned; the renderer may be null. */
    TileObject(TileManager* manager, PrimitiveRenderer* renderer);
    ~TileObject() override;

    char const* name() const override { return "TileObject"; }

    /** Tells the listeners, applies the animation, then queues what it shows. */
    virtual void draw(TileManager* manager, RenderPropagateData* data);
    /** Runs each frame while the object is in the manager's updating set; false leaves it. */
    virtual bool update(TileManager* manager, float dt);
    /** Whether the point of the object's own space lies inside its hit polygon (built from the bounds when empty). */
    virtual bool isCollidingWithPoint(float x, float y);

    /** Even-odd count of the polygon's edges that the segment from start to point crosses. */
    bool doesPolygonContainPoint(std::vector<math::float2> const& polygon, math::float2 const& point,
                                 math::float2 const& start) const;
    /** Stores the polygon; the bounds become its box widened to hold the origin. */
    void setBoundingPolygon(std::vector<math::float2> const& points);
    /** The bounds of the parts' sprites under their part transforms, rotation ignored. */
    void recalculateBounds();
    /** The parts' bounds, and their box as the polygon. */
    void calculateDefaultBoundingPolygon();
    std::vector<math::float2> const& getBoundingPolygon() const { return m_hitPolygon; }
    Bounds const& getBounds() const { return m_bounds; }

    /**
     * Puts the part on a new entity of that name below the object's entity, before the part at
     * index, or last for -1 or an index outside the list; the object must be on its entity.
     */
    void addTileObjectPrimitive(TileObjectPrimitive* part, std::string const& name, int index);
    /** Index outside the list: nothing. */
    void removeTileObjectPrimitive(int index);
    /** Every part's entity leaves; the bounds stay. */
    void removeAllTileObjectPrimitives();
    /** Null outside the list. */
    TileObjectPrimitive* getTileObjectPrimitive(int index) const;
    std::vector<lang::Ptr<TileObjectPrimitive>> const& getTileObjectPrimitives() const { return m_parts; }

    /** Replaces the marker part (on the old marker's entity, or a new last child) and gives it the renderer. */
    void setObjectMarker(TileObjectPrimitive* marker);
    TileObjectPrimitive* getObjectMarker() const { return m_marker; }

    /** Puts the animation on the object's entity in place of the previous one; null does nothing. */
    void setAnimation(game::Animation* animation);
    game::Animation* getAnimation() const { return m_animation; }
    /** The animation's "sprite" handler: the entity's part shows the state's frame. */
    void handleApplySprite(game::Entity* entity, game::animation::StateBase* state);
    /** Without an animation these do nothing. */
    void playAction(std::string const& action);
    /** Stops the whole animation, whatever the name. */
    void stopAction(std::string const& action);
    void refreshAnimationTargets();

    /** Sets the bits when on, clears them otherwise. */
    void setProperty(std::uint16_t bits, bool on);
    std::uint16_t getProperties() const { return m_properties; }
    bool hasProperty(std::uint16_t bits) const { return (m_properties & bits) != 0; }

    void setAlpha(float alpha) { m_alpha = alpha; }
    float getAlpha() const { return m_alpha; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    /** A second add of the same listener does nothing. */
    void addListener(TileObjectListener* listener);

    /** Stores the renderer and gives it to every part (not to the marker). */
    void setRenderer(PrimitiveRenderer* renderer);
    void setRendererToTileObjectPrimitives(PrimitiveRenderer* renderer);
    PrimitiveRenderer* getRenderer() const { return m_renderer; }

    RenderQueueFlag getRenderQueue() const { return m_renderQueue; }
    /** @exception lang::Exception for a queue outside 0 to 14; the object keeps its queue. */
    void setRenderQueue(RenderQueueFlag queue);

    /** Footprint in tiles, and its first tile's offset from the anchor tile. */
    int getFootprintWidth() const { return m_footprintWidth; }
    int getFootprintHeight() const { return m_footprintHeight; }
    void setFootprintSize(int width, int height);
    math::float2 const& getFootprintOffset() const { return m_footprintOffset; }
    void setFootprintOffset(math::float2 const& offset) { m_footprintOffset = offset; }

    std::uint32_t getType() const { return m_type; }
    void setType(std::uint32_t type) { m_type = type; }

    TileManager* getTileManager() const { return m_tileManager; }

    /** The METHOD_GET_TILEOBJECT handler. */
    void getTileObject(TileObject** object);

    /** @exception lang::Exception "Render queue {0} is outside 0 to 14". */
    static void checkRenderQueue(RenderQueueFlag queue);

private:
    lang::Ptr<TileObjectPrimitive> m_marker;
    std::vector<math::float2> m_hitPolygon;
    std::vector<lang::Ptr<TileObjectPrimitive>> m_parts;
    std::set<TileObjectListener*> m_listeners;
    math::float2 m_footprintOffset;
    Bounds m_bounds;
    TileManager* m_tileManager;
    PrimitiveRenderer* m_renderer;
    game::Animation* m_animation;
    int m_footprintHeight;
    int m_footprintWidth;
    std::uint32_t m_type;
    RenderQueueFlag m_renderQueue;
    std::uint16_t m_properties;
    float m_alpha;
    bool m_visible;
};

#endif

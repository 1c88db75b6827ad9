#ifndef TILEMANAGER_H
#define TILEMANAGER_H

#include <RenderQueuePrimitive.h>
#include <Tile.h>
#include <TileObject.h>
#include <game/Component.h>
#include <game/Entity.h>
#include <game/Transform.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace game
{
class Resources;
class Sprite;
} // namespace game

namespace gr
{
class Context;
}

class PrimitiveRenderer;
class RenderObject;

/**
 * The isometric tile world: the grid, the camera, the world objects by id and the render
 * queues. World points (x, y) lie on the grid's ground; screen-axis points are world points
 * rotated onto the screen's axes and squashed by yScale, at zoom 1 and without the camera;
 * screen points are the context's pixels. A frame draws queue by queue, in each queue back to
 * front by depth row, then tile, slot and part order.
 *
 * Hold it through lang::Ptr: update keeps it alive while a script it calls releases it.
 */
class TileManager : public game::Component
{
public:
    /** A tile kept by culling: its centre relative to the camera in screen-axis units, and its index. */
    struct VisibleTransformedTile
    {
        float u;
        float v;
        std::uint16_t i;
        std::uint16_t j;
    };

    typedef std::map<long, lang::Ptr<TileObject>> ObjectMap;

    /**
     * A grid of width by height tiles of tileSize world units, tile (0, 0) at the origin
     * (x0, y0) moved by the offset, every tile in the initial state; the projection's axes lie
     * at the angles a1 and a2 (radians) and are squashed by yScale. The camera starts at the
     * grid origin. Neither the resources nor the context are owned.
     * @exception lang::Exception for a side outside 1 to 65535 tiles or a tile size that is not
     * a positive number.
     */
    TileManager(unsigned int width, unsigned int height, float tileSize, float x0, float y0,
                game::Resources* resources, gr::Context* context, char initialState, math::float2 offset,
                float yScale, float a1, float a2);
    /** Releases the objects, then the tiles, then the updating set, then the entity tree. */
    ~TileManager() override;

    char const* name() const override { return "TileManager"; }

    /**
     * Updates every registered object of the updating set, in id order; those whose update
     * returned false leave the set afterwards. An object removed during its own update (or the
     * manager released) stays alive until the update returns.
     */
    void update(float dt);
    void addUpdatingObject(long id) { m_updating.insert(id); }
    std::set<long> const& getUpdatingObjects() const { return m_updating; }

    /** A new object without a renderer; returns its id. */
    long createTileObject();
    /** Registers an object made elsewhere; returns its id, -1 for null. */
    long addTileObject(TileObject* object);
    /** Unregisters the object and frees its id; its tiles are not touched. */
    void removeTileObject(long id);
    /** Null for an unregistered id. */
    TileObject* getTileObject(long id) const;
    /** The entity that places the object (its holder, or the container it was put into); null if unregistered. */
    game::Entity* getEntity(long id) const;
    ObjectMap const& getTileObjects() const { return m_objects; }

    /** The tile under the world point, clamped into the grid. */
    Tile* getTileAtWorldPosition(float x, float y);
    /** Column and row of the tile under the world point, clamped into the grid. */
    void getTileIndexAtWorldPosition(float x, float y, unsigned int& i, unsigned int& j) const;
    /** Null outside the grid. */
    Tile* getTile(unsigned int i, unsigned int j);
    /** Appends the tiles of a w by h block from the tile under the point, cut at the grid's far edges; columns outer. */
    void getTilesFromArea(float x, float y, int w, int h, std::vector<std::pair<unsigned int, unsigned int>>& out) const;

    /** World point (snapped first) to pixel on a W by H screen. */
    math::float2 transformWorldCoordinatesToScreenCoordinates(float x, float y, unsigned int W, unsigned int H,
                                                              float snap) const;
    /** Pixel on a W by H screen to world point, snapped. */
    math::float2 transformScreenCoordinatesToWorldCoordinates(float x, float y, unsigned int W, unsigned int H,
                                                              float snap) const;
    /** Rotation and squash only: offsets and entity positions. */
    void transformFromWorldAxisToScreenAxis(float& x, float& y) const;
    void transformFromScreenAxisToWorldAxis(float& x, float& y) const;
    /** Moves the point onto its tile's centre when nearer than snap tiles; snap 0 or below does nothing. */
    void snapWorldCoordinatesToGrid(float& x, float& y, float snap) const;

    /** Screen-axis points to pixels; rebuilt first after a camera change. */
    game::Transform const& getCameraTransform() const;
    void recalculateCameraTransform() const;
    /** Clamped into the pan limits. */
    void setCameraCenter(float x, float y);
    math::float2 const& getCameraCenter() const { return m_cameraCenter; }
    /** Moves the camera so that the world follows a drag of (dx, dy) pixels. */
    void moveCameraViewRelative(float dx, float dy);
    /** Clamped into the scale limits. */
    void setWorldScale(float scale);
    float getWorldScale() const { return m_worldScale; }
    /** The limits are stored as given; the current centre and scale are not clamped again. */
    void setPanLimits(math::float2 const& minimum, math::float2 const& maximum);
    void setScaleLimits(float minimum, float maximum);
    math::float2 const& getPanMinimum() const { return m_panMinimum; }
    math::float2 const& getPanMaximum() const { return m_panMaximum; }
    float getScaleMinimum() const { return m_scaleMinimum; }
    float getScaleMaximum() const { return m_scaleMaximum; }

    /** Whether the pixel lies on the object as drawn; false for an unregistered id or a degenerate transform. */
    bool doesCursorIntersectObject(long id, float x, float y, float unused0, float unused1);
    /** Appends the selectable visible objects under the pixel, highest render queue first, front first within one. */
    void calculateVisibleObjectAtScreenSpacePoint(float x, float y, unsigned int W, unsigned int H,
                                                  std::vector<long>& out);

    /**
     * The tiles in view on a W by H screen (plus margin tiles around it) in depth rows, back to
     * front, each row in column-major order. A zero-size screen gives no rows.
     */
    template <class Entry>
    void fillRenderlist(unsigned int W, unsigned int H, float tileSize, unsigned int width, unsigned int height,
                        int margin, std::vector<std::vector<Entry>>& out) const;

    /** Appends a primitive to the queue; a queue outside 0 to 14 is not drawn, so nothing is kept. */
    void addToRenderQueue(TileObject::RenderQueueFlag queue, RenderObject* renderObject,
                          game::Transform const& transform, PrimitiveRenderer* renderer, float alpha);
    /** What the queue holds now (empty between draws and for a queue outside 0 to 14). */
    std::vector<RenderQueuePrimitive> const& getRenderQueue(TileObject::RenderQueueFlag queue) const;

    /** Draws the visible world through the render queues. */
    void drawTileMap();
    void draw() { drawTileMap(); }
    /** Draws one object alone, as if it stood at the world point. */
    void drawObject(long id, float x, float y);
    /** Draws a sprite at once, its pivot at the world point, through the context's 2D state (which keeps the values). */
    void drawSpriteToWorld(game::Sprite* sprite, float x, float y, float widthFactor, float heightFactor,
                           float angle, float zoomX, float zoomY);

    unsigned int getWidth() const { return m_width; }
    unsigned int getHeight() const { return m_height; }
    float getTileSize() const { return m_tileSize; }
    math::float2 const& getGridOrigin() const { return m_gridOrigin; }
    math::float2 const& getGridOffset() const { return m_gridOffset; }
    float getYScale() const { return m_yScale; }
    int getCullingMargin() const { return m_cullingMargin; }
    game::Entity* getRootEntity() const { return m_root; }
    gr::Context* getContext() const { return m_context; }
    game::Resources* getResources() const { return m_resources; }

private:
    typedef std::vector<std::vector<VisibleTransformedTile>> RenderList;

    mutable game::Transform m_cameraTransform;
    std::vector<long> m_freeIds;
    std::set<long> m_updating;
    ObjectMap m_objects;
    std::vector<RenderQueuePrimitive> m_renderQueues[TileObject::RENDER_QUEUE_COUNT];
    std::vector<Tile> m_tiles;
    math::float2 m_cameraCenter;
    math::float2 m_gridOrigin;
    math::float2 m_panMinimum;
    math::float2 m_panMaximum;
    float m_scaleMinimum;
    float m_scaleMaximum;
    math::float2 m_gridOffset;
    lang::Ptr<game::Entity> m_root;
    gr::Context* m_context;
    game::Resources* m_resources;
    float m_worldScale;
    float m_yScale;
    float m_angle1;
    float m_tileSize;
    int m_cullingMargin;
    long m_nextId;
    unsigned int m_width;
    unsigned int m_height;
    mutable bool m_cameraTransformValid;

    // The axes' directions, e1 = (cos a1, sin a1) and e2 = (cos a2, sin a2); a2 is kept as e2 only.
    math::float2 m_axis1;
    math::float2 m_axis2;
    // Reused each frame so that a steady frame allocates nothing.
    RenderList m_renderList;
    std::vector<long> m_updateIds;
    std::vector<long> m_finishedIds;

    long takeId();
    /** The tile index along one axis, clamped in floating point (NaN gives 0). */
    static unsigned int tileIndex(float p, float origin, float offset, float tileSize, unsigned int count);
    /** The registered object whose entity the slot's id names, or null. */
    TileObject* anchoredObject(Tile const& tile, int slot) const;
    void clearRenderQueues();
    void drawRenderQueues();
};

#endif

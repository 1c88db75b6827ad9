/*
 * Keeps a grid of tiles, the objects on them and a camera, and draws what the camera sees. A map
 * holds the objects by id, tiles list those ids, and an entity tree under m_root holds the
 * placement. World points reach the screen by projection on two axes, a squeeze of the second by
 * m_yScale, and the camera's scale and centre. drawTileMap lists visible tiles in rows by depth,
 * calls the draw method of their objects, then plays the render queues through the renderers. Hit
 * testing walks the same kind of list.
 */
#include <PrimitiveRenderer.h>
#include <RenderObject.h>
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <lang/Exception.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
// Render list entries store tile indices in 16 bits, so a side has to fit in them.
constexpr unsigned int MAX_GRID_SIDE = 65535;
constexpr std::uint16_t ALL_QUEUES = 0xffff;
} // namespace

TileManager::TileManager(unsigned int width, unsigned int height, float tileSize, float x0, float y0,
                         game::Resources* resources, gr::Context* context, char initialState, math::float2 offset,
                         float yScale, float a1, float a2)
    : game::Component(SYSTEM_NONE), m_cameraCenter(x0, y0), m_gridOrigin(x0, y0), m_panMinimum(FLT_MIN, FLT_MIN),
      m_panMaximum(FLT_MAX, FLT_MAX), m_scaleMinimum(FLT_MIN), m_scaleMaximum(FLT_MAX), m_gridOffset(offset),
      m_root(new game::Entity("")), m_context(context), m_resources(resources), m_worldScale(1.f), m_yScale(yScale),
      m_angle1(a1), m_tileSize(tileSize), m_cullingMargin(4), m_nextId(1), m_width(width),
      m_height(height), m_cameraTransformValid(false), m_axis1(std::cos(a1), std::sin(a1)),
      m_axis2(std::cos(a2), std::sin(a2))
{
    if (width < 1 || width > MAX_GRID_SIDE || height < 1 || height > MAX_GRID_SIDE)
        throw lang::Exception(
            lang::Format("Tile grid of {0} by {1} tiles is outside 1 to 65535 tiles per side",
                         std::to_string(width), std::to_string(height)));
    // Written so that NaN is refused too; tileIndex divides by this size.
    if (!(tileSize > 0.f) || !std::isfinite(tileSize))
        throw lang::Exception(lang::Format("Tile size {0} is not a positive number", tileSize));
    std::uint64_t const count = static_cast<std::uint64_t>(width) * height;
    if (count > m_tiles.max_size())
        throw lang::Exception(lang::Format("Tile grid of {0} by {1} tiles is too large", std::to_string(width),
                                                 std::to_string(height)));
    m_tiles.assign(static_cast<std::size_t>(count), Tile(initialState));
}

TileManager::~TileManager()
{
    // The map's references go first. Objects that the entity tree still holds last until m_root is
    // released, while the manager's other members still exist.
    m_objects.clear();
    m_tiles.clear();
    m_updating.clear();
    m_root = nullptr;
}

void TileManager::update(float dt)
{
    // A script called from an update may release this manager or remove the object.
    lang::Ptr<TileManager> const self(this);
    // Works on a copy of the ids, since an object's update may change m_updating. An id whose
    // object was removed earlier in the pass is skipped.
    m_updateIds.assign(m_updating.begin(), m_updating.end());
    m_finishedIds.clear();
    for (std::size_t k = 0; k < m_updateIds.size(); ++k)
    {
        long const id = m_updateIds[k];
        ObjectMap::const_iterator const found = m_objects.find(id);
        if (found == m_objects.end())
            continue;
        // These references keep the object and its entity alive until the update returns.
        lang::Ptr<TileObject> const object = found->second;
        lang::Ptr<game::Entity> const entity = object->game::Component::getEntity();
        if (!object->update(this, dt))
            m_finishedIds.push_back(id);
    }
    for (long id : m_finishedIds)
        m_updating.erase(id);
}

// Hands out the longest freed id before a new one, so an id kept after its object's removal may
// later name another object. New ids start at 1.
long TileManager::takeId()
{
    if (m_freeIds.empty())
        return m_nextId++;
    long const id = m_freeIds.front();
    m_freeIds.erase(m_freeIds.begin());
    return id;
}

long TileManager::createTileObject()
{
    return addTileObject(new TileObject(this, nullptr));
}

// Puts the object under the root inside two entities: a holder and, within it, the entity that
// carries the component. getEntity and drawObject rely on this pair. A null object gives -1.
long TileManager::addTileObject(TileObject* object)
{
    if (!object)
        return -1;
    // Takes a reference first, so that a new object is released if a later allocation throws.
    lang::Ptr<TileObject> const held(object);
    long const id = takeId();
    lang::Ptr<game::Entity> const holder = new game::Entity("");
    lang::Ptr<game::Entity> const objectEntity = new game::Entity("");
    objectEntity->addComponent(object);
    holder->addChild(objectEntity);
    m_objects[id] = object;
    m_root->addChild(holder);
    return id;
}

void TileManager::removeTileObject(long id)
{
    ObjectMap::iterator const found = m_objects.find(id);
    if (found == m_objects.end())
        return;
    lang::Ptr<TileObject> const object = found->second;
    if (game::Entity* const entity = object->game::Component::getEntity())
    {
        game::Entity* const parent = entity->parent();
        // A contained object leaves its container; its own holder left the root when it went in.
        if (parent && parent->parent() == m_root)
            parent->detachFromParent();
        else
            entity->detachFromParent();
    }
    m_objects.erase(found);
    // Freed after the erase, so that takeId cannot hand out an id the map still holds.
    m_freeIds.push_back(id);
}

TileObject* TileManager::getTileObject(long id) const
{
    ObjectMap::const_iterator const found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second.ptr();
}

// Returns the holder, which is the parent of the object's own entity; null for an unknown id or an
// entity without a parent.
game::Entity* TileManager::getEntity(long id) const
{
    TileObject* const object = getTileObject(id);
    game::Entity* const entity = object ? object->game::Component::getEntity() : nullptr;
    return entity ? entity->parent() : nullptr;
}

// Turns one coordinate into a tile index clamped to the grid; count must be at least 1. With
// origin 0, offset 0 and size 10, the point 37 gives 3, or 2 in a grid of only 3 tiles.
unsigned int TileManager::tileIndex(float p, float origin, float offset, float tileSize, unsigned int count)
{
    if (p < origin)
        return 0;
    float const index = std::floor(std::fabs(origin - p + offset) / tileSize);
    float const last = static_cast<float>(count - 1);
    // Clamped as a float, since a far or NaN point has no integer index.
    if (!(index > 0.f))
        return 0;
    if (index >= last)
        return count - 1;
    return static_cast<unsigned int>(index);
}

void TileManager::getTileIndexAtWorldPosition(float x, float y, unsigned int& i, unsigned int& j) const
{
    i = tileIndex(x, m_gridOrigin.x, m_gridOffset.x, m_tileSize, m_width);
    j = tileIndex(y, m_gridOrigin.y, m_gridOffset.y, m_tileSize, m_height);
}

// Does not return null: a point outside the grid gets a clamped index. getTile answers an index
// outside the grid with null instead.
Tile* TileManager::getTileAtWorldPosition(float x, float y)
{
    unsigned int i;
    unsigned int j;
    getTileIndexAtWorldPosition(x, y, i, j);
    return &m_tiles[static_cast<std::size_t>(j) * m_width + i];
}

Tile* TileManager::getTile(unsigned int i, unsigned int j)
{
    if (i >= m_width || j >= m_height)
        return nullptr;
    // Tiles lie row by row, so tile (2, 3) in a grid 10 wide is element 32.
    return &m_tiles[static_cast<std::size_t>(j) * m_width + i];
}

void TileManager::getTilesFromArea(float x, float y, int w, int h,
                                   std::vector<std::pair<unsigned int, unsigned int>>& out) const
{
    if (w < 1 || h < 1)
        return;
    unsigned int i0;
    unsigned int j0;
    getTileIndexAtWorldPosition(x, y, i0, j0);
    // Summed in 64 bits so that a large w cannot overflow, then cut at the grid: start 8 with w 5
    // in a grid 10 wide gives columns 8 and 9. The pairs are appended to out, which is not
    // cleared.
    std::int64_t const iLast = std::min<std::int64_t>(std::int64_t(i0) + w - 1, std::int64_t(m_width) - 1);
    std::int64_t const jLast = std::min<std::int64_t>(std::int64_t(j0) + h - 1, std::int64_t(m_height) - 1);
    for (std::int64_t i = i0; i <= iLast; ++i)
    {
        for (std::int64_t j = j0; j <= jLast; ++j)
            out.emplace_back(static_cast<unsigned int>(i), static_cast<unsigned int>(j));
    }
}

// Snaps in world units first, then projects relative to the camera. With axes (1, 0) and (0, 1),
// m_yScale 0.5, scale 2, no snap, the camera at (0, 0) and a screen of 800 by 600, point (10, 20)
// projects to (10, 10) and lands on (420, 320).
math::float2 TileManager::transformWorldCoordinatesToScreenCoordinates(float x, float y, unsigned int W,
                                                                       unsigned int H, float snap) const
{
    snapWorldCoordinatesToGrid(x, y, snap);
    float u = x - m_cameraCenter.x;
    float v = y - m_cameraCenter.y;
    transformFromWorldAxisToScreenAxis(u, v);
    return math::float2(m_worldScale * u + static_cast<float>(W) * 0.5f,
                        m_worldScale * v + static_cast<float>(H) * 0.5f);
}

// Undoes the steps in reverse order, so (420, 320) from the example above gives (10, 20) again.
// Multiplying by the same axes inverts the projection only when they are perpendicular, and
// neither scale may be zero.
math::float2 TileManager::transformScreenCoordinatesToWorldCoordinates(float x, float y, unsigned int W,
                                                                       unsigned int H, float snap) const
{
    float const u = (x - static_cast<float>(W) * 0.5f) / m_worldScale;
    float const v = (y - static_cast<float>(H) * 0.5f) / m_worldScale / m_yScale;
    float wx = m_cameraCenter.x + u * m_axis1.x + v * m_axis2.x;
    float wy = m_cameraCenter.y + u * m_axis1.y + v * m_axis2.y;
    snapWorldCoordinatesToGrid(wx, wy, snap);
    return math::float2(wx, wy);
}

void TileManager::transformFromWorldAxisToScreenAxis(float& x, float& y) const
{
    // Both results need the old x and y, so they are computed before either is overwritten.
    float const u = x * m_axis1.x + y * m_axis1.y;
    float const v = m_yScale * (x * m_axis2.x + y * m_axis2.y);
    x = u;
    y = v;
}

void TileManager::transformFromScreenAxisToWorldAxis(float& x, float& y) const
{
    float const w = y / m_yScale;
    float const wx = x * m_axis1.x + w * m_axis2.x;
    float const wy = x * m_axis1.y + w * m_axis2.y;
    x = wx;
    y = wy;
}

// Moves a point to the centre of its tile when their distance, in tile sizes, is below snap; a
// zero, negative or NaN snap turns this off. With origin 0, offset 0 and size 10, (13, 16) is
// about 0.22 from the centre (15, 15), so snap 0.3 takes it and 0.2 does not.
void TileManager::snapWorldCoordinatesToGrid(float& x, float& y, float snap) const
{
    if (!(snap > 0.f))
        return;
    unsigned int i;
    unsigned int j;
    getTileIndexAtWorldPosition(x, y, i, j);
    float const cx = m_gridOrigin.x + (static_cast<float>(i) + 0.5f) * m_tileSize;
    float const cy = m_gridOrigin.y + (static_cast<float>(j) + 0.5f) * m_tileSize;
    if (math::float2(x - cx, y - cy).length() / m_tileSize < snap)
    {
        x = cx;
        y = cy;
    }
}

// Builds the transform on demand; setCameraCenter and setWorldScale clear the flag when they
// change something.
game::Transform const& TileManager::getCameraTransform() const
{
    if (!m_cameraTransformValid)
        recalculateCameraTransform();
    return m_cameraTransform;
}

void TileManager::recalculateCameraTransform() const
{
    float cu = m_cameraCenter.x;
    float cv = m_cameraCenter.y;
    transformFromWorldAxisToScreenAxis(cu, cv);
    float const s = m_worldScale;
    math::float3x4 m(1.f);
    m.m[0][0] = s;
    // Expects points already on the screen axes and puts the camera centre mid-screen: width 800,
    // scale 2 and cu 100 give 200, and 2 * 100 + 200 is 400.
    m.m[0][3] = static_cast<float>(m_context->width()) * 0.5f - s * cu;
    m.m[1][1] = s;
    m.m[1][3] = static_cast<float>(m_context->height()) * 0.5f - s * cv;
    m_cameraTransform = game::Transform(m, game::Transform::FLAG_2D);
    m_cameraTransformValid = true;
}

// The upper limit is applied last, so it wins if the two cross.
void TileManager::setCameraCenter(float x, float y)
{
    if (x < m_panMinimum.x)
        x = m_panMinimum.x;
    if (x > m_panMaximum.x)
        x = m_panMaximum.x;
    if (y < m_panMinimum.y)
        y = m_panMinimum.y;
    if (y > m_panMaximum.y)
        y = m_panMaximum.y;
    if (x != m_cameraCenter.x || y != m_cameraCenter.y)
    {
        m_cameraCenter = math::float2(x, y);
        m_cameraTransformValid = false;
    }
}

void TileManager::moveCameraViewRelative(float dx, float dy)
{
    // Takes a move in pixels back to world units and subtracts it, so that the map moves the given
    // way. With axes (1, 0) and (0, 1), m_yScale 0.5 and scale 2, a move of (10, 10) shifts the
    // centre by (-5, -10).
    float const w = dy / m_yScale;
    math::float2 const moved = (m_axis1 * dx + m_axis2 * w) / m_worldScale;
    setCameraCenter(m_cameraCenter.x - moved.x, m_cameraCenter.y - moved.y);
}

void TileManager::setWorldScale(float scale)
{
    // Other methods divide by the scale, so the lower limit has to stay above zero, as the initial
    // FLT_MIN does.
    if (scale < m_scaleMinimum)
        scale = m_scaleMinimum;
    if (scale > m_scaleMaximum)
        scale = m_scaleMaximum;
    if (scale != m_worldScale)
    {
        m_worldScale = scale;
        m_cameraTransformValid = false;
    }
}

// The present centre is not moved; the limits count from the next setCameraCenter on.
void TileManager::setPanLimits(math::float2 const& minimum, math::float2 const& maximum)
{
    m_panMinimum = minimum;
    m_panMaximum = maximum;
}

void TileManager::setScaleLimits(float minimum, float maximum)
{
    m_scaleMinimum = minimum;
    m_scaleMaximum = maximum;
}

bool TileManager::doesCursorIntersectObject(long id, float x, float y, float, float)
{
    TileObject* const object = getTileObject(id);
    game::Entity* const entity = object ? object->game::Component::getEntity() : nullptr;
    if (!entity)
        return false;
    // Joins the object's world transform and the camera's, then takes the pixel back through the
    // inverse, so that the collision test runs in the object's own coordinates.
    game::Transform const combined = getCameraTransform().transform(entity->getWorldTransform());
    float const(&m)[3][4] = combined.matrix().m;
    float const det = combined.is3D() ? combined.matrix().determinant3() : m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // A collapsed object (zero scale) covers no pixel.
    if (!(std::fabs(det) > FLT_MIN) || !std::isfinite(det))
        return false;
    math::float3 const local = combined.inverse().transformPoint(math::float2(x, y));
    return object->isCollidingWithPoint(local.x, local.y);
}

// Yields an object only through a slot flagged as its anchor, so that one listed in several tiles
// is not drawn or hit once for each of them. An id without an object gives null.
TileObject* TileManager::anchoredObject(Tile const& tile, int slot) const
{
    if (!(tile.getSlotFlags(slot) & Tile::SLOT_ANCHOR))
        return nullptr;
    return getTileObject(tile.getObjectId(slot));
}

void TileManager::calculateVisibleObjectAtScreenSpacePoint(float x, float y, unsigned int W, unsigned int H,
                                                           std::vector<long>& out)
{
    // Refills m_renderList, which drawTileMap loops over as well, so neither may run inside the
    // other.
    fillRenderlist(W, H, m_tileSize, m_width, m_height, m_cullingMargin, m_renderList);
    for (std::vector<VisibleTransformedTile> const& row : m_renderList)
    {
        for (VisibleTransformedTile const& entry : row)
        {
            Tile const& tile = m_tiles[static_cast<std::size_t>(entry.j) * m_width + entry.i];
            for (int slot = 0; slot < tile.getObjectCount(); ++slot)
            {
                TileObject* const object = anchoredObject(tile, slot);
                if (!object || !object->hasProperty(TileObject::PROPERTY_SELECTABLE) || !object->isVisible())
                    continue;
                long const id = tile.getObjectId(slot);
                if (!doesCursorIntersectObject(id, x, y, 0.f, 0.f))
                    continue;
                TileObject::RenderQueueFlag const queue = object->getRenderQueue();
                std::vector<long>::iterator at = out.begin();
                // Inserts before the first entry of the same or a lower queue, which puts what is
                // drawn last at the front. Objects A, B, C found in queues 2, 1, 2 end as C, A, B.
                for (; at != out.end(); ++at)
                {
                    TileObject const* const listed = getTileObject(*at);
                    if (!listed || listed->getRenderQueue() <= queue)
                        break;
                }
                out.insert(at, id);
            }
        }
    }
}

// Lists the tiles the camera sees in rows by depth, the projected y. The view, widened by the
// margin, is boxed in world axes to get a range of indices; each tile in that range is tested
// against the view on the view's own axes and put in a row. Entries hold the tile's centre
// relative to the camera, before the world scale. An empty screen or a row height that is not
// positive gives an empty list.
template <class Entry>
void TileManager::fillRenderlist(unsigned int W, unsigned int H, float tileSize, unsigned int width,
                                 unsigned int height, int margin, std::vector<std::vector<Entry>>& out) const
{
    if (W == 0 || H == 0)
    {
        out.clear();
        return;
    }
    float const s = m_worldScale;
    float const T = tileSize;
    math::float2 const& c = m_cameraCenter;
    math::float2 const& e1 = m_axis1;
    math::float2 const& e2 = m_axis2;

    // Adds margin tiles on each side: W 800, scale 2, size 10 and margin 4 make m 160 and vx 480,
    // which is the 400 in view plus 40 at either end.
    float const m = static_cast<float>(margin) * 2.f * s * T;
    float const vx = (static_cast<float>(W) + m) / s;
    float const vy = (static_cast<float>(H) + m) / (s * m_yScale);
    math::float2 const ax = e1 * (vx * 0.5f);
    math::float2 const ay = e2 * (vy * 0.5f);
    math::float2 const corners[4] = {c + ax + ay, c + ax - ay, c - ax + ay, c - ax - ay};
    math::float2 lo = corners[0];
    math::float2 hi = corners[0];
    for (math::float2 const& p : corners)
    {
        lo = math::float2(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y));
        hi = math::float2(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y));
    }
    unsigned int const iMin = tileIndex(lo.x, m_gridOrigin.x, m_gridOffset.x, T, width);
    unsigned int const jMin = tileIndex(lo.y, m_gridOrigin.y, m_gridOffset.y, T, height);
    unsigned int const iMax = tileIndex(hi.x, m_gridOrigin.x, m_gridOffset.x, T, width);
    unsigned int const jMax = tileIndex(hi.y, m_gridOrigin.y, m_gridOffset.y, T, height);

    auto depth = [&](float x, float y) { return static_cast<double>(m_yScale * (x * e2.x + y * e2.y)); };
    auto centre = [&](unsigned int i, unsigned int j) {
        return math::float2(m_gridOrigin.x + (static_cast<float>(i) + 0.5f) * T,
                            m_gridOrigin.y + (static_cast<float>(j) + 0.5f) * T);
    };
    double const rowHeight = (T + 0.5 * T * std::fabs(std::cos(2.0 * m_angle1)) * s) * m_yScale;
    if (!(rowHeight > 0.0))
    {
        out.clear();
        return;
    }
    double dMin = std::min(depth(lo.x, lo.y), depth(hi.x, hi.y));
    double span = std::max(depth(lo.x, lo.y), depth(hi.x, hi.y)) - dMin;
    double rows = std::ceil(span / rowHeight);
    double const scanned = (double(iMax) - iMin + 1) * (double(jMax) - jMin + 1);
    // An infinite or NaN count fails the comparison too, so it does not reach the resize below.
    if (!(rows <= scanned))
    {
        // Zoomed far out the view is far deeper than the tiles under it: rows only for the
        // depth of the scanned tiles, one row height each as before.
        math::float2 const ends[4] = {centre(iMin, jMin), centre(iMin, jMax), centre(iMax, jMin), centre(iMax, jMax)};
        dMin = depth(ends[0].x, ends[0].y);
        double dMax = dMin;
        for (math::float2 const& p : ends)
        {
            dMin = std::min(dMin, depth(p.x, p.y));
            dMax = std::max(dMax, depth(p.x, p.y));
        }
        // The centre of a single tile spans no depth; the added row height gives that case one row
        // and keeps the span above zero.
        span = dMax - dMin + rowHeight;
        rows = std::ceil(span / rowHeight);
    }
    if (!(rows >= 1.0))
    {
        out.clear();
        return;
    }
    std::size_t const n = static_cast<std::size_t>(rows);
    // The rows keep their storage from frame to frame.
    out.resize(n);
    for (std::vector<Entry>& row : out)
        row.clear();

    // The test below looks at centres, so pad keeps tiles whose centre lies just outside the
    // limits.
    float const pad = 0.5f * (T + 0.5f * T * std::fabs(std::sin(2.f * m_angle1)) * s);
    float const uLimit = vx * 0.5f + pad;
    float const vLimit = vy * 0.5f + pad;
    double const rowsPerDepth = static_cast<double>(n) / span;
    for (unsigned int i = iMin; i <= iMax; ++i)
    {
        for (unsigned int j = jMin; j <= jMax; ++j)
        {
            math::float2 const p = centre(i, j);
            float const dx = p.x - c.x;
            float const dy = p.y - c.y;
            float const u = dx * e1.x + dy * e1.y;
            float const v = dx * e2.x + dy * e2.y;
            // The box around a rotated view also holds tiles beyond its sides; they are dropped
            // here.
            if (!(u >= -uLimit && u <= uLimit && v >= -vLimit && v <= vLimit))
                continue;
            // With 4 rows over a span of 40, a depth 25 past dMin gives 2.5 and so row 2, while 40
            // gives 4 and is cut to row 3. The bound by rows comes before the cast, since a double
            // too large for size_t has no defined conversion.
            double const at = std::floor((depth(p.x, p.y) - dMin) * rowsPerDepth);
            std::size_t const row = at > 0.0 ? std::min(static_cast<std::size_t>(std::min(at, rows)), n - 1) : 0;
            out[row].push_back(Entry{u, v * m_yScale, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
    }
}

// The template's body stands in a source file, so other sources can link only to an instance made
// here.
template void TileManager::fillRenderlist<TileManager::VisibleTransformedTile>(
    unsigned int, unsigned int, float, unsigned int, unsigned int, int,
    std::vector<std::vector<TileManager::VisibleTransformedTile>>&) const;

// A queue out of range is ignored, since the value indexes m_renderQueues.
void TileManager::addToRenderQueue(TileObject::RenderQueueFlag queue, RenderObject* renderObject,
                                   game::Transform const& transform, PrimitiveRenderer* renderer, float alpha)
{
    if (queue < 0 || queue >= TileObject::RENDER_QUEUE_COUNT)
        return;
    m_renderQueues[queue].emplace_back(transform, renderObject, renderer, alpha);
}

// A queue out of range gives a shared empty list, so the reference is valid either way. The
// contents last only until the queues are next cleared.
std::vector<RenderQueuePrimitive> const& TileManager::getRenderQueue(TileObject::RenderQueueFlag queue) const
{
    static std::vector<RenderQueuePrimitive> const none;
    if (queue < 0 || queue >= TileObject::RENDER_QUEUE_COUNT)
        return none;
    return m_renderQueues[queue];
}

void TileManager::clearRenderQueues()
{
    for (std::vector<RenderQueuePrimitive>& queue : m_renderQueues)
        queue.clear();
}

// Plays the queues in index order, so later ones cover earlier ones. A batching renderer holds
// quads back, so it is told when another takes over and when the queue ends; otherwise its quads
// would appear over primitives that follow them.
void TileManager::drawRenderQueues()
{
    for (std::vector<RenderQueuePrimitive>& queue : m_renderQueues)
    {
        PrimitiveRenderer* last = nullptr;
        for (RenderQueuePrimitive& primitive : queue)
        {
            // Skipped before the renderers are compared, so such a primitive does not end a run.
            if (!primitive.renderer || !primitive.renderObject || !primitive.renderObject->getSprite())
                continue;
            if (primitive.renderer != last)
            {
                if (last)
                    last->rendererChanged(primitive.renderer);
                last = primitive.renderer;
            }
            primitive.renderer->renderPrimitive(primitive);
        }
        if (last)
            last->rendererChanged(nullptr);
    }
}

// Visits objects by row, then tile, then slot, which sets the order in which their draw methods
// are called. The tile's queue mask and full alpha go along with each call.
void TileManager::drawTileMap()
{
    clearRenderQueues();
    fillRenderlist(static_cast<unsigned int>(std::max(0, m_context->width())),
                   static_cast<unsigned int>(std::max(0, m_context->height())), m_tileSize, m_width, m_height,
                   m_cullingMargin, m_renderList);
    for (std::vector<VisibleTransformedTile> const& row : m_renderList)
    {
        for (VisibleTransformedTile const& entry : row)
        {
            Tile const& tile = m_tiles[static_cast<std::size_t>(entry.j) * m_width + entry.i];
            for (int slot = 0; slot < tile.getObjectCount(); ++slot)
            {
                TileObject* const object = anchoredObject(tile, slot);
                game::Entity* const entity = object ? object->game::Component::getEntity() : nullptr;
                if (!entity)
                    continue;
                RenderPropagateData data(tile.getRenderQueueMask(), 1.f);
                entity->call<TileManager*, RenderPropagateData*>(TileObject::METHOD_DRAW, this, &data);
            }
        }
    }
    drawRenderQueues();
    clearRenderQueues();
}

// Draws one object alone at a world point by moving its holder there for the call. The move
// replaces the holder's whole transform, so the old one is kept and put back. The tile's queue
// mask plays no part, and an unknown id draws nothing.
void TileManager::drawObject(long id, float x, float y)
{
    clearRenderQueues();
    TileObject* const object = getTileObject(id);
    game::Entity* const entity = object ? object->game::Component::getEntity() : nullptr;
    game::Entity* const holder = entity ? entity->parent() : nullptr;
    if (holder)
    {
        game::Transform const placement = holder->getTransform();
        transformFromWorldAxisToScreenAxis(x, y);
        math::float3x4 m(1.f);
        m.m[0][3] = x;
        m.m[1][3] = y;
        holder->setTransform(game::Transform(m, game::Transform::FLAG_2D));
        RenderPropagateData data(ALL_QUEUES, 1.f);
        entity->call<TileManager*, RenderPropagateData*>(TileObject::METHOD_DRAW, this, &data);
        holder->setTransform(placement);
    }
    drawRenderQueues();
    clearRenderQueues();
}

void TileManager::drawSpriteToWorld(game::Sprite* sprite, float x, float y, float widthFactor, float heightFactor,
                                    float angle, float zoomX, float zoomY)
{
    if (!sprite)
        return;
    float u = x - m_cameraCenter.x;
    float v = y - m_cameraCenter.y;
    transformFromWorldAxisToScreenAxis(u, v);
    float const s = m_worldScale;
    gr::RenderState2D& state = m_context->getRenderState2D();
    // Divided by the full scale, as u and v are by the zoom, so that the zoom cancels out of the
    // position: width 800, s 2, zoomX 4 and u 30 give (50 + 7.5) * 8 = 460, the same as 2 * 30 +
    // 400. Both zooms must differ from zero.
    state.translation = math::float2(static_cast<float>(m_context->width()) * 0.5f / (s * zoomX),
                                     static_cast<float>(m_context->height()) * 0.5f / (s * zoomY));
    state.scale = math::float2(s * zoomX, s * zoomY);
    float const cosine = std::cos(angle);
    float const sine = std::sin(angle);
    state.rotation[0][0] = cosine;
    state.rotation[0][1] = sine;
    state.rotation[1][0] = -sine;
    state.rotation[1][1] = cosine;
    state.angle = angle;
    // The pivot matches the anchor in the draw call, so the sprite turns about the point it is
    // placed by.
    state.pivot = math::float2(static_cast<float>(sprite->getPivotX()), static_cast<float>(sprite->getPivotY()));
    sprite->draw(m_context, u / zoomX, v / zoomY, widthFactor * static_cast<float>(sprite->getWidth()),
                 heightFactor * static_cast<float>(sprite->getHeight()),
                 game::Anchor(game::Anchor::VPIVOT, game::Anchor::HPIVOT));
}

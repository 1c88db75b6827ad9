/*
 * Makes an entity a drawable, animated object assembled from parts, where each part is a component
 * on a child entity of its own. A draw message runs the listeners, applies the animation and
 * multiplies in this object's alpha, then goes on to the visible children. The part list and the
 * child entities are changed together, and adding or removing a single part recomputes the bounds.
 * Hit tests use the bounds as a quick filter before testing a polygon. The object must already sit
 * on an entity before parts, a marker or an animation are added.
 */
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <TileObject.h>
#include <TileObjectListener.h>
#include <TileObjectPrimitive.h>
#include <game/Animation.h>
#include <game/Entity.h>
#include <game/Sprite.h>
#include <game/animation/TimelineDiscrete.h>
#include <lang/Assert.h>
#include <lang/Exception.h>
#include <cfloat>
#include <cmath>

TileObject::TileObject(TileManager* manager, PrimitiveRenderer* renderer)
    : game::Component(SYSTEM_NONE), m_bounds{0.f, 0.f, 0.f, 0.f}, m_tileManager(manager), m_renderer(renderer),
      m_animation(nullptr), m_footprintHeight(1), m_footprintWidth(1), m_type(0), m_renderQueue(0), m_properties(0),
      m_alpha(1.f), m_visible(true)
{
    addHandler(METHOD_DRAW, this, &TileObject::draw);
    addHandler(METHOD_GET_TILEOBJECT, this, &TileObject::getTileObject);
}

TileObject::~TileObject()
{
}

// Listeners run first because they may change this object's alpha, as ZoomFader does, and that
// value is read further down. The animation is applied before the visibility test, so a hidden
// object still has its animation applied.
void TileObject::draw(TileManager* manager, RenderPropagateData* data)
{
    for (TileObjectListener* listener : m_listeners)
        listener->objectStartedRendering(*this);
    if (m_animation)
        m_animation->apply();
    if (!m_visible)
        return;
    // The range test comes before the shift because a negative or too large shift count is
    // undefined. With queue 3 and mask 8, 8 >> 3 leaves bit 0 set and the object is drawn.
    bool const queueShown = m_renderQueue >= 0 && m_renderQueue < 16 && ((data->renderQueueMask >> m_renderQueue) & 1);
    if (!queueShown && !hasProperty(PROPERTY_IGNORES_TILE_MASK))
        return;
    data->alpha *= m_alpha;
    game::Entity* const entity = getEntity();
    if (!entity)
        return;
    for (game::Entity* child = entity->firstChild(); child; child = child->nextSibling())
    {
        // Stays true unless the child's handler writes to it, so a child that gives no answer is
        // drawn.
        bool visible = true;
        child->call<bool*>(METHOD_GET_VISIBILITY, &visible);
        if (visible)
            child->call<TileManager*, RenderPropagateData*>(METHOD_DRAW, manager, data);
    }
}

bool TileObject::update(TileManager*, float)
{
    return false;
}

bool TileObject::isCollidingWithPoint(float x, float y)
{
    // Must come before the box test, because building the default polygon also fills m_bounds. A
    // polygon that was set explicitly is kept.
    if (m_hitPolygon.empty())
        calculateDefaultBoundingPolygon();
    // The comparisons are strict, so points on the border miss and a box of zero size rejects
    // every point.
    if (!(m_bounds.minX < x && x < m_bounds.maxX && m_bounds.minY < y && y < m_bounds.maxY))
        return false;
    // Starting one unit left of the box gives a horizontal segment longer than 1, so the division
    // by its length is well defined.
    return doesPolygonContainPoint(m_hitPolygon, math::float2(x, y), math::float2(m_bounds.minX - 1.f, y));
}

// Counts how many edges the segment from start to point crosses; an odd count means inside. For a
// square from (0,0) to (10,10), point (4,5) and start (-1,5), the length is 5. The left edge is
// met at t = 1 and counts, the right edge at t = 11 lies beyond the point, and the horizontal
// edges are parallel. One crossing, so the point is inside.
bool TileObject::doesPolygonContainPoint(std::vector<math::float2> const& polygon, math::float2 const& point,
                                         math::float2 const& start) const
{
    math::float2 const segment = point - start;
    float const length = segment.length();
    math::float2 const d = segment / length;
    int crossings = 0;
    std::size_t const n = polygon.size();
    for (std::size_t k = 0; k < n; ++k)
    {
        math::float2 const& p = polygon[k];
        math::float2 const e = polygon[(k + 1) % n] - p;
        // A parallel edge would make the denominator zero.
        if (d.y * e.x == d.x * e.y)
            continue;
        math::float2 const r = p - start;
        float const denominator = e.y * d.x - e.x * d.y;
        float const t = (r.x * e.y - r.y * e.x) / denominator;
        float const s = (r.x * d.y - r.y * d.x) / denominator;
        // Leaving out s = 1 means a corner shared by two edges is counted by only one of them.
        if (t >= 0.f && t < length && s >= 0.f && s < 1.f)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

void TileObject::setBoundingPolygon(std::vector<math::float2> const& points)
{
    m_hitPolygon = points;
    m_bounds = Bounds{0.f, 0.f, 0.f, 0.f};
    for (math::float2 const& p : points)
    {
        m_bounds.minX = std::fmin(m_bounds.minX, p.x);
        m_bounds.minY = std::fmin(m_bounds.minY, p.y);
        m_bounds.maxX = std::fmax(m_bounds.maxX, p.x);
        m_bounds.maxY = std::fmax(m_bounds.maxY, p.y);
    }
}

void TileObject::recalculateBounds()
{
    if (m_parts.empty())
    {
        m_bounds = Bounds{0.f, 0.f, 0.f, 0.f};
        return;
    }
    // Starts inside out, so the first part replaces all four limits.
    Bounds b{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (lang::Ptr<TileObjectPrimitive> const& part : m_parts)
    {
        float const(&m)[3][4] = part->getPartTransform().matrix().m;
        float const tx = m[0][3];
        float const ty = m[1][3];
        float left = tx;
        float top = ty;
        float right = tx;
        float bottom = ty;
        if (game::Sprite const* sprite = part->getRenderObject()->getSprite())
        {
            // The length of a matrix column gives the scale on that axis even when the part is
            // rotated.
            float const sx = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
            float const sy = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
            // The pivot sits at the translation. With tx = 100, scale 2, pivot 8 and width 32,
            // left is 84 and right is 148. A part without a sprite counts as a single point.
            left = tx - sx * static_cast<float>(sprite->getPivotX());
            right = left + sx * static_cast<float>(sprite->getWidth());
            top = ty - sy * static_cast<float>(sprite->getPivotY());
            bottom = top + sy * static_cast<float>(sprite->getHeight());
        }
        b.minX = std::fmin(b.minX, left);
        b.minY = std::fmin(b.minY, top);
        b.maxX = std::fmax(b.maxX, right);
        b.maxY = std::fmax(b.maxY, bottom);
    }
    m_bounds = b;
}

void TileObject::calculateDefaultBoundingPolygon()
{
    recalculateBounds();
    Bounds const b = m_bounds;
    setBoundingPolygon({{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}});
}

// Wraps the part in a new named child entity. An index within the list inserts at that position;
// any other value, such as -1 or the current size, appends.
void TileObject::addTileObjectPrimitive(TileObjectPrimitive* part, std::string const& name, int index)
{
    game::Entity* const owner = getEntity();
    ORV_ASSERT(part && owner);
    lang::Ptr<game::Entity> const entity = new game::Entity(name);
    entity->addComponent(part);
    if (index >= 0 && static_cast<std::size_t>(index) < m_parts.size())
    {
        // The existing part at index is looked up before the insert below, which would shift it
        // along by one.
        owner->addChild(entity, m_parts[static_cast<std::size_t>(index)]->getEntity());
        m_parts.insert(m_parts.begin() + index, part);
    }
    else
    {
        m_parts.push_back(part);
        owner->addChild(entity);
    }
    part->setRenderer(m_renderer);
    recalculateBounds();
}

void TileObject::removeTileObjectPrimitive(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_parts.size())
        return;
    // Holds a reference so the part outlives both the detaching of its entity and its removal from
    // the list.
    lang::Ptr<TileObjectPrimitive> const part = m_parts[static_cast<std::size_t>(index)];
    if (game::Entity* const entity = part->getEntity())
        entity->detachFromParent();
    m_parts.erase(m_parts.begin() + index);
    recalculateBounds();
}

void TileObject::removeAllTileObjectPrimitives()
{
    std::vector<lang::Ptr<TileObjectPrimitive>> parts;
    // Emptying m_parts first means that code run by the detaching sees no parts, and the loop
    // walks a list nothing else can change.
    parts.swap(m_parts);
    for (lang::Ptr<TileObjectPrimitive> const& part : parts)
    {
        if (game::Entity* const entity = part->getEntity())
            entity->detachFromParent();
    }
}

TileObjectPrimitive* TileObject::getTileObjectPrimitive(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_parts.size())
        return nullptr;
    return m_parts[static_cast<std::size_t>(index)];
}

// The marker is drawn as a child entity but is not in m_parts, so it has no index and does not
// count towards the bounds. A later marker takes over the entity of the earlier one, and passing
// the current marker again only hands it the renderer.
void TileObject::setObjectMarker(TileObjectPrimitive* marker)
{
    ORV_ASSERT(marker);
    lang::Ptr<TileObjectPrimitive> const held(marker);
    if (m_marker && m_marker->getEntity())
    {
        lang::Ptr<game::Entity> const entity = m_marker->getEntity();
        if (m_marker != marker)
        {
            entity->removeComponent(m_marker);
            entity->addComponent(marker);
        }
    }
    else
    {
        game::Entity* const owner = getEntity();
        ORV_ASSERT(owner);
        lang::Ptr<game::Entity> const entity = new game::Entity("");
        entity->addComponent(marker);
        owner->addChild(entity);
    }
    m_marker = marker;
    marker->setRenderer(m_renderer);
}

// Null is ignored and leaves the current animation in place.
void TileObject::setAnimation(game::Animation* animation)
{
    if (!animation)
        return;
    game::Entity* const owner = getEntity();
    ORV_ASSERT(owner);
    // Keeps the animation alive if it is the current one, since removing it from the owner could
    // drop the last reference.
    lang::Ptr<game::Animation> const held(animation);
    if (m_animation)
        owner->removeComponent(m_animation);
    m_animation = animation;
    owner->addComponent(animation);
    // The handler is registered before the refresh, so it is already in place when the refresh
    // runs.
    animation->setApplyHandler("default", "sprite",
                               game::Animation::ApplyDelegate(this, &TileObject::handleApplySprite));
    animation->refresh();
}

void TileObject::handleApplySprite(game::Entity* entity, game::animation::StateBase* state)
{
    TileObjectPrimitive* const part = entity ? entity->getComponent<TileObjectPrimitive>() : nullptr;
    // The cast gives null for a null state or one of another type, and the call then does nothing.
    auto const* const frame = dynamic_cast<game::animation::DataIntState const*>(state);
    if (part && frame)
        part->getRenderObject()->setFrame(static_cast<unsigned int>(frame->getValue()));
}

void TileObject::playAction(std::string const& action)
{
    if (m_animation)
        m_animation->playAction(action);
}

void TileObject::stopAction(std::string const&)
{
    if (m_animation)
        m_animation->stop();
}

void TileObject::refreshAnimationTargets()
{
    if (m_animation)
        m_animation->refresh();
}

void TileObject::setProperty(std::uint16_t bits, bool on)
{
    // The operands are promoted to int, hence the cast back. From 5, switching bit 1 off gives 4
    // and switching bit 2 on gives 7.
    m_properties = static_cast<std::uint16_t>(on ? m_properties | bits : m_properties & ~bits);
}

void TileObject::addListener(TileObjectListener* listener)
{
    m_listeners.insert(listener);
}

void TileObject::setRenderer(PrimitiveRenderer* renderer)
{
    // Stored as well as passed on, because parts added later take their renderer from here.
    m_renderer = renderer;
    setRendererToTileObjectPrimitives(renderer);
}

void TileObject::setRendererToTileObjectPrimitives(PrimitiveRenderer* renderer)
{
    for (lang::Ptr<TileObjectPrimitive> const& part : m_parts)
        part->setRenderer(renderer);
}

void TileObject::setRenderQueue(RenderQueueFlag queue)
{
    // Throws before the assignment, so a rejected value leaves the old queue in place.
    checkRenderQueue(queue);
    m_renderQueue = queue;
}

void TileObject::setFootprintSize(int width, int height)
{
    m_footprintWidth = width;
    m_footprintHeight = height;
}

void TileObject::getTileObject(TileObject** object)
{
    *object = this;
}

void TileObject::checkRenderQueue(RenderQueueFlag queue)
{
    if (queue < 0 || queue >= RENDER_QUEUE_COUNT)
        throw lang::Exception(lang::Format("Render queue {0} is outside 0 to 14", queue));
}

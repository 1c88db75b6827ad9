/*
 * Builds a small tile world for each test and checks how a tile object computes its bounds,
 * answers hit tests, orders its parts, and passes renderers, animation and alpha down to them.
 * Most drawing checks send METHOD_DRAW to the object's entity with a mask and an alpha, then read
 * back what landed in the tile manager's render queues. The fixture's helpers make loose parts,
 * collect and empty the queues, and list child entities in order. Bounds, polygon and parts
 * influence each other, so the order of calls within a test is often the very thing under test.
 */
#include "TileWorldFixture.h"
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <TileObject.h>
#include <TileObjectListener.h>
#include <TileObjectPrimitive.h>
#include <game/Animation.h>
#include <game/AnimationSystemComponent.h>
#include <game/Entity.h>
#include <game/animation/Clip.h>
#include <game/animation/TimelineDiscrete.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

using tileworld_test::RecordingRenderer;
using tileworld_test::RendererEvent;
using tileworld_test::TileWorld;
using tileworld_test::translation;

namespace
{
class TileObjectTest : public ::testing::Test
{
protected:
    // Members are initialised in this order and must stay so: the renderer keeps a pointer to the
    // log, the id comes from the world, and the object is looked up by that id.
    TileWorld w;
    std::vector<RendererEvent> log;
    RecordingRenderer renderer{&log};
    long id = w.tm->createTileObject();
    TileObject* object = w.tm->getTileObject(id);

    // The part comes back unattached; a test chooses whether to add it as an ordinary part or set
    // it as the marker.
    lang::Ptr<TileObjectPrimitive> part(game::Sprite* sprite, game::Transform const& transform = game::Transform())
    {
        lang::Ptr<TileObjectPrimitive> const p = new TileObjectPrimitive;
        p->getRenderObject()->setSprite(sprite);
        p->setPartTransform(transform);
        return p;
    }

    /** Draws the object with the record and returns what it queued, queue by queue. */
    std::vector<RenderQueuePrimitive> queued(TileObject* o, RenderPropagateData data = {0xffff, 1.f})
    {
        // Goes straight to the object's entity, so the test chooses the mask and the starting
        // alpha. The record is passed by address, but it is this call's own copy, so a change made
        // while drawing never reaches the next call.
        o->getEntity()->call<TileManager*, RenderPropagateData*>(TileObject::METHOD_DRAW, w.tm.ptr(), &data);
        std::vector<RenderQueuePrimitive> out;
        // Entries are gathered from queue 0 upwards, so a test sees them by queue first and by
        // drawing order only within one queue.
        for (int q = 0; q < TileObject::RENDER_QUEUE_COUNT; ++q)
            out.insert(out.end(), w.tm->getRenderQueue(q).begin(), w.tm->getRenderQueue(q).end());
        w.tm->drawObject(0, 0, 0); // empties the queues
        return out;
    }

    // Sibling order matters to the tests, because the object's parts are expected to be drawn in
    // the order of their entities.
    std::vector<std::string> childNames(game::Entity const* e) const
    {
        std::vector<std::string> out;
        for (game::Entity const* c = e->firstChild(); c; c = c->nextSibling())
            out.push_back(c->name());
        return out;
    }
};

// Column 0 is sx * (cos, sin) and column 1 is sy * (-sin, cos), so their lengths stay sx and sy
// whatever the angle. That lets a test turn a part without changing the scale read from its
// matrix.
game::Transform scaled(float tx, float ty, float sx, float sy, float angle = 0)
{
    math::float3x4 m(1.f);
    m.m[0][0] = sx * std::cos(angle);
    m.m[0][1] = -sy * std::sin(angle);
    m.m[1][0] = sx * std::sin(angle);
    m.m[1][1] = sy * std::cos(angle);
    m.m[0][3] = tx;
    m.m[1][3] = ty;
    return game::Transform(m, game::Transform::FLAG_2D);
}
} // namespace

// A part's box is its sprite's rectangle about the sprite's origin, scaled and then moved. The
// wide sprite spans -20 to 20 across and -20 to 0 down, so a scale of 2 and a shift of 5 give -35
// to 45 across. A part without a sprite counts as the single point of its translation. In the last
// case 100 to 110 by 50 to 60 joined with (-8, 60) gives -8 to 110 by 50 to 60, and the world
// origin is not pulled in.
TEST_F(TileObjectTest, BoundsComeFromThePartsSpritesUnderTheirTransforms)
{
    game::Sprite* const wide = w.sheet->createSprite("wide", 0, 0, 40, 20, 20, 20);
    game::Sprite* const small = w.sheet->createSprite("small", 0, 0, 10, 10, 0, 0);
    struct Case
    {
        std::vector<lang::Ptr<TileObjectPrimitive>> parts;
        TileObject::Bounds expected;
    };
    std::vector<Case> const cases = {
        {{}, {0, 0, 0, 0}},
        {{part(wide, scaled(5, 0, 2, 1))}, {-35, -20, 45, 0}},
        // Rotation is ignored; the columns' lengths are the scale.
        {{part(wide, scaled(5, 0, 2, 1, 0.7f))}, {-35, -20, 45, 0}},
        {{part(nullptr, translation(7, -3))}, {7, -3, 7, -3}},
        {{part(small, translation(100, 50)), part(nullptr, translation(-8, 60))}, {-8, 50, 110, 60}},
    };
    for (Case const& c : cases)
    {
        object->removeAllTileObjectPrimitives();
        // The first case adds no part, so this call is what computes its box. Removing parts does
        // not by itself refresh the bounds.
        object->recalculateBounds();
        for (auto const& p : c.parts)
            object->addTileObjectPrimitive(p, "", -1);
        // The comparisons allow a small error because the turned part's scale is recovered from
        // sines and cosines.
        TileObject::Bounds const b = object->getBounds();
        EXPECT_NEAR(b.minX, c.expected.minX, 1e-4f);
        EXPECT_NEAR(b.minY, c.expected.minY, 1e-4f);
        EXPECT_NEAR(b.maxX, c.expected.maxX, 1e-4f);
        EXPECT_NEAR(b.maxY, c.expected.maxY, 1e-4f);
    }
}

// The points alone would give a box from (10, 20) to (30, 40). The origin is joined to it, which
// moves the minimum to (0, 0) and leaves the maximum alone.
TEST_F(TileObjectTest, APolygonsBoundsAlwaysHoldTheOrigin)
{
    object->setBoundingPolygon({{10, 20}, {30, 20}, {30, 40}});
    TileObject::Bounds const b = object->getBounds();
    EXPECT_EQ(b.minX, 0.f);
    EXPECT_EQ(b.minY, 0.f);
    EXPECT_EQ(b.maxX, 30.f);
    EXPECT_EQ(b.maxY, 40.f);
    // Adding a part brings back the parts' bounds and keeps the polygon.
    object->addTileObjectPrimitive(part(w.tileSprite), "", -1);
    // The tile sprite is 64 wide with its origin at 32, so its left edge is at -32. The polygon no
    // longer decides the box, yet its three points are still stored.
    EXPECT_EQ(object->getBounds().minX, -32.f);
    EXPECT_EQ(object->getBoundingPolygon().size(), 3u);
}

// Points on the tested edges and corners count as outside, as (-10, 0) and (10, 0) on the square
// and the triangle's tip (0, -10) show. Other points lie within the polygon's box but outside its
// shape: (5, -5) falls in the L's missing quarter, and at y = -5 the triangle reaches only 2.5 to
// either side, so x = 7 misses. For the L, (0, 5) is inside although it lines up with the notch's
// vertical edge.
TEST_F(TileObjectTest, PointsHitTheInsideOfThePolygonOnly)
{
    struct Case
    {
        std::vector<math::float2> polygon;
        float x, y;
        bool inside;
    };
    std::vector<math::float2> const square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    // An L: the square without its top-right quarter.
    std::vector<math::float2> const ell = {{-10, -10}, {0, -10}, {0, 0}, {10, 0}, {10, 10}, {-10, 10}};
    std::vector<math::float2> const triangle = {{0, -10}, {10, 10}, {-10, 10}};
    std::vector<Case> const cases = {
        {square, 0, 5, true},     {square, -10, 0, false}, {square, 9.9f, -9.9f, true}, {square, 10, 0, false},
        {square, 0, 10, false},   {square, 11, 0, false},  {ell, 5, -5, false},         {ell, -5, -5, true},
        {ell, 5, 5, true},        {ell, 0, 5, true},       {triangle, 0, 0, true},      {triangle, 7, -5, false},
        {triangle, -4, 9, true},  {triangle, 0, -10, false},
    };
    for (Case const& c : cases)
    {
        object->setBoundingPolygon(c.polygon);
        EXPECT_EQ(object->isCollidingWithPoint(c.x, c.y), c.inside) << c.polygon.size() << ": " << c.x << ", " << c.y;
    }
}

// The part's sprite covers 68 to 132 by -16 to 16, so (80, 0) hits and (80, 20) misses.
TEST_F(TileObjectTest, WithoutAPolygonTheHitTestUsesThePartsBox)
{
    object->addTileObjectPrimitive(part(w.tileSprite, translation(100, 0)), "", -1);
    EXPECT_TRUE(object->isCollidingWithPoint(80, 0));
    EXPECT_FALSE(object->isCollidingWithPoint(80, 20));
    // No polygon was set by the test: the hit test itself left one behind, made of the four
    // corners of the parts' box. Later hit tests use that polygon.
    ASSERT_EQ(object->getBoundingPolygon().size(), 4u);
    EXPECT_EQ(object->getBoundingPolygon()[0], math::float2(68, -16));
    EXPECT_EQ(object->getBoundingPolygon()[2], math::float2(132, 16));
    // The box holds the origin now, but the polygon does not reach it.
    EXPECT_FALSE(object->isCollidingWithPoint(10, 0));
}

// An index from 0 up to the current count inserts before the part there; negative or larger ones
// append. The steps give a; b a; b c a; b c a d; and then e and f go last.
TEST_F(TileObjectTest, PartsGoBeforeThePartAtTheirIndexOrLast)
{
    // The marker takes the first child entity but is not in the list of parts, so part indices
    // must be mapped to children by entity and not by child number.
    object->setObjectMarker(part(nullptr));
    struct Step
    {
        char const* name;
        int index;
    };
    Step const steps[] = {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 3}, {"e", 99}, {"f", -7}};
    std::vector<lang::Ptr<TileObjectPrimitive>> made;
    for (Step const& s : steps)
    {
        lang::Ptr<TileObjectPrimitive> const p = part(w.tileSprite);
        made.push_back(p);
        object->addTileObjectPrimitive(p, s.name, s.index);
        EXPECT_EQ(p->getEntity()->name(), s.name);
        EXPECT_EQ(p->getEntity()->parent(), object->getEntity());
    }
    // The marker's entity came first and stays among the children.
    EXPECT_EQ(childNames(object->getEntity()), (std::vector<std::string>{"", "b", "c", "a", "d", "e", "f"}));
    std::vector<TileObjectPrimitive*> listed;
    for (auto const& p : object->getTileObjectPrimitives())
        listed.push_back(p);
    // The numbers index the order of creation: b was made second and stands first, while a was
    // made first and stands third.
    EXPECT_EQ(listed, (std::vector<TileObjectPrimitive*>{made[1], made[2], made[0], made[3], made[4], made[5]}));
    EXPECT_EQ(object->getTileObjectPrimitive(2), made[0].ptr());

    // Six parts make 5 the last valid index. Reading outside the range gives null and removing
    // there changes nothing; the removal at 1 then takes out c, which also loses its entity.
    EXPECT_EQ(object->getTileObjectPrimitive(6), nullptr);
    EXPECT_EQ(object->getTileObjectPrimitive(-1), nullptr);
    object->removeTileObjectPrimitive(6);
    object->removeTileObjectPrimitive(-1);
    object->removeTileObjectPrimitive(1);
    EXPECT_EQ(childNames(object->getEntity()), (std::vector<std::string>{"", "b", "a", "d", "e", "f"}));
    EXPECT_EQ(made[2]->getEntity(), nullptr);

    // The polygon gives a maximum x of 1. Removing all the parts keeps the marker's entity and
    // leaves these bounds as they were, with no recalculation.
    object->setBoundingPolygon({{1, 1}});
    object->removeAllTileObjectPrimitives();
    EXPECT_TRUE(object->getTileObjectPrimitives().empty());
    EXPECT_EQ(childNames(object->getEntity()), (std::vector<std::string>{""}));
    EXPECT_EQ(object->getBounds().maxX, 1.f);
}

// A new marker moves into the entity of the one before it, so anything holding that entity keeps a
// valid marker position. The marker takes the object's renderer when it is set, whereas later
// renderer changes reach only the ordinary parts.
TEST_F(TileObjectTest, TheMarkerKeepsItsEntityAndTheRendererGoesToTheParts)
{
    RecordingRenderer other(&log);
    object->setRenderer(&renderer);
    lang::Ptr<TileObjectPrimitive> const first = part(nullptr);
    object->setObjectMarker(first);
    game::Entity* const markerEntity = first->getEntity();
    ASSERT_NE(markerEntity, nullptr);
    EXPECT_EQ(markerEntity->parent(), object->getEntity());
    EXPECT_EQ(first->getRenderer(), &renderer);

    lang::Ptr<TileObjectPrimitive> const second = part(nullptr);
    object->setObjectMarker(second);
    EXPECT_EQ(second->getEntity(), markerEntity);
    EXPECT_EQ(first->getEntity(), nullptr);
    // One component means the old marker was taken off before the new one went on. Setting the
    // same marker again must not detach it.
    EXPECT_EQ(markerEntity->components().size(), 1u);
    EXPECT_EQ(object->getObjectMarker(), second.ptr());
    object->setObjectMarker(second);
    EXPECT_EQ(second->getEntity(), markerEntity);

    object->addTileObjectPrimitive(part(w.tileSprite), "p", -1);
    EXPECT_EQ(object->getTileObjectPrimitive(0)->getRenderer(), &renderer);
    object->setRenderer(&other);
    EXPECT_EQ(object->getTileObjectPrimitive(0)->getRenderer(), &other);
    // The marker still has the renderer it was given when it was set.
    EXPECT_EQ(second->getRenderer(), &renderer);
    // This form changes the parts alone; the object remembers its own renderer, which a part added
    // later is given.
    object->setRendererToTileObjectPrimitives(nullptr);
    EXPECT_EQ(object->getTileObjectPrimitive(0)->getRenderer(), nullptr);
    EXPECT_EQ(object->getRenderer(), &other);
}

// The accepted values end with 7, so the refused ones can be checked to leave 7 in place on both
// the object and the part.
TEST_F(TileObjectTest, RenderQueuesOutsideZeroToFourteenAreRefused)
{
    lang::Ptr<TileObjectPrimitive> const p = part(nullptr);
    for (int queue : {0, 14, 7})
    {
        object->setRenderQueue(queue);
        p->setRenderQueue(queue);
        EXPECT_EQ(object->getRenderQueue(), queue);
        EXPECT_EQ(p->getRenderQueue(), queue);
    }
    for (int queue : {-1, 15, 16, 1000})
    {
        std::string const message = "Render queue " + std::to_string(queue) + " is outside 0 to 14";
        try
        {
            object->setRenderQueue(queue);
            // Reached only if no exception was thrown. The try block is used here because the
            // message text is checked as well as the type.
            ADD_FAILURE() << queue;
        }
        catch (lang::Exception const& e)
        {
            EXPECT_EQ(e.getMessage().format(), message);
        }
        EXPECT_THROW(p->setRenderQueue(queue), lang::Exception);
        EXPECT_EQ(object->getRenderQueue(), 7);
        EXPECT_EQ(p->getRenderQueue(), 7);
    }
}

// Bit n of the mask lets queue n through. The object is in queue 3, so mask 1 hides it and mask 8
// (1 << 3) shows it; with the ignoring property set, even mask 0 does not hide it.
TEST_F(TileObjectTest, ATilesMaskHidesQueuesItLacksUnlessTheObjectIgnoresIt)
{
    object->setRenderQueue(3);
    object->addTileObjectPrimitive(part(w.tileSprite), "", -1);
    struct Case
    {
        std::uint16_t mask;
        bool ignores;
        std::size_t queued;
    };
    Case const cases[] = {{0xffff, false, 1}, {1, false, 0}, {1, true, 1}, {1 << 3, false, 1}, {0, true, 1}};
    for (Case const& c : cases)
    {
        // Two flags are passed together, so each call sets or clears both. The last case sets
        // them, which is why both remain at the end.
        object->setProperty(TileObject::PROPERTY_IGNORES_TILE_MASK | TileObject::PROPERTY_OCCLUDING, c.ignores);
        EXPECT_EQ(queued(object, {c.mask, 1.f}).size(), c.queued) << c.mask << " " << c.ignores;
    }
    EXPECT_EQ(object->getProperties(), TileObject::PROPERTY_IGNORES_TILE_MASK | TileObject::PROPERTY_OCCLUDING);
}

namespace
{
class Listener : public TileObjectListener
{
public:
    std::vector<TileObject*> told;
    void objectStartedRendering(TileObject& o) override { told.push_back(&o); }
};
} // namespace

// Visibility is decided separately from the mask: ignoring the mask does not make a hidden object
// draw. Listeners are still told and the animation still moves the part, so a listener may rely on
// being called for each draw.
TEST_F(TileObjectTest, AnInvisibleObjectQueuesNothingButItsListenersAndAnimationStillRun)
{
    w.tm->getRootEntity()->addComponent(new game::AnimationSystemComponent);
    lang::Ptr<TileObjectPrimitive> const p = part(w.tileSprite);
    object->addTileObjectPrimitive(p, "moving", -1);
    // An animation that moves the part to (9, 9).
    lang::Ptr<game::Animation> const animation = new game::Animation;
    // A single key at time 0 makes the expected position independent of how much time passes.
    std::unique_ptr<game::animation::TimelineCurve<math::float2>> curve(
        new game::animation::TimelineCurve<math::float2>);
    curve->addFrame(game::animation::CurveKeyframe<math::float2>{0, math::float2(9, 9), math::float2()});
    // The clip's name matches the part's entity name, \"moving\", which is how the animation finds
    // the entity to move.
    std::unique_ptr<game::animation::Clip> clip(new game::animation::Clip("moving"));
    // Ownership passes from the curve to the clip, and with the move below from the clip to the
    // animation.
    clip->add("translation", std::unique_ptr<game::animation::TimelineBase>(curve.release()));
    animation->addClip(animation->addAction("go"), std::move(clip));
    animation->setManual(true);
    object->setAnimation(animation);
    object->playAction(std::string("go"));

    Listener listener;
    object->addListener(&listener);
    // Adding the same listener twice must not double the calls: one draw later it has been told
    // once, and after the second draw twice.
    object->addListener(&listener);
    object->setVisible(false);
    object->setProperty(TileObject::PROPERTY_IGNORES_TILE_MASK, true);
    EXPECT_TRUE(queued(object).empty());
    EXPECT_EQ(listener.told, (std::vector<TileObject*>{object}));
    EXPECT_EQ(p->getEntity()->getTransform().matrix().m[0][3], 9.f);

    object->setVisible(true);
    EXPECT_EQ(queued(object).size(), 1u);
    EXPECT_EQ(listener.told.size(), 2u);
}

// The container's 0.5 applies to a, and the inner object multiplies it to 0.25 for b. The product
// is not undone on leaving the inner object, so c, drawn after it, also gets 0.25. Placing a
// contained object earlier or later among the children therefore changes the alpha of its
// siblings.
TEST_F(TileObjectTest, AlphaMultipliesDownThroughContainersAndCarriesOn)
{
    // A container of alpha 0.5: part a, then a contained object of alpha 0.5 with part b,
    // then part c.
    lang::Ptr<TileObjectPrimitive> const a = part(w.tileSprite);
    lang::Ptr<TileObjectPrimitive> const b = part(w.tileSprite);
    lang::Ptr<TileObjectPrimitive> const c = part(w.tileSprite);
    object->addTileObjectPrimitive(a, "a", -1);
    long const insideId = w.tm->createTileObject();
    TileObject* const inside = w.tm->getTileObject(insideId);
    inside->addTileObjectPrimitive(b, "b", -1);
    game::Entity* const oldHolder = w.tm->getEntity(insideId);
    // Moves the inner object's own entity under the container, then takes its emptied holder out
    // of the tree. This happens between adding a and c so that the child order is a, inner object,
    // c.
    inside->getEntity()->setParent(object->getEntity());
    oldHolder->detachFromParent();
    object->addTileObjectPrimitive(c, "c", -1);
    object->setAlpha(0.5f);
    inside->setAlpha(0.5f);

    std::vector<RenderQueuePrimitive> const q = queued(object);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].renderObject, a->getRenderObject());
    EXPECT_EQ(q[0].alpha, 0.5f);
    EXPECT_EQ(q[1].renderObject, b->getRenderObject());
    EXPECT_EQ(q[1].alpha, 0.25f);
    EXPECT_EQ(q[2].renderObject, c->getRenderObject());
    EXPECT_EQ(q[2].alpha, 0.25f);
}

// The part in queue 9 was added first but is read back last, because the queues are gathered from
// 0 upwards. The mask has only bit 0, and that does not keep out the part in queue 9. The starting
// alpha of 0.75 reaches the part unchanged.
TEST_F(TileObjectTest, HiddenPartsAreSkippedAndEachPartUsesItsOwnQueue)
{
    lang::Ptr<TileObjectPrimitive> const shown = part(w.tileSprite);
    lang::Ptr<TileObjectPrimitive> const hidden = part(w.tileSprite);
    lang::Ptr<TileObjectPrimitive> const later = part(w.tileSprite);
    object->addTileObjectPrimitive(shown, "", -1);
    object->addTileObjectPrimitive(hidden, "", -1);
    object->addTileObjectPrimitive(later, "", -1);
    hidden->setVisibility(false);
    shown->setRenderQueue(9);
    std::vector<RenderQueuePrimitive> const q = queued(object, {1, 0.75f});
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].renderObject, later->getRenderObject());
    EXPECT_EQ(q[1].renderObject, shown->getRenderObject());
    EXPECT_EQ(q[1].alpha, 0.75f);
    // The part's message handlers.
    game::Transform* transform = nullptr;
    // The handler hands out the address of the part's own transform and not a copy, so whoever
    // writes through it changes the part. The pointers start as null, so a message nobody handled
    // would fail the comparison.
    shown->getEntity()->call<game::Transform**>(TileObject::METHOD_GET_ORIGINAL_TRANSFORM, &transform);
    EXPECT_EQ(transform, &shown->getPartTransform());
    TileObjectPrimitive* found = nullptr;
    later->getEntity()->call<TileObjectPrimitive**>(TileObjectPrimitive::METHOD_GET_RENDEROBJECT, &found);
    EXPECT_EQ(found, later.ptr());
    TileObject* owner = nullptr;
    object->getEntity()->call<TileObject**>(TileObject::METHOD_GET_TILEOBJECT, &owner);
    EXPECT_EQ(owner, object);
}

// An object holds at most one animation: setting another detaches the first, and setting the same
// one twice neither duplicates the component nor its targets.
TEST_F(TileObjectTest, TheAnimationIsReplacedStoppedAndRefreshed)
{
    w.tm->getRootEntity()->addComponent(new game::AnimationSystemComponent);
    std::string const name = "anything";
    // Without an animation nothing happens.
    object->setAnimation(nullptr);
    object->playAction(name);
    object->stopAction(name);
    object->refreshAnimationTargets();
    EXPECT_EQ(object->getAnimation(), nullptr);

    lang::Ptr<game::Animation> const first = new game::Animation;
    object->setAnimation(first);
    object->setAnimation(first);
    EXPECT_EQ(object->getEntity()->getComponent<game::Animation>(), first.ptr());
    EXPECT_EQ(first->getTargets().size(), 1u);
    lang::Ptr<game::Animation> const second = new game::Animation;
    object->setAnimation(second);
    // The two components are the tile object and the one current animation.
    EXPECT_EQ(object->getEntity()->components().size(), 2u);
    EXPECT_EQ(object->getEntity()->getComponent<game::Animation>(), second.ptr());
    EXPECT_EQ(first->getEntity(), nullptr);

    object->addTileObjectPrimitive(part(w.tileSprite), "p", -1);
    // Adding a part does not update the animation's targets. They grow from 1 to 2 only after the
    // refresh, so code that adds parts to an animated object must call it.
    EXPECT_EQ(second->getTargets().size(), 1u);
    object->refreshAnimationTargets();
    EXPECT_EQ(second->getTargets().size(), 2u);

    second->addAction("a");
    object->playAction(std::string("a"));
    EXPECT_EQ(second->getPlayState(), game::Animation::PLAY_PLAYING);
    // The name given here is not the action that is playing, yet playback stops: stopping does not
    // depend on the name.
    object->stopAction(name);
    EXPECT_EQ(second->getPlayState(), game::Animation::PLAY_STOPPED);
}

// Tries a part whose sprite has no frames, an entity that is not a part, and a null state. In none
// of them may the part's sprite change.
TEST_F(TileObjectTest, TheSpriteHandlerLeavesPartsWithoutFramesAlone)
{
    lang::Ptr<TileObjectPrimitive> const p = part(w.tileSprite);
    object->addTileObjectPrimitive(p, "", -1);
    game::animation::TimelineDiscrete<int> timeline;
    timeline.addFrame(game::animation::DiscreteKeyframe<int>{0, 3});
    game::animation::DataIntState state;
    // Fills the state from the key at time 0, so the handler is given a real frame number, 3, and
    // not an empty state.
    timeline.set(0.f, state);
    object->handleApplySprite(p->getEntity(), &state);
    object->handleApplySprite(object->getEntity(), &state);
    object->handleApplySprite(p->getEntity(), nullptr);
    EXPECT_EQ(p->getRenderObject()->getSprite(), w.tileSprite);
}

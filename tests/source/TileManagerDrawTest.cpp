/*
 * Checks what a TileManager draws and which objects it finds under a pixel. Two recording
 * renderers write into one shared log while a small world is drawn, and the tests compare that
 * log, or the 2D items recorded by the fake context, with the expected order and positions. The
 * picking tests build on the same fixture but ask for the objects at a screen point. Expected
 * pixels rest on a 480 by 320 screen with the camera at world point (640, 640), so objects are
 * anchored near tile (10, 10) when they should be in view.
 */
#include "TileWorldFixture.h"
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <TileObject.h>
#include <TileObjectPrimitive.h>
#include <game/Entity.h>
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
class TileManagerDrawTest : public ::testing::Test
{
protected:
    TileWorld w;
    // Both renderers append here, so the order of events between r1 and r2 is kept as well as the
    // order within each.
    std::vector<RendererEvent> log;
    RecordingRenderer r1{&log};
    RecordingRenderer r2{&log};

    // With tiles of 64 units, (640, 640) is the corner shared by tiles (9, 9) and (10, 10), and it
    // lands on pixel (240, 160).
    void SetUp() override { w.tm->setCameraCenter(640, 640); }

    /** The render objects drawn, in order. */
    std::vector<RenderObject const*> drawn() const
    {
        std::vector<RenderObject const*> out;
        for (RendererEvent const& e : log)
        {
            // CHANGED events are left out, so a test of drawing order does not depend on how often
            // the renderer switches.
            if (e.kind == RendererEvent::RENDER)
                out.push_back(e.renderObject);
        }
        return out;
    }

    // Render objects are compared by address, so this pointer identifies an object in drawn(). The
    // id must belong to a registered object with at least one part, as nothing is checked for null
    // here.
    RenderObject const* firstPart(long id) const
    {
        return w.tm->getTileObject(id)->getTileObjectPrimitive(0)->getRenderObject();
    }

    /** Adds a part showing the sprite with its own renderer. */
    RenderObject const* addPart(long id, game::Sprite* sprite, PrimitiveRenderer* renderer)
    {
        lang::Ptr<TileObjectPrimitive> const part = new TileObjectPrimitive;
        part->getRenderObject()->setSprite(sprite);
        w.tm->getTileObject(id)->addTileObjectPrimitive(part, "", -1);
        part->setRenderer(renderer);
        return part->getRenderObject();
    }
};
} // namespace

// The object's own part and the five added ones use r1, r1, r2 (no sprite), r2, r1 and null. A
// renderer hears of a change after its last part in a run, together with the renderer that
// follows, which gives seven events in all.
TEST_F(TileManagerDrawTest, RenderersAreToldOfEveryChangeWithinAQueue)
{
    long const id = w.object(w.tileSprite, &r1, 640, 640);
    addPart(id, w.tileSprite, &r1);
    addPart(id, nullptr, &r2); // no sprite: skipped, and no change of renderer
    addPart(id, w.tileSprite, &r2);
    addPart(id, w.tileSprite, &r1);
    // Neither recorder draws this part, so it adds no RENDER event; the log ends with r1 being
    // told that the next renderer is null.
    addPart(id, w.tileSprite, nullptr);
    w.tm->drawObject(id, 640, 640);

    struct Expected
    {
        RendererEvent::Kind kind;
        PrimitiveRenderer const* renderer;
        PrimitiveRenderer const* next;
    };
    Expected const expected[] = {
        {RendererEvent::RENDER, &r1, nullptr},  {RendererEvent::RENDER, &r1, nullptr},
        {RendererEvent::CHANGED, &r1, &r2},     {RendererEvent::RENDER, &r2, nullptr},
        {RendererEvent::CHANGED, &r2, &r1},     {RendererEvent::RENDER, &r1, nullptr},
        {RendererEvent::CHANGED, &r1, nullptr},
    };
    // Stops the test on a different count, as the loop would otherwise index past the end of
    // expected.
    ASSERT_EQ(log.size(), sizeof expected / sizeof expected[0]);
    for (std::size_t k = 0; k < log.size(); ++k)
    {
        EXPECT_EQ(log[k].kind, expected[k].kind) << k;
        EXPECT_EQ(log[k].renderer, expected[k].renderer) << k;
        EXPECT_EQ(log[k].next, expected[k].next) << k;
    }
    // Drawing a single object must leave nothing behind in the queues for a later frame to pick
    // up.
    for (int q = 0; q < TileObject::RENDER_QUEUE_COUNT; ++q)
        EXPECT_TRUE(w.tm->getRenderQueue(q).empty()) << q;
}

TEST_F(TileManagerDrawTest, AFrameDrawsQueueByQueueThenBackToFrontThenSlotOrder)
{
    // Tile (10, 10) lies behind (10, 11) and (11, 11).
    long const frontQueue0 = w.anchored(11, 11, &r1, 0);
    // Objects are created in an order unlike the expected one, so drawing by id or by age would
    // fail the comparison.
    long const backQueue1 = w.anchored(10, 10, &r1, 1);
    long const middleQueue0 = w.anchored(10, 11, &r1, 0);
    long const backQueue0 = w.anchored(10, 10, &r1, 0);
    // 672 is 10.5 * 64, the centre of tile (10, 10).
    long const firstInSlots = w.object(w.tileSprite, &r1, 672, 672, 0);
    // Index 0 puts it ahead of backQueue0 in the same tile, so it is drawn first within queue 0
    // although it was created last.
    w.tm->getTile(10, 10)->insertObject(firstInSlots, Tile::SLOT_ANCHOR, 0);
    // Queue 0 gives tile (10, 10) in slot order, then (10, 11), then (11, 11). Queue 1 follows as
    // a whole, so backQueue1 comes last even though its tile is the furthest back.
    w.tm->drawTileMap();
    std::vector<RenderObject const*> const expected = {firstPart(firstInSlots), firstPart(backQueue0),
                                                       firstPart(middleQueue0), firstPart(frontQueue0),
                                                       firstPart(backQueue1)};
    EXPECT_EQ(drawn(), expected);
}

TEST_F(TileManagerDrawTest, OnlyAnchoredRegisteredObjectsInViewAreDrawnOnce)
{
    long const big = w.anchored(10, 10, &r1);
    // Its footprint reaches the next tiles, which list it without the anchor flag.
    w.tm->getTile(11, 10)->insertObject(big, Tile::SLOT_FOOTPRINT, -1);
    w.tm->getTile(10, 11)->insertObject(big, Tile::SLOT_FOOTPRINT, -1);
    // The centre of tile (29, 0) projects to about (1552, 386), well outside the 480 by 320
    // screen.
    long const faraway = w.anchored(29, 0, &r1);
    long const removed = w.anchored(9, 9, &r1);
    w.tm->removeTileObject(removed);
    // No object was registered under 1234, so this anchor slot has to be passed over while
    // drawing.
    w.tm->getTile(9, 10)->insertObject(1234, Tile::SLOT_ANCHOR, -1);
    w.tm->drawTileMap();
    EXPECT_EQ(drawn(), (std::vector<RenderObject const*>{firstPart(big)}));
    (void)faraway;
}

TEST_F(TileManagerDrawTest, PartsAreQueuedThroughTheCameraAtTheirWorldPoint)
{
    // The zoom applies to a part's own offset too: (3, -4) becomes (4.5, -6) pixels from the
    // projected tile centre.
    w.tm->setWorldScale(1.5f);
    long const id = w.anchored(12, 9, &r1);
    w.tm->getTileObject(id)->getTileObjectPrimitive(0)->setPartTransform(translation(3, -4));
    w.tm->getTileObject(id)->getTileObjectPrimitive(0)->applyInitialTransform();
    w.tm->drawTileMap();
    ASSERT_EQ(drawn().size(), 1u);
    math::float2 const centre = w.tm->transformWorldCoordinatesToScreenCoordinates(12.5f * 64, 9.5f * 64, 480, 320, 0);
    math::float3 const origin = log[0].transform.transformPoint(math::float2(0, 0));
    EXPECT_NEAR(origin.x, centre.x + 1.5f * 3, 1e-3f);
    EXPECT_NEAR(origin.y, centre.y - 1.5f * 4, 1e-3f);
    EXPECT_EQ(log[0].alpha, 1.f);
}

// The object stands on tile (3, 3), whose centre would project to about (240, -134). Drawing it at
// the camera centre must give (240, 160) instead and leave its entity's transform as it was.
TEST_F(TileManagerDrawTest, DrawingOneObjectPlacesItAtThePointForThatDrawOnly)
{
    long const id = w.anchored(3, 3, &r1);
    game::Transform const placement = w.tm->getEntity(id)->getTransform();
    w.tm->drawObject(id, 640, 640);
    ASSERT_EQ(drawn().size(), 1u);
    math::float3 const origin = log[0].transform.transformPoint(math::float2(0, 0));
    EXPECT_NEAR(origin.x, 240.f, 1e-3f);
    EXPECT_NEAR(origin.y, 160.f, 1e-3f);
    EXPECT_EQ(w.tm->getEntity(id)->getTransform(), placement);

    log.clear();
    // An unknown id draws nothing and is not an error.
    w.tm->drawObject(999, 0, 0);
    EXPECT_TRUE(log.empty());
}

// Valid queue numbers run from 0 to 14. Adding to 15 or -1 is ignored, and reading queue 15 yields
// an empty queue.
TEST_F(TileManagerDrawTest, RenderQueuesOutsideTheFifteenAreNotKept)
{
    RenderObject ro(w.tileSprite);
    w.tm->addToRenderQueue(15, &ro, game::Transform(), &r1, 1);
    w.tm->addToRenderQueue(-1, &ro, game::Transform(), &r1, 1);
    w.tm->addToRenderQueue(14, &ro, game::Transform(), &r1, 0.5f);
    EXPECT_TRUE(w.tm->getRenderQueue(15).empty());
    ASSERT_EQ(w.tm->getRenderQueue(14).size(), 1u);
    EXPECT_EQ(w.tm->getRenderQueue(14)[0].alpha, 0.5f);
    // A frame drops entries queued before it began, so the one in queue 14 disappears without r1
    // being called.
    w.tm->drawTileMap();
    EXPECT_TRUE(w.tm->getRenderQueue(14).empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(TileManagerDrawTest, AZeroSizeScreenDrawsNothing)
{
    w.anchored(10, 10, &r1);
    w.ctx->reset(0, 0);
    // A new screen size is taken when the camera transform is rebuilt, and changing the zoom is
    // what forces that rebuild.
    w.tm->setWorldScale(2);
    w.tm->drawTileMap();
    EXPECT_TRUE(log.empty());
}

TEST_F(TileManagerDrawTest, ASpriteDrawnAtAWorldPointHasItsPivotOnThatPointsPixel)
{
    struct Case
    {
        float zoom, zoomX, zoomY, widthFactor, heightFactor;
    };
    // The size factors stretch the quad while the pivot stays at (32, 16), and the zoom factors
    // act on the scale. None of them may move the pivot off the projected pixel.
    Case const cases[] = {{1, 1, 1, 1, 1}, {2, 1, 1, 0.5f, 3}, {0.5f, 2, 0.25f, 1, 1}};
    for (Case const& c : cases)
    {
        // Clears the previous case's item, so that exactly one is recorded and index 0 is the
        // current one.
        w.ctx->clearRecords();
        w.tm->setWorldScale(c.zoom);
        w.tm->drawSpriteToWorld(w.tileSprite, 700, 610, c.widthFactor, c.heightFactor, 0, c.zoomX, c.zoomY);
        ASSERT_EQ(w.ctx->items2D().size(), 1u);
        testsupport::FakeContext::Item2D const& item = w.ctx->items2D()[0];
        math::float2 const pixel = w.tm->transformWorldCoordinatesToScreenCoordinates(700, 610, 480, 320, 0);
        // Without an angle the batcher places a sprite by translation and scale alone.
        float const pivotX = (item.quad.x + 32 + item.state.translation.x) * item.state.scale.x;
        float const pivotY = (item.quad.y + 16 + item.state.translation.y) * item.state.scale.y;
        EXPECT_NEAR(pivotX, pixel.x, 1e-3f) << c.zoom;
        EXPECT_NEAR(pivotY, pixel.y, 1e-3f) << c.zoom;
        EXPECT_EQ(item.quad.width, 64 * c.widthFactor);
        EXPECT_EQ(item.quad.height, 32 * c.heightFactor);
        EXPECT_EQ(item.state.pivot, math::float2(32, 16));
        EXPECT_EQ(item.state.angle, 0.f);
    }
    // With an angle the state also carries a rotation matrix, whose off-diagonal terms are sin and
    // -sin of 0.5.
    w.tm->drawSpriteToWorld(w.tileSprite, 0, 0, 1, 1, 0.5f, 1, 1);
    EXPECT_EQ(w.ctx->getRenderState2D().angle, 0.5f);
    EXPECT_NEAR(w.ctx->getRenderState2D().rotation[0][1], std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(w.ctx->getRenderState2D().rotation[1][0], -std::sin(0.5f), 1e-6f);
}

namespace
{
// Adds selectable objects with very large hit polygons, so that for tiles around (10, 10) the
// order and the filters decide the result rather than the exact shape.
class TileManagerPickTest : public TileManagerDrawTest
{
protected:
    /** A selectable object anchored on the tile whose hit polygon covers the screen's middle. */
    long pickable(unsigned int i, unsigned int j, int queue)
    {
        long const id = w.anchored(i, j, &r1, queue);
        TileObject* const o = w.tm->getTileObject(id);
        o->setProperty(TileObject::PROPERTY_SELECTABLE, true);
        o->setBoundingPolygon({{-500, -500}, {500, -500}, {500, 500}, {-500, 500}});
        return id;
    }

    std::vector<long> pick(float x = 240, float y = 160)
    {
        std::vector<long> out;
        w.tm->calculateVisibleObjectAtScreenSpacePoint(x, y, 480, 320, out);
        return out;
    }
};
} // namespace

// Picking runs opposite to drawing: what is drawn last, and so lies on top, is listed first. In
// queue 4 the second check gives (11, 11), then (10, 10), then (8, 8).
TEST_F(TileManagerPickTest, PickingListsTheHighestQueueFirstAndTheFrontFirstWithinOne)
{
    // Found back to front: queues 5, 3, 4.
    long const q5 = pickable(9, 9, 5);
    long const q3 = pickable(10, 9, 3);
    long const q4 = pickable(10, 10, 4);
    EXPECT_EQ(pick(), (std::vector<long>{q5, q4, q3}));

    long const backQ4 = pickable(8, 8, 4);
    long const frontQ4 = pickable(11, 11, 4);
    EXPECT_EQ(pick(), (std::vector<long>{q5, frontQ4, q4, backQ4, q3}));
}

TEST_F(TileManagerPickTest, PickingSkipsWhatCannotBeSelectedSeenOrHit)
{
    long const hit = pickable(10, 10, 0);
    long const unselectable = pickable(10, 11, 0);
    w.tm->getTileObject(unselectable)->setProperty(TileObject::PROPERTY_SELECTABLE, false);
    long const invisible = pickable(11, 10, 0);
    w.tm->getTileObject(invisible)->setVisible(false);
    long const small = pickable(11, 11, 0);
    // This triangle is one pixel across and sits near (240, 228), so the tested pixel (240, 160)
    // misses it.
    w.tm->getTileObject(small)->setBoundingPolygon({{0, 0}, {1, 0}, {1, 1}});
    long const offscreen = pickable(29, 0, 0);
    EXPECT_EQ(pick(), (std::vector<long>{hit}));
    (void)offscreen;
}

// The polygon spans -10 to 10 across and -20 to 5 down, relative to the object. Offsets are
// multiplied by the zoom, so at zoom 2 the case (11, 0) tests 22 pixels against an edge at 20 and
// still misses.
TEST_F(TileManagerPickTest, AHitTestAnswersWhetherThePixelIsOnTheObject)
{
    long const id = w.anchored(10, 10, &r1);
    w.tm->getTileObject(id)->setBoundingPolygon({{-10, -20}, {10, -20}, {10, 5}, {-10, 5}});
    math::float2 const p = w.tm->transformWorldCoordinatesToScreenCoordinates(672, 672, 480, 320, 0);
    struct Case
    {
        float dx, dy;
        bool hit;
    };
    Case const cases[] = {{0, 0, true}, {9, -19, true}, {11, 0, false}, {0, 6, false}, {-9, 4, true}};
    for (float zoom : {1.f, 2.f})
    {
        w.tm->setWorldScale(zoom);
        // Taken again for each zoom, because the object is off the camera centre: its pixel moves
        // from about (240, 183) to (240, 205).
        math::float2 const q = w.tm->transformWorldCoordinatesToScreenCoordinates(672, 672, 480, 320, 0);
        for (Case const& c : cases)
        {
            EXPECT_EQ(w.tm->doesCursorIntersectObject(id, q.x + c.dx * zoom, q.y + c.dy * zoom, 0, 0), c.hit)
                << c.dx << ", " << c.dy << " at " << zoom;
        }
    }
    (void)p;
    EXPECT_FALSE(w.tm->doesCursorIntersectObject(99, 240, 160, 0, 0));
}

TEST_F(TileManagerPickTest, ACollapsedObjectIsNeverHit)
{
    long const id = pickable(10, 10, 0);
    math::float3x4 flat(1.f);
    // A zero vertical scale leaves the matrix without an inverse, so no pixel can be mapped back
    // onto the object.
    flat.m[1][1] = 0.f;
    w.tm->getEntity(id)->setTransform(game::Transform(flat, game::Transform::FLAG_2D));
    EXPECT_FALSE(w.tm->doesCursorIntersectObject(id, 240, 160, 0, 0));
    EXPECT_TRUE(pick().empty());
    // The zoom is clamped to FLT_MIN, which squeezes the world onto the middle pixel. The default
    // transform is put back so that the zoom alone causes the miss.
    w.tm->setWorldScale(0);
    w.tm->getEntity(id)->setTransform(game::Transform());
    EXPECT_FALSE(w.tm->doesCursorIntersectObject(id, 240, 160, 0, 0));
}

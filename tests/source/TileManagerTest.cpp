/*
 * Checks the TileManager apart from drawing: the projection between world and screen, the lookup
 * of tiles, snapping, the camera and its limits, and the life of objects from creation through
 * updates to removal. Each test makes its own world or manager, so no state passes between tests,
 * though cases in one loop often share a camera. Small TileObject subclasses stand in for game
 * objects and record their updates, or remove themselves or the world in the middle of one, to pin
 * down what the manager must keep alive.
 */
#include "TileWorldFixture.h"
#include <TileManager.h>
#include <TileObject.h>
#include <game/Entity.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using tileworld_test::PI;
using tileworld_test::TileWorld;

namespace
{
// A comparison with NaN is false, so a plain range check can let it through; the tests pass it in
// wherever a limit is applied.
float const NaN = std::numeric_limits<float>::quiet_NaN();
float const INF = std::numeric_limits<float>::infinity();
} // namespace

// The projection is x = 240 + (x - y) * sqrt(0.5) and y = 160 + (x + y) * sqrt(0.5) / 2. For (10,
// 10) the first term cancels and the second gives 160 + 20 * 0.35355 = 167.07.
TEST(TileManagerTest, WorldPointsLandOnThePixelsOfTheProjection)
{
    TileWorld w;
    struct Case
    {
        float x, y;
        float px, py;
    };
    // Camera at the origin, zoom 1, 480 by 320.
    Case const cases[] = {
        {1, 0, 240.70711f, 160.35355f},
        {0, 1, 239.29289f, 160.35355f},
        {0, 0, 240.f, 160.f},
        {10, 10, 240.f, 167.07107f},
    };
    for (Case const& c : cases)
    {
        math::float2 const p = w.tm->transformWorldCoordinatesToScreenCoordinates(c.x, c.y, 480, 320, 0.f);
        EXPECT_NEAR(p.x, c.px, 1e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(p.y, c.py, 1e-4f) << c.x << ", " << c.y;
    }
}

TEST(TileManagerTest, PixelsConvertToWorldAndBack)
{
    TileWorld w;
    struct Case
    {
        float cx, cy, zoom;
    };
    Case const cameras[] = {{0, 0, 1}, {500, 700, 1}, {320, 64, 2.5f}, {1000, 10, 0.3f}};
    // Two opposite corners, a fractional pixel and the middle; the corners lie furthest from the
    // camera and so show a wrong scale most clearly.
    math::float2 const pixels[] = {{0, 0}, {480, 320}, {17.5f, 300.25f}, {240, 160}};
    for (Case const& c : cameras)
    {
        w.tm->setCameraCenter(c.cx, c.cy);
        w.tm->setWorldScale(c.zoom);
        for (math::float2 const& p : pixels)
        {
            math::float2 const world = w.tm->transformScreenCoordinatesToWorldCoordinates(p.x, p.y, 480, 320, 0.f);
            math::float2 const back = w.tm->transformWorldCoordinatesToScreenCoordinates(world.x, world.y, 480, 320, 0.f);
            EXPECT_NEAR(back.x, p.x, 2e-3f) << c.cx << " " << c.zoom;
            EXPECT_NEAR(back.y, p.y, 2e-3f) << c.cx << " " << c.zoom;
        }
    }
    // The middle of the screen is the camera centre.
    math::float2 const middle = w.tm->transformScreenCoordinatesToWorldCoordinates(240, 160, 480, 320, 0.f);
    EXPECT_NEAR(middle.x, 1000.f, 1e-3f);
    EXPECT_NEAR(middle.y, 10.f, 1e-3f);
}

TEST(TileManagerTest, AxisConversionsAreInversesWithoutCameraOrZoom)
{
    TileWorld w;
    // Camera and zoom are set to unusual values to show that the axis conversions ignore both.
    w.tm->setCameraCenter(300, 300);
    w.tm->setWorldScale(3);
    float x = 3;
    float y = -7;
    // Converts in place, so x and y hold screen axis values afterwards. From (3, -7) they become
    // 10 * 0.7071 = 7.07 and -4 * 0.35355 = -1.41.
    w.tm->transformFromWorldAxisToScreenAxis(x, y);
    EXPECT_NEAR(x, (3 + 7) * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(y, 0.5f * (3 - 7) * std::sqrt(0.5f), 1e-5f);
    w.tm->transformFromScreenAxisToWorldAxis(x, y);
    EXPECT_NEAR(x, 3.f, 1e-5f);
    EXPECT_NEAR(y, -7.f, 1e-5f);
}

TEST(TileManagerTest, DraggingKeepsTheWorldPointUnderTheFinger)
{
    TileWorld w;
    for (float zoom : {1.f, 2.f, 0.5f})
    {
        w.tm->setCameraCenter(900, 900);
        w.tm->setWorldScale(zoom);
        math::float2 const grabbed = w.tm->transformScreenCoordinatesToWorldCoordinates(100, 50, 480, 320, 0.f);
        // The arguments are pixels by which the view's content shifts, whatever the zoom: the
        // point grabbed at (100, 50) must end at (130, 38).
        w.tm->moveCameraViewRelative(30, -12);
        math::float2 const now = w.tm->transformWorldCoordinatesToScreenCoordinates(grabbed.x, grabbed.y, 480, 320, 0.f);
        EXPECT_NEAR(now.x, 130.f, 1e-3f) << zoom;
        EXPECT_NEAR(now.y, 38.f, 1e-3f) << zoom;
    }
}

// An index is the coordinate divided by 64, rounded down and held inside the grid, for each axis
// on its own. NaN counts as 0, so (NaN, 130) gives tile (0, 2). The 10 by 5 grid would reveal
// swapped axes.
TEST(TileManagerTest, PointsFindTheirTileClampedIntoTheGrid)
{
    TileWorld w(10, 5, 64.f);
    struct Case
    {
        float x, y;
        unsigned int i, j;
    };
    Case const cases[] = {
        {0, 0, 0, 0},          {63.9f, 64, 0, 1},   {640 - 1, 320 - 1, 9, 4}, {-5, 100, 0, 1},
        {100, -0.1f, 1, 0},    {641, 321, 9, 4},    {1e30f, -1e30f, 9, 0},    {INF, INF, 9, 4},
        {-INF, 200, 0, 3},     {NaN, NaN, 0, 0},    {NaN, 130, 0, 2},
    };
    for (Case const& c : cases)
    {
        // 99 lies outside the grid, so an output left unwritten would show up.
        unsigned int i = 99;
        unsigned int j = 99;
        w.tm->getTileIndexAtWorldPosition(c.x, c.y, i, j);
        EXPECT_EQ(i, c.i) << c.x << ", " << c.y;
        EXPECT_EQ(j, c.j) << c.x << ", " << c.y;
        EXPECT_EQ(w.tm->getTileAtWorldPosition(c.x, c.y), w.tm->getTile(c.i, c.j));
    }
    // Direct access by index is not clamped: one step past the last column or row gives null.
    EXPECT_EQ(w.tm->getTile(10, 0), nullptr);
    EXPECT_EQ(w.tm->getTile(0, 5), nullptr);
}

// The point picks the first tile, clamped into the grid, and the counts extend from there towards
// higher indices. (129, 65) starts at tile (2, 1), and the rows of column 2 come before those of
// column 3.
TEST(TileManagerTest, AreasAreColumnsOfRowsCutAtTheFarEdges)
{
    TileWorld w(10, 5, 64.f);
    typedef std::vector<std::pair<unsigned int, unsigned int>> Tiles;
    struct Case
    {
        float x, y;
        int columns, rows;
        Tiles expected;
    };
    Case const cases[] = {
        {64 * 2 + 1, 64 * 1 + 1, 2, 2, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {64 * 9 + 1, 64 * 4 + 1, 3, 2, {{9, 4}}},
        {-100, -100, 1, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {10, 10, 0, 3, {}},
        {10, 10, 3, -1, {}},
        {10, 10, 2147483647, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
    };
    for (Case const& c : cases)
    {
        // Begins with an entry to show that tiles are appended and the caller's list is not
        // cleared.
        Tiles out{{7, 7}};
        w.tm->getTilesFromArea(c.x, c.y, c.columns, c.rows, out);
        Tiles expected{{7, 7}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.x << " " << c.columns << "x" << c.rows;
    }
}

// Snapping moves a point to the centre of its tile if the centre is near enough for the given
// distance. (70, 70) is 26 units from 96 on each axis, which 0.5 does not reach and 1 does. Zero,
// a negative distance and NaN turn snapping off.
TEST(TileManagerTest, SnappingMovesNearPointsOntoTheTileCentre)
{
    TileWorld w;
    struct Case
    {
        float x, y, distance;
        float ex, ey;
    };
    Case const cases[] = {
        {100, 90, 0.f, 100, 90},     {100, 90, -1.f, 100, 90},  {100, 90, NaN, 100, 90},
        {100, 90, 0.5f, 96, 96},     {70, 70, 0.5f, 70, 70},    {70, 70, 1.f, 96, 96},
        {-30, -30, 0.5f, -30, -30},  {-30, -30, 2.f, 32, 32},
    };
    for (Case const& c : cases)
    {
        float x = c.x;
        float y = c.y;
        w.tm->snapWorldCoordinatesToGrid(x, y, c.distance);
        EXPECT_EQ(x, c.ex) << c.x << ", " << c.y << " by " << c.distance;
        EXPECT_EQ(y, c.ey) << c.x << ", " << c.y << " by " << c.distance;
    }
    // The conversions snap too.
    math::float2 const p = w.tm->transformWorldCoordinatesToScreenCoordinates(100, 90, 480, 320, 0.5f);
    math::float2 const q = w.tm->transformWorldCoordinatesToScreenCoordinates(96, 96, 480, 320, 0.f);
    EXPECT_EQ(p, q);
    // One pixel to the side is about 0.7 units off on each world axis, so the result snaps back to
    // (96, 96).
    math::float2 const world = w.tm->transformScreenCoordinatesToWorldCoordinates(p.x + 1, p.y, 480, 320, 0.5f);
    EXPECT_NEAR(world.x, 96.f, 1e-4f);
    EXPECT_NEAR(world.y, 96.f, 1e-4f);
}

// Limits apply when a value is set, to each axis separately. The lower limits start at FLT_MIN
// rather than zero, so a zoom of 0 or -3 still ends up positive and can be divided by.
TEST(TileManagerTest, TheCameraIsClampedIntoItsLimits)
{
    TileWorld w;
    w.tm->setCameraCenter(-10, -10);
    EXPECT_EQ(w.tm->getCameraCenter(), math::float2(FLT_MIN, FLT_MIN));
    w.tm->setWorldScale(0);
    EXPECT_EQ(w.tm->getWorldScale(), FLT_MIN);
    w.tm->setWorldScale(-3);
    EXPECT_EQ(w.tm->getWorldScale(), FLT_MIN);

    w.tm->setPanLimits(math::float2(100, 200), math::float2(300, 400));
    w.tm->setScaleLimits(0.5f, 2.f);
    // New limits leave the current values alone.
    EXPECT_EQ(w.tm->getCameraCenter(), math::float2(FLT_MIN, FLT_MIN));
    EXPECT_EQ(w.tm->getWorldScale(), FLT_MIN);
    // (500, 0) is above the limit in x and below it in y, giving (300, 200).
    w.tm->setCameraCenter(500, 0);
    EXPECT_EQ(w.tm->getCameraCenter(), math::float2(300, 200));
    w.tm->setCameraCenter(150, 250);
    EXPECT_EQ(w.tm->getCameraCenter(), math::float2(150, 250));
    w.tm->setWorldScale(0.1f);
    EXPECT_EQ(w.tm->getWorldScale(), 0.5f);
    w.tm->setWorldScale(5);
    EXPECT_EQ(w.tm->getWorldScale(), 2.f);
    // Dragging is clamped as well. Moving the content left sends the camera towards larger x and
    // smaller y, so it stops at the maximum of one and the minimum of the other.
    w.tm->moveCameraViewRelative(-10000, 0);
    EXPECT_EQ(w.tm->getCameraCenter(), math::float2(300, 200));
}

// The camera transform expects points already turned into screen axes. It holds just scale and
// translation, so the off-diagonal term is zero and the diagonal is the zoom.
TEST(TileManagerTest, TheCameraTransformMapsScreenAxisPointsToPixels)
{
    TileWorld w;
    w.tm->setCameraCenter(200, 100);
    w.tm->setWorldScale(2);
    float x = 300;
    float y = 50;
    // Must be computed before the next call, which overwrites x and y with screen axis values.
    math::float2 const pixel = w.tm->transformWorldCoordinatesToScreenCoordinates(x, y, 480, 320, 0.f);
    w.tm->transformFromWorldAxisToScreenAxis(x, y);
    math::float3 const mapped = w.tm->getCameraTransform().transformPoint(math::float2(x, y));
    EXPECT_NEAR(mapped.x, pixel.x, 1e-3f);
    EXPECT_NEAR(mapped.y, pixel.y, 1e-3f);
    EXPECT_FALSE(w.tm->getCameraTransform().is3D());
    EXPECT_EQ(w.tm->getCameraTransform().matrix().m[0][0], 2.f);
    EXPECT_EQ(w.tm->getCameraTransform().matrix().m[0][1], 0.f);
}

TEST(TileManagerTest, TheCameraTransformIsRebuiltOnlyAfterACameraChange)
{
    TileWorld w;
    w.tm->setCameraCenter(200, 100);
    // A copy, so it keeps the old matrix when the manager rebuilds its own.
    game::Transform const before = w.tm->getCameraTransform();
    // A new screen size alone is taken at the next rebuild.
    w.ctx->reset(1000, 800);
    // Setting the values already in force does not count as a change, so the old screen size stays
    // in the transform.
    w.tm->setCameraCenter(200, 100);
    w.tm->setWorldScale(1);
    EXPECT_EQ(w.tm->getCameraTransform(), before);
    // Going to 1.5 and back restores the zoom but still forces a rebuild. The translation then
    // moves by half the growth of the screen, 260 and 240 pixels.
    w.tm->setWorldScale(1.5f);
    w.tm->setWorldScale(1);
    EXPECT_NEAR(w.tm->getCameraTransform().matrix().m[0][3] - before.matrix().m[0][3], (1000 - 480) / 2.f, 1e-3f);
    EXPECT_NEAR(w.tm->getCameraTransform().matrix().m[1][3] - before.matrix().m[1][3], (800 - 320) / 2.f, 1e-3f);
}

// The constructor refuses bad sizes by throwing, with a message that names the values. Both sides
// must be from 1 to 65535 and the tile size must be positive, which NaN is not.
TEST(TileManagerTest, GridsOutsideTheSupportedSizesAreRefused)
{
    struct Case
    {
        unsigned int width, height;
        float tileSize;
        std::string message;
    };
    Case const cases[] = {
        {0, 10, 64, "Tile grid of 0 by 10 tiles is outside 1 to 65535 tiles per side"},
        {10, 0, 64, "Tile grid of 10 by 0 tiles is outside 1 to 65535 tiles per side"},
        {65536, 1, 64, "Tile grid of 65536 by 1 tiles is outside 1 to 65535 tiles per side"},
        {4294967295u, 4294967295u, 64,
         "Tile grid of 4294967295 by 4294967295 tiles is outside 1 to 65535 tiles per side"},
        {10, 10, 0, "Tile size 0 is not a positive number"},
        {10, 10, -64, "Tile size -64 is not a positive number"},
        {10, 10, NaN, "Tile size nan is not a positive number"},
    };
    lang::Ptr<testsupport::FakeContext> const ctx = new testsupport::FakeContext(480, 320);
    for (Case const& c : cases)
    {
        try
        {
            lang::Ptr<TileManager> const tm = new TileManager(c.width, c.height, c.tileSize, 0, 0, nullptr, ctx, 1,
                                                              math::float2(), 0.5f, -PI / 4, PI / 4);
            // Reached just when the constructor did not throw.
            ADD_FAILURE() << c.message;
        }
        catch (lang::Exception const& e)
        {
            EXPECT_EQ(e.getMessage().format(), c.message);
        }
    }
    // The limit itself is accepted: 65535 tiles in a row, the last at index 65534. A new tile
    // starts as water.
    lang::Ptr<TileManager> const line = new TileManager(65535, 1, 1, 0, 0, nullptr, ctx, 2, math::float2(), 0.5f,
                                                        -PI / 4, PI / 4);
    EXPECT_EQ(line->getTile(65534, 0)->getState(), Tile::STATE_WATER);
}

// Ids count up from 1, and freed ids are handed out again in the order of removal before the count
// goes on: 2, then 1, then 4.
TEST(TileManagerTest, IdsOfRemovedObjectsAreReusedOldestFirst)
{
    TileWorld w;
    EXPECT_EQ(w.tm->createTileObject(), 1);
    EXPECT_EQ(w.tm->createTileObject(), 2);
    EXPECT_EQ(w.tm->createTileObject(), 3);
    w.tm->removeTileObject(2);
    w.tm->removeTileObject(1);
    // Removing an id twice, or one that was not given out, must not queue it for reuse, or two
    // objects could later share an id.
    w.tm->removeTileObject(1);
    w.tm->removeTileObject(77);
    // A null object is refused with -1 and uses up no id.
    EXPECT_EQ(w.tm->addTileObject(nullptr), -1);
    EXPECT_EQ(w.tm->createTileObject(), 2);
    EXPECT_EQ(w.tm->createTileObject(), 1);
    EXPECT_EQ(w.tm->createTileObject(), 4);
    EXPECT_EQ(w.tm->getTileObjects().size(), 4u);
}

// getEntity(id) returns the parent of the object's own entity, here an unnamed holder directly
// below the root. The object is a component of the entity below that holder, both for created and
// for added objects.
TEST(TileManagerTest, EachObjectHasAHolderBelowTheRootAndAnEntityOfItsOwn)
{
    TileWorld w;
    lang::Ptr<TileObject> const made = new TileObject(w.tm, nullptr);
    long const a = w.tm->createTileObject();
    long const b = w.tm->addTileObject(made);
    EXPECT_EQ(w.tm->getTileObject(b), made.ptr());
    EXPECT_EQ(w.tm->getTileObject(a)->getTileManager(), w.tm.ptr());
    EXPECT_EQ(w.tm->getTileObject(a)->getRenderer(), nullptr);
    for (long id : {a, b})
    {
        game::Entity* const holder = w.tm->getEntity(id);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->parent(), w.tm->getRootEntity());
        EXPECT_EQ(holder->name(), "");
        game::Entity* const entity = holder->firstChild();
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->nextSibling(), nullptr);
        EXPECT_EQ(entity->getComponent<TileObject>(), w.tm->getTileObject(id));
        EXPECT_EQ(w.tm->getTileObject(id)->getEntity(), entity);
    }
    // This reference keeps the holder alive after the removal, so that its missing parent can
    // still be checked.
    lang::Ptr<game::Entity> const holder = w.tm->getEntity(a);
    w.tm->removeTileObject(a);
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_EQ(w.tm->getTileObject(a), nullptr);
    EXPECT_EQ(w.tm->getEntity(a), nullptr);
    EXPECT_EQ(w.tm->getEntity(99), nullptr);
    EXPECT_EQ(w.tm->getRootEntity()->firstChild(), w.tm->getEntity(b));
}

// An object inside a container has the container's entity as its parent, so getEntity returns that
// one. Removal must detach the object's own entity; detaching what getEntity returns would take
// the container out of the world.
TEST(TileManagerTest, RemovingAContainedObjectTakesItOutOfItsContainerOnly)
{
    TileWorld w;
    long const container = w.tm->createTileObject();
    long const inside = w.tm->createTileObject();
    game::Entity* const containerEntity = w.tm->getTileObject(container)->getEntity();
    lang::Ptr<game::Entity> const insideEntity = w.tm->getTileObject(inside)->getEntity();
    // As the tile world puts an object into a container.
    game::Entity* const oldHolder = w.tm->getEntity(inside);
    insideEntity->setParent(containerEntity);
    oldHolder->detachFromParent();
    EXPECT_EQ(w.tm->getEntity(inside), containerEntity);

    w.tm->removeTileObject(inside);
    EXPECT_EQ(insideEntity->parent(), nullptr);
    EXPECT_EQ(containerEntity->firstChild(), nullptr);
    EXPECT_EQ(w.tm->getEntity(container)->parent(), w.tm->getRootEntity());
}

namespace
{
/** Records its updates; answers true a given number of times. */
class CountingObject : public TileObject
{
public:
    CountingObject(TileManager* tm, std::vector<long>* log, long tag, int keep)
        : TileObject(tm, nullptr), m_log(log), m_tag(tag), m_keep(keep)
    {
    }

    // The counter is compared before it drops, so an object made with keep 2 answers true, true,
    // false and is updated three times, while keep 0 gives a single update.
    bool update(TileManager* tm, float dt) override
    {
        EXPECT_EQ(tm, getTileManager());
        EXPECT_EQ(dt, 0.25f);
        m_log->push_back(m_tag);
        return m_keep-- > 0;
    }

private:
    // Not owned; the vector must outlive the object's updates.
    std::vector<long>* m_log;
    long m_tag;
    int m_keep;
};
} // namespace

// Ids 1 and 2 run in id order although 2 was added first. Frame 1 logs 10 and 20, and 20 is
// dropped for answering false. Frames 2 and 3 log 10, which then answers false, so frame 4 logs
// nothing.
TEST(TileManagerTest, UpdateRunsTheUpdatingObjectsInIdOrderUntilTheyAnswerFalse)
{
    TileWorld w;
    std::vector<long> log;
    long const a = w.tm->addTileObject(new CountingObject(w.tm, &log, 10, 2));
    long const b = w.tm->addTileObject(new CountingObject(w.tm, &log, 20, 0));
    long const gone = w.tm->addTileObject(new CountingObject(w.tm, &log, 30, 5));
    w.tm->addUpdatingObject(b);
    w.tm->addUpdatingObject(a);
    w.tm->addUpdatingObject(gone);
    w.tm->addUpdatingObject(55);
    w.tm->removeTileObject(gone);
    for (int frame = 0; frame < 4; ++frame)
        w.tm->update(0.25f);
    EXPECT_EQ(log, (std::vector<long>{10, 20, 10, 10}));
    // Ids without an object are passed over during updates, yet they stay in the set.
    EXPECT_EQ(w.tm->getUpdatingObjects(), (std::set<long>{gone, 55}));
}

namespace
{
/** Its update removes itself from the world, or releases the world, then goes on using itself. */
class SelfRemovingObject : public TileObject
{
public:
    // With an owner the update releases the world; with a null owner it removes the object by id.
    // The id comes as a pointer because it is known only after addTileObject returns, when the
    // object already exists.
    SelfRemovingObject(TileManager* tm, lang::Ptr<TileManager>* owner, long* id)
        : TileObject(tm, nullptr), m_owner(owner), m_id(id)
    {
    }

    bool update(TileManager* tm, float) override
    {
        // Fetched before the removal, so the later use checks that the entity itself was kept
        // alive.
        game::Entity* const entity = getEntity();
        if (m_owner)
            *m_owner = nullptr;
        else
            tm->removeTileObject(*m_id);
        // Still alive, with its entity and the manager.
        setAlpha(0.5f);
        entity->setName("still here");
        EXPECT_EQ(tm->getWidth(), 30u);
        // Asks for further updates although the object is gone, which the manager has to cope
        // with.
        return true;
    }

private:
    lang::Ptr<TileManager>* m_owner;
    long* m_id;
};
} // namespace

TEST(TileManagerTest, AnObjectOrTheWorldRemovedDuringAnUpdateLivesUntilTheUpdateReturns)
{
    TileWorld w;
    long first = 0;
    long second = 0;
    first = w.tm->addTileObject(new SelfRemovingObject(w.tm, nullptr, &first));
    second = w.tm->addTileObject(new SelfRemovingObject(w.tm, nullptr, &second));
    w.tm->addUpdatingObject(first);
    w.tm->addUpdatingObject(second);
    // The second object is updated in the same call, so a removal in the middle of the loop must
    // not disturb the walk over the remaining ids.
    w.tm->update(0.1f);
    EXPECT_EQ(w.tm->getTileObject(first), nullptr);
    EXPECT_EQ(w.tm->getTileObject(second), nullptr);
    EXPECT_EQ(w.tm->getRootEntity()->firstChild(), nullptr);

    lang::Ptr<TileManager> world = w.tm;
    // The fixture lets go first; otherwise its reference would keep the manager alive when the
    // object clears world.
    w.tm = nullptr;
    long const last = world->addTileObject(new SelfRemovingObject(world, &world, nullptr));
    world->addUpdatingObject(last);
    // The object sets world to null while this call is still running, so update has to keep its
    // own manager alive until it returns.
    world->update(0.1f);
    EXPECT_EQ(world.ptr(), nullptr);
}

#include "TileWorldFixture.h"
#include <TileManager.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using tileworld_test::PI;
using tileworld_test::TileWorld;

namespace
{
typedef TileManager::VisibleTransformedTile Entry;
typedef std::vector<std::vector<Entry>> Rows;

Rows cull(TileManager const& tm, unsigned int W = 480, unsigned int H = 320)
{
    Rows rows;
    tm.fillRenderlist(W, H, tm.getTileSize(), tm.getWidth(), tm.getHeight(), tm.getCullingMargin(), rows);
    return rows;
}

/** The depth of a tile's centre: screen-axis v of the centre. */
double depth(TileManager const& tm, Entry const& e)
{
    float x = tm.getGridOrigin().x + (e.i + 0.5f) * tm.getTileSize();
    float y = tm.getGridOrigin().y + (e.j + 0.5f) * tm.getTileSize();
    tm.transformFromWorldAxisToScreenAxis(x, y);
    return y;
}

/**
 * Rows hold tiles back to front, each row less deep than a row height (half a tile with these
 * angles), each in column-major order; no tile twice.
 */
void expectBackToFront(TileManager const& tm, Rows const& rows, char const* what)
{
    double const rowHeight = 0.5 * tm.getTileSize() + 1e-3;
    double previousDeepest = -DBL_MAX;
    std::vector<bool> seen(tm.getWidth() * tm.getHeight());
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        if (rows[r].empty())
            continue;
        double lo = DBL_MAX;
        double hi = -DBL_MAX;
        for (std::size_t k = 0; k < rows[r].size(); ++k)
        {
            Entry const& e = rows[r][k];
            lo = std::min(lo, depth(tm, e));
            hi = std::max(hi, depth(tm, e));
            EXPECT_FALSE(seen[e.j * tm.getWidth() + e.i]) << what;
            seen[e.j * tm.getWidth() + e.i] = true;
            if (k > 0)
            {
                Entry const& p = rows[r][k - 1];
                EXPECT_TRUE(p.i < e.i || (p.i == e.i && p.j < e.j)) << what << " row " << r;
            }
        }
        EXPECT_LE(hi - lo, rowHeight) << what << " row " << r;
        EXPECT_GE(lo + 1e-3, previousDeepest) << what << " row " << r;
        previousDeepest = hi;
    }
}

std::size_t entries(Rows const& rows)
{
    std::size_t n = 0;
    for (auto const& row : rows)
        n += row.size();
    return n;
}
} // namespace

TEST(TileManagerCullingTest, TheViewOfAScreenSortsItsTilesIntoDepthRows)
{
    // Tiles of 64, zoom 1, 480 by 320, margin 4, camera (500, 500): the view's box is
    // (-439.04, -439.04) to (1439.04, 1439.04), so columns and rows 0 to 22 are scanned; depth
    // runs from -310.45 to 1017.55 in rows of 32: 42 rows, and tile (7, 7) at depth 339.41 is in row 20.
    TileWorld w(40, 40, 64.f);
    w.tm->setCameraCenter(500, 500);
    Rows const rows = cull(*w.tm);
    ASSERT_EQ(rows.size(), 42u);
    Entry const* found = nullptr;
    for (Entry const& e : rows[20])
    {
        if (e.i == 7 && e.j == 7)
            found = &e;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_NEAR(found->u, 0.f, 1e-3f);
    EXPECT_NEAR(found->v, 0.5f * (480 - 500) * std::sqrt(2.f), 1e-3f);
    unsigned int iMax = 0;
    unsigned int jMax = 0;
    for (auto const& row : rows)
    {
        for (Entry const& e : row)
        {
            iMax = std::max<unsigned int>(iMax, e.i);
            jMax = std::max<unsigned int>(jMax, e.j);
            // Within the view plus the pad of 48 on each axis.
            EXPECT_LE(std::fabs(e.u), 496.f + 48.f);
            EXPECT_LE(std::fabs(e.v / 0.5f), 832.f + 48.f);
        }
    }
    EXPECT_EQ(iMax, 22u);
    EXPECT_EQ(jMax, 22u);
    expectBackToFront(*w.tm, rows, "example");
}

TEST(TileManagerCullingTest, TilesFarFromTheOriginStillSpreadOverTheRowsBackToFront)
{
    // Far from the origin a depth measured in one scale and a row base in another drift apart
    // by many rows, which piled far tiles into the last row and wrote below the first.
    lang::Ptr<testsupport::FakeContext> const ctx = new testsupport::FakeContext(480, 320);
    struct Case
    {
        float origin;
        float zoom;
    };
    Case const cases[] = {{60000, 1}, {60000, 4}, {-60000, 1}, {-60000, 4}, {-60000, 0.5f}, {0, 8}};
    for (Case const& c : cases)
    {
        lang::Ptr<TileManager> const tm = new TileManager(60, 60, 64, c.origin, c.origin, nullptr, ctx, 1,
                                                          math::float2(), 0.5f, -45 * PI / 180, 45 * PI / 180);
        tm->setPanLimits(math::float2(-FLT_MAX, -FLT_MAX), math::float2(FLT_MAX, FLT_MAX));
        tm->setCameraCenter(c.origin + 1920, c.origin + 1920);
        tm->setWorldScale(c.zoom);
        Rows const rows = cull(*tm);
        EXPECT_GT(entries(rows), 0u);
        expectBackToFront(*tm, rows, "far grid");
    }
}

TEST(TileManagerCullingTest, ACameraOffTheGridKeepsOnlyTheTilesItSees)
{
    TileWorld w(30, 30, 64.f);
    w.tm->setCameraCenter(100000, 100000);
    EXPECT_EQ(entries(cull(*w.tm)), 0u);
    // Just past the far corner the border tiles show.
    w.tm->setCameraCenter(30 * 64 + 100, 30 * 64 + 100);
    Rows const rows = cull(*w.tm);
    EXPECT_GT(entries(rows), 0u);
    expectBackToFront(*w.tm, rows, "corner");
}

TEST(TileManagerCullingTest, ZoomedAllTheWayOutEveryTileIsKeptInBoundedRows)
{
    TileWorld w(30, 30, 64.f);
    w.tm->setCameraCenter(960, 960);
    for (float zoom : {0.f, 1e-30f, 1e-3f})
    {
        w.tm->setWorldScale(zoom);
        Rows const rows = cull(*w.tm);
        EXPECT_EQ(entries(rows), 900u) << zoom;
        EXPECT_LE(rows.size(), 30u + 30u + 2u) << zoom;
        expectBackToFront(*w.tm, rows, "zoomed out");
    }
}

TEST(TileManagerCullingTest, AZeroSizeScreenHasNoRows)
{
    TileWorld w;
    w.tm->setCameraCenter(500, 500);
    EXPECT_TRUE(cull(*w.tm, 0, 320).empty());
    EXPECT_TRUE(cull(*w.tm, 480, 0).empty());
    EXPECT_TRUE(cull(*w.tm, 0, 0).empty());
}

TEST(TileManagerCullingTest, RowsKeepTheirPlaceAcrossFrames)
{
    TileWorld w(40, 40, 64.f);
    w.tm->setCameraCenter(500, 500);
    Rows rows;
    w.tm->fillRenderlist(480, 320, 64.f, 40, 40, 4, rows);
    Rows const first = rows;
    w.tm->setCameraCenter(700, 300);
    w.tm->fillRenderlist(480, 320, 64.f, 40, 40, 4, rows);
    w.tm->setCameraCenter(500, 500);
    w.tm->fillRenderlist(480, 320, 64.f, 40, 40, 4, rows);
    ASSERT_EQ(rows.size(), first.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(rows[r].size(), first[r].size()) << r;
        for (std::size_t k = 0; k < rows[r].size(); ++k)
            EXPECT_TRUE(rows[r][k].i == first[r][k].i && rows[r][k].j == first[r][k].j) << r;
    }
}

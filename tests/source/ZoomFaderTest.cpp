#include "TileWorldFixture.h"
#include <TileObject.h>
#include <ZoomFader.h>
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

using tileworld_test::TileWorld;
using tileworld_test::translation;

TEST(ZoomFaderTest, AlphaGrowsWithTheZoomFactorAndTheDistancePastTheStart)
{
    TileWorld w;
    long const id = w.tm->createTileObject();
    TileObject* const object = w.tm->getTileObject(id);
    struct Case
    {
        math::float2 zoomBounds;
        float zoom;
        math::float2 fadeBounds;
        float distance;
        float alpha;
    };
    Case const cases[] = {
        // Zoom factor 0 at the first bound, 1 at the second.
        {{1, 2}, 1, {100, 500}, 350, 0.5f},
        {{1, 2}, 1.8f, {100, 500}, 350, 1.f},
        {{1, 2}, 1, {100, 500}, 50, 0.f},
        {{1, 2}, 1.5f, {100, 500}, 50, 0.5f},
        {{2, 1}, 1.25f, {100, 500}, 0, 0.75f},
        {{1, 2}, 0.5f, {100, 500}, 0, 0.f},
        {{1, 2}, 3, {100, 500}, 0, 1.f},
        // The tile world's bounds: the largest zoom is transparent, the smallest opaque.
        {{FLT_MAX, FLT_MIN}, FLT_MIN, {100, 500}, 0, 1.f},
        // Equal bounds and an empty fade range never give NaN.
        {{1, 1}, 1, {100, 500}, 0, 1.f},
        {{1, 1}, 5, {100, 500}, 0, 1.f},
        {{1, 2}, 1, {100, 0}, 100.5f, 1.f},
        {{1, 2}, 1, {100, 0}, 50, 0.f},
        {{1, 2}, 1.25f, {100, 0}, 99, 0.25f},
    };
    for (Case const& c : cases)
    {
        ZoomFader fader;
        fader.setCenterPosition(math::float2(30, -40));
        fader.setZoomBounds(c.zoomBounds);
        fader.setZoom(c.zoom);
        fader.setDistanceFadeBounds(c.fadeBounds);
        w.tm->getEntity(id)->setTransform(translation(30 + c.distance * 0.6f, -40 - c.distance * 0.8f));
        fader.objectStartedRendering(*object);
        EXPECT_NEAR(object->getAlpha(), c.alpha, 1e-5f) << c.zoom << " " << c.distance;
        EXPECT_FALSE(std::isnan(object->getAlpha()));
    }
}

TEST(ZoomFaderTest, DefaultsFadeByZoomFromHalfToOne)
{
    TileWorld w;
    long const id = w.tm->createTileObject();
    TileObject* const object = w.tm->getTileObject(id);
    ZoomFader fader;
    EXPECT_EQ(fader.getZoomFactor(), 1.f);
    fader.setZoom(0.75f);
    EXPECT_EQ(fader.getZoomFactor(), 0.5f);
    // Defaults: centre (0, 0), fading from 100 over 100 units; the object is 150 away.
    w.tm->getEntity(id)->setTransform(translation(0, 150));
    object->addListener(&fader);
    object->addTileObjectPrimitive(new TileObjectPrimitive, "", -1);
    w.tm->drawObject(id, 0, 0);
    // drawObject moved the holder to (0, 0) for that draw.
    EXPECT_EQ(object->getAlpha(), 0.5f);
    fader.objectStartedRendering(*object);
    EXPECT_EQ(object->getAlpha(), 1.f);
}

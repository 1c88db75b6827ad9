#ifndef TESTS_SOURCE_TILEWORLDFIXTURE_H
#define TESTS_SOURCE_TILEWORLDFIXTURE_H

#include <PrimitiveRenderer.h>
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <TileManager.h>
#include <TileObject.h>
#include <TileObjectPrimitive.h>
#include <game/Entity.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <math/float3x4.h>
#include <string>
#include <vector>

namespace tileworld_test
{
constexpr float PI = 3.14159265358979323846f;

/** What the renderers were told, in order, across every renderer sharing the log. */
struct RendererEvent
{
    enum Kind
    {
        RENDER,
        CHANGED
    };
    Kind kind;
    PrimitiveRenderer const* renderer;
    /** CHANGED: the next renderer (null at the queue's end). */
    PrimitiveRenderer const* next;
    /** RENDER: the primitive. */
    RenderObject const* renderObject;
    float alpha;
    game::Transform transform;
};

class RecordingRenderer : public PrimitiveRenderer
{
public:
    explicit RecordingRenderer(std::vector<RendererEvent>* log) : m_log(log) {}

    void renderPrimitive(RenderQueuePrimitive& p) override
    {
        m_log->push_back({RendererEvent::RENDER, this, nullptr, p.renderObject, p.alpha, p.transform});
    }
    void rendererChanged(PrimitiveRenderer* next) override
    {
        m_log->push_back({RendererEvent::CHANGED, this, next, nullptr, 0.f, game::Transform()});
    }

private:
    std::vector<RendererEvent>* m_log;
};

/** A translation-only 2D transform. */
inline game::Transform translation(float x, float y)
{
    math::float3x4 m(1.f);
    m.m[0][3] = x;
    m.m[1][3] = y;
    return game::Transform(m, game::Transform::FLAG_2D);
}

/**
 * A world as the tile world builds it: tiles of 64 units, the projection at -45 and 45
 * degrees squashed by 0.5, on a 480 by 320 recording context, with sprites from one sheet.
 */
class TileWorld
{
public:
    lang::Ptr<testsupport::FakeContext> ctx;
    lang::Ptr<TileManager> tm;
    lang::Ptr<game::SpriteSheet> sheet;
    game::Sprite* tileSprite;

    explicit TileWorld(unsigned int width = 30, unsigned int height = 30, float tileSize = 64.f)
        : ctx(new testsupport::FakeContext(480, 320)),
          tm(new TileManager(width, height, tileSize, 0.f, 0.f, nullptr, ctx, 1, math::float2(0.f, 0.f), 0.5f,
                             -45.f * PI / 180.f, 45.f * PI / 180.f)),
          sheet(new game::SpriteSheet(ctx->createImage(256, 256, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8,
                                                       gr::Context::USAGE_STATIC))),
          tileSprite(sheet->createSprite("tile", 0, 0, 64, 32, 32, 16))
    {
    }

    /** The screen-axis translation of a world point. */
    game::Transform at(float x, float y) const
    {
        tm->transformFromWorldAxisToScreenAxis(x, y);
        return translation(x, y);
    }

    /** A new object with one part showing the sprite, its holder placed at the world point. */
    long object(game::Sprite* sprite, PrimitiveRenderer* renderer, float x, float y, int queue = 0)
    {
        long const id = tm->createTileObject();
        TileObject* const o = tm->getTileObject(id);
        o->setRenderQueue(queue);
        lang::Ptr<TileObjectPrimitive> const part = new TileObjectPrimitive;
        part->getRenderObject()->setSprite(sprite);
        part->setRenderQueue(queue);
        o->addTileObjectPrimitive(part, "part", -1);
        o->setRenderer(renderer);
        tm->getEntity(id)->setTransform(at(x, y));
        return id;
    }

    /** The same object anchored on tile (i, j), at its centre. */
    long anchored(unsigned int i, unsigned int j, PrimitiveRenderer* renderer, int queue = 0)
    {
        float const T = tm->getTileSize();
        long const id = object(tileSprite, renderer, (i + 0.5f) * T, (j + 0.5f) * T, queue);
        tm->getTile(i, j)->insertObject(id, Tile::SLOT_ANCHOR | Tile::SLOT_FOOTPRINT, -1);
        return id;
    }
};
} // namespace tileworld_test

#endif

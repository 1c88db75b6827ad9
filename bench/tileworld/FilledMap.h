/*
 * Fills a tile grid row by row: each cell gets a new object from the manager, which receives its
 * single picture and the renderer, then a transform on its entity, and is last inserted into the
 * tile by its id.
 */
#ifndef BENCH_TILEWORLD_FILLEDMAP_H
#define BENCH_TILEWORLD_FILLEDMAP_H

#include <TileManager.h>
#include <TileObject.h>
#include <TileObjectPrimitive.h>
#include <lang/Ptr.h>
#include <math/float3x4.h>

/**
 * Puts one object on every tile of the grid, anchored there and standing at the tile's centre:
 * one part showing pictureOf(i, j), drawn by the renderer.
 */
template <class PictureOf>
void fillMap(TileManager& tm, PrimitiveRenderer* renderer, PictureOf&& pictureOf)
{
    float const T = tm.getTileSize();
    for (unsigned int j = 0; j < tm.getHeight(); ++j)
    {
        for (unsigned int i = 0; i < tm.getWidth(); ++i)
        {
            long const id = tm.createTileObject();
            TileObject* const object = tm.getTileObject(id);
            lang::Ptr<TileObjectPrimitive> const part = new TileObjectPrimitive;
            part->getRenderObject()->setSprite(pictureOf(i, j));
            object->addTileObjectPrimitive(part, "", -1);
            object->setRenderer(renderer);
            /* The half tile moves the point from the corner to the centre: with tiles of 64 and an
               origin of 0, column 2 gives 160. */
            float x = tm.getGridOrigin().x + (static_cast<float>(i) + 0.5f) * T;
            float y = tm.getGridOrigin().y + (static_cast<float>(j) + 0.5f) * T;
            /* Converts x and y in place, so both must be complete before it and the matrix filled
               after it. */
            tm.transformFromWorldAxisToScreenAxis(x, y);
            math::float3x4 m(1.f);
            m.m[0][3] = x;
            m.m[1][3] = y;
            tm.getEntity(id)->setTransform(game::Transform(m, game::Transform::FLAG_2D));
            tm.getTile(i, j)->insertObject(id, Tile::SLOT_ANCHOR | Tile::SLOT_FOOTPRINT, -1);
        }
    }
}

#endif

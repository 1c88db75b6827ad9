#ifndef DATATOOL_SPRITEDESCRIPTION_H
#define DATATOOL_SPRITEDESCRIPTION_H

#include <datatool/Description.h>
#include <datatool/SheetData.h>
#include <vector>

namespace datatool
{
/**
 * The sprites of a description: plain lines "name x y width height [pivotX pivotY]", or a
 * JSON array of objects {"name", "x", "y", "width", "height", "pivotX", "pivotY"}; the pivot
 * is (0, 0) when left out. Names must be unique and rectangles not negative.
 */
std::vector<SpriteRecord> readSprites(Description const& description);

/** Error (naming the sprite's line) unless every rectangle lies inside a width by height image. */
void checkSpritesInside(Description const& description, std::vector<SpriteRecord> const& sprites, int width,
                        int height);
} // namespace datatool

#endif

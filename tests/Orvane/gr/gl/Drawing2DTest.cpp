/*
 * Draws rectangles, sprites, lines and circles through the 2D calls and compares the screen with
 * pictures composed on the CPU, and the statistics with the number of draws expected. Shapes and
 * sprites collect in a batch that reaches GL when it is flushed or when an item comes that cannot
 * join it, so draw calls and pixels are checked after a flush. The table-driven tests call
 * clearScreen before drawing a case, which replaces the render state and zeroes the counters, so
 * that one case cannot influence the next.
 */
#include "Drawing2DSupport.h"
#include <lang/throwError.h>
#include <cmath>
#include <functional>

using namespace gltest;
using gr::Rect;

namespace
{
class GL_TEST(Drawing2D) : public Drawing2DTest
{
protected:
    // The screen with the picture's pixels at (x, y), black elsewhere.
    static Pixels placed(Pixels const& picture, int x, int y, Pixels screen = filled(SCREEN, SCREEN, BLACK))
    {
        // Nothing is clipped here, so the picture must lie within the screen; beyond the right
        // edge it would wrap into the next row. Calls can be nested, the inner result serving as
        // the screen for the outer one.
        for (int row = 0; row < picture.height; ++row)
            for (int column = 0; column < picture.width; ++column)
                screen.rgba[static_cast<std::size_t>(y + row) * screen.width + x + column] = picture.at(column, row);
        return screen;
    }

    // Cuts out the part that a sprite with a source rectangle should show. Right and bottom are
    // exclusive, so Rect(2, 3, 7, 7) yields 5 by 4 pixels.
    static Pixels part(Pixels const& picture, Rect const& rect)
    {
        Pixels p = filled(rect.width(), rect.height(), BLACK);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                p.rgba[static_cast<std::size_t>(y) * p.width + x] = picture.at(rect.left() + x, rect.top() + y);
        return p;
    }

    // Draws the whole image at its own size, one texel to a pixel, so the screen can be compared
    // with the source picture directly.
    void sprite(gr::Image* img, float x, float y)
    {
        img->draw(m_context, x, y, 0, 0, img->width(), img->height(), static_cast<float>(img->width()),
                  static_cast<float>(img->height()));
    }
};

Rgba const WHITE = {255, 255, 255, 255};

// Counts exact matches; a pixel that is slightly off the colour is left out.
int countOf(Pixels const& p, Rgba colour)
{
    int n = 0;
    for (Rgba const& c : p.rgba)
        n += c == colour ? 1 : 0;
    return n;
}
} // namespace

// Rectangles always take translation, rotation about the pivot and scale (from the screen's
// top-left corner), angle or not.
TEST_F(GL_TEST(Drawing2D), FilledRectanglesCoverExactlyTheirPixels)
{
    // The four transform members are copied into the render state. The expected rectangle is given
    // in screen pixels, after the transform and the clipping.
    struct Case
    {
        char const* name;
        math::float2 translation;
        math::float2 scale;
        float rotation[2][2];
        math::float2 pivot;
        Rect clip;
        Rect rect; // x, y, x + width, y + height as given
        Rect expected;
    };
    Rect const noClip(-32000, -32000, 32000, 32000);
    // Worked numbers: moved by 8 and then halved, x from 4 to 12 becomes 12 to 20 and then 6 to
    // 10. The turn takes an offset (dx, dy) from the pivot to (-dy, dx), and the pivot counts from
    // the rectangle's own corner. With pivot (4, 2) the centre is (24, 12), and an 8 by 4
    // rectangle covers x 22 to 26 and y 8 to 16.
    Case const cases[] = {
        {"plain", {0, 0}, {1, 1}, {{1, 0}, {0, 1}}, {0, 0}, noClip, Rect(10, 20, 18, 25), Rect(10, 20, 18, 25)},
        {"translated", {3, -4}, {1, 1}, {{1, 0}, {0, 1}}, {0, 0}, noClip, Rect(10, 20, 18, 25), Rect(13, 16, 21, 21)},
        {"scaled", {0, 0}, {2, 2}, {{1, 0}, {0, 1}}, {0, 0}, noClip, Rect(5, 6, 9, 9), Rect(10, 12, 18, 18)},
        {"scaled after translation", {8, 0}, {0.5f, 1}, {{1, 0}, {0, 1}}, {0, 0}, noClip, Rect(4, 10, 12, 18),
         Rect(6, 10, 10, 18)},
        {"quarter turn", {0, 0}, {1, 1}, {{0, 1}, {-1, 0}}, {0, 0}, noClip, Rect(20, 10, 28, 14),
         Rect(16, 10, 20, 18)},
        {"quarter turn about a pivot", {0, 0}, {1, 1}, {{0, 1}, {-1, 0}}, {4, 2}, noClip, Rect(20, 10, 28, 14),
         Rect(22, 8, 26, 16)},
        {"partly off the screen", {0, 0}, {1, 1}, {{1, 0}, {0, 1}}, {0, 0}, noClip, Rect(-4, -4, 6, 6),
         Rect(0, 0, 6, 6)},
        {"clipped", {0, 0}, {1, 1}, {{1, 0}, {0, 1}}, {0, 0}, Rect(12, 12, 20, 20), Rect(8, 8, 28, 28),
         Rect(12, 12, 20, 20)},
    };
    Rgba const colour = {0x30, 0x60, 0xC0, 255};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearScreen();
        gr::RenderState2D& state = m_context->getRenderState2D();
        state.translation = c.translation;
        state.scale = c.scale;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                state.rotation[i][j] = c.rotation[i][j];
        state.pivot = c.pivot;
        state.clipRect = c.clip;
        // The table holds edges while the call takes a size, hence width() and height().
        m_context->fillRect2D(0xFF3060C0u, c.rect.left(), c.rect.top(), c.rect.width(), c.rect.height());
        Pixels expected = filled(SCREEN, SCREEN, BLACK);
        paint(expected, c.expected, colour);
        expectPixels(drawn(), expected);
        EXPECT_EQ(statistics().drawCalls, 1);
        // A rectangle is sent as two separate triangles, so the two corners they share are counted
        // twice: six vertices, not four.
        EXPECT_EQ(statistics().verticesDrawn, 6);
        EXPECT_EQ(statistics().trianglesDrawn, 2);
        // The image counters belong to sprites and must not move for a plain shape.
        EXPECT_EQ(statistics().imageQuads, 0);
        EXPECT_EQ(statistics().imageBatches, 0);
    }
}

TEST_F(GL_TEST(Drawing2D), TwoSpritesOfOneImageAreOneDrawCall)
{
    Pixels const picture = randomOpaque(12, 10, 7);
    lang::Ptr<gr::Image> img = image(picture);
    sprite(img, 4, 6);
    // A part of the image, at its own size.
    img->draw(m_context, 30, 40, 2, 3, 5, 4, 5, 4);
    // Quads are counted when they enter the batch, draw calls when it is drawn, so the two
    // counters differ at this point.
    EXPECT_EQ(statistics().imageQuads, 2);
    EXPECT_EQ(statistics().drawCalls, 0) << "nothing is drawn before the batch is flushed";

    // The batch keeps its image until it is drawn.
    img = nullptr;
    // The partial sprite started at texel (2, 3) and was 5 wide and 4 high, which as edges is
    // Rect(2, 3, 7, 7).
    Pixels const expected = placed(part(picture, Rect(2, 3, 7, 7)), 30, 40, placed(picture, 4, 6));
    expectPixels(drawn(), expected, 1);
    EXPECT_EQ(statistics().drawCalls, 1);
    // Two quads of six vertices each, sent together.
    EXPECT_EQ(statistics().verticesDrawn, 12);
    EXPECT_EQ(statistics().trianglesDrawn, 4);
    EXPECT_EQ(statistics().imageQuads, 2);
    EXPECT_EQ(statistics().imageBatches, 1);
}

// The batch compares kind, shader, image, line width, clip rectangle and alpha factor; other
// changes of the render state only move the later items.
TEST_F(GL_TEST(Drawing2D), ChangesBetweenTwoSpritesSplitTheBatchOnlyWhenTheyMatter)
{
    lang::Ptr<gr::Image> img = image(randomOpaque(8, 8, 3));
    lang::Ptr<gr::Image> other = image(randomOpaque(8, 8, 4));
    // Each action runs between two sprites of the same image. One draw call means that they still
    // shared a batch, two that it was split, and three that something else was drawn in between.
    struct Case
    {
        char const* name;
        std::function<void()> between;
        int drawCalls;
        int imageBatches;
    };
    // The lambdas keep this reference across the cases. It stays valid because clearScreen assigns
    // new values to the same state object.
    gr::RenderState2D& state = m_context->getRenderState2D();
    // The rectangle gives three draw calls but two image batches, since it has no image of its
    // own. Translation and saturation end up in the vertices of the later sprite, so they cost
    // nothing.
    Case const cases[] = {
        {"nothing", [] {}, 1, 1},
        {"translation", [&] { state.translation = math::float2(5, 5); }, 1, 1},
        {"colour saturation", [&] { state.colorSaturation = 0.5f; }, 1, 1},
        {"a rectangle", [&] { m_context->fillRect2D(0xFFFFFFFFu, 40, 40, 4, 4); }, 3, 2},
        {"a sprite of another image", [&] { sprite(other, 40, 4); }, 3, 3},
        {"the clip rectangle", [&] { state.clipRect = Rect(0, 0, 60, 60); }, 2, 2},
        {"the alpha factor", [&] { state.alphaFactor = 0.5f; }, 2, 2},
        {"a flush", [&] { m_context->flush(); }, 2, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearScreen();
        sprite(img, 4, 4);
        // Runs after the first sprite is in the batch, so the change must not reach back to it.
        c.between();
        sprite(img, 20, 4);
        m_context->flush();
        EXPECT_EQ(statistics().drawCalls, c.drawCalls);
        EXPECT_EQ(statistics().imageBatches, c.imageBatches);
    }
}

// A translucent rectangle after an opaque one needs the blending shader, so it starts a batch.
TEST_F(GL_TEST(Drawing2D), ATranslucentRectangleIsBlendedAfterAnOpaqueOne)
{
    // The two squares overlap from 16 to 32, which leaves three areas to sample: green alone, red
    // over green, and red over black.
    m_context->fillRect2D(0xFF00FF00u, 0, 0, 32, 32);
    m_context->fillRect2D(0x80FF0000u, 16, 16, 32, 32);
    Pixels const p = drawn();
    EXPECT_EQ(statistics().drawCalls, 2);
    Rgba const blended = p.at(20, 20);
    // Alpha 0x80 is 128 of 255, so red contributes 255 * 128 / 255 = 128 and the green beneath
    // keeps 255 * 127 / 255 = 127.
    EXPECT_NEAR(blended.r, 128, 2) << blended;
    EXPECT_NEAR(blended.g, 127, 2) << blended;
    EXPECT_EQ(blended.b, 0) << blended;
    // The pixel's own alpha is put into the expected value, so this line compares the colour
    // alone.
    EXPECT_EQ(p.at(40, 40), (Rgba{128, 0, 0, p.at(40, 40).a}));
    EXPECT_EQ(p.at(4, 4), (Rgba{0, 255, 0, 255}));
}

// Culling happens before the batch sees the quad. Without an angle the edges are compared one
// by one; with one, the bounding box is.
TEST_F(GL_TEST(Drawing2D), CullingKeepsAQuadWhoseEdgeLiesOnTheBorder)
{
    lang::Ptr<gr::Image> img = image(randomOpaque(8, 8, 5));
    struct Case
    {
        char const* name;
        float angle;
        float x, y;
        bool kept;
    };
    // The image is 8 pixels wide, so at x = -8 its right edge is exactly 0. The borders are
    // treated differently: touching the left or top one keeps the quad, although it covers no
    // pixel, while a left or top edge at 64 drops it.
    Case const cases[] = {
        {"right edge on the left border", 0, -8, 10, true},
        {"right edge just left of it", 0, -8.01f, 10, false},
        {"left edge on the right border", 0, 64, 10, false},
        {"left edge just inside", 0, 63.99f, 10, true},
        {"bottom edge on the top border", 0, 10, -8, true},
        {"bottom edge just above it", 0, 10, -8.01f, false},
        {"top edge on the bottom border", 0, 10, 64, false},
        {"top edge just inside", 0, 10, 63.99f, true},
        {"turned: right edge on the left border", 1, -8, 10, true},
        {"turned: right edge just left of it", 1, -8.01f, 10, false},
        {"turned: left edge on the right border", 1, 64, 10, false},
        {"turned: left edge just inside", 1, 63.99f, 10, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearScreen();
        // The rotation stays the identity, so only the path differs.
        m_context->getRenderState2D().angle = c.angle;
        sprite(img, c.x, c.y);
        m_context->flush();
        // A culled quad is missing from imageQuads too, so that counter tells what reached the
        // batch and not what was requested.
        EXPECT_EQ(statistics().imageQuads, c.kept ? 1 : 0);
        EXPECT_EQ(statistics().drawCalls, c.kept ? 1 : 0);
    }

    clearScreen();
    // Shapes follow the same rule: from -8 with width 8 the right edge is 0 and the rectangle is
    // kept, from -9 it is -1 and it is dropped.
    m_context->fillRect2D(0xFFFFFFFFu, -8, 10, 8, 8);
    m_context->flush();
    EXPECT_EQ(statistics().drawCalls, 1) << "a rectangle whose right edge is on the left border";
    clearScreen();
    m_context->fillRect2D(0xFFFFFFFFu, -9, 10, 8, 8);
    m_context->flush();
    EXPECT_EQ(statistics().drawCalls, 0) << "a rectangle one pixel further left";
}

TEST_F(GL_TEST(Drawing2D), LinesAreAsThickAsTheScaleAcrossThem)
{
    // The positions are given before scaling, while the column or row used for counting is in
    // screen pixels.
    struct Case
    {
        char const* name;
        int x0, y0, x1, y1, width;
        math::float2 scale;
        int glWidth;
        bool horizontal;
        int at; // the column (horizontal) or row (vertical) where the thickness is counted
        int thickness; // -1: not counted
    };
    // The width is multiplied by the scale across the line: y for a horizontal one, so 2 * 3 = 6,
    // and x for a vertical one. Scaling along a line of width 3 leaves it at 3. A result of 0.25
    // is raised to 1.
    Case const cases[] = {
        {"horizontal", 4, 20, 60, 20, 2, {1, 1}, 2, true, 30, 2},
        {"horizontal, scaled across", 4, 5, 20, 5, 2, {1, 3}, 6, true, 10, 6},
        {"vertical, scaled across", 5, 4, 5, 40, 2, {3, 1}, 6, false, 20, 6},
        {"horizontal, scaled along", 2, 30, 18, 30, 3, {3, 1}, 3, true, 30, 3},
        {"diagonal", 10, 10, 50, 50, 2, {1, 1}, 2, true, 0, -1},
        {"thinner than a pixel", 4, 20, 60, 20, 1, {1, 0.25f}, 1, true, 0, -1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearScreen();
        m_context->getRenderState2D().scale = c.scale;
        m_context->drawLine2D(0xFFFFFFFFu, c.x0, c.y0, c.x1, c.y1, c.width);
        Pixels const p = drawn();
        EXPECT_EQ(statistics().drawCalls, 1);
        // A line goes out as two vertices and not as a thin quad, so the triangle count stays at
        // 0.
        EXPECT_EQ(statistics().verticesDrawn, 2);
        EXPECT_EQ(statistics().trianglesDrawn, 0);
        // The width is checked in the cache and then in GL itself, since a stale cache would let a
        // later line be drawn at the wrong width.
        EXPECT_EQ(GL_State::sm_current.m_lineWidth, static_cast<float>(c.glWidth));
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, static_cast<float>(c.glWidth));
        if (c.thickness < 0)
            continue;
        int thickness = 0;
        // Walks the full column or row across the line, so white pixels away from it would be
        // counted as well.
        for (int i = 0; i < SCREEN; ++i)
            thickness += (c.horizontal ? p.at(c.at, i) : p.at(i, c.at)) == WHITE ? 1 : 0;
        EXPECT_EQ(thickness, c.thickness);
    }

    clearScreen();
    // Both ends are the same point; such a line is dropped before it can cost a draw call.
    m_context->drawLine2D(0xFFFFFFFFu, 5, 5, 5, 5, 2);
    m_context->flush();
    EXPECT_EQ(statistics().drawCalls, 0) << "a line of no length";
}

// A circle is a 32-sided polygon of 16 quads, batched into one draw call.
TEST_F(GL_TEST(Drawing2D), CirclesAreRoundAndSymmetric)
{
    m_context->fillCircle2D(0xFFFFFFFFu, 32, 32, 20);
    Pixels const p = drawn();
    EXPECT_EQ(statistics().drawCalls, 1);
    // Sixteen quads at six vertices make 96, or 32 triangles.
    EXPECT_EQ(statistics().verticesDrawn, 96);
    EXPECT_EQ(statistics().trianglesDrawn, 32);

    // A regular polygon of 32 sides and radius r has the area 16 * r * r * sin(pi / 16). For r =
    // 20 that is about 1248.6, and 1 percent allows some 12 pixels of rasterisation error. The
    // full circle would have about 1256.6.
    double const polygon = 16 * 20.0 * 20.0 * std::sin(3.14159265358979 / 16);
    EXPECT_NEAR(countOf(p, WHITE), polygon, polygon * 0.01);
    int asymmetric = 0;
    for (int y = 0; y < SCREEN; ++y)
        for (int x = 0; x < SCREEN; ++x)
        {
            bool const inside = p.at(x, y) == WHITE;
            // The centre (32, 32) is a corner between pixels, so column x mirrors to SCREEN - 1 -
            // x and not to SCREEN - x: 31 pairs with 32. The third comparison swaps x and y, which
            // mirrors along the diagonal.
            asymmetric += inside != (p.at(SCREEN - 1 - x, y) == WHITE) ? 1 : 0;
            asymmetric += inside != (p.at(x, SCREEN - 1 - y) == WHITE) ? 1 : 0;
            asymmetric += inside != (p.at(y, x) == WHITE) ? 1 : 0;
        }
    // Each mismatch is seen from both of its pixels and counts twice, so this allows two
    // mismatched pairs.
    EXPECT_LE(asymmetric, 4);
    // The rim is at 32 - 20 = 12, which makes row 12 the first one covered.
    EXPECT_EQ(p.at(32, 12), WHITE) << "the top of the rim";
    EXPECT_EQ(p.at(32, 11), BLACK);

    struct Case
    {
        char const* name;
        int x;
        int drawCalls;
    };
    // At x = -10 the circle reaches to 10 and is drawn. At -21 it ends at -1, outside the left
    // border.
    Case const edges[] = {{"partly on the screen", -10, 1}, {"off the screen", -21, 0}};
    for (Case const& c : edges)
    {
        SCOPED_TRACE(c.name);
        clearScreen();
        m_context->fillCircle2D(0xFFFFFFFFu, c.x, 32, 20);
        m_context->flush();
        EXPECT_EQ(statistics().drawCalls, c.drawCalls);
    }
}

// On a screen wider than high every shape keeps its place and proportions: x is measured
// against the width, y against the height.
TEST_F(GL_TEST(Drawing2D), ALandscapeScreenPlacesShapesByItsOwnWidthAndHeight)
{
    // The size is the portrait one; the landscape orientation makes the screen 96 wide and 64
    // high. With unequal sides, a shape measured against the wrong one would be stretched or
    // misplaced.
    open2D(64, 96, gr::Context::ORIENTATION_LANDSCAPE_RIGHT);
    ASSERT_EQ(m_context->width(), 96);
    ASSERT_EQ(m_context->height(), 64);
    Pixels const picture = randomOpaque(8, 6, 23);
    lang::Ptr<gr::Image> img = image(picture);
    Rgba const blue = {0x30, 0x60, 0xC0, 255};

    m_context->fillRect2D(0xFF3060C0u, 70, 4, 20, 30);
    sprite(img, 84, 54);
    Pixels expected = filled(96, 64, BLACK);
    paint(expected, Rect(70, 4, 90, 34), blue);
    // Rows of this picture are 96 pixels long, so the index uses 96 and not SCREEN.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            expected.rgba[static_cast<std::size_t>(54 + y) * 96 + 84 + x] = picture.at(x, y);
    expectPixels(drawn(), expected, 1);

    // A circle is as wide as it is high.
    clearScreen();
    m_context->fillCircle2D(0xFFFFFFFFu, 40, 32, 20);
    Pixels const p = drawn();
    // The limits start inside out, so the first white pixel found sets all four of them. With no
    // white pixel the checks on the middle would fail.
    int left = 96, right = -1, top = 64, bottom = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if (p.at(x, y) == WHITE)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(right - left, bottom - top);
    // Pixel numbers lie half a pixel below the centre: columns 20 to 59 surround x = 40 and
    // average 39.5, and rows 12 to 51 average 31.5.
    EXPECT_NEAR((left + right) / 2.0, 39.5, 1);
    EXPECT_NEAR((top + bottom) / 2.0, 31.5, 1);
}

// Sprites of an image with alpha use the premultiplied blending shader, which scales the
// whole colour by the alpha factor; shapes and coloured sprites fade by it as well, though
// their colours come from their vertices.
TEST_F(GL_TEST(Drawing2D), TheAlphaFactorFadesSpritesShapesAndColouredSprites)
{
    lang::Ptr<gr::Image> img = image(filled(8, 8, WHITE));
    // Corner arrays run top left, top right, bottom left, bottom right. The texture coordinates
    // and the corner positions must use the same order, or the image would be twisted.
    math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    math::float4 const white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                   {255, 255, 255, 255}};
    math::float3 const corners[4] = {{40, 8, 0}, {48, 8, 0}, {40, 16, 0}, {48, 16, 0}};
    struct Case
    {
        float alphaFactor;
        int expected;
    };
    // White over black shows the factor directly: 255 * 0.5 is 127.5, about 128, and 255 * 0.25 is
    // 63.75, about 64.
    Case const cases[] = {{1, 255}, {0.5f, 128}, {0.25f, 64}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.alphaFactor);
        clearScreen();
        m_context->getRenderState2D().alphaFactor = c.alphaFactor;
        sprite(img, 8, 8);
        m_context->fillRect2D(0xFFFFFFFFu, 24, 8, 8, 8);
        img->draw(m_context, corners, uv, white, nullptr);
        Pixels const p = drawn();
        // One column inside each of the three items: the sprite covers 8 to 16, the rectangle 24
        // to 32 and the coloured quad 40 to 48.
        for (int x : {12, 28, 44})
        {
            Rgba const actual = p.at(x, 12);
            EXPECT_NEAR(actual.r, c.expected, 2) << "at x " << x << ": " << actual;
            EXPECT_NEAR(actual.g, c.expected, 2) << "at x " << x << ": " << actual;
            EXPECT_NEAR(actual.b, c.expected, 2) << "at x " << x << ": " << actual;
        }
    }
}

// With world coordinates the corners reach the batch as they are and its world transform places them.
TEST_F(GL_TEST(Drawing2D), WorldCoordinatesAreLeftToTheWorldTransform)
{
    Pixels const picture = randomOpaque(16, 16, 11);
    lang::Ptr<gr::Image> img = image(picture);
    gr::RenderState2D& state = m_context->getRenderState2D();
    state.worldCoordinates = true;
    // Pixels to device coordinates, as the context would place them.
    math::float4x4 world(1.f);
    // Maps x from 0 to SCREEN onto -1 to 1. The y scale is negative because pixel rows run
    // downwards and device coordinates upwards: row 0 goes to 1 and row SCREEN to -1.
    world.m[0][0] = 2.f / SCREEN;
    world.m[0][3] = -1;
    world.m[1][1] = -2.f / SCREEN;
    world.m[1][3] = 1;
    state.worldTransform = world;
    // Would push the sprite off the screen if it were applied, so finding the sprite at (8, 24)
    // shows that world coordinates bypass it.
    state.translation = math::float2(100, 100);
    math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    img->draw(m_context, 8, 24, 16, 16, uv);
    expectPixels(drawn(), placed(picture, 8, 24), 1);
}

// Quads given by their corners are in pixels and do not move with the render state; those
// without colours keep their texels when they share a batch with coloured ones.
TEST_F(GL_TEST(Drawing2D), CornerQuadsAreInPixelsAndKeepTheirColours)
{
    Pixels const picture = randomOpaque(8, 8, 13);
    lang::Ptr<gr::Image> img = image(picture);
    sprite(img, 4, 4);
    // Set after the first sprite, which keeps its place. The corner quad would land at (140, 130),
    // outside the screen, if it obeyed the translation.
    m_context->getRenderState2D().translation = math::float2(100, 100);
    math::float3 const corners[4] = {{40, 30, 0}, {48, 30, 0}, {40, 38, 0}, {48, 38, 0}};
    math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // White at full strength leaves the texels as they are, so the quad takes the coloured path
    // and still matches the source picture.
    math::float4 const white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                   {255, 255, 255, 255}};
    img->draw(m_context, corners, uv, white, nullptr);
    expectPixels(drawn(), placed(picture, 40, 30, placed(picture, 4, 4)), 1);
    // A change of translation and the presence of colours are no reason to split the batch.
    EXPECT_EQ(statistics().drawCalls, 1);
}

// Corner colours tint the texels with either sprite shader; quads without colours keep their
// texels, beside a coloured quad in its batch or in a batch of their own.
TEST_F(GL_TEST(Drawing2D), CornerColoursTintSprites)
{
    Pixels const picture = randomOpaque(8, 8, 19);
    math::float4 const orange(255, 128, 64, 255);
    Pixels tinted = picture;
    for (Rgba& c : tinted.rgba)
        c = Rgba{c.r, (c.g * 128 + 127) / 255, (c.b * 64 + 127) / 255, 255};
    // The format with alpha and the one without select different sprite shaders. The picture is
    // opaque, so both must produce the same pixels.
    gr::SurfaceFormat::SurfaceFormatType const formats[] = {gr::SurfaceFormat::SURFACE_A8B8G8R8,
                                                            gr::SurfaceFormat::SURFACE_B8G8R8};
    for (gr::SurfaceFormat::SurfaceFormatType format : formats)
    {
        SCOPED_TRACE(gr::SurfaceFormat(format).toString());
        clearScreen();
        lang::Ptr<gr::Image> img = image(picture, format);
        math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        // Fills out with the corners of an 8 by 8 square at (x, y), the size of the picture, in
        // the same order as uv.
        auto corners = [](float x, float y, math::float3* out) {
            math::float3 const c[4] = {{x, y, 0}, {x + 8, y, 0}, {x, y + 8, 0}, {x + 8, y + 8, 0}};
            std::copy(c, c + 4, out);
        };
        math::float3 at[4];
        math::float4 const colours[4] = {orange, orange, orange, orange};
        corners(4, 4, at);
        img->draw(m_context, at, uv, colours, nullptr);
        corners(20, 4, at);
        // Drawn without colours into the batch that already holds the tinted quad, so the tint
        // must not spill over to it.
        img->draw(m_context, at, uv, nullptr, nullptr);
        // Ends the mixed batch. The next quad without colours is then alone in its own, where no
        // coloured neighbour can supply the vertex colours.
        m_context->flush();
        corners(36, 4, at);
        img->draw(m_context, at, uv, nullptr, nullptr);
        m_context->flush();
        sprite(img, 4, 30);
        expectPixels(drawn(), placed(picture, 4, 30, placed(picture, 36, 4, placed(picture, 20, 4, placed(tinted, 4, 4)))),
                     2);
    }
}

// Later frames draw from the pooled primitives the first one made, larger than they need.
TEST_F(GL_TEST(Drawing2D), LaterFramesDrawFromTheSamePrimitives)
{
    Pixels const picture = randomOpaque(4, 4, 17);
    lang::Ptr<gr::Image> img = image(picture);
    // The middle frame is the small one. Its 3 sprites go into primitives that still hold the
    // vertices of 40, so drawing more than the frame filled would show sprites left from the first
    // frame.
    int const counts[] = {40, 3, 40};
    for (int count : counts)
    {
        SCOPED_TRACE(count);
        clearScreen();
        Pixels expected = filled(SCREEN, SCREEN, BLACK);
        for (int i = 0; i < count; ++i)
        {
            // Sprites are laid out in rows of 16, starting at y = 8: number 17 lands at (4, 12).
            // They stay clear of the rectangle in the top left corner.
            int const x = 4 * (i % 16);
            int const y = 8 + 4 * (i / 16);
            sprite(img, static_cast<float>(x), static_cast<float>(y));
            expected = placed(picture, x, y, expected);
        }
        m_context->fillRect2D(0xFFFFFFFFu, 0, 0, 4, 4);
        paint(expected, Rect(0, 0, 4, 4), WHITE);
        expectPixels(drawn(), expected, 1);
        EXPECT_EQ(statistics().drawCalls, 2);
        // Must follow the frame's own content and not the capacity of the primitive: 246 vertices
        // for 40 sprites and the rectangle, 24 for 3.
        EXPECT_EQ(statistics().verticesDrawn, 6 * count + 6);
    }
}

// A batch whose drawing fails is dropped, and the batcher goes on drawing later batches.
TEST_F(GL_TEST(Drawing2D), AFailedFlushDropsItsBatch)
{
    // Its begin throws, so the flush fails before the batch can be drawn.
    class FailingShader : public NamedShader
    {
    public:
        FailingShader() : NamedShader("failing") {}
        int begin() override { lang::throwError(gr::GraphicsException(lang::Format("cannot begin"))); }
    };
    Pixels const picture = randomOpaque(8, 8, 19);
    lang::Ptr<gr::Image> img = image(picture);
    math::float3 const corners[4] = {{4, 4, 0}, {12, 4, 0}, {4, 12, 0}, {12, 12, 0}};
    math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    lang::Ptr<gr::Shader> failing = new FailingShader;
    // The shader is passed with the quad, so the failing one belongs to this batch alone and the
    // later sprite uses the usual one.
    img->draw(m_context, corners, uv, failing);
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_context->flush(); }), "cannot begin");
    // The exception must not leave the batch behind: without an image the batcher is empty again,
    // and the next flush will not retry the failed quad.
    EXPECT_EQ(m_context->getBatcher().getImage(), nullptr);

    sprite(img, 20, 20);
    // The expected picture holds just the second sprite. The dropped quad at (4, 4) must not turn
    // up in a later draw.
    expectPixels(drawn(), placed(picture, 20, 20), 1);
}

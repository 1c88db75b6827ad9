/*
 * Checks what a recording graphics context keeps of the calls made on it. A 2D call becomes an
 * item with its state, the shader picked for it and a batch number, while primitive draws, clears,
 * target changes and captures go to lists of their own. Items that agree in image, shader and
 * state join the open batch; a state change, a flush, present or the loss of the batch's image
 * closes it. The tests draw through the fixture's context and then read the records by index, so
 * those that loop over cases clear the records first.
 */
#include <gr/FakeContext.h>
#include <gr/Shader.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using gr::Context;
using gr::Primitive;
using gr::SurfaceFormat;
using gr::VertexFormat;
using testsupport::FakeContext;
using testsupport::FakeImage;
using testsupport::FakeShader;

namespace
{
// The context has to stay the first member: the images are created from it, and since members are
// destroyed in reverse order, its pointer is released after theirs. Each test gets a fresh
// fixture, so counters and batch numbers start anew.
class FakeContextTest : public ::testing::Test
{
protected:
    lang::Ptr<FakeContext> ctx = new FakeContext(320, 480);
    lang::Ptr<gr::Image> sheet = ctx->createImage(128, 64, 0, SurfaceFormat::SURFACE_A8R8G8B8, Context::USAGE_STATIC);
    lang::Ptr<gr::Image> other = ctx->createImage(16, 16, 0, SurfaceFormat::SURFACE_A8R8G8B8, Context::USAGE_STATIC);

    // Batch numbers in drawing order; two equal neighbours mean that the second item joined the
    // first one's batch.
    std::vector<int> batches() const
    {
        std::vector<int> out;
        for (FakeContext::Item2D const& item : ctx->items2D())
            out.push_back(item.batch);
        return out;
    }
};

TEST_F(FakeContextTest, ImageQuadsKeepTheCallersCoordinatesAndTheState)
{
    // The translation is stored beside the quad and not added to it: corner 0 below stays at (10,
    // 20) instead of moving to (15, 26).
    ctx->getRenderState2D().translation = math::float2(5, 6);
    // Destination (10, 20) with size 40 x 30 ends at (50, 50). The source rectangle is divided by
    // the sheet's 128 x 64: u runs from 32 / 128 = 0.25 to (32 + 64) / 128 = 0.75, v from 16 / 64
    // = 0.25 to (16 + 32) / 64 = 0.75.
    sheet->draw(ctx, 10, 20, 32, 16, 64, 32, 40, 30);
    ASSERT_EQ(ctx->items2D().size(), 1u);
    FakeContext::Item2D const& item = ctx->items2D()[0];
    EXPECT_EQ(item.kind, FakeContext::Item2D::IMAGE_QUAD);
    EXPECT_EQ(item.image, sheet.ptr());
    EXPECT_EQ(item.state.translation, math::float2(5, 6));
    EXPECT_EQ(item.quad.overload, 1);
    EXPECT_EQ(item.quad.corners[0], math::float3(10, 20, 0));
    EXPECT_EQ(item.quad.corners[3], math::float3(50, 50, 0));
    EXPECT_EQ(item.quad.texcoords[0], math::float2(0.25f, 0.25f));
    EXPECT_EQ(item.quad.texcoords[1], math::float2(0.75f, 0.25f));
    EXPECT_EQ(item.quad.texcoords[2], math::float2(0.25f, 0.75f));
    EXPECT_EQ(item.quad.texcoords[3], math::float2(0.75f, 0.75f));
    EXPECT_EQ(ctx->statistics().imageQuads, 1);

    math::float3 const corners[4] = {math::float3(0, 0, 0), math::float3(1, 0, 0), math::float3(0, 1, 0),
                                     math::float3(1, 1, 0)};
    math::float2 const uv[4];
    math::float4 const colours[4] = {math::float4(255, 0, 0, 255), math::float4(), math::float4(), math::float4()};
    // Corners go in the order top left, top right, bottom left, bottom right, the same as in the
    // quad recorded above. The null shader leaves the choice to the context.
    sheet->draw(ctx, corners, uv, colours, nullptr);
    FakeContext::ImageQuad const& q = ctx->items2D()[1].quad;
    EXPECT_EQ(q.overload, 4);
    EXPECT_TRUE(q.hasColors);
    EXPECT_EQ(q.colors[0], math::float4(255, 0, 0, 255));
    EXPECT_EQ(q.corners[3], math::float3(1, 1, 0));
}

TEST_F(FakeContextTest, ItemsBatchAsTheBatcherWouldGroupThem)
{
    sheet->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8);
    sheet->draw(ctx, 8, 0, 0, 0, 8, 8, 8, 8);
    other->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8);             // another image
    ctx->getRenderState2D().alphaFactor = 0.5f;
    other->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8);             // another alpha factor
    ctx->fillRect2D(0xFF00FF00, 0, 0, 4, 4);
    ctx->fillCircle2D(0xFF00FF00, 9, 9, 3);              // rectangles and circles share a batch
    ctx->drawLine2D(0xFFFFFFFF, 0, 0, 5, 5, 1);
    ctx->drawLine2D(0xFFFFFFFF, 0, 0, 5, 5, 2);          // another width
    ctx->drawLine2D(0xFFFFFFFF, 3, 3, 3, 3, 2);          // equal ends: nothing
    ctx->getRenderState2D().clipRect = gr::Rect(0, 0, 10, 10);
    ctx->drawLine2D(0xFFFFFFFF, 0, 0, 5, 5, 2);          // another clip rectangle
    // This call and the two after it add no item, so the expected list ends with the ninth number,
    // that of the line under the new clip rectangle.
    ctx->drawCircle2D(0xFFFFFFFF, 1, 1, 1, 1);
    ctx->fillTriangle2D(0xFFFFFFFF, 0, 0, 1, 0, 0, 1);
    ctx->texturizeRect2D(sheet, math::float4(), 0, 0, 1, 1);
    EXPECT_EQ(batches(), (std::vector<int>{1, 1, 2, 3, 4, 4, 5, 6, 7}));
    // Six of the seven batches were closed by the start of the next one; the seventh stays open
    // until present() flushes it.
    EXPECT_EQ(ctx->batchesFlushed(), 6);
    ctx->present();
    EXPECT_EQ(ctx->batchesFlushed(), 7);
    EXPECT_EQ(ctx->presents(), 1);
    EXPECT_EQ(ctx->statistics().imageQuads, 4);
    // Batches 1, 2 and 3 hold the images, with 2, 1 and 1 quads.
    EXPECT_EQ(ctx->statistics().imageBatches, 3);
    EXPECT_EQ(ctx->items2D(FakeContext::Item2D::LINE).size(), 3u);
}

// One shader draws a batch, so an item that needs another starts a new one, as in the backends.
TEST_F(FakeContextTest, ItemsTakeTheBackendsShaderAndBatchByIt)
{
    lang::Ptr<gr::Image> opaque = ctx->createImage(16, 16, 0, SurfaceFormat::SURFACE_R5G6B5, Context::USAGE_STATIC);
    lang::Ptr<gr::Shader> own = ctx->createShader("shaders/own", 0);
    math::float3 const corners[4];
    math::float2 const uv[4];
    // Both draws of a case run under the same 2D state, and image cases use one image, so the
    // shaders alone decide whether the two items share a batch.
    struct Case
    {
        char const* what;
        std::function<void()> first;
        std::function<void()> second;
        gr::Shader* firstShader;
        gr::Shader* secondShader;
    } const cases[] = {
        {"opaque then translucent rectangle", [&] { ctx->fillRect2D(0xFF00FF00, 0, 0, 4, 4); },
         [&] { ctx->fillRect2D(0x8000FF00, 0, 0, 4, 4); }, ctx->plainShader(), ctx->plainAlphaShader()},
        {"a rectangle and a circle of one colour", [&] { ctx->fillRect2D(0x10FFFFFF, 0, 0, 5, 5); },
         [&] { ctx->fillCircle2D(0x10FFFFFF, 9, 9, 3); }, ctx->plainAlphaShader(), ctx->plainAlphaShader()},
        {"an image by its corners with a shader of its own",
         [&] { opaque->draw(ctx, corners, uv, nullptr); }, [&] { opaque->draw(ctx, corners, uv, own); },
         ctx->spriteShader(), own.ptr()},
        {"an image with alpha, placed and by its corners",
         [&] { sheet->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8); }, [&] { sheet->draw(ctx, corners, uv, nullptr); },
         ctx->spriteAlphaShader(), ctx->spriteAlphaShader()},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The flush closes what the previous case left open, and clearing the records makes this
        // case's items numbers 0 and 1.
        ctx->flush();
        ctx->clearRecords();
        c.first();
        c.second();
        ASSERT_EQ(ctx->items2D().size(), 2u);
        EXPECT_EQ(ctx->items2D()[0].shader, c.firstShader);
        EXPECT_EQ(ctx->items2D()[1].shader, c.secondShader);
        EXPECT_EQ(ctx->items2D()[0].batch == ctx->items2D()[1].batch, c.firstShader == c.secondShader);
    }

    // Without corners the alpha factor picks the blending shader even for an opaque image.
    ctx->clearRecords();
    ctx->getRenderState2D().alphaFactor = 0.5f;
    opaque->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8);
    // Drawn by its corners, the image gets its shader from its format alone, so the same factor of
    // 0.5 leaves the opaque shader in place.
    opaque->draw(ctx, corners, uv, nullptr);
    ASSERT_EQ(ctx->items2D().size(), 2u);
    EXPECT_EQ(ctx->items2D()[0].shader, ctx->spriteAlphaShader());
    EXPECT_EQ(ctx->items2D()[1].shader, ctx->spriteShader());
    EXPECT_EQ(ctx->spriteShader()->name(), "sprite");
}

TEST_F(FakeContextTest, StateChangesAndShadersEndTheOpenBatch)
{
    struct Case
    {
        char const* what;
        // A plain function pointer: the lambdas can't capture, so the context and the shader come
        // in as arguments.
        void (*change)(FakeContext&, gr::Shader&);
    } const cases[] = {
        {"viewport", [](FakeContext& c, gr::Shader&) { c.setViewport(gr::Rect(0, 0, 10, 10)); }},
        {"clip", [](FakeContext& c, gr::Shader&) { c.setClipRect(gr::Rect(0, 0, 10, 10)); }},
        {"render target", [](FakeContext& c, gr::Shader&) { c.setRenderTarget(nullptr); }},
        {"winding", [](FakeContext& c, gr::Shader&) { c.flipWindingOrder(); }},
        {"flush", [](FakeContext& c, gr::Shader&) { c.flush(); }},
        {"shader", [](FakeContext&, gr::Shader& s) { gr::Shader::Begin begin(&s); }},
    };
    lang::Ptr<gr::Shader> shader = ctx->createShader("shaders/plain", 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        ctx->clearRecords();
        ctx->fillRect2D(0xFFFFFFFF, 0, 0, 1, 1);
        // Nothing undoes a change between cases. The call itself has to end the batch, even when
        // it alters nothing: setRenderTarget(nullptr) runs here with no target set.
        c.change(*ctx, *shader);
        // The same fill as before the change; with nothing in between, the two would share a
        // batch.
        ctx->fillRect2D(0xFFFFFFFF, 0, 0, 1, 1);
        ASSERT_EQ(ctx->items2D().size(), 2u);
        EXPECT_NE(ctx->items2D()[0].batch, ctx->items2D()[1].batch);
    }
}

TEST_F(FakeContextTest, DestroyingTheBatchImageFlushes)
{
    other->draw(ctx, 0, 0, 0, 0, 8, 8, 8, 8);
    EXPECT_EQ(ctx->batchesFlushed(), 0);
    // Drops the last counted pointer, so the image is destroyed while its batch is open. The batch
    // has to be flushed at that moment, and the record must stay readable without the image.
    other = nullptr;
    EXPECT_EQ(ctx->batchesFlushed(), 1);
    EXPECT_EQ(ctx->items2D()[0].imageName, "");
}

TEST_F(FakeContextTest, DrawsRecordTheDrawnRangeAndTheShader)
{
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    vf.addDiffuse(VertexFormat::DF_V4_8);
    // The pool rounds the request up, here to 32 vertices and 33 indices, so the range ends set
    // below are what limits the draw to 4 and 6.
    Primitive* p = ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, vf, 4, 6);
    lang::Ptr<FakeShader> shader = static_cast<FakeShader*>(ctx->createShader("shaders/plain", 3));
    {
        // The writes are gathered while the lock is held and go up together when it leaves its
        // scope, hence one upload for positions, colours and indices.
        gr::ContextObject::Lock lock(p, gr::ContextObject::LOCK_WRITE);
        math::float4 const pos[4] = {math::float4(0, 0, 0, 0), math::float4(1, 0, 0, 0), math::float4(0, 1, 0, 0),
                                     math::float4(1, 1, 0, 0)};
        p->setVertexPositions(0, pos, 4);
        // Stored in a byte, 255 is 0xFF, which reads back as -1 when taken as signed.
        math::float4 const white(255, 255, 255, 255);
        math::float4 const colours[4] = {white, white, white, white};
        p->setVertexDiffuseColors(0, colours, 4);
        int const ix[6] = {0, 1, 2, 2, 1, 3};
        p->setIndices(0, ix, 6);
        p->setVertexRangeEnd(4);
        p->setIndexRangeEnd(6);
    }
    EXPECT_EQ(static_cast<testsupport::FakePrimitive*>(p)->uploads(), 1);
    p->setShader(shader);
    shader->setFloat("ALPHA_FACTOR", 0.25f);
    {
        // Begin comes before Pass, and the scope ends them in reverse order. The parameter is set
        // earlier, so the draw's record already holds it.
        gr::Shader::Begin begin(shader);
        gr::Shader::Pass pass(shader, 0);
        p->render();
    }
    ASSERT_EQ(ctx->draws().size(), 1u);
    FakeContext::Draw const& d = ctx->draws()[0];
    EXPECT_EQ(d.type, Primitive::PRIM_TRIANGLES);
    EXPECT_EQ(d.shaderName, "shaders/plain");
    EXPECT_EQ(d.pass, 0);
    EXPECT_EQ(d.params.floats.at("ALPHA_FACTOR"), 0.25f);
    ASSERT_EQ(d.positions().size(), 4u);
    EXPECT_EQ(d.positions()[3], math::float4(1, 1, 0, 0));
    // Colour bytes read back signed, as the vertex format stores them.
    EXPECT_EQ(d.colors()[0], math::float4(-1, -1, -1, -1));
    EXPECT_EQ(d.indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(ctx->statistics().verticesDrawn, 4);
    // Six indices make 6 / 3 = 2 triangles, while the vertex count is the 4 of the range and not
    // the 6 indices.
    EXPECT_EQ(ctx->statistics().trianglesDrawn, 2);
    EXPECT_EQ(ctx->statistics().drawCalls, 1);
    EXPECT_EQ(ctx->shaderRequests()[0].flags, 3);

    // Unindexed: the triangle count is the vertex count less 2.
    Primitive* strip = ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLE_STRIP, vf, 5, 0);
    strip->setShader(shader);
    strip->setVertexRangeEnd(5);
    strip->render();
    // The statistics add up over draws: 2 from the indexed list and 5 - 2 = 3 from the strip.
    EXPECT_EQ(ctx->statistics().trianglesDrawn, 2 + 3);
    EXPECT_EQ(ctx->statistics().verticesDrawn, 4 + 5);
}

TEST_F(FakeContextTest, ClearsTargetsAndCaptures)
{
    ctx->getRenderState2D().clipRect = gr::Rect(1, 2, 3, 4);
    ctx->clear(0xFF102030, true, true, false);
    ASSERT_EQ(ctx->clears().size(), 1u);
    EXPECT_EQ(ctx->clears()[0].color, 0xFF102030u);
    EXPECT_EQ(ctx->clears()[0].clipRect, gr::Rect(1, 2, 3, 4));
    // clear() took the clip rectangle from the 2D state and left it set on the context.
    EXPECT_EQ(ctx->clipRect(), gr::Rect(1, 2, 3, 4));

    lang::Ptr<gr::Texture> canvas =
        ctx->createTexture(100, 50, 0, SurfaceFormat::SURFACE_A8R8G8B8, Context::USAGE_RENDERTARGET | Context::USAGE_RENDERTARGET_DEPTH);
    // Setting a target resets the viewport to the whole of it: 100 x 50 here, and the context's
    // own 320 x 480 once the target is null again.
    ctx->setRenderTarget(canvas);
    EXPECT_EQ(ctx->viewport(), gr::Rect(0, 0, 100, 50));
    ctx->clear(0, true, false, false);
    EXPECT_EQ(ctx->clears()[1].renderTarget, canvas.ptr());
    // The cast picks the overload that takes an image rather than a path. The new image has the
    // current target's width but its own format, A8B8G8R8, not the canvas's A8R8G8B8.
    lang::Ptr<gr::Image> shot = ctx->capture(static_cast<gr::Image*>(nullptr));
    EXPECT_EQ(shot->width(), 100);
    EXPECT_EQ(shot->format().type(), SurfaceFormat::SURFACE_A8B8G8R8);
    ctx->setRenderTarget(nullptr);
    EXPECT_EQ(ctx->viewport(), gr::Rect(0, 0, 320, 480));
    EXPECT_EQ(ctx->renderTargetChanges().size(), 2u);
    // Sequence numbers run across the separate lists, so a clear and a target change can be put in
    // order.
    EXPECT_LT(ctx->clears()[0].sequence, ctx->renderTargetChanges()[0].sequence);

    testsupport::TempDir dir;
    ctx->capture(dir.file("shot.png"));
    EXPECT_TRUE(dir.exists("shot.png"));
    EXPECT_EQ(ctx->captures().back().format, io::FILEFORMAT_PNG);
}
} // namespace

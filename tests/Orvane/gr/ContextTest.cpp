/*
 * Checks what a graphics context keeps and reports, using a fake context in place of a real
 * backend. The context holds the render state, the statistics, the viewport and the projection,
 * and hands out the first two by reference, so callers change them in place. Orientation affects
 * the size only at construction or on reset, and the viewport follows the size. Image creation is
 * followed from a file name down to the texture and the counters it raises.
 */
#include <gr/Context.h>
#include <gr/FakeContext.h>
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/Texture.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using gr::Context;
using gr::SurfaceFormat;
using testsupport::FakeContext;
using testsupport::thrownMessage;

namespace
{
// The eleven counters in their order.
std::vector<std::int32_t> counters(Context::Statistics const& s)
{
    return {s.reserved0,   s.reserved1,    s.verticesDrawn, s.trianglesDrawn, s.drawCalls,    s.imageQuads,
            s.imageBatches, s.textureBytes, s.texturesCreated, s.imageBytes,   s.imagesCreated};
}

// Comparing against this list checks every counter at once. Its length has to equal that of the
// list built by counters, or the comparison fails on size alone.
std::vector<std::int32_t> const ZEROS(11, 0);

TEST(Context, StatisticsAreElevenCountersInOrder)
{
    // Eleven counters of 4 bytes make 44, which leaves no room for padding or another field. The
    // two offsets below, 8 and 40, pin the third and the last counter.
    EXPECT_EQ(sizeof(Context::Statistics), 11 * sizeof(std::int32_t));
    EXPECT_EQ(offsetof(Context::Statistics, verticesDrawn), 2 * sizeof(std::int32_t));
    EXPECT_EQ(offsetof(Context::Statistics, imagesCreated), 10 * sizeof(std::int32_t));
    Context::Statistics s;
    EXPECT_EQ(counters(s), ZEROS);
    // Counters start at zero, so some must be raised before reset can be seen to work.
    s.drawCalls = 3;
    s.imagesCreated = 2;
    s.reset();
    EXPECT_EQ(counters(s), ZEROS);
}

TEST(Context, FreshContextDefaults)
{
    lang::Ptr<FakeContext> ctx = new FakeContext(320, 480);
    EXPECT_TRUE(ctx->ready());
    EXPECT_EQ(ctx->time(), 0);
    EXPECT_EQ(ctx->projectionTransform(), math::float4x4(1));
    EXPECT_EQ(ctx->customModelTransform(), math::float3x4(1));
    EXPECT_FALSE(ctx->customModelTransformEnabled());
    EXPECT_EQ(ctx->getFovScaleBias(), math::float2(1, 0));
    EXPECT_EQ(ctx->shaderPath(), "");
    EXPECT_EQ(ctx->surfaceFormat().type(), SurfaceFormat::SURFACE_B8G8R8);
    EXPECT_EQ(ctx->viewport(), gr::Rect(0, 0, 320, 480));
    EXPECT_FALSE(ctx->isTextureShadowingEnabled());
    EXPECT_EQ(counters(ctx->statistics()), ZEROS);
    gr::RenderState2D const& state = ctx->getRenderState2D();
    // The default clip rectangle reaches far beyond the 320 by 480 viewport instead of matching
    // it.
    EXPECT_EQ(state.clipRect, gr::Rect(-32000, -32000, 32000, 32000));
    EXPECT_EQ(state.alphaFactor, 1);
    EXPECT_EQ(state.colorSaturation, 1);
    EXPECT_EQ(state.angle, 0);
}

TEST(RenderState2D, DefaultsOfEveryField)
{
    gr::RenderState2D const s;
    EXPECT_EQ(s.clipRect, gr::Rect(-32000, -32000, 32000, 32000));
    // Rotation starts as the identity and scale as 1, so together with zero translation the
    // default leaves positions as they are.
    EXPECT_EQ(s.rotation[0][0], 1);
    EXPECT_EQ(s.rotation[0][1], 0);
    EXPECT_EQ(s.rotation[1][0], 0);
    EXPECT_EQ(s.rotation[1][1], 1);
    EXPECT_EQ(s.translation, math::float2(0, 0));
    EXPECT_EQ(s.scale, math::float2(1, 1));
    EXPECT_EQ(s.pivot, math::float2(0, 0));
    EXPECT_EQ(s.reserved0, 0);
    EXPECT_EQ(s.reserved1, 0);
    EXPECT_EQ(s.alphaFactor, 1);
    EXPECT_EQ(s.colorSaturation, 1);
    EXPECT_EQ(s.angle, 0);
    EXPECT_FALSE(s.worldCoordinates);
    EXPECT_EQ(s.worldTransform, math::float4x4(1));
    // These last defaults are not zero, so filling the structure with zeros is not the same as
    // constructing it.
    EXPECT_TRUE(s.reservedFlag);
    EXPECT_EQ(s.reservedInt0, 1);
    EXPECT_EQ(s.reservedInt1, 5);
}

TEST(Context, StateIsChangedInPlaceAndCopiedWhole)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    // Writes through the returned reference, and the next line reads the change back from the
    // context.
    ctx->getRenderState2D().alphaFactor = 0.5f;
    EXPECT_EQ(ctx->getRenderState2D().alphaFactor, 0.5f);
    gr::RenderState2D other;
    other.translation = math::float2(3, 4);
    ctx->setRenderState2D(other);
    // The 0.5 is gone because other carries its default factor of 1: setting a state replaces
    // every field and merges nothing.
    EXPECT_EQ(ctx->getRenderState2D().alphaFactor, 1);
    EXPECT_EQ(ctx->getRenderState2D().translation, math::float2(3, 4));
}

TEST(Context, PlatformNames)
{
    char const* const names[] = {"gles1", "gles2", "gl1", "gl", "dx11"};
    // The number of the platform type is the index into the names, so 0 is gles1 and 4 is dx11.
    // Reordering either the enum or the names breaks this pairing.
    for (int p = 0; p < 5; ++p)
    {
        lang::Ptr<FakeContext> ctx =
            new FakeContext(320, 480, Context::ORIENTATION_PORTRAIT, static_cast<Context::PlatformType>(p));
        EXPECT_EQ(ctx->platformString(), names[p]);
    }
}

TEST(ContextDeathTest, PlatformOutsideTheTable)
{
    // 5 is the first number past the five names. Constructing the context with it succeeds; the
    // range is checked only when the name is asked for.
    lang::Ptr<FakeContext> ctx =
        new FakeContext(320, 480, Context::ORIENTATION_PORTRAIT, static_cast<Context::PlatformType>(5));
    EXPECT_DEATH(ctx->platformString(), "\\(int\\)platform\\(\\) < int\\(sizeof\\(PLATFORM_NAME\\)");
}

TEST(Context, LandscapeOrientationsSwapTheSize)
{
    struct Case
    {
        Context::OrientationType orientation;
        int width;
        int height;
    } const cases[] = {
        {Context::ORIENTATION_PORTRAIT, 320, 480},
        {Context::ORIENTATION_LANDSCAPE_RIGHT, 480, 320},
        {Context::ORIENTATION_UPSIDE_DOWN, 320, 480},
        {Context::ORIENTATION_LANDSCAPE_LEFT, 480, 320},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // The size is passed as 320 by 480 for each orientation. The two landscape ones report it
        // swapped, and the viewport covers the swapped size.
        lang::Ptr<FakeContext> ctx = new FakeContext(320, 480, c.orientation);
        EXPECT_EQ(ctx->orientation(), c.orientation);
        EXPECT_EQ(ctx->width(), c.width);
        EXPECT_EQ(ctx->height(), c.height);
        EXPECT_EQ(ctx->viewport(), gr::Rect(0, 0, c.width, c.height));
    }
}

TEST(Context, ResetSetsTheViewportOnlyWhenTheSizeChanges)
{
    lang::Ptr<FakeContext> ctx = new FakeContext(320, 480);
    ctx->setViewport(gr::Rect(10, 10, 20, 20));
    // The size stays 320 by 480, so the viewport set by the caller survives.
    ctx->reset(320, 480);
    EXPECT_EQ(ctx->viewport(), gr::Rect(10, 10, 20, 20));
    // The orientation alone changes nothing until reset.
    ctx->setOrientation(Context::ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(ctx->width(), 320);
    // The arguments are the same as before, but the new orientation now turns them into 480 by
    // 320. That counts as a size change, so the custom viewport is replaced by the full area.
    ctx->reset(320, 480);
    EXPECT_EQ(ctx->width(), 480);
    EXPECT_EQ(ctx->height(), 320);
    EXPECT_EQ(ctx->viewport(), gr::Rect(0, 0, 480, 320));
}

TEST(Context, CreationStatisticsAndReset)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    lang::Ptr<gr::Texture> texture = ctx->createTexture(64, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8, 0);
    // 64 * 64 pixels at 4 bytes each make 16384.
    EXPECT_EQ(ctx->statistics().textureBytes, 16384);
    EXPECT_EQ(ctx->statistics().texturesCreated, 1);
    EXPECT_EQ(texture->rect(), gr::Rect(0, 0, 64, 64));

    lang::Ptr<gr::Image> image = ctx->createImage(32, 16, 0, SurfaceFormat::SURFACE_R5G6B5, Context::USAGE_STATIC);
    // 32 * 16 pixels at 2 bytes each make 1024.
    EXPECT_EQ(ctx->statistics().imageBytes, 1024);
    EXPECT_EQ(ctx->statistics().imagesCreated, 1);
    // The image's texture is made through createTexture, as the backends make it.
    EXPECT_EQ(ctx->statistics().texturesCreated, 2);
    // The image's 1024 bytes appear here as well as in imageBytes, so adding the two counters
    // together would count them twice.
    EXPECT_EQ(ctx->statistics().textureBytes, 16384 + 1024);

    // Resetting through the returned reference clears the context's own counters, not a copy.
    ctx->statistics().reset();
    EXPECT_EQ(counters(ctx->statistics()), ZEROS);
}

TEST(Context, CubeTexturesAreNotSupported)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    // The refusal is an exception with its own message, not a null result or an error about a file
    // that cannot be found.
    EXPECT_EQ(thrownMessage<gr::GraphicsException>([&] { ctx->createCubeTexture("sky.dds"); }),
              "Cube textures not supported");
}

TEST(Context, RenderSceneBracketsTheFrame)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    {
        // Construction begins the scene and the end of the block ends it. The guard holds a
        // reference in between, so the context cannot go away during a frame.
        Context::RenderScene scene(ctx);
        EXPECT_EQ(ctx->scenesBegun(), 1);
        EXPECT_EQ(ctx->scenesEnded(), 0);
        EXPECT_EQ(ctx->references(), 2);
    }
    EXPECT_EQ(ctx->scenesEnded(), 1);
    EXPECT_EQ(ctx->references(), 1);
    // A null context ends the process and cannot be caught as an exception.
    EXPECT_DEATH(Context::RenderScene(nullptr), "m_ptr");
}

TEST(Context, ProjectionsGoThroughSetProjection)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    ctx->setPerspectiveProjection(1.2f, 1, 100, 1.5f);
    // Computed by the matrix class from the same four arguments, so the test checks that the
    // context passes them on unchanged and stores the result.
    math::float4x4 expected;
    expected.setPerspectiveProjection(1.2f, 1, 100, 1.5f);
    EXPECT_EQ(ctx->projectionTransform(), expected);
    ctx->setOrthographicProjection();
    // The orthographic projection is the identity here, which also shows that the perspective one
    // was replaced and not multiplied.
    EXPECT_EQ(ctx->projectionTransform(), math::float4x4(1));
}

TEST(Context, CreateImageFromBundleReadsTheNamedFile)
{
    testsupport::TempDir dir;
    // The bundle root is shared by the whole process, so it is saved here and put back at the end.
    // Otherwise later tests would look for their files in this test's directory.
    std::string const oldRoot = io::detail::bundlePath();
    io::detail::setBundlePath(dir.path());
    dir.write("sheet.png", "not really a picture");
    lang::Ptr<FakeContext> ctx = new FakeContext();
    // The file's bytes are no picture, so the fake context is told which size to report for this
    // name; the 10 and 20 below come from here.
    ctx->addImageFile("sheet.png", 10, 20);

    lang::Ptr<gr::Image> image = ctx->createImagefromBundle("sheet.png");
    EXPECT_EQ(image->width(), 10);
    EXPECT_EQ(image->height(), 20);
    EXPECT_EQ(image->getTexture()->getName(), "sheet.png");
    // Exactly one read is expected, under the name as given and without the bundle root in front.
    // This is checked before the failing call below.
    EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"sheet.png"});
    EXPECT_EQ(ctx->statistics().imagesCreated, 1);
    // This name was never written to the directory, so creation fails with an I/O exception and
    // returns no image.
    EXPECT_THROW(ctx->createImagefromBundle("missing.png"), io::IOException);
    io::detail::setBundlePath(oldRoot);
}
} // namespace

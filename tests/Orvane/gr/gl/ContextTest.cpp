/*
 * Drives the graphics context against a live GL and judges it in three ways: by what glGet
 * reports, by the cached values in GL_State::sm_current, and by pixels read from the screen. The
 * fixture can remake the context, paint four coloured quarters and build the same picture on the
 * CPU, which gives the capture tests something exact to compare with. Several tests change GL or
 * the cache behind the context, so that a difference between the two shows which of them a call
 * consulted. The shader tests come in two sets chosen by ORVANE_GLES, because the fixed-function
 * matrices can be queried in OpenGL ES 1 but not in 2.0.
 */
#include "GLTestSupport.h"
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <Throws.h>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <unistd.h>

using namespace gltest;
using gr::Rect;
using gr::SurfaceFormat;

namespace
{
// Tests that do not call createContext run on the context that GLTest left in m_context.
class GL_TEST(Context) : public GLTest
{
protected:
    // The surface as portrait width by height in the orientation.
    void createContext(int width, int height, gr::Context::OrientationType orientation, void (*present)() = nullptr)
    {
        // The fixture lets go of its old context before it asks for a new one. In a single
        // assignment GL_createContext would run while m_context still held the old context.
        m_context = nullptr;
        m_context = static_cast<GL_Context*>(GL_createContext(width, height, orientation, present));
    }

    // Quarters of the screen: red top left, green top right, blue bottom left, white bottom right.
    void paintQuarters()
    {
        // The right and bottom edges of a Rect are exclusive, so neighbouring quarters share the
        // value h without overlapping. On a 64 pixel screen the left quarters cover columns 0 to
        // 31 and the right ones 32 to 63.
        int const h = SCREEN / 2;
        struct Quarter
        {
            Rect rect;
            unsigned colour;
        };
        // Clear colours are packed as alpha, red, green, blue from the top byte down, so
        // 0xFFFF0000 is opaque red.
        Quarter const quarters[] = {{Rect(0, 0, h, h), 0xFFFF0000u},
                                    {Rect(h, 0, SCREEN, h), 0xFF00FF00u},
                                    {Rect(0, h, h, SCREEN), 0xFF0000FFu},
                                    {Rect(h, h, SCREEN, SCREEN), 0xFFFFFFFFu}};
        for (Quarter const& q : quarters)
        {
            // A clear is confined to the clip rectangle of the 2D state, so moving that rectangle
            // makes four clears paint four separate areas.
            m_context->getRenderState2D().clipRect = q.rect;
            m_context->clear(q.colour, true, false, false);
        }
        // Back to the wide rectangle that a new context starts with. Otherwise whatever the test
        // draws or clears next would be confined to the white quarter.
        m_context->getRenderState2D().clipRect = Rect(-32000, -32000, 32000, 32000);
    }

    // The picture that paintQuarters should leave on the screen, built without GL and with the top
    // row first. The two must be changed together.
    static Pixels quarters()
    {
        Pixels p;
        p.width = SCREEN;
        p.height = SCREEN;
        for (int y = 0; y < SCREEN; ++y)
            for (int x = 0; x < SCREEN; ++x)
            {
                // Column SCREEN / 2 already belongs to the right half, matching the exclusive edge
                // used by paintQuarters: of 64 columns, 31 is left and 32 is right.
                bool const right = x >= SCREEN / 2;
                bool const bottom = y >= SCREEN / 2;
                p.rgba.push_back(!bottom ? (right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255})
                                         : (right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255}));
            }
        return p;
    }

    // Reads an encoded picture back into RGBA pixels at the size stored in the file, so a capture
    // of the wrong size shows up as a mismatch instead of being stretched to fit.
    static Pixels decode(std::vector<char> const& file, io::FileFormat format)
    {
        img::ImageReader reader(new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size())), format);
        int const w = reader.surfaceWidth();
        int const h = reader.surfaceHeight();
        // Four bytes a pixel and no gap between rows, which has to agree with the pitch of w * 4
        // passed to the reader. The cast comes first so that the whole product is computed as
        // size_t.
        Bytes rgba(static_cast<std::size_t>(w) * h * 4);
        reader.readSurface(rgba.data(), w * 4, w, h, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat());
        return pixelsOf(rgba, w, h);
    }
};

// Fetches a GL value made of four integers, such as the viewport. A refused query leaves v as it
// was, so the -1 entries make it fail the comparison instead of comparing stray memory.
std::vector<GLint> glBox(GLenum name)
{
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv(name, v);
    return std::vector<GLint>(v, v + 4);
}

// Takes x, y, width and height as GL reports them, not the left, top, right and bottom edges of a
// Rect.
std::vector<GLint> box(int x, int y, int w, int h)
{
    return std::vector<GLint>{x, y, w, h};
}

// The present callback is a plain function pointer and cannot carry state of its own, so the count
// lives at file scope. A test has to zero it before counting.
int s_presents = 0;
void countPresent()
{
    ++s_presents;
}
} // namespace

// Whatever the cache believes, the modes reach GL once when the context is made.
TEST_F(GL_TEST(Context), ForcesItsModesIntoGLWhenMade)
{
    // These calls go straight to GL, so the cache does not hear of them, and their values differ
    // from the ones expected below. A context that skipped a mode because its cache already held
    // it would leave the wrong value here.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE);
    glCullFace(GL_FRONT);
    createContext(SCREEN, SCREEN, gr::Context::ORIENTATION_PORTRAIT);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), 1);
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Blending is off, yet its factors are still expected in GL. One and zero make the source
    // replace the destination, so enabling blending alone would change no pixel.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
#if ORVANE_GLES == 2
    // OpenGL ES 2.0 keeps separate factors for colour and alpha and has a query name for each; ES
    // 1 has one pair for both.
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ZERO);
#else
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ZERO);
#endif
}

TEST_F(GL_TEST(Context), LandscapeOrientationsSwapWidthAndHeight)
{
    openGL(480, 320);
    struct Case
    {
        gr::Context::OrientationType orientation;
        int width, height;
    };
    // The context is created with 320 by 480 in each case. The two upright orientations keep that
    // size, the two landscape ones report 480 by 320.
    Case const cases[] = {{gr::Context::ORIENTATION_PORTRAIT, 320, 480},
                          {gr::Context::ORIENTATION_LANDSCAPE_RIGHT, 480, 320},
                          {gr::Context::ORIENTATION_UPSIDE_DOWN, 320, 480},
                          {gr::Context::ORIENTATION_LANDSCAPE_LEFT, 480, 320}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation);
        createContext(320, 480, c.orientation);
        EXPECT_EQ(m_context->width(), c.width);
        EXPECT_EQ(m_context->height(), c.height);
        EXPECT_EQ(m_context->orientation(), c.orientation);
        // The viewport is checked twice: as the context remembers it, and as GL really has it.
        EXPECT_TRUE(m_context->viewport() == Rect(0, 0, c.width, c.height));
        EXPECT_EQ(glBox(GL_VIEWPORT), box(0, 0, c.width, c.height));
    }

    // An unchanged size is left alone; a new one resets the viewport.
    createContext(320, 480, gr::Context::ORIENTATION_LANDSCAPE_RIGHT);
    // A viewport that no reset would choose, so it survives only if the reset to the same size
    // returns without touching it.
    m_context->setViewport(Rect(1, 2, 3, 4));
    m_context->reset(320, 480);
    EXPECT_EQ(m_context->width(), 480);
    EXPECT_TRUE(m_context->viewport() == Rect(1, 2, 3, 4));
    // The arguments are again a surface size before orientation. The context is still landscape,
    // so 480 by 320 turns into a width of 320 and a height of 480.
    m_context->reset(480, 320);
    EXPECT_EQ(m_context->width(), 320);
    EXPECT_EQ(m_context->height(), 480);
    EXPECT_TRUE(m_context->viewport() == Rect(0, 0, 320, 480));
    EXPECT_EQ(glBox(GL_VIEWPORT), box(0, 0, 320, 480));

    // The orientation alone changes neither.
    m_context->setOrientation(gr::Context::ORIENTATION_PORTRAIT);
    // The swap is made when a size is applied, not when the orientation changes, so setOrientation
    // alone leaves the old width, height and viewport standing until a later reset.
    EXPECT_EQ(m_context->width(), 320);
    EXPECT_TRUE(m_context->viewport() == Rect(0, 0, 320, 480));
}

// Rectangles are top-down, GL's boxes bottom-up from the target's height.
TEST_F(GL_TEST(Context), ViewportAndClipBecomeBottomUpBoxes)
{
    openGL(480, 320);
    createContext(320, 480, gr::Context::ORIENTATION_LANDSCAPE_LEFT);
    struct Case
    {
        Rect rect;
        std::vector<GLint> viewport;
        std::vector<GLint> scissor;
    };
    // The target is 320 high, so a rectangle with its bottom edge at 70 starts at 320 - 70 = 250
    // in GL, and 110 - 10 by 70 - 20 gives 100 by 50. For the inverted rectangle the start is 320
    // - 40 = 280 and both sizes come to -10, which the scissor box raises to 0.
    Case const cases[] = {
        {Rect(10, 20, 110, 70), box(10, 250, 100, 50), box(10, 250, 100, 50)},
        {Rect(0, 0, 480, 320), box(0, 0, 480, 320), box(0, 0, 480, 320)},
        // An inverted rectangle clips everything away.
        {Rect(50, 50, 40, 40), box(50, 280, -10, -10), box(50, 280, 0, 0)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.rect.left() << " " << c.rect.top() << " " << c.rect.right() << " "
                                          << c.rect.bottom());
        // The viewport half is skipped for the inverted rectangle, because glViewport refuses a
        // negative size with an error.
        if (c.viewport[2] >= 0)
        {
            m_context->setViewport(c.rect);
            EXPECT_TRUE(m_context->viewport() == c.rect);
            EXPECT_EQ(glBox(GL_VIEWPORT), c.viewport);
            // Plants a different box in GL without telling the cache. If the repeated setViewport
            // is filtered out, this box is still there; if it got through, the old one would be
            // back.
            glViewport(0, 0, 1, 1);
            m_context->setViewport(c.rect);
            EXPECT_EQ(glBox(GL_VIEWPORT), box(0, 0, 1, 1)) << "the same viewport again reached GL";
            // Puts the cache in step with the planted box, so the next case compares against what
            // GL really holds.
            GL_State::sm_current.m_viewport = Rect(0, 0, 1, 1);
        }
        m_context->setClipRect(c.rect);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(glBox(GL_SCISSOR_BOX), c.scissor);
    }

    // Drawing into a texture measures from its own height.
    lang::Ptr<gr::Texture> target =
        m_context->createTexture(64, 32, 0, SurfaceFormat::SURFACE_A8B8G8R8, gr::Context::USAGE_RENDERTARGET);
    // Switching the target also sets the viewport to the whole texture, here 64 by 32, with no
    // call to setViewport.
    m_context->setRenderTarget(target);
    EXPECT_EQ(glBox(GL_VIEWPORT), box(0, 0, 64, 32));
    // Measured from the texture's 32 rows, not the screen's 320: the bottom edge at 10 becomes 32
    // - 10 = 22. The clip rectangle below ends at 10 too and so starts at the same height.
    m_context->setViewport(Rect(0, 0, 10, 10));
    EXPECT_EQ(glBox(GL_VIEWPORT), box(0, 22, 10, 10));
    m_context->setClipRect(Rect(5, 5, 15, 10));
    EXPECT_EQ(glBox(GL_SCISSOR_BOX), box(5, 22, 10, 5));
    m_context->setRenderTarget(nullptr);
}

// One expected picture is carried through the test and edited after each clear, so pixels that a
// later clear must not touch are checked again as well.
TEST_F(GL_TEST(Context), ClearsOnlyInsideTheClipRectangle)
{
    m_context->clear(0xFF0000FFu, true, true, false);
    Pixels expected;
    expected.width = SCREEN;
    expected.height = SCREEN;
    expected.rgba.assign(SCREEN * SCREEN, Rgba{0, 0, 255, 255});
    expectPixels(screen(), expected);
    // glClear obeys the depth mask, so writes have to be on while depth is cleared. Afterwards the
    // cache and GL must agree that they are off; if one differed, a later change of the mask could
    // be filtered out wrongly.
    EXPECT_FALSE(GL_State::sm_current.m_depthMask);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), 0) << "depth writes stay off after a depth clear";

    // The area is not centred vertically, so a missing flip would show: on a 64 pixel screen, rows
    // 16 to 39 would turn up as rows 24 to 47.
    m_context->getRenderState2D().clipRect = Rect(8, 16, 24, 40);
    m_context->clear(0x80102030u, true, false, false);
    // The colour 0x80102030 must arrive unchanged, alpha included: a clear neither blends nor
    // multiplies the colour by its alpha.
    for (int y = 16; y < 40; ++y)
        for (int x = 8; x < 24; ++x)
            expected.rgba[y * SCREEN + x] = Rgba{0x10, 0x20, 0x30, 0x80};
    expectPixels(screen(), expected);

    // Nothing asked, nothing cleared.
    m_context->getRenderState2D().clipRect = Rect(0, 0, SCREEN, SCREEN);
    // The clip rectangle covers the whole screen and the colour is white, so any clear that
    // slipped through would change the picture.
    m_context->clear(0xFFFFFFFFu, false, false, false);
    expectPixels(screen(), expected);
}

// Captures are A8B8G8R8 rows with the top of the screen first.
TEST_F(GL_TEST(Context), CapturesTheScreenTopRowFirst)
{
    paintQuarters();
    // Confirms the painted screen first, so that a mismatch further down points at the capture and
    // not at the painting.
    expectPixels(screen(), quarters());

    io::ByteArrayOutputStream raw;
    m_context->capture(raw, io::FILEFORMAT_RAW);
    // Raw output is bare pixels with no header, four bytes each. The size has to be right before
    // the bytes are cut into rows, hence the ASSERT.
    ASSERT_EQ(raw.data().size(), static_cast<std::size_t>(SCREEN * SCREEN * 4));
    expectPixels(pixelsOf(Bytes(raw.data().begin(), raw.data().end()), SCREEN, SCREEN), quarters());

    io::ByteArrayOutputStream png;
    m_context->capture(png, io::FILEFORMAT_PNG);
    // PNG is lossless, so the decoded picture is held to the same exact comparison as the raw
    // bytes.
    expectPixels(decode(png.data(), io::FILEFORMAT_PNG), quarters());

    // JPEG blurs the edges between the quarters; their middles stay.
    io::ByteArrayOutputStream jpeg;
    m_context->capture(jpeg, io::FILEFORMAT_JPG);
    Pixels const decoded = decode(jpeg.data(), io::FILEFORMAT_JPG);
    ASSERT_EQ(decoded.width, SCREEN);
    ASSERT_EQ(decoded.height, SCREEN);
    // Samples the centre of each quarter, columns and rows 16 and 48 on a 64 pixel screen, as far
    // from the blurred edges as possible.
    for (int y : {SCREEN / 4, SCREEN * 3 / 4})
        for (int x : {SCREEN / 4, SCREEN * 3 / 4})
            EXPECT_TRUE(decoded.at(x, y).near(quarters().at(x, y), 8))
                << "(" << x << ", " << y << ") is " << decoded.at(x, y);

    // This overload is given no format and takes it from the suffix of the path, which decoding
    // the file as PNG confirms.
    m_context->capture(m_bundle.file("shot.png"));
    std::string const file = m_bundle.read("shot.png");
    expectPixels(decode(std::vector<char>(file.begin(), file.end()), io::FILEFORMAT_PNG), quarters());

    // A render target captures its own pixels.
    lang::Ptr<gr::Texture> target =
        m_context->createTexture(16, 8, 0, SurfaceFormat::SURFACE_A8B8G8R8, gr::Context::USAGE_RENDERTARGET);
    // Nothing is drawn into the target before it is captured, so the magenta expected below is
    // what a newly created texture holds.
    m_context->setRenderTarget(target);
    io::ByteArrayOutputStream targetRaw;
    m_context->capture(targetRaw, io::FILEFORMAT_RAW);
    // The screen becomes the target again before the result is examined.
    m_context->setRenderTarget(nullptr);
    Pixels magenta;
    magenta.width = 16;
    magenta.height = 8;
    magenta.rgba.assign(16 * 8, Rgba{255, 0, 255, 255});
    expectPixels(pixelsOf(Bytes(targetRaw.data().begin(), targetRaw.data().end()), 16, 8), magenta);
}

// A capture is of the whole target, whatever part of it the viewport covers.
TEST_F(GL_TEST(Context), CapturesTheWholeTargetWhateverTheViewport)
{
    paintQuarters();
    // None of these covers the screen, and they start at different corners. A capture that took
    // its origin or its size from the viewport would miss part of the quarters.
    Rect const viewports[] = {Rect(10, 10, 50, 50), Rect(0, 32, 32, 64), Rect(40, 0, 64, 20)};
    for (Rect const& viewport : viewports)
    {
        SCOPED_TRACE(::testing::Message() << viewport.left() << ", " << viewport.top() << ", " << viewport.right()
                                          << ", " << viewport.bottom());
        m_context->setViewport(viewport);
        io::ByteArrayOutputStream raw;
        m_context->capture(raw, io::FILEFORMAT_RAW);
        expectPixels(pixelsOf(Bytes(raw.data().begin(), raw.data().end()), SCREEN, SCREEN), quarters());
        // Null asks for a new image. Its size must follow the target and not the viewport; what
        // such an image contains is tested in CapturesIntoAnImage.
        lang::Ptr<gr::Image> image = m_context->capture(nullptr);
        EXPECT_EQ(image->width(), SCREEN);
        EXPECT_EQ(image->height(), SCREEN);
    }

    lang::Ptr<gr::Texture> target =
        m_context->createTexture(16, 8, 0, SurfaceFormat::SURFACE_A8B8G8R8, gr::Context::USAGE_RENDERTARGET);
    m_context->setRenderTarget(target);
    // A 4 by 4 viewport inside a 16 by 8 target, which repeats the check for a texture, whose size
    // differs from the screen's.
    m_context->setViewport(Rect(2, 2, 6, 6));
    io::ByteArrayOutputStream targetRaw;
    m_context->capture(targetRaw, io::FILEFORMAT_RAW);
    m_context->setRenderTarget(nullptr);
    expectPixels(pixelsOf(Bytes(targetRaw.data().begin(), targetRaw.data().end()), 16, 8),
                 filled(16, 8, Rgba{255, 0, 255, 255}));
}

// A capture to a full disk fails when its last bytes are written, as the file closes.
TEST_F(GL_TEST(Context), ACaptureToAFullDiskFails)
{
    std::string const path = m_bundle.file("full.png");
    // On Linux /dev/full can be opened, but writes to it fail with ENOSPC. The link gives the
    // device a path ending in .png, from which the capture takes its format.
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    // The message holds the path as it was given, not the link's destination, and the errno of the
    // failed write, which must therefore survive until the exception is built.
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { m_context->capture(path); }),
              "Failed to close " + path + " with errno " + std::to_string(ENOSPC));
}

// The file format is checked before the file is opened, so a bad suffix does not truncate it.
TEST_F(GL_TEST(Context), CaptureRefusesAnUnwritableSuffixBeforeOpening)
{
    // The file starts with content, because truncating an empty file could not be noticed.
    m_bundle.write("shot.bmp", std::string("keep"));
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { m_context->capture(m_bundle.file("shot.bmp")); }),
              "Unsupported ImageWriter file format BMP");
    EXPECT_EQ(m_bundle.read("shot.bmp"), "keep");
    io::ByteArrayOutputStream out;
    // The stream overload has no suffix to go by, yet it refuses a format it cannot write with the
    // same kind of message.
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { m_context->capture(out, io::FILEFORMAT_TGA); }),
              "Unsupported ImageWriter file format TGA");
}

TEST_F(GL_TEST(Context), CapturesIntoAnImage)
{
    paintQuarters();
    // The cast names the overload that captures into an image; a null image makes the context
    // create one and hand it back.
    lang::Ptr<gr::Image> image = m_context->capture(static_cast<gr::Image*>(nullptr));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), SCREEN);
    EXPECT_EQ(image->height(), SCREEN);
    EXPECT_EQ(image->format().type(), SurfaceFormat::SURFACE_A8B8G8R8);
    // Read before the test creates an image of its own below, so the one counted here is the
    // capture's.
    EXPECT_EQ(m_context->statistics().imagesCreated, 1);

    // Blackens the screen so that the quarters seen next must come from the captured image and not
    // from what was painted before.
    m_context->clear(0xFF000000u, true, false, false);
    expectPixels(drawTexture(image->getTexture()), quarters());

    // Into a given image, which is returned.
    paintQuarters();
    lang::Ptr<gr::Image> given = m_context->createImage(SCREEN, SCREEN, 0, SurfaceFormat::SURFACE_A8B8G8R8,
                                                        gr::Context::USAGE_STATIC);
    // The result is the very object passed in, so a caller may use either pointer.
    EXPECT_EQ(m_context->capture(given), given.ptr());
    expectPixels(drawTexture(given->getTexture()), quarters());
}

TEST_F(GL_TEST(Context), FlipsTheWindingThroughTheCache)
{
    // Clockwise is what the context sets when it is made. The two flips go there and back, so the
    // test ends in the state it began with.
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
    m_context->flipWindingOrder();
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    m_context->flipWindingOrder();
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
    // The cache must have followed both flips. If it lagged behind, a later request for the
    // winding it wrongly held would be dropped.
    EXPECT_EQ(GL_State::sm_current.m_frontFace, static_cast<GLenum>(GL_CW));
}

// Snapshots of the cache for code that changes GL behind it; none of them calls GL.
TEST_F(GL_TEST(Context), SavesAndRestoresTheCacheByName)
{
    GL_State::enable(GL_BLEND);
    // At this point the cache and GL agree: blending is on and the depth function is still
    // GL_LESS. The two calls that follow change both sides together.
    m_context->saveCachedState("overlay");
    GL_State::disable(GL_BLEND);
    GL_State::depthFunc(GL_GREATER);

    // An unknown name is no error and leaves the cache as it was, so blending still reads as
    // disabled.
    m_context->restoreCachedState("never saved");
    EXPECT_FALSE(GL_State::sm_current.m_caps[GL_BLEND]);
    m_context->restoreCachedState("overlay");
    EXPECT_TRUE(GL_State::sm_current.m_caps[GL_BLEND]);
    // The depth function returns to GL_LESS because the snapshot covers the cached state as a
    // whole, not just the blending that was switched before saving.
    EXPECT_EQ(GL_State::sm_current.m_depthFunc, static_cast<GLenum>(GL_LESS));
    // After the restore the cache claims blending and GL_LESS while GL has neither. Whoever
    // restores a snapshot has to make sure that GL really is in that state.
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "GL untouched";
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_GREATER);

    // The cache falls back to its defaults, in which the depth test is off, while GL keeps the
    // test that the context enabled. The two disagree from here on.
    m_context->resetCachedState();
    EXPECT_FALSE(GL_State::sm_current.m_caps[GL_DEPTH_TEST]);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GL_TEST(Context), PoolsDynamicPrimitives)
{
    gr::VertexFormat positions;
    positions.addPosition(gr::VertexFormat::DF_V3_32);
    // A copy with one more element, so the two formats differ in the colour alone.
    gr::VertexFormat coloured = positions;
    coloured.addDiffuse(gr::VertexFormat::DF_V4_8);

    gr::Primitive* first = m_context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, positions, 10, 0);
    ASSERT_TRUE(first);
    // A primitive can be larger than asked: 10 vertices yield room for 32, and 40 below yield 64.
    // A caller must count its own vertices instead of relying on vertices().
    EXPECT_EQ(first->vertices(), 32);
    EXPECT_EQ(first->vertexFormat().alignEach(), 4);
    // Thirty vertices still fit into 32, so the same primitive comes back although nobody returned
    // it. A caller has to be done with a pooled primitive before making another request that
    // matches it.
    EXPECT_EQ(m_context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, positions, 30, 0), first);

    // The next three requests each change one thing against the first: the primitive type, the
    // size, or the vertex format. Any one of them is enough to need a separate primitive.
    gr::Primitive* lines = m_context->getDynamicPrimitive(gr::Primitive::PRIM_LINES, positions, 10, 0);
    gr::Primitive* larger = m_context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, positions, 40, 0);
    gr::Primitive* withColour = m_context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, coloured, 10, 0);
    EXPECT_NE(lines, first);
    EXPECT_NE(larger, first);
    EXPECT_NE(withColour, first);
    EXPECT_EQ(larger->vertices(), 64);
    // With room for 32 and for 64 vertices both in the pool, a request for 20 is served by the
    // smaller one.
    EXPECT_EQ(m_context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, positions, 20, 0), first);
    EXPECT_EQ(lines->type(), gr::Primitive::PRIM_LINES);
}

#if ORVANE_GLES == 1
TEST_F(GL_TEST(Context), ShadersAreClonesOfNamedTemplates)
{
    lang::Ptr<NamedShader> sprite = new NamedShader("sprite");
    m_context->addShaderTemplate(sprite);
    // The folder and the suffix are dropped for the lookup, so this path finds the template
    // registered as "sprite".
    lang::Ptr<gr::Shader> shader = m_context->createShader("data/shaders/gles1/sprite.fx", 7);
    ASSERT_TRUE(shader);
    EXPECT_NE(shader.ptr(), sprite.ptr());
    EXPECT_EQ(shader->name(), "sprite");
    // The clone remembers the template it was made from, which tells a real clone from an
    // unrelated shader of the same name.
    EXPECT_EQ(static_cast<NamedShader*>(shader.ptr())->original(), sprite.ptr());

    // A miss stays a miss.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>(
                      [&] { m_context->createShader("data/shaders/gles1/unknown", 0); }),
                  "Shader template data/shaders/gles1/unknown not found");

    // The 2D shaders are made once, from the shader path.
    m_context->setShaderPath("data/shaders/gles1");
    gr::Shader* cached = m_context->getSpriteShader();
    EXPECT_EQ(static_cast<NamedShader*>(cached)->original(), sprite.ptr());
    EXPECT_EQ(m_context->getSpriteShader(), cached);
    // This template is added after the sprite shader was fetched, so the plain shader must be
    // looked up when it is first asked for and not along with the sprite shader.
    lang::Ptr<NamedShader> plain = new NamedShader("sprite-plain");
    m_context->addShaderTemplate(plain);
    EXPECT_EQ(static_cast<NamedShader*>(m_context->getPlainShader())->original(), plain.ptr());
}

// The model-view matrix is view × world × Translate(v[1], v[2], v[3]) × Scale(v[0]).
TEST_F(GL_TEST(Context), LoadsTheModelViewMatrix)
{
    // The view shifts x by 10 and the world is a quarter turn that takes (x, y) to (-y, x). A
    // shift and a turn do not commute, so a wrong order of multiplication gives a different
    // matrix.
    math::float4x4 view(1.f);
    view.m[0][3] = 10.f;
    math::float4x4 world(1.f);
    world.m[0][0] = 0.f;
    world.m[0][1] = -1.f;
    world.m[1][0] = 1.f;
    world.m[1][1] = 0.f;
    m_context->setViewMatrix(view);
    m_context->setWorldMatrix(world);
    // The scale is 2 and the offset (1, 2, 3). Traced for the origin: the offset takes it to (1,
    // 2, 3), the turn to (-2, 1, 3) and the view to (8, 1, 3).
    m_context->applyModelViewMatrix(math::float4(2.f, 1.f, 2.f, 3.f));

    math::float4x4 translate(1.f);
    translate.m[0][3] = 1.f;
    translate.m[1][3] = 2.f;
    translate.m[2][3] = 3.f;
    // The constructor fills the whole diagonal with 2. The last entry goes back to 1, or w would
    // double as well and cancel the scale.
    math::float4x4 scale(2.f);
    scale.m[3][3] = 1.f;
    // These matrices keep the translation in the last column and are stored row by row, while GL
    // stores columns. Transposed, the translation lands in elements 12 to 14.
    math::float4x4 const expected = (view * world * translate * scale).transpose();
    GLfloat loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(std::memcmp(loaded, &expected.m[0][0], sizeof(loaded)), 0);

    m_context->applyViewMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    // Element 12 is the view's shift in x. Element 0 is 1 where the turned world would have given
    // 0, so the world matrix has been left out.
    EXPECT_EQ(loaded[12], 10.f);
    EXPECT_EQ(loaded[0], 1.f);

    math::float4x4 projection;
    projection.setPerspectiveProjection(1.f, 1.f, 100.f, 1.f);
    m_context->setPerspectiveProjection(1.f, 1.f, 100.f, 1.f);
    EXPECT_TRUE(m_context->projectionTransform() == projection);
    // The projection is kept untransposed in the context and is transposed for GL, like the
    // model-view matrix.
    math::float4x4 const columns = projection.transpose();
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    EXPECT_EQ(std::memcmp(loaded, &columns.m[0][0], sizeof(loaded)), 0);
}
#else
// The first request of an effect gets the kept shader, later ones clones; a failing effect is
// not kept.
TEST_F(GL_TEST(Context), ShadersAreLoadedOnceAndCloned)
{
    // An empty effect file is enough, since the test looks at names and identity and draws nothing
    // with the shaders.
    writeBundleFile("shaders/gles2/2d-sprite.fx", Bytes());
    // The same effect is requested without and then with its suffix. Both spellings must lead to
    // one entry, yet return separate objects.
    lang::Ptr<gr::Shader> first = m_context->createShader("shaders/gles2/2d-sprite", 0);
    lang::Ptr<gr::Shader> second = m_context->createShader("shaders/gles2/2d-sprite.fx", 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.ptr(), second.ptr());
    EXPECT_EQ(first->name(), "2d-sprite");
    EXPECT_EQ(second->name(), "2d-sprite");

    // The second round shows that the failure was not remembered as a success: the missing file
    // has to raise an error again.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(testsupport::thrownMessage<io::IOException>(
                      [&] { m_context->createShader("shaders/gles2/missing", 0); }),
                  "");

    writeBundleFile("root.fx", Bytes());
    // A path without a folder, so taking the name must also work when there is no slash to cut at.
    EXPECT_EQ(lang::Ptr<gr::Shader>(m_context->createShader("root", 0))->name(), "root");

    m_context->setShaderPath("shaders/gles2");
    gr::Shader* cached = m_context->getSpriteShader();
    EXPECT_EQ(cached->name(), "2d-sprite");
    EXPECT_EQ(m_context->getSpriteShader(), cached);
    // No file was written for the plain shader, so it fails here and not when the path was set or
    // the sprite shader fetched.
    EXPECT_NE(testsupport::thrownMessage<io::IOException>([&] { m_context->getPlainShader(); }), "");

    // The projection is kept for the shaders; GL is not told.
    math::float4x4 projection;
    projection.setPerspectiveProjection(1.f, 1.f, 100.f, 1.f);
    m_context->setPerspectiveProjection(1.f, 1.f, 100.f, 1.f);
    EXPECT_TRUE(m_context->projectionTransform() == projection);
}
#endif

TEST_F(GL_TEST(Context), AnswersWhatItStores)
{
    createContext(SCREEN, SCREEN, gr::Context::ORIENTATION_PORTRAIT, countPresent);
    EXPECT_EQ(m_context->surfaceFormat().type(), SurfaceFormat::SURFACE_B8G8R8);
#if ORVANE_GLES == 1
    EXPECT_EQ(m_context->platformString(), "gles1");
#else
    EXPECT_EQ(m_context->platformString(), "gles2");
#endif
    EXPECT_TRUE(m_context->ready());
    // The widest clip rectangle stands for no clipping; the drawing tests use the same numbers as
    // their neutral value.
    EXPECT_TRUE(m_context->getRenderState2D().clipRect == Rect(-32000, -32000, 32000, 32000));
    EXPECT_EQ(m_context->getFovScaleBias().x, 1.f);
    EXPECT_EQ(m_context->getFovScaleBias().y, 0.f);
    EXPECT_TRUE(m_context->projectionTransform() == GL_State::IDENTITY);
    m_context->setTime(2.5f);
    EXPECT_EQ(m_context->time(), 2.5f);
    m_context->setOrthographicProjection();
    EXPECT_TRUE(m_context->projectionTransform() == GL_State::IDENTITY);

    // Zeroed just before the call, so a present made while the context was being set up would not
    // be counted.
    s_presents = 0;
    m_context->present();
    EXPECT_EQ(s_presents, 1);
}

TEST_F(GL_TEST(Context), FindsExtensionsAsWholeWords)
{
    // GL returns the extensions as one string separated by spaces, which the stream splits into
    // words.
    std::istringstream words(reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS)));
    std::vector<std::string> all;
    for (std::string word; words >> word;)
        all.push_back(word);
    // front() and back() need a list that is not empty, and the joined name further down needs two
    // separate words.
    ASSERT_GE(all.size(), 2u);
    // The first and last words have a space on one side only, so a search that insists on spaces
    // around the name would lose them.
    EXPECT_TRUE(m_context->isExtensionSupported(all.front()));
    EXPECT_TRUE(m_context->isExtensionSupported(all.back()));
    EXPECT_TRUE(m_context->isExtensionSupported("GL_OES_texture_npot"));
    // This is the beginning of a supported name, and the next one is the end of it. A plain
    // substring search would accept both.
    EXPECT_FALSE(m_context->isExtensionSupported("GL_OES_texture"));
    EXPECT_FALSE(m_context->isExtensionSupported("texture_npot"));
    EXPECT_FALSE(m_context->isExtensionSupported(all.front() + " " + all.back()));
    // A substring search finds an empty name at position 0, so it has to be refused separately.
    EXPECT_FALSE(m_context->isExtensionSupported(""));
}

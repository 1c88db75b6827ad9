/*
 * Drives texture creation, upload, file loading and context loss through a GL context and checks
 * the outcome in GL itself: object names, bindings, parameters and pixels. Helpers build image
 * bytes in memory and decode them to RGBA, so a drawn texture can be compared with its source
 * file. The tests go through the fixture's m_context, which one test replaces with a shadowing
 * context. Many of them take a snapshot of live objects or bindings first, since creating a
 * texture has to leave both as they were, whether it succeeds or throws.
 */
#include "GLTestSupport.h"
#include <gr/GraphicsException.h>
#include <gr/ETCDecoder.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <fstream>
#include <iterator>
#include <functional>

using namespace gltest;
using gr::SurfaceFormat;

namespace
{
class GL_TEST(Texture) : public GLTest
{
protected:
    // Asks whatever m_context points to at the time of the call, so a test that swaps the context
    // gets its textures from the new one. The default usage of 0 gives a plain texture without a
    // framebuffer.
    lang::Ptr<gr::Texture> create(int w, int h, int mips, SurfaceFormat const& format, int usage = 0)
    {
        return m_context->createTexture(w, h, mips, format, usage);
    }
};

// A file that cannot be opened gives an empty result rather than an error, because the iterator of
// a failed stream equals the end iterator at once. Callers that need the file have to check for
// that.
Bytes fileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A BMP of 16 or 32 bits a pixel with a 40-byte header: its rows as given, bottom row first,
// each padded to 4 bytes.
Bytes bmpFile(int bits, int width, int height, Bytes const& rows)
{
    // Rounds a row up to whole 32-bit words. At 16 bits and width 5 that is (80 + 31) / 32 * 4 =
    // 12 bytes for 10 bytes of pixels; at 32 bits and width 3 it is exactly 12.
    int const pitch = (bits * width + 31) / 32 * 4;
    Bytes out;
    // Bytes are appended low byte first, the order BMP uses on any host; u32 builds on u16 and so
    // writes its low half first.
    auto u16 = [&out](unsigned v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.insert(out.end(), {'B', 'M'});
    // The 54 bytes before the pixels are the 14-byte file header and the 40-byte info header,
    // which is also why 54 is written again below as the offset of the pixels.
    u32(static_cast<std::uint32_t>(54 + pitch * height));
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(static_cast<unsigned>(bits));
    // The six remaining header fields are zero. The first of them is the compression, and zero
    // there makes a 16-bit file hold five bits a channel.
    for (int i = 0; i < 6; ++i)
        u32(0);
    // The unpadded row length, right only for whole-byte pixel sizes. The rows argument must hold
    // height times this many bytes, as the copy below does not check it.
    std::size_t const row = static_cast<std::size_t>(bits / 8 * width);
    for (int y = 0; y < height; ++y)
    {
        out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * row),
                   rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
        out.insert(out.end(), static_cast<std::size_t>(pitch) - row, 0);
    }
    return out;
}

// Every level a file holds, as A8B8G8R8 pixels the engine's own decoders give.
std::vector<Pixels> decodedLevels(Bytes const& file, std::string const& name)
{
    img::ImageReader reader(new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size())),
                            io::guessFileFormat(name));
    SurfaceFormat const rgba(SurfaceFormat::SURFACE_A8B8G8R8);
    std::vector<Pixels> levels;
    // No call here takes a level number: the loop relies on readSurface moving the reader on to
    // the next level, and therefore asks for the width and height again on each pass.
    for (int level = 0; level < reader.mipLevels(); ++level)
    {
        int const w = reader.surfaceWidth();
        int const h = reader.surfaceHeight();
        Bytes out(static_cast<std::size_t>(w) * h * 4);
        reader.readSurface(out.data(), w * 4, w, h, rgba, nullptr, SurfaceFormat());
        levels.push_back(pixelsOf(out, w, h));
    }
    return levels;
}

// What a file holds, as the pixels of a texture of the given format show them.
Pixels expectedPixels(Bytes const& file, std::string const& name, SurfaceFormat const& textureFormat)
{
    img::ImageReader reader(new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size())),
                            io::guessFileFormat(name));
    int const w = reader.surfaceWidth();
    int const h = reader.surfaceHeight();
    SurfaceFormat const rgba(SurfaceFormat::SURFACE_A8B8G8R8);
    Bytes out(static_cast<std::size_t>(w) * h * 4);
    // Compressed and RGBA textures lose nothing on the way in, so the file is decoded straight to
    // RGBA.
    if (textureFormat.compressed() || textureFormat.type() == SurfaceFormat::SURFACE_A8B8G8R8)
    {
        reader.readSurface(out.data(), w * 4, w, h, rgba, nullptr, SurfaceFormat());
    }
    else
    {
        // For other formats the file is first converted to the texture's format and then widened
        // to RGBA, so the expectation carries the same loss of bits or alpha as the texture.
        // Decoding straight to RGBA would expect detail that, say, an R5G6B5 texture cannot hold.
        Bytes converted(static_cast<std::size_t>(textureFormat.getMemoryUsage(w, h)));
        int const pitch = textureFormat.getMemoryUsage(w, 1);
        reader.readSurface(converted.data(), pitch, w, h, textureFormat, nullptr, SurfaceFormat());
        rgba.copyPixels(out.data(), w * 4, SurfaceFormat(), nullptr, textureFormat, converted.data(), pitch,
                        SurfaceFormat(), nullptr, w, h);
    }
    return pixelsOf(out, w, h);
}
} // namespace

TEST_F(GL_TEST(Texture), MinFilterIsMipmappedOnlyForACompleteChain)
{
    struct Case
    {
        // Here mips counts the levels below the base one. A 1024 by 512 texture halves ten times
        // before reaching 1 by 1, so 10 is complete and 9 is one short, while a 1 by 1 texture is
        // complete with 0. For 100 by 64 the halving rounds down: 50, 25, 12, 6, 3, 1, which makes
        // 6.
        int width, height, mips;
        GLint minFilter;
    };
    Case const cases[] = {
        {1024, 512, 10, GL_LINEAR_MIPMAP_NEAREST},
        {1024, 512, 9, GL_LINEAR},
        {16, 16, 0, GL_LINEAR},
        {1, 1, 0, GL_LINEAR_MIPMAP_NEAREST},
        // With GL_OES_texture_npot (Mesa has it) sizes that are not powers of two keep GL's wrap.
        {100, 64, 6, GL_LINEAR_MIPMAP_NEAREST},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " with " << c.mips << " mips");
        lang::Ptr<gr::Texture> texture = create(c.width, c.height, c.mips, SurfaceFormat::SURFACE_A8B8G8R8);
        GLuint const id = dynamic_cast<GL_Texture*>(texture.ptr())->textureId();
        // GL treats a texture with missing levels as incomplete under a mipmapped filter and does
        // not sample its pixels, so the filter has to follow the level count.
        EXPECT_EQ(getTexParameter(id, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(getTexParameter(id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(getTexParameter(id, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(getTexParameter(id, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0) << "left bound";
    }
}

// A failure part-way through making a texture frees every GL object made so far, leaves the
// bindings as they were and counts nothing.
TEST_F(GL_TEST(Texture), FailuresThrowAndLeakNothing)
{
    GLint const maxSize = getInteger(GL_MAX_TEXTURE_SIZE);
    struct Case
    {
        char const* what;
        // Held as a function so that nothing is created while the table is built; the call happens
        // inside the loop, after the snapshots of objects and bindings.
        std::function<void()> make;
        std::string message;
    };
    Case const cases[] = {
        {"too large", [&] { create(maxSize + 1, 1, 0, SurfaceFormat::SURFACE_A8B8G8R8); },
         "Texture is too large: " + std::to_string(maxSize + 1) + "x1, maximum supported size: " +
             std::to_string(maxSize) + "x" + std::to_string(maxSize)},
        {"no upload format", [&] { create(8, 8, 0, SurfaceFormat::SURFACE_DXT1); },
         "Unsupported texture format: DXT1"},
        // Luminance cannot be drawn into: the driver reports an incomplete framebuffer.
        {"incomplete render target",
         [&] { create(8, 8, 0, SurfaceFormat::SURFACE_L8, gr::Context::USAGE_RENDERTARGET); },
         "OpenGL ES glCheckFramebufferStatus failed in allocate: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT (0x8cd6)"},
    };
    // Taken once before the first failure, so an object leaked by one case also shows up in the
    // cases after it.
    LiveObjects const before = liveObjects();
    GLint const screen = framebufferBinding();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>(c.make), c.message);
        EXPECT_EQ(liveObjects(), before);
        EXPECT_EQ(framebufferBinding(), screen);
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
        // GL keeps an error until it is asked for, so one left behind here would surface in some
        // later, unrelated check.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(m_context->statistics().texturesCreated, 0);
    EXPECT_EQ(m_context->statistics().textureBytes, 0);
}

// Creating a render target has to bind, clear and unbind behind the scenes; this checks that the
// cached state and GL both come out of it unchanged, for each combination of the two usages.
TEST_F(GL_TEST(Texture), RenderTargetsAreCompleteMagentaAndLeaveTheBindings)
{
    GLint const renderbuffer = getInteger(0x8CA7);
    int const usages[] = {gr::Context::USAGE_RENDERTARGET, gr::Context::USAGE_RENDERTARGET_DEPTH,
                          gr::Context::USAGE_RENDERTARGET | gr::Context::USAGE_RENDERTARGET_DEPTH};
    GLint const screen = framebufferBinding();
    // If the screen's framebuffer were 0, restoring it could not be told apart from simply
    // unbinding, and the binding checks below would prove nothing.
    ASSERT_NE(screen, 0);
    // Clipped drawing does not clip the first clear of a target.
    m_context->setClipRect(gr::Rect(0, 0, 1, 1));
    for (int usage : usages)
    {
        SCOPED_TRACE(::testing::Message() << "usage " << usage);
        lang::Ptr<gr::Texture> texture = create(16, 8, 0, SurfaceFormat::SURFACE_A8B8G8R8, usage);
        GL_Texture* gl = dynamic_cast<GL_Texture*>(texture.ptr());
        // Either usage flag alone is enough to get both a framebuffer and a depth buffer.
        EXPECT_NE(gl->frameBuffer(), 0u);
        EXPECT_NE(gl->depthBuffer(), 0u);
        EXPECT_EQ(framebufferBinding(), screen);
        EXPECT_EQ(getInteger(0x8CA7), renderbuffer) << "renderbuffer binding";
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(getTexParameter(gl->textureId(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(getTexParameter(gl->textureId(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        // The clear colour is checked in the cached state, where 1, 0, 1, 1 is the float form of
        // the magenta read back below. The depth mask is checked in the cache and in GL, because a
        // cache that disagrees with GL would skip calls that are needed.
        float const* clear = GL_State::sm_current.m_clearColor;
        EXPECT_TRUE(clear[0] == 1 && clear[1] == 0 && clear[2] == 1 && clear[3] == 1);
        EXPECT_FALSE(GL_State::sm_current.m_depthMask);
        EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), 0);
        // The first clear had to reach all 16 by 8 pixels despite the 1 by 1 clip, yet the scissor
        // test must be on again afterwards, or later drawing would ignore the clip.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

        m_context->setRenderTarget(texture);
        EXPECT_EQ(framebufferBinding(), static_cast<GLint>(gl->frameBuffer()));
        EXPECT_TRUE(m_context->viewport() == gr::Rect(0, 0, 16, 8));
        expectPixels(readTarget(16, 8), filled(16, 8, Rgba{255, 0, 255, 255}));
        // Going back to the screen also restores its viewport. The next pass depends on this,
        // since it expects the screen's framebuffer to be bound after creating its own target.
        m_context->setRenderTarget(nullptr);
        EXPECT_EQ(framebufferBinding(), static_cast<GLint>(host::EAGLBackbufferFrameBuffer));
        EXPECT_TRUE(m_context->viewport() == gr::Rect(0, 0, SCREEN, SCREEN));
    }
    lang::Ptr<gr::Texture> plain = create(4, 4, 0, SurfaceFormat::SURFACE_A8B8G8R8);
    EXPECT_EQ(dynamic_cast<GL_Texture*>(plain.ptr())->frameBuffer(), 0u);
}

// Every upload format, read back by drawing the texture; rows are read packed whatever the
// pitch (a wider pitch is repacked).
TEST_F(GL_TEST(Texture), UploadsEveryFormat)
{
    struct Case
    {
        SurfaceFormat::SurfaceFormatType format;
        Bytes texels; // 3 by 2, rows packed
        std::vector<Rgba> expected;
        int tolerance;
    };
    // The last texel of each 16-bit case shows the widening. In R5G6B5 the bytes 0x10, 0x84 form
    // 0x8410, which is red 16 of 31, green 32 of 63 and blue 16 of 31, or 132, 130, 132 out of
    // 255. In R4G4B4A4 the word 0x1234 gives 17, 34, 51, 68, each digit times 17. Rounding may
    // differ by one, hence the tolerance.
    Case const cases[] = {
        {SurfaceFormat::SURFACE_B8G8R8,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 255, 255, 255},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}, {200, 100, 50, 255},
          {255, 255, 255, 255}},
         0},
        {SurfaceFormat::SURFACE_A8B8G8R8,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 200, 100, 50, 1, 255, 255, 255, 255},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}, {200, 100, 50, 1},
          {255, 255, 255, 255}},
         0},
        // 16-bit words, little-endian.
        {SurfaceFormat::SURFACE_R5G6B5,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x10, 0x84},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
          {132, 130, 132, 255}},
         1},
        {SurfaceFormat::SURFACE_R4G4B4A4,
         {0x0F, 0xF0, 0x0F, 0x0F, 0xFF, 0x00, 0x88, 0x88, 0x34, 0x12, 0xF0, 0xFF},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {136, 136, 136, 136}, {17, 34, 51, 68},
          {255, 255, 255, 0}},
         1},
        {SurfaceFormat::SURFACE_R5G5B5A1,
         {0x01, 0xF8, 0xC1, 0x07, 0x3F, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x20, 0x84},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255},
          {132, 132, 132, 0}},
         1},
        {SurfaceFormat::SURFACE_L8,
         {0, 255, 128, 7, 64, 200},
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {7, 7, 7, 255}, {64, 64, 64, 255},
          {200, 200, 200, 255}},
         0},
        {SurfaceFormat::SURFACE_A8L8,
         {0, 255, 255, 0, 128, 64, 7, 9, 64, 200, 200, 64},
         {{0, 0, 0, 255}, {255, 255, 255, 0}, {128, 128, 128, 64}, {7, 7, 7, 9}, {64, 64, 64, 200},
          {200, 200, 200, 64}},
         0},
        {SurfaceFormat::SURFACE_A8,
         {0, 255, 128, 7, 64, 200},
         {{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 128}, {0, 0, 0, 7}, {0, 0, 0, 64}, {0, 0, 0, 200}},
         0},
    };
    for (Case const& c : cases)
    {
        SurfaceFormat const format(c.format);
        SCOPED_TRACE(format.toString());
        // With three pixels a row many formats end off a 4-byte boundary, such as 9 bytes for
        // B8G8R8, so an upload that assumed GL's default row alignment of 4 would shear the second
        // row.
        int const row = format.getMemoryUsage(3, 1);
        // Five extra bytes leave a pitch that is no whole number of pixels for formats wider than
        // one byte: 12 + 5 = 17 for four-byte pixels. Such a pitch cannot be expressed as a row
        // length in pixels.
        int const padding = 5;
        Bytes padded;
        for (int y = 0; y < 2; ++y)
        {
            padded.insert(padded.end(), c.texels.begin() + y * row, c.texels.begin() + (y + 1) * row);
            // The filler differs from the texels around it, so padding read as pixels would change
            // the drawn result.
            padded.insert(padded.end(), padding, 0xEE);
        }
        Pixels expected;
        expected.width = 3;
        expected.height = 2;
        expected.rgba = c.expected;

        lang::Ptr<gr::Texture> packed = create(3, 2, 0, format);
        EXPECT_EQ(packed->format().type(), c.format);
        packed->blt(0, 0, c.texels.data(), row, 0, 3, 2, format);
        expectPixels(drawTexture(packed), expected, c.tolerance);

        // A second texture is used because the first already shows the right pixels and would hide
        // an upload that did nothing.
        lang::Ptr<gr::Texture> wide = create(3, 2, 0, format);
        wide->blt(0, 0, padded.data(), row + padding, 0, 3, 2, format);
        expectPixels(drawTexture(wide), expected, c.tolerance);
    }
}

TEST_F(GL_TEST(Texture), BltReplacesARectangleOfOneLevel)
{
    SurfaceFormat const format(SurfaceFormat::SURFACE_A8B8G8R8);
    // Two levels below the base complete the 4 by 4 chain, which gives level 1 its 2 by 2 storage
    // for the upload below.
    lang::Ptr<gr::Texture> texture = create(4, 4, 2, format);
    Bytes const red = Bytes{255, 0, 0, 255};
    Bytes level0, level1;
    for (int i = 0; i < 16; ++i)
        level0.insert(level0.end(), red.begin(), red.end());
    for (int i = 0; i < 4; ++i)
        level1.insert(level1.end(), {0, 0, 255, 255});
    texture->blt(0, 0, level0.data(), 16, 0, 4, 4, format);
    texture->blt(0, 0, level1.data(), 8, 1, 2, 2, format);
    Bytes const green = {0, 255, 0, 255, 0, 255, 0, 255};
    // The arguments are x, y, data, pitch, level, width, height and format: a column one pixel
    // wide and two high at (2, 1) of level 0, with 4 bytes a row.
    texture->blt(2, 1, green.data(), 4, 0, 1, 2, format);

    Pixels expected = filled(4, 4, Rgba{255, 0, 0, 255});
    // Pixels are indexed as y * width + x, so the green column lands at 6 and 10 and everything
    // around it must stay red.
    expected.rgba[1 * 4 + 2] = Rgba{0, 255, 0, 255};
    expected.rgba[2 * 4 + 2] = Rgba{0, 255, 0, 255};
    expectPixels(drawTexture(texture), expected);
    // Level 1 is still blue, so the partial upload touched only the level it named.
    expectPixels(drawTexture(texture, 1), filled(2, 2, Rgba{0, 0, 255, 255}));
}

// A read lock is accepted, while a write lock, reading pixels back and cube textures are each
// refused with a fixed message.
TEST_F(GL_TEST(Texture), LocksOnlyForReadingAndHasNoReadback)
{
    lang::Ptr<gr::Texture> texture = create(4, 4, 0, SurfaceFormat::SURFACE_A8B8G8R8);
    texture->lock(gr::ContextObject::LOCK_READ);
    texture->unlock();
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { texture->lock(gr::ContextObject::LOCK_WRITE); }),
              "Only LOCK_READ is supported when locking texture");
    void* data = nullptr;
    int pitch = 0;
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { texture->getData(&data, &pitch); }),
              "Texture readback is not supported by OpenGL ES");
    // This test writes no file of that name: the refusal concerns cube textures as such and is
    // expected in place of a missing-file error.
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_context->createCubeTexture("sky.pvr"); }),
              "Cube textures not supported");
    texture->setName("tiles.png");
    EXPECT_EQ(texture->getName(), "tiles.png");
    EXPECT_TRUE(texture->rect() == gr::Rect(0, 0, 4, 4));
}

// Files become textures in a format GL takes: converted, decoded in software (PVRTC, which
// desktop drivers lack), or uploaded compressed (ETC1, which Mesa has).
TEST_F(GL_TEST(Texture), LoadsFilesInAnUploadableFormat)
{
    // The last argument seeds the bytes, so each run gets the same data. Random bits always form
    // PVRTC blocks, but an ETC1 block can hold a base colour and offset that leave the valid
    // range, so ETC1 data comes from a helper of its own.
    Bytes const pvrtc4 = randomBytes(SurfaceFormat(SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP).getMemoryUsage(8, 8), 1);
    Bytes const pvrtc2 = randomBytes(SurfaceFormat(SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP).getMemoryUsage(16, 8), 2);
    Bytes const etc1 = etc1Blocks(8, 4, 3);
    Bytes const bgra = randomBytes(4 * 3 * 2, 4);
    struct Case
    {
        std::string name;
        Bytes file;
        // The source format is only fed to the conversion rule; it is not compared with what the
        // reader finds in the file.
        SurfaceFormat::SurfaceFormatType source;
        SurfaceFormat::SurfaceFormatType texture;
        // GL widens 16-bit channels in its own way.
        int tolerance = 0;
    };
    Case const cases[] = {
        {"bgra.pvr", pvrFile("bgra", 8, 3, 2, 1, bgra).bytes(), SurfaceFormat::SURFACE_A8R8G8B8,
         SurfaceFormat::SURFACE_A8B8G8R8},
        {"pvrtc4.pvr", pvrFile(3, 8, 8, 1, pvrtc4).bytes(), SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP,
         SurfaceFormat::SURFACE_A8B8G8R8},
        {"pvrtc2.pvr", pvrFile(0, 16, 8, 1, pvrtc2).bytes(), SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP,
         SurfaceFormat::SURFACE_A8B8G8R8},
        {"etc1.pvr", pvrFile(6, 8, 4, 1, etc1).bytes(), SurfaceFormat::SURFACE_ETC1_RGB_4BPP,
         SurfaceFormat::SURFACE_ETC1_RGB_4BPP},
        {"tga-24.tga", fileBytes(imageFixture("tga-24.tga")), SurfaceFormat::SURFACE_R8G8B8,
         SurfaceFormat::SURFACE_B8G8R8},
        {"tga-cmap.tga", fileBytes(imageFixture("tga-cmap.tga")), SurfaceFormat::SURFACE_P8,
         SurfaceFormat::SURFACE_A8B8G8R8},
        {"png-rgba8.png", fileBytes(imageFixture("png-rgba8.png")), SurfaceFormat::SURFACE_A8B8G8R8,
         SurfaceFormat::SURFACE_A8B8G8R8},
        // Formats GL has no upload for: opaque stays opaque and loses nothing.
        {"bmp-16.bmp", bmpFile(16, 5, 3, randomBytes(2 * 5 * 3, 5)), SurfaceFormat::SURFACE_R5G5B5,
         SurfaceFormat::SURFACE_R5G6B5, 1},
        {"bmp-32.bmp", bmpFile(32, 3, 2, randomBytes(4 * 3 * 2, 6)), SurfaceFormat::SURFACE_X8R8G8B8,
         SurfaceFormat::SURFACE_B8G8R8},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops at a missing fixture, which fileBytes reports as empty, before it can be mistaken
        // for a decoding failure.
        ASSERT_FALSE(c.file.empty());
        writeBundleFile(c.name, c.file);
        // The format rule is checked by itself first and then through the loader, so a mismatch
        // shows which of the two is wrong.
        EXPECT_EQ(convertToCompatibleSurfaceFormat(c.source).type(), c.texture);
        lang::Ptr<gr::Texture> texture = m_context->createTexture(c.name);
        EXPECT_EQ(texture->format().type(), c.texture);
        EXPECT_EQ(texture->getName(), c.name);
        // The expectation is built for the format the texture really has, so a wrong format fails
        // above without also garbling the pixel comparison.
        expectPixels(drawTexture(texture), expectedPixels(c.file, c.name, texture->format()), c.tolerance);
    }

    // Every format without an upload of its own that a reader or a caller may give.
    struct Mapping
    {
        SurfaceFormat::SurfaceFormatType from;
        SurfaceFormat::SurfaceFormatType to;
    } const mappings[] = {
        {SurfaceFormat::SURFACE_X8B8G8R8, SurfaceFormat::SURFACE_B8G8R8},
        {SurfaceFormat::SURFACE_R6G6B6, SurfaceFormat::SURFACE_B8G8R8},
        {SurfaceFormat::SURFACE_X4R4G4B4, SurfaceFormat::SURFACE_R5G6B5},
        {SurfaceFormat::SURFACE_R3G3B2, SurfaceFormat::SURFACE_R5G6B5},
        {SurfaceFormat::SURFACE_R3G2B3, SurfaceFormat::SURFACE_R5G6B5},
        {SurfaceFormat::SURFACE_A1R5G5B5, SurfaceFormat::SURFACE_R5G5B5A1},
        {SurfaceFormat::SURFACE_A1B5G5R5, SurfaceFormat::SURFACE_R5G5B5A1},
        {SurfaceFormat::SURFACE_A4R4G4B4, SurfaceFormat::SURFACE_R4G4B4A4},
        {SurfaceFormat::SURFACE_A4B4G4R4, SurfaceFormat::SURFACE_R4G4B4A4},
        {SurfaceFormat::SURFACE_A8R3G3B2, SurfaceFormat::SURFACE_A8B8G8R8},
        {SurfaceFormat::SURFACE_A8R3G2B3, SurfaceFormat::SURFACE_A8B8G8R8},
    };
    // The replacement keeps the kind of alpha: none goes to an opaque format, one bit to R5G5B5A1,
    // four bits to R4G4B4A4 and eight bits to A8B8G8R8. Creating a texture from these formats maps
    // them silently, whereas DXT1 throws.
    for (Mapping const& m : mappings)
    {
        SCOPED_TRACE(SurfaceFormat(m.from).toString());
        lang::Ptr<gr::Texture> texture = create(4, 4, 0, m.from);
        EXPECT_EQ(texture->format().type(), m.to);
    }
}

TEST_F(GL_TEST(Texture), LoadsEveryMipLevelOfAFile)
{
    // One colour for each level, so a level uploaded to the wrong place or drawn from another one
    // is visible at once.
    Rgba const colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}};
    Bytes data;
    for (int level = 0; level < 4; ++level)
    {
        Rgba const& c = colours[level];
        // The sides are 8, 4, 2 and 1, giving 64, 16, 4 and 1 pixels, stored one level after
        // another from the largest down.
        for (int i = 0; i < (8 >> level) * (8 >> level); ++i)
            for (int channel : {c.r, c.g, c.b, c.a})
                data.push_back(static_cast<std::uint8_t>(channel));
    }
    // The 4 given to pvrFile includes the base level, unlike the mips argument of create, where
    // the same chain would be 3.
    writeBundleFile("levels.pvr", pvrFile("rgba", 8, 8, 8, 4, data).bytes());

    lang::Ptr<gr::Texture> texture = m_context->createTexture("levels.pvr");
    EXPECT_EQ(getTexParameter(dynamic_cast<GL_Texture*>(texture.ptr())->textureId(), GL_TEXTURE_MIN_FILTER),
              GL_LINEAR_MIPMAP_NEAREST);
    for (int level = 0; level < 4; ++level)
    {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        expectPixels(drawTexture(texture, level), filled(8 >> level, 8 >> level, colours[level]));
    }
    // The four levels count as one texture, but its bytes are the sum over all of them, 340 in
    // total.
    EXPECT_EQ(m_context->statistics().texturesCreated, 1);
    EXPECT_EQ(m_context->statistics().textureBytes, 256 + 64 + 16 + 4);
}

// Compressed levels below the base one are uploaded (ETC1) or decoded (PVRTC) at their own
// size, down to the last 1 by 1 level, where the blocks hold more pixels than the level.
TEST_F(GL_TEST(Texture), LoadsEveryMipLevelOfACompressedFile)
{
    // Builds the data of a full chain, largest level first, until 1 by 1. The seed goes up with
    // each level so that no two levels are made from the same one.
    auto levels = [](SurfaceFormat::SurfaceFormatType format, int width, int height, unsigned seed) {
        Bytes data;
        // Halving stops at 1 for each side separately: 16 by 8 goes through 8 by 4, 4 by 2 and 2
        // by 1 to 1 by 1, which is the 5 levels of the first case.
        for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2))
        {
            Bytes const level = format == SurfaceFormat::SURFACE_ETC1_RGB_4BPP
                                    ? etc1Blocks(w, h, seed++)
                                    : randomBytes(static_cast<std::size_t>(SurfaceFormat(format).getMemoryUsage(w, h)),
                                                  seed++);
            data.insert(data.end(), level.begin(), level.end());
            if (w == 1 && h == 1)
                return data;
        }
    };
    struct Case
    {
        char const* name;
        std::uint32_t pvrFormat;
        SurfaceFormat::SurfaceFormatType format;
        int width;
        int height;
        int mips;
    } const cases[] = {
        {"etc1.pvr", 6, SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 16, 8, 5},
        {"pvrtc4.pvr", 3, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 16, 16, 5},
        {"pvrtc2.pvr", 1, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 32, 16, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes const file = pvrFile(c.pvrFormat, c.width, c.height, c.mips, levels(c.format, c.width, c.height, 40)).bytes();
        writeBundleFile(c.name, file);
        lang::Ptr<gr::Texture> texture = m_context->createTexture(c.name);
        EXPECT_EQ(getTexParameter(dynamic_cast<GL_Texture*>(texture.ptr())->textureId(), GL_TEXTURE_MIN_FILTER),
                  GL_LINEAR_MIPMAP_NEAREST);
        std::vector<Pixels> const expected = decodedLevels(file, c.name);
        // Has to stop the test on a mismatch, because the loop below indexes the expected levels
        // by the mip count.
        ASSERT_EQ(static_cast<int>(expected.size()), c.mips);
        for (int level = 0; level < c.mips; ++level)
        {
            SCOPED_TRACE(::testing::Message() << "level " << level);
            expectPixels(drawTexture(texture, level), expected[static_cast<std::size_t>(level)]);
        }
    }
}

// What a file says reaches assertions further on, so a bad value is the file's failure.
TEST_F(GL_TEST(Texture), BadFilesThrowAndLeakNothing)
{
    Bytes truncated = fileBytes(imageFixture("tga-24.tga"));
    // Cuts the end off the file. The fixture must be present and hold at least 10 bytes, as the
    // subtraction is unsigned.
    truncated.resize(truncated.size() - 10);
    writeBundleFile("truncated.tga", truncated);
    // A 4 by 4 image has only three levels. The data covers all five that the header claims,
    // repeating the 1 by 1 size, so the level count is the one thing wrong with the file.
    writeBundleFile("mips.pvr", pvrFile("rgba", 8, 4, 4, 5, Bytes((16 + 4 + 1 + 1 + 1) * 4, 7)).bytes());
    // An 8 by 8 DXT1 image is four blocks of 8 bytes, so the 32 bytes are the right amount and
    // only the format can be refused.
    writeBundleFile("dxt1.pvr", pvrFile(7, 8, 8, 1, Bytes(32, 0)).bytes());

    LiveObjects const before = liveObjects();
    // This check asks for some message without fixing its text; the two after it are compared word
    // for word.
    EXPECT_NE(testsupport::thrownMessage<lang::Exception>([&] { m_context->createTexture("truncated.tga"); }), "");
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_context->createTexture("mips.pvr"); }),
              "Invalid mip level count 5 for a 4x4 image in mips.pvr");
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_context->createTexture("dxt1.pvr"); }),
              "Unsupported texture format: DXT1");
    EXPECT_EQ(liveObjects(), before);

    Bytes const file = fileBytes(imageFixture("tga-24.tga"));
    writeBundleFile("good.tga", file);
    // The same truncated bytes now come from memory through createImage, which has to clean up as
    // thoroughly as loading a texture by name.
    io::ByteArrayInputStream broken(truncated.data(), static_cast<int>(truncated.size()));
    EXPECT_NE(testsupport::thrownMessage<lang::Exception>([&] { m_context->createImage(broken, "broken.tga"); }), "");
    EXPECT_EQ(liveObjects(), before);
}

TEST_F(GL_TEST(Texture), ImagesLoadFromStreams)
{
    Bytes const file = fileBytes(imageFixture("tga-24.tga"));
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    // The pixels come from the stream, while the name, folder included, becomes the name of the
    // image's texture.
    lang::Ptr<gr::Image> image = m_context->createImage(in, "sprites/tga-24.tga");
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->height(), 3);
    EXPECT_EQ(image->format().type(), SurfaceFormat::SURFACE_B8G8R8);
    EXPECT_EQ(image->getTexture()->getName(), "sprites/tga-24.tga");
    expectPixels(drawTexture(image->getTexture()), expectedPixels(file, "tga-24.tga", image->format()));
    EXPECT_EQ(m_context->statistics().imagesCreated, 1);
    // Three bytes for each of the 5 by 3 pixels, 45 in all. The texture under the image is counted
    // separately as well.
    EXPECT_EQ(m_context->statistics().imageBytes, 5 * 3 * 3);
    EXPECT_EQ(m_context->statistics().texturesCreated, 1);
}

// With shadowing on, every upload is kept; after the GL objects were thrown away they are made
// again and the uploads replayed in order, without being recorded twice.
TEST_F(GL_TEST(Texture), ShadowedTexturesSurviveAContextLoss)
{
    // The fixture's context is let go before another is made, because the cached GL state is a
    // single static object that both would otherwise share.
    m_context = nullptr;
    lang::Ptr<ShadowingContext> context = new ShadowingContext(SCREEN, SCREEN);
    // Switched on before the first texture exists, so that no upload goes unrecorded.
    context->setTextureShadowingEnabled(true);
    m_context = context;

    SurfaceFormat const format(SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<gr::Texture> texture = create(4, 4, 0, format);
    lang::Ptr<gr::Texture> target = create(8, 8, 0, format, gr::Context::USAGE_RENDERTARGET);
    // Released again before the loss, to check that the context does not go on to restore a
    // texture that is gone.
    lang::Ptr<gr::Texture> dropped = create(2, 2, 0, format);
    Bytes red, green;
    for (int i = 0; i < 16; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    for (int i = 0; i < 4; ++i)
        green.insert(green.end(), {0, 255, 0, 255});
    // The third upload has a wide pitch: its copy is kept packed.
    Bytes const blue = {0, 0, 255, 255, 9, 9, 9, 9, 0, 0, 255, 255, 9, 9, 9, 9};
    // The uploads overlap, so replay order matters: red covers the whole texture and would wipe
    // out the green corner if it were replayed after it.
    texture->blt(0, 0, red.data(), 16, 0, 4, 4, format);
    texture->blt(0, 0, green.data(), 8, 0, 2, 2, format);
    texture->blt(3, 2, blue.data(), 8, 0, 1, 2, format);
    dropped = nullptr;

    GL_Texture* gl = dynamic_cast<GL_Texture*>(texture.ptr());
    GLuint const oldName = gl->textureId();
    // The texture objects outlive this call and gl stays valid; only their GL names are deleted
    // and reset to 0.
    context->hibernateContext();
    EXPECT_EQ(gl->textureId(), 0u);
    EXPECT_FALSE(glIsTexture(oldName));
    EXPECT_EQ(dynamic_cast<GL_Texture*>(target.ptr())->frameBuffer(), 0u);

    context->resumeContext();
    ASSERT_NE(gl->textureId(), 0u);
    // Three entries, not six: the replay must not go through the recording path, or the list would
    // double with each loss.
    EXPECT_EQ(gl->shadowData().size(), 3u);
    Pixels expected = filled(4, 4, Rgba{255, 0, 0, 255});
    // These are the four pixels of the 2 by 2 corner in rows of four. The blue column at x = 3
    // falls on 2 * 4 + 3 = 11 and 3 * 4 + 3 = 15.
    for (int i : {0, 1, 4, 5})
        expected.rgba[i] = Rgba{0, 255, 0, 255};
    expected.rgba[2 * 4 + 3] = Rgba{0, 0, 255, 255};
    expected.rgba[3 * 4 + 3] = Rgba{0, 0, 255, 255};
    expectPixels(drawTexture(texture), expected);

    // A render target with no recorded uploads has nothing to replay, so it comes back complete
    // and freshly cleared to magenta.
    m_context->setRenderTarget(target);
    expectPixels(readTarget(8, 8), filled(8, 8, Rgba{255, 0, 255, 255}));
    m_context->setRenderTarget(nullptr);
}

TEST_F(GL_TEST(Texture), WithoutShadowingAContextLossChangesNothing)
{
    lang::Ptr<gr::Texture> texture = create(4, 4, 0, SurfaceFormat::SURFACE_A8B8G8R8);
    GLuint const name = dynamic_cast<GL_Texture*>(texture.ptr())->textureId();
    // With shadowing off nothing could be replayed, so hibernating has to leave the GL objects
    // alone: the texture keeps the same name and GL still knows it.
    m_context->hibernateContext();
    m_context->resumeContext();
    EXPECT_EQ(dynamic_cast<GL_Texture*>(texture.ptr())->textureId(), name);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_TRUE(dynamic_cast<GL_Texture*>(texture.ptr())->shadowData().empty());
}

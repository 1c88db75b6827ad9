// Run with Mesa's extension override taking away GL_OES_texture_npot and
// GL_OES_compressed_ETC1_RGB8_texture, as on the older phones.
#include "Drawing2DSupport.h"
#include "GLTestSupport.h"
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Extensions.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <Throws.h>

using namespace gltest;
using gr::SurfaceFormat;

namespace
{
class GL_TEST(LimitedExtensions) : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_FALSE(hasGLExtension("GL_OES_texture_npot")) << "MESA_EXTENSION_OVERRIDE is not in effect";
        ASSERT_FALSE(hasGLExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    }
};
} // namespace

// Without the extension a size that is not a power of two clamps and cannot have mip levels.
// The wrap modes are read from compressed textures, which get no storage before their upload:
// Mesa, once the extension is taken away, refuses such sizes for uncompressed storage.
TEST_F(GL_TEST(LimitedExtensions), NonPowerOfTwoTexturesClampAndHaveNoMips)
{
    struct Case
    {
        int width, height;
        GLint wrap;
    };
    Case const cases[] = {{100, 64, GL_CLAMP_TO_EDGE}, {64, 100, GL_CLAMP_TO_EDGE}, {64, 32, GL_REPEAT}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        lang::Ptr<GL_Texture> texture =
            new GL_Texture(m_context, c.width, c.height, 0, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 0);
        EXPECT_EQ(getTexParameter(texture->textureId(), GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(getTexParameter(texture->textureId(), GL_TEXTURE_WRAP_T), c.wrap);
    }

    LiveObjects const before = liveObjects();
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>(
                  [&] { m_context->createTexture(100, 64, 1, SurfaceFormat::SURFACE_A8B8G8R8, 0); }),
              "Mipmapping is not supported with non power-of-two textures");
    EXPECT_EQ(liveObjects(), before);
    // A call GL refuses half-way through is reported the same way everywhere, and frees the texture.
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>(
                  [&] { m_context->createTexture(100, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8, 0); }),
              "OpenGL ES glTexImage2D failed in allocate: GL_INVALID_VALUE (0x501)");
    EXPECT_EQ(liveObjects(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    lang::Ptr<gr::Texture> mipmapped = m_context->createTexture(64, 32, 6, SurfaceFormat::SURFACE_A8B8G8R8, 0);
    EXPECT_TRUE(mipmapped);
}

// ETC1 is decoded in software to R5G6B5 where the driver cannot take it.
TEST_F(GL_TEST(LimitedExtensions), Etc1FilesBecomeR5G6B5)
{
    EXPECT_EQ(convertToCompatibleSurfaceFormat(SurfaceFormat::SURFACE_ETC1_RGB_4BPP).type(),
              SurfaceFormat::SURFACE_R5G6B5);
    Bytes const etc1 = etc1Blocks(8, 8, 5);
    Bytes const file = pvrFile(6, 8, 8, 1, etc1).bytes();
    writeBundleFile("etc1.pvr", file);
    lang::Ptr<gr::Texture> texture = m_context->createTexture("etc1.pvr");
    EXPECT_EQ(texture->format().type(), SurfaceFormat::SURFACE_R5G6B5);

    // What the decoder gives, through 5, 6 and 5 bits.
    img::ImageReader reader(new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size())),
                            io::FILEFORMAT_PVR);
    SurfaceFormat const r5g6b5(SurfaceFormat::SURFACE_R5G6B5);
    Bytes packed(static_cast<std::size_t>(r5g6b5.getMemoryUsage(8, 8)));
    reader.readSurface(packed.data(), 16, 8, 8, r5g6b5, nullptr, SurfaceFormat());
    Bytes rgba(8 * 8 * 4);
    SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8)
        .copyPixels(rgba.data(), 32, SurfaceFormat(), nullptr, r5g6b5, packed.data(), 16, SurfaceFormat(), nullptr, 8,
                    8);
    expectPixels(drawTexture(texture), pixelsOf(rgba, 8, 8), 1);
}

#if ORVANE_GLES == 1
namespace
{
class GL_TEST(LimitedExtensions2D) : public Drawing2DTest
{
};
} // namespace

// Images round their texture up to powers of two where the driver needs them, and measure
// texture coordinates against the larger texture, so the image still draws one to one.
TEST_F(GL_TEST(LimitedExtensions2D), ImagesRoundTheirTextureUpAndDrawOneToOne)
{
    ASSERT_FALSE(hasGLExtension("GL_OES_texture_npot"));
    open2D(128, 128);
    Pixels const picture = randomOpaque(100, 60, 21);
    lang::Ptr<gr::Image> image = this->image(picture);
    EXPECT_EQ(image->width(), 100);
    EXPECT_EQ(image->height(), 60);
    EXPECT_EQ(image->getTexture()->width(), 128);
    EXPECT_EQ(image->getTexture()->height(), 64);

    image->draw(m_context, 10, 20, 0, 0, 100, 60, 100, 60);
    Pixels expected = filled(128, 128, BLACK);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            expected.rgba[static_cast<std::size_t>(y + 20) * 128 + x + 10] = picture.at(x, y);
    expectPixels(drawn(), expected, 1);
}
#endif

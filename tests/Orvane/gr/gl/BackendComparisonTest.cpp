// One 2D scene drawn through the OpenGL ES 1.1 and the OpenGL ES 2.0 backend, in every
// orientation, must give the same pixels: the game draws the same calls whichever backend the
// shell picked. Both backends live in this process one after the other, as each has its own
// state cache; the scene only speaks gr::Context.
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/gl/GL_createContext.h>
#include <host/GLContext.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FileFormat.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A portrait screen; the landscape orientations swap it.
int const PORTRAIT_WIDTH = 64;
int const PORTRAIT_HEIGHT = 96;
// Per channel: the backends blend and filter in the same rasteriser, so only rounding differs.
int const TOLERANCE = 3;

struct Backend
{
    char const* name;
    host::GLContext::Api api;
    gr::Context* (*create)(int, int, gr::Context::OrientationType, void (*)());
};

Backend const BACKENDS[] = {
    {"gles1", host::GLContext::API_GLES1, gr::gles1::GL_createContext},
    {"gles2", host::GLContext::API_GLES2, gr::gles2::GL_createContext},
};

gr::Context::OrientationType const ORIENTATIONS[] = {
    gr::Context::ORIENTATION_PORTRAIT, gr::Context::ORIENTATION_LANDSCAPE_RIGHT, gr::Context::ORIENTATION_UPSIDE_DOWN,
    gr::Context::ORIENTATION_LANDSCAPE_LEFT};

/** A capture: rows top first, 4 bytes R, G, B, A a pixel. */
struct Capture
{
    int width = 0;
    int height = 0;
    Bytes rgba;

    std::uint8_t const* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Bytes R, G, B, A of a width by height picture: a pattern of hues, its alpha (premultiplied)
// falling from the top row to the bottom one when translucent.
Bytes pattern(int width, int height, bool translucent)
{
    Bytes out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int const a = translucent ? 255 - y * 255 / height : 255;
            int const r = (40 + 13 * x) % 256;
            int const g = (200 - 11 * y + 256) % 256;
            int const b = (90 + 7 * (x + y)) % 256;
            out.insert(out.end(), {static_cast<std::uint8_t>(r * a / 255), static_cast<std::uint8_t>(g * a / 255),
                                   static_cast<std::uint8_t>(b * a / 255), static_cast<std::uint8_t>(a)});
        }
    return out;
}

lang::Ptr<gr::Image> image(gr::Context& context, int width, int height, bool translucent)
{
    gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<gr::Image> img = context.createImage(width, height, 0, format, gr::Context::USAGE_STATIC);
    Bytes const pixels = pattern(width, height, translucent);
    img->blt(0, 0, pixels.data(), width * 4, 0, width, height, format);
    return img;
}

void sprite(gr::Context& context, gr::Image& img, float x, float y)
{
    img.draw(&context, x, y, 0, 0, img.width(), img.height(), static_cast<float>(img.width()),
             static_cast<float>(img.height()));
}

void corners(float x, float y, float w, float h, math::float3* out)
{
    out[0] = math::float3(x, y, 0);
    out[1] = math::float3(x + w, y, 0);
    out[2] = math::float3(x, y + h, 0);
    out[3] = math::float3(x + w, y + h, 0);
}

// Everything the 2D interface draws, within the top-left 64 by 64 pixels and the right and
// bottom edges, so that every orientation shows all of it.
void drawScene(gr::Context& context)
{
    int const w = context.width();
    int const h = context.height();
    gr::RenderState2D& state = context.getRenderState2D();
    state = gr::RenderState2D();
    context.clear(0xFF202830u, true, true, false);

    lang::Ptr<gr::Image> opaque = image(context, 10, 10, false);
    lang::Ptr<gr::Image> translucent = image(context, 10, 10, true);
    math::float2 const uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    math::float4 const colours[4] = {{255, 255, 255, 255}, {255, 64, 64, 255}, {64, 255, 64, 255}, {64, 64, 255, 255}};
    math::float3 at[4];

    // Rectangles, opaque and translucent, and a circle.
    context.fillRect2D(0xFF3060C0u, 2, 2, 14, 8);
    context.fillRect2D(0x80FF8000u, 10, 6, 14, 8);
    context.fillCircle2D(0xFF40C040u, w - 10, 9, 7);

    // Lines across and down.
    context.drawLine2D(0xFFFFFF00u, 2, 20, w - 6, 20, 1);
    context.drawLine2D(0xFFFF00FFu, 2, 23, w - 6, 23, 3);
    context.drawLine2D(0xFF00FFFFu, w - 3, 16, w - 3, h - 3, 2);

    // Sprites plain and translucent, with and without corner colours.
    sprite(context, *opaque, 2, 27);
    sprite(context, *translucent, 14, 27);
    corners(26, 27, 10, 10, at);
    opaque->draw(&context, at, uv, colours, nullptr);
    corners(38, 27, 10, 10, at);
    translucent->draw(&context, at, uv, colours, nullptr);
    corners(2, 39, 10, 10, at);
    translucent->draw(&context, at, uv, nullptr, nullptr);

    // Faded by the alpha factor: sprites and a rectangle.
    state.alphaFactor = 0.5f;
    sprite(context, *opaque, 14, 39);
    sprite(context, *translucent, 26, 39);
    context.fillRect2D(0xFFFFFFFFu, 38, 39, 10, 6);
    state.alphaFactor = 1;

    // Rotated about a pivot and moved: a sprite and a rectangle.
    float const angle = 0.6f;
    state.angle = angle;
    state.rotation[0][0] = std::cos(angle);
    state.rotation[0][1] = std::sin(angle);
    state.rotation[1][0] = -std::sin(angle);
    state.rotation[1][1] = std::cos(angle);
    state.pivot = math::float2(5, 5);
    state.translation = math::float2(1, 2);
    sprite(context, *opaque, 4, 50);
    context.fillRect2D(0xFFC0C0C0u, 22, 52, 10, 5);
    state = gr::RenderState2D();

    // A render target drawn into, then drawn as an image.
    lang::Ptr<gr::Image> canvas = context.createImage(
        12, 12, 0, gr::SurfaceFormat::SURFACE_A8B8G8R8,
        static_cast<gr::Context::UsageFlags>(gr::Context::USAGE_RENDERTARGET | gr::Context::USAGE_RENDERTARGET_DEPTH));
    context.setRenderTarget(canvas->getTexture());
    context.clear(0xFF102040u, true, true, false);
    context.fillRect2D(0xFFE0E020u, 0, 0, 32, 24);
    sprite(context, *translucent, 30, 40);
    context.setRenderTarget(nullptr);
    corners(static_cast<float>(w - 18), static_cast<float>(h - 16), 12, 12, at);
    canvas->draw(&context, at, uv, nullptr, nullptr);
    context.flush();
}

Capture capture(gr::Context& context)
{
    io::ByteArrayOutputStream raw;
    context.capture(raw, io::FILEFORMAT_RAW);
    Capture c;
    c.width = context.width();
    c.height = context.height();
    c.rgba.assign(raw.data().begin(), raw.data().end());
    return c;
}

// The scene on one backend, in each orientation in turn, as the shell turns the screen.
std::vector<Capture> drawEveryOrientation(Backend const& backend)
{
    std::vector<Capture> captures;
    lang::Ptr<host::GLContext> gl = host::GLContext::create(backend.api, host::GLContext::COLOUR_RGBA8, true);
    EXPECT_TRUE(gl) << "no GL context";
    if (!gl)
        return captures;
    EXPECT_TRUE(gl->resize(PORTRAIT_WIDTH, PORTRAIT_HEIGHT));
    lang::Ptr<gr::Context> context =
        backend.create(PORTRAIT_WIDTH, PORTRAIT_HEIGHT, gr::Context::ORIENTATION_PORTRAIT, nullptr);
    context->setShaderPath(std::string("shaders/") + context->platformString());
    for (gr::Context::OrientationType orientation : ORIENTATIONS)
    {
        context->setOrientation(orientation);
        bool const landscape = orientation == gr::Context::ORIENTATION_LANDSCAPE_RIGHT ||
                               orientation == gr::Context::ORIENTATION_LANDSCAPE_LEFT;
        EXPECT_TRUE(gl->resize(landscape ? PORTRAIT_HEIGHT : PORTRAIT_WIDTH,
                               landscape ? PORTRAIT_WIDTH : PORTRAIT_HEIGHT));
        context->reset(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
        drawScene(*context);
        captures.push_back(capture(*context));
    }
    context = nullptr;
    return captures;
}

struct Rgb
{
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, Rgb const& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb rgbAt(Capture const& c, int x, int y)
{
    std::uint8_t const* p = c.at(x, y);
    return Rgb{p[0], p[1], p[2]};
}

class BackendComparison : public ::testing::Test
{
protected:
    void SetUp() override { io::detail::setBundlePath(ORVANE_DATA_DIR); }
    void TearDown() override { io::detail::setBundlePath("."); }
};

TEST_F(BackendComparison, OneSceneDrawsTheSameOnBothBackendsInEveryOrientation)
{
    std::vector<Capture> const first = drawEveryOrientation(BACKENDS[0]);
    std::vector<Capture> const second = drawEveryOrientation(BACKENDS[1]);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 4u);
    for (std::size_t o = 0; o < first.size(); ++o)
    {
        SCOPED_TRACE(::testing::Message() << "orientation " << ORIENTATIONS[o]);
        Capture const& a = first[o];
        Capture const& b = second[o];
        bool const landscape = o % 2 == 1;
        ASSERT_EQ(a.width, landscape ? PORTRAIT_HEIGHT : PORTRAIT_WIDTH);
        ASSERT_EQ(a.height, landscape ? PORTRAIT_WIDTH : PORTRAIT_HEIGHT);
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        ASSERT_EQ(a.rgba.size(), static_cast<std::size_t>(a.width) * a.height * 4);
        ASSERT_EQ(b.rgba.size(), a.rgba.size());

        // The scene was drawn at all: the opaque rectangle and the background are where they belong.
        for (Capture const* c : {&a, &b})
        {
            Rgb const rect = rgbAt(*c, 4, 4);
            EXPECT_TRUE(rect.r == 0x30 && rect.g == 0x60 && rect.b == 0xC0) << rect;
            Rgb const background = rgbAt(*c, c->width / 2, 16);
            EXPECT_TRUE(background.r == 0x20 && background.g == 0x28 && background.b == 0x30) << background;
        }

        int differing = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                std::uint8_t const* p = a.at(x, y);
                std::uint8_t const* q = b.at(x, y);
                bool same = true;
                for (int channel = 0; channel < 3; ++channel)
                    same = same && std::abs(p[channel] - q[channel]) <= TOLERANCE;
                if (same)
                    continue;
                if (differing++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "): " << BACKENDS[0].name << " "
                                << (firstX >= 0 ? rgbAt(a, firstX, firstY) : Rgb{}) << ", " << BACKENDS[1].name
                                << " " << (firstX >= 0 ? rgbAt(b, firstX, firstY) : Rgb{});
    }
}
} // namespace

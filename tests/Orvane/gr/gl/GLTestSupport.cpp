/*
 * Gives the GL tests a real context per test, ways to read pixels and GL state back, and builders
 * for texture data. SetUp points the bundle root at a temporary folder and calls openGL, which
 * builds the GL context, then the state cache, then the render context; TearDown releases them in
 * reverse. Pixel checks share one form, Pixels with the top row first, so what GL returns bottom
 * row first is flipped before expectPixels compares it. Drawing and binding go through GL_State
 * where it has a call, because a direct GL call would leave its cached values out of step with the
 * driver.
 */
#include "GLTestSupport.h"
#include <io/detail/Roots.h>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#if ORVANE_GLES == 1
#include <EGL/egl.h>
#endif

namespace gltest
{
namespace
{
#if ORVANE_GLES == 1
host::GLContext::Api const API = host::GLContext::API_GLES1;
char const* const VERSION = "OpenGL ES-CM 1.1";
#else
host::GLContext::Api const API = host::GLContext::API_GLES2;
char const* const VERSION = "OpenGL ES 2.0";

// Mesa answers a 2.0 request with its newest version unless told otherwise, and a test must see
// only what a 2.0 device offers. Set at load, before any context or driver thread; a version
// the caller set wins.
struct Gles2Version
{
    Gles2Version() { ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0); }
} const gles2Version;
#endif

// Names are handed out from 1 up in a fresh context; no test makes this many objects.
GLuint const NAMES_COUNTED = 4096;

#if ORVANE_GLES == 2
// A failed compile is recorded as a test failure but the shader is still returned, so the caller
// can link and delete it as usual.
GLuint compile(GLenum type, char const* source)
{
    GLuint const shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok) << "probe shader does not compile";
    return shader;
}

// Samples the texture straight onto the quad; texture row 0 at the top.
GLuint probeProgram()
{
    GLuint const vs = compile(GL_VERTEX_SHADER, "#version 100\n"
                                                "attribute vec2 a_pos;\n"
                                                "varying highp vec2 v_uv;\n"
                                                "void main() {\n"
                                                "  v_uv = vec2(a_pos.x * 0.5 + 0.5, 0.5 - a_pos.y * 0.5);\n"
                                                "  gl_Position = vec4(a_pos, 0.0, 1.0);\n"
                                                "}\n");
    GLuint const fs = compile(GL_FRAGMENT_SHADER, "#version 100\n"
                                                  "precision highp float;\n"
                                                  "uniform sampler2D u_tex;\n"
                                                  "varying highp vec2 v_uv;\n"
                                                  "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n");
    GLuint const program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The binding takes effect only at the next link, so it must come before glLinkProgram. It
    // lets drawTexture feed the corners to attribute 0 without asking for the location.
    glBindAttribLocation(program, 0, "a_pos");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program, so the
    // caller has one object to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok) << "probe program does not link";
    return program;
}
#endif
} // namespace

// The tolerance is inclusive and applies to each channel by itself: with 1, a channel of 254
// matches 255 and 253 does not. The channels are ints, so the differences can be negative without
// wrapping.
bool Rgba::near(Rgba const& o, int tolerance) const
{
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance &&
           std::abs(a - o.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, Rgba const& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

std::ostream& operator<<(std::ostream& out, LiveObjects const& o)
{
    return out << o.textures << " textures, " << o.framebuffers << " framebuffers, " << o.renderbuffers
               << " renderbuffers";
}

Pixels filled(int width, int height, Rgba colour)
{
    Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<std::size_t>(width) * height, colour);
    return p;
}

// Stops at whichever runs out first, the bytes or the width by height pixels, and drops an
// incomplete last pixel. Too few bytes therefore give a short rgba, which the size check in
// expectPixels reports.
Pixels pixelsOf(Bytes const& bytes, int width, int height)
{
    Pixels p;
    p.width = width;
    p.height = height;
    for (std::size_t i = 0; i + 3 < bytes.size() && p.rgba.size() < static_cast<std::size_t>(width) * height; i += 4)
        p.rgba.push_back(Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return p;
}

// The size checks come first because at() does not check its index. A failed ASSERT leaves only
// this function, so the calling test carries on.
void expectPixels(Pixels const& actual, Pixels const& expected, int tolerance)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    ASSERT_EQ(actual.rgba.size(), expected.rgba.size());
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (!actual.at(x, y).near(expected.at(x, y), tolerance))
            {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << actual.at(x, y) << ", expected "
                              << expected.at(x, y);
                return;
            }
}

// Names that were generated but never bound do not count, since GL creates the object at the first
// bind. Comparing the counts before and after an operation shows whether it left objects behind.
int liveNames(GLboolean (*exists)(GLuint))
{
    int live = 0;
    for (GLuint name = 1; name <= NAMES_COUNTED; ++name)
        live += exists(name) ? 1 : 0;
    return live;
}

LiveObjects liveObjects()
{
#if ORVANE_GLES == 1
    // Framebuffer objects are an extension in OpenGL ES 1.1, so their functions are looked up at
    // run time.
    typedef GLboolean (*IsName)(GLuint);
    IsName const isFramebuffer = reinterpret_cast<IsName>(eglGetProcAddress("glIsFramebufferOES"));
    IsName const isRenderbuffer = reinterpret_cast<IsName>(eglGetProcAddress("glIsRenderbufferOES"));
#else
    GLboolean (*const isFramebuffer)(GLuint) = glIsFramebuffer;
    GLboolean (*const isRenderbuffer)(GLuint) = glIsRenderbuffer;
#endif
    LiveObjects const live = {liveNames(glIsTexture), liveNames(isFramebuffer), liveNames(isRenderbuffer)};
    return live;
}

GLint getInteger(GLenum name)
{
    // GL writes nothing when it rejects the name, so -1 marks a failed query.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

GLint getTexParameter(GLuint texture, GLenum name)
{
    // Leaves texture unit 0 active with no 2D texture bound, whatever was bound before.
    GL_State::activeTexture(GL_TEXTURE0);
    GL_State::bindTexture(GL_TEXTURE_2D, texture);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    GL_State::bindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint framebufferBinding()
{
    return getInteger(0x8CA6);
}

void GLTest::SetUp()
{
    io::detail::setBundlePath(m_bundle.path());
    openGL();
}

void GLTest::TearDown()
{
    // The render context goes first, while the GL context its objects live in still exists.
    m_context = nullptr;
    m_gl = nullptr;
    io::detail::setBundlePath(".");
}

// A test may call this again to change size or orientation, so the old pair is released first. If
// an ASSERT fails, m_context stays null.
void GLTest::openGL(int width, int height, gr::Context::OrientationType orientation)
{
    m_context = nullptr;
    m_gl = nullptr;
    m_gl = host::GLContext::create(API, host::GLContext::COLOUR_RGBA8, true);
    ASSERT_TRUE(m_gl) << "no GL context";
    bool const landscape = orientation == gr::Context::ORIENTATION_LANDSCAPE_RIGHT ||
                           orientation == gr::Context::ORIENTATION_LANDSCAPE_LEFT;
    // Only the screen is swapped here: a portrait size of 64 by 128 gives a landscape screen 128
    // wide and 64 high, while the render context below still gets 64 and 128.
    ASSERT_TRUE(m_gl->resize(landscape ? height : width, landscape ? width : height));
    std::string const version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    // Only the start is compared, because drivers add their own text after the version number.
    ASSERT_EQ(version.substr(0, std::strlen(VERSION)), VERSION);
    // The cached values describe the previous context, and a new one starts from GL's defaults.
    GL_State::reset();
    m_context = static_cast<GL_Context*>(GL_createContext(width, height, orientation, nullptr));
}

Pixels GLTest::screen() const
{
    return pixelsOf(m_gl->readPixels(), m_gl->width(), m_gl->height());
}

Pixels GLTest::screenCorner(int width, int height) const
{
    Pixels const all = screen();
    Pixels part;
    part.width = width;
    part.height = height;
    // The bottom rows come last in a top-first picture: 8 rows of a 64-high screen are rows 56 to
    // 63. The size must not exceed the screen.
    for (int y = all.height - height; y < all.height; ++y)
        for (int x = 0; x < width; ++x)
            part.rgba.push_back(all.at(x, y));
    return part;
}

Pixels GLTest::readTarget(int width, int height) const
{
    Bytes bytes(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Bytes flipped;
    // GL returns the bottom row first, so rows are copied from the last to the first. For 8 by 2
    // pixels, bytes 32 to 63 go first, then 0 to 31.
    for (int y = height - 1; y >= 0; --y)
        flipped.insert(flipped.end(), bytes.begin() + static_cast<std::ptrdiff_t>(y) * width * 4,
                       bytes.begin() + static_cast<std::ptrdiff_t>(y + 1) * width * 4);
    return pixelsOf(flipped, width, height);
}

Pixels GLTest::drawTexture(gr::Texture* texture, int level)
{
    GL_Texture* glTexture = dynamic_cast<GL_Texture*>(texture);
    EXPECT_TRUE(glTexture);
    // Each side halves per level but never drops below 1, so level 3 of a 64 by 4 texture is 8 by
    // 1. With the viewport set to that size, the 8 to 1 reduction makes a mipmapping filter pick
    // level 3.
    int const w = std::max(1, texture->width() >> level);
    int const h = std::max(1, texture->height() >> level);
    EXPECT_LE(w, SCREEN);
    EXPECT_LE(h, SCREEN);

    m_context->setRenderTarget(nullptr);
    GL_State::disable(GL_BLEND);
    GL_State::disable(GL_DEPTH_TEST);
    GL_State::disable(GL_CULL_FACE);
    GL_State::disable(GL_SCISSOR_TEST);
    GL_State::viewport(0, 0, w, h);
    GL_State::activeTexture(GL_TEXTURE0);
    GL_State::bindTexture(GL_TEXTURE_2D, glTexture->textureId());
    // With a buffer bound, GL would take the corner pointers below as offsets into it rather than
    // as addresses.
    GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    GL_State::clearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);

    GLfloat const corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
#if ORVANE_GLES == 1
    GLfloat const uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
    GL_State::enable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Replacing takes what the texture lacks from this colour: black for an alpha-only texture,
    // full alpha for one without alpha.
    glColor4f(0, 0, 0, 1);
    GLenum const modes[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
    // The corners are already in clip space and the texture coordinates in their final range, so
    // no matrix may change them.
    for (GLenum mode : modes)
    {
        GL_State::sm_current.m_pendingMatrixMode = mode;
        GL_State::loadMatrixf(GL_State::IDENTITY);
    }
    GL_State::clientActiveTexture(GL_TEXTURE0);
    GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    GL_State::arrayPointer(GL_VERTEX_ARRAY, 2, GL_FLOAT, 0, corners);
    GL_State::arrayPointer(GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 0, uv);
    GL_State::enableClientArrays(1u | (1u << 4));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The arrays point at local variables, so they must be off before this method returns.
    GL_State::enableClientArrays(0);
    GL_State::disable(GL_TEXTURE_2D);
#else
    GLuint const program = probeProgram();
    GL_State::useProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    GL_State::vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    GL_State::enableVertexAttribArrays(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    GL_State::enableVertexAttribArrays(0);
    GL_State::useProgram(0);
    // Deleting a program that is still in use only marks it, so it is taken out of use first.
    glDeleteProgram(program);
#endif
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "drawing the texture";
    GL_State::bindTexture(GL_TEXTURE_2D, 0);
    return screenCorner(w, h);
}

lang::Ptr<gr::Texture> GLTest::texture(int width, int height, Bytes const& rgba)
{
    gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<gr::Texture> t = m_context->createTexture(width, height, 0, format, 0);
    t->blt(0, 0, rgba.data(), width * 4, 0, width, height, format);
    return t;
}

void GLTest::writeBundleFile(std::string const& name, Bytes const& bytes)
{
    // Creates the parent folders, so name may contain subfolders.
    std::filesystem::create_directories(std::filesystem::path(m_bundle.file(name)).parent_path());
    m_bundle.write(name, std::vector<char>(bytes.begin(), bytes.end()));
}

Bytes PvrFile::bytes() const
{
    Bytes out;
    // Writes the lowest byte first whatever the host's byte order: 8 becomes 08 00 00 00. The
    // thirteen values below make a header of 52 bytes.
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(0x03525650);
    u32(0);
    u32(low);
    u32(high);
    u32(0);
    u32(0);
    // Height comes before width in this header, unlike in the struct.
    u32(height);
    u32(width);
    u32(1); // depth
    u32(1); // surfaces
    u32(1); // faces
    u32(mips);
    u32(0); // metadata
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

PvrFile pvrFile(char const* channels, int bits, int width, int height, int mips, Bytes const& data)
{
    PvrFile f;
    f.low = 0;
    f.high = 0;
    // Letters fill low and bit counts fill high, one byte per channel from the lowest up: "rgba"
    // with 8 gives 0x61626772 and 0x08080808. There is room for four channels at most.
    for (int i = 0; channels[i]; ++i)
    {
        f.low |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(channels[i])) << (8 * i);
        f.high |= static_cast<std::uint32_t>(bits) << (8 * i);
    }
    f.width = static_cast<std::uint32_t>(width);
    f.height = static_cast<std::uint32_t>(height);
    f.mips = static_cast<std::uint32_t>(mips);
    f.data = data;
    return f;
}

PvrFile pvrFile(std::uint32_t compressed, int width, int height, int mips, Bytes const& data)
{
    // The empty channel list leaves high at 0, which is how the format tells a compressed format
    // number in low from channel letters.
    PvrFile f = pvrFile("", 0, width, height, mips, data);
    f.low = compressed;
    return f;
}

Bytes randomBytes(std::size_t n, unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes with every
    // standard library.
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes etc1Blocks(int width, int height, unsigned seed)
{
    // Sizes round up to whole 4 by 4 blocks of 8 bytes: 8 by 8 needs 32 bytes and 5 by 3 needs 16.
    Bytes blocks = randomBytes(static_cast<std::size_t>((width + 3) / 4) * ((height + 3) / 4) * 8, seed);
    // Bit 1 of a block's fourth byte selects the differential mode, so clearing it leaves every
    // block in the individual one.
    for (std::size_t block = 0; block < blocks.size(); block += 8)
        blocks[block + 3] &= ~0x02;
    return blocks;
}

std::string imageFixture(std::string const& name)
{
    return std::string(ORVANE_IMG_TEST_DATA) + "/" + name;
}
} // namespace gltest

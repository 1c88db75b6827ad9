#ifndef TESTS_GR_GL_GLTESTSUPPORT_H
#define TESTS_GR_GL_GLTESTSUPPORT_H

// One test text built against each backend (ORVANE_GLES 1 or 2), as the backends are.
#include <gr/Shader.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <gr/gl/GL_TextureFormat.h>
#include <gr/GraphicsException.h>
#include <Throws.h>
#include <host/GLContext.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#if ORVANE_GLES == 1
#define GL_TEST(name) Gles1##name
#else
#define GL_TEST(name) Gles2##name
#endif

namespace gltest
{
using namespace gr::ORVANE_GL_NAMESPACE;
typedef std::vector<std::uint8_t> Bytes;

struct Rgba
{
    int r, g, b, a;
    bool operator==(Rgba const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool near(Rgba const& o, int tolerance) const;
};
std::ostream& operator<<(std::ostream& out, Rgba const& c);

/** Pixels of a w by h rectangle, rows top first. */
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<Rgba> rgba;

    Rgba at(int x, int y) const { return rgba[static_cast<std::size_t>(y) * width + x]; }
};

/** A width by height picture of one colour. */
Pixels filled(int width, int height, Rgba colour);
/** Bytes R, G, B, A, rows top first, as pixels. */
Pixels pixelsOf(Bytes const& bytes, int width, int height);

/** Adds a failure naming the first pixel that differs by more than tolerance per channel. */
void expectPixels(Pixels const& actual, Pixels const& expected, int tolerance = 0);

/** The GL names that exist by the test given (glIsTexture, ...), counted over the first few thousand. */
int liveNames(GLboolean (*exists)(GLuint));

/** GL texture, framebuffer and renderbuffer names that exist (liveNames). */
struct LiveObjects
{
    int textures;
    int framebuffers;
    int renderbuffers;
    bool operator==(LiveObjects const& o) const
    {
        return textures == o.textures && framebuffers == o.framebuffers && renderbuffers == o.renderbuffers;
    }
};
std::ostream& operator<<(std::ostream& out, LiveObjects const& o);
LiveObjects liveObjects();

GLint getInteger(GLenum name);
GLint getTexParameter(GLuint texture, GLenum name);
/** The framebuffer binding (the OES one in OpenGL ES 1.1, which has the same value). */
GLint framebufferBinding();

/** A context that can turn texture shadowing on, which nothing in the engine does. */
class ShadowingContext : public GL_Context
{
public:
    ShadowingContext(int width, int height) : GL_Context(width, height, ORIENTATION_PORTRAIT, nullptr) {}
    using GL_Context::setTextureShadowingEnabled;
};

/**
 * A fresh GL context and screen (RGBA8 with depth) per test, the state cache reset to its start,
 * and the render context on top. The bundle root is a temporary folder.
 */
class GLTest : public ::testing::Test
{
protected:
    static constexpr int SCREEN = 64;

    lang::Ptr<host::GLContext> m_gl;
    lang::Ptr<GL_Context> m_context;
    testsupport::TempDir m_bundle;

    void SetUp() override;
    void TearDown() override;

    /**
     * Makes the GL context and its screen; the state cache is reset. Width and height are the
     * portrait size the render context is made with; the landscape orientations swap them, for
     * the screen too.
     */
    void openGL(int width = SCREEN, int height = SCREEN,
                gr::Context::OrientationType orientation = gr::Context::ORIENTATION_PORTRAIT);
    /** The screen's pixels, rows top first. */
    Pixels screen() const;
    /** The bottom-left width by height pixels of the screen, rows top first. */
    Pixels screenCorner(int width, int height) const;
    /** The render context's target (screen or texture) read straight from GL, rows top first. */
    Pixels readTarget(int width, int height) const;

    /**
     * Draws level of the texture 1:1 into the bottom-left corner of the screen without blending,
     * then reads it back: what the texture holds, rows top first, as RGBA (luminance as grey,
     * alpha-only with black). The texture must not exceed the screen.
     */
    Pixels drawTexture(gr::Texture* texture, int level = 0);

    /** An A8B8G8R8 texture holding the bytes R, G, B, A, rows top first. */
    lang::Ptr<gr::Texture> texture(int width, int height, Bytes const& rgba);

    /** Writes a file below the bundle root. */
    void writeBundleFile(std::string const& name, Bytes const& bytes);
};

/** A shader that only has a name, for the shader factory. */
class NamedShader : public gr::Shader
{
public:
    explicit NamedShader(std::string const& name, NamedShader const* original = nullptr)
        : m_name(name), m_original(original)
    {
    }
    gr::Shader* clone() const override { return new NamedShader(m_name, this); }
    /** The shader this one was cloned from. */
    NamedShader const* original() const { return m_original; }

    bool setTechnique(char const*) override { return true; }
    bool hasTechnique(char const*) const override { return true; }
    void setTexture(ParamType, gr::BaseTexture*) override {}
    void setTexture(char const*, gr::BaseTexture*) override {}
    void setMatrix(ParamType, math::float4x4 const&) override {}
    void setMatrix(char const*, math::float4x4 const&) override {}
    void setMatrixArray(ParamType, math::float4x4**, int) override {}
    void setVector(ParamType, math::float4 const&) override {}
    void setVector(char const*, math::float4 const&) override {}
    void setFloat(ParamType, float) override {}
    void setFloat(char const*, float) override {}
    gr::BaseTexture* getTexture(char const*) const override { return nullptr; }
    math::float4x4 getMatrix(char const*) const override { return math::float4x4(); }
    math::float4 getVector(char const*) const override { return math::float4(); }
    float getFloat(char const*) const override { return 0; }
    int begin() override { return 1; }
    void beginPass(int) override {}
    void endPass() override {}
    void end() override {}
    void setName(std::string const& name) override { m_name = name; }
    void setSort(SortType) override {}
    int priority() const override { return 0; }
    SortType sort() const override { return SORT_NONE; }
    bool enabled() const override { return true; }
    std::string const& name() const override { return m_name; }

private:
    std::string m_name;
    NamedShader const* m_original;
};

/** A PVR (version 3) file: pixel format, size, mip levels and the surfaces' bytes. */
struct PvrFile
{
    std::uint32_t low;
    std::uint32_t high;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t mips;
    Bytes data;

    Bytes bytes() const;
};
/** The PVR pixel format of 8-bit channels named by letters, e.g. pvrChannels("rgba", 8). */
PvrFile pvrFile(char const* channels, int bits, int width, int height, int mips, Bytes const& data);
/** The PVR pixel formats without channels: PVRTC (0 to 3), ETC1 (6), DXT1 (7). */
PvrFile pvrFile(std::uint32_t compressed, int width, int height, int mips, Bytes const& data);

/** Deterministic pseudo-random bytes. */
Bytes randomBytes(std::size_t n, unsigned seed);
/**
 * Random ETC1 blocks in the individual mode: differential blocks whose colours overflow are
 * not ETC1, and drivers that decode ETC2 read them as its other modes.
 */
Bytes etc1Blocks(int width, int height, unsigned seed);
/** A committed image of the image-reader tests. */
std::string imageFixture(std::string const& name);
} // namespace gltest

#endif

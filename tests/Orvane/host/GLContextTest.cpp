/*
 * Runs a GL context against the installed GL implementation; the same source builds as GLES 1 or
 * GLES 2 tests, and ORVANE_TEST_GLES1 picks the headers, constants and suite names. A typical test
 * opens a context with a screen, paints it with clears and compares what readPixels returns with
 * colours worked out by hand. GL calls act on whichever context is current, and the screen's
 * framebuffer name is also published in the global host::EAGLBackbufferFrameBuffer, so creating,
 * resizing and releasing a context all show up in state shared by the process. A context has no
 * screen until resize succeeds, which is why drawing comes after it. The creation failure is
 * tested in a child process because it changes the environment.
 */
#include <host/GLContext.h>
#include <host/detail/HeadlessGLContext.h>
#include <host/VirtualClock.h>
#include <host/Window.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if ORVANE_TEST_GLES1
#include <GLES/gl.h>
#include <GLES/glext.h>
// The fixture class and its tests both take this name, so a report shows which API a failure
// belongs to.
#define GL_SUITE GLContextGles1
#define GL_DEATH_SUITE GLContextGles1DeathTest
#else
#include <GLES2/gl2.h>
#define GL_SUITE GLContextGles2
#define GL_DEATH_SUITE GLContextGles2DeathTest
#endif

using host::GLContext;
using host::detail::HeadlessGLContext;

namespace
{
#if ORVANE_TEST_GLES1
GLContext::Api const API = GLContext::API_GLES1;
// GLES 1 has framebuffer objects only through the OES extension, with suffixed names. These
// aliases let the test bodies stay the same for both APIs.
GLenum const FRAMEBUFFER_BINDING = GL_FRAMEBUFFER_BINDING_OES;
GLenum const MAX_RENDERBUFFER_SIZE = GL_MAX_RENDERBUFFER_SIZE_OES;
#else
GLContext::Api const API = GLContext::API_GLES2;
GLenum const FRAMEBUFFER_BINDING = GL_FRAMEBUFFER_BINDING;
GLenum const MAX_RENDERBUFFER_SIZE = GL_MAX_RENDERBUFFER_SIZE;
#endif

// The channels are int, not bytes, so that they print as numbers and so that an initialiser such
// as 255 - level is not a narrowing conversion.
struct Rgba
{
    int r, g, b, a;
    bool operator==(Rgba const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lets gtest print colours in failure messages, including those inside a vector. It has to stay in
// the namespace of Rgba to be found by argument lookup.
std::ostream& operator<<(std::ostream& out, Rgba const& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Expects tightly packed rows of 4 bytes per pixel: with width 7, pixel (1, 2) starts at byte (2 *
// 7 + 1) * 4 = 60. Nothing is bounds-checked here, so callers that loop over a whole screen
// compare the buffer size first.
Rgba pixelAt(std::vector<uint8_t> const& pixels, int width, int x, int y)
{
    uint8_t const* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

GLint getInteger(GLenum name)
{
    // A query that GL rejects leaves the variable untouched, so -1 makes the comparison fail where
    // a 0 could pass for a real answer.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Clears the framebuffer that is bound at the moment, and only inside the scissor box while the
// scissor test is on. The row order test relies on both.
void clearTo(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Every pixel of the read-back equals the colour; stops at the first one that differs.
void expectAll(GLContext const& context, Rgba expected)
{
    // One read-back serves the whole comparison. The size is asserted before the loops because
    // pixelAt indexes without a check.
    std::vector<uint8_t> const pixels = context.readPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(context.width()) * context.height() * 4);
    for (int y = 0; y < context.height(); ++y)
        for (int x = 0; x < context.width(); ++x)
            if (!(pixelAt(pixels, context.width(), x, y) == expected))
            {
                // One report is enough: a wrong clear would otherwise give a failure for each
                // pixel.
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << pixelAt(pixels, context.width(), x, y)
                              << ", expected " << expected;
                return;
            }
}

class GL_SUITE : public ::testing::Test
{
protected:
    lang::Ptr<GLContext> m_context;

    // Context plus a screen of the size, both of which the test requires.
    void open(GLContext::ColourFormat colour, bool depth, int width, int height)
    {
        // In a test that calls this in a loop, the next context is created while m_context still
        // holds the previous one, which is let go only by the assignment. The new context has to
        // be the current one afterwards, or the GL queries that follow would fail.
        m_context = GLContext::create(API, colour, depth);
        ASSERT_TRUE(m_context) << "no context";
        ASSERT_TRUE(m_context->resize(width, height));
    }
};

TEST_F(GL_SUITE, CreatesACurrentContextOfTheAskedApiAndReleasesIt)
{
    // Calls create directly, not open, because the state before the first resize is part of what
    // is checked.
    m_context = GLContext::create(API, GLContext::COLOUR_RGBA8, false);
    ASSERT_TRUE(m_context);
    EXPECT_EQ(m_context->api(), API);
    char const* version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    ASSERT_TRUE(version);
    std::string const text = version;
#if ORVANE_TEST_GLES1
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("OpenGL ES-CM 1.", 0), 0u) << text;
#else
    // The prefix is 10 characters long, so the number starts at offset 10: "OpenGL ES 3.2" gives
    // 3. A driver may answer a request for version 2 with a later compatible one, hence "at least
    // 2".
    ASSERT_EQ(text.rfind("OpenGL ES ", 0), 0u) << text;
    EXPECT_GE(std::atoi(text.c_str() + 10), 2) << text;
#endif
    // No screen until the first layout.
    EXPECT_EQ(m_context->framebuffer(), 0u);
    EXPECT_EQ(m_context->width(), 0);
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, 0u);

    ASSERT_TRUE(m_context->resize(4, 4));
    EXPECT_NE(host::EAGLBackbufferFrameBuffer, 0u);
    // Drops the last reference. That has to withdraw the published framebuffer name and leave no
    // context current, which shows as a null version string.
    m_context = nullptr;
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, 0u);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "the context is still current";
}

TEST_F(GL_SUITE, ClearsTheScreenAndReadsItBackInTheAskedFormat)
{
    // The clear values are floats and the expected ones bytes: 0.2 * 255 = 51, 0.4 * 255 = 102,
    // 0.6 * 255 = 153, 0.8 * 255 = 204. In the RGB565 cases the cleared alpha is lost, so 0.5 and
    // 0 both come back as 255.
    struct Case
    {
        GLContext::ColourFormat format;
        float clear[4];
        Rgba expected;
        int bits[4];
    };
    // RGB565 holds only colours it can show exactly and reads back opaque.
    Case const cases[] = {
        {GLContext::COLOUR_RGBA8, {0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}, {8, 8, 8, 8}},
        {GLContext::COLOUR_RGBA8, {1, 0, 0, 0}, {255, 0, 0, 0}, {8, 8, 8, 8}},
        {GLContext::COLOUR_RGB565, {1, 0, 1, 0.5f}, {255, 0, 255, 255}, {5, 6, 5, 0}},
        {GLContext::COLOUR_RGB565, {0, 1, 0, 0}, {0, 255, 0, 255}, {5, 6, 5, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << ", expected " << c.expected);
        open(c.format, false, 6, 3);
        EXPECT_EQ(m_context->colourFormat(), c.format);
        // The bit counts come from GL itself, so a screen that was quietly given another format is
        // caught even if its colours happen to match.
        EXPECT_EQ(getInteger(GL_RED_BITS), c.bits[0]);
        EXPECT_EQ(getInteger(GL_GREEN_BITS), c.bits[1]);
        EXPECT_EQ(getInteger(GL_BLUE_BITS), c.bits[2]);
        EXPECT_EQ(getInteger(GL_ALPHA_BITS), c.bits[3]);
        clearTo(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);
        expectAll(*m_context, c.expected);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GL_SUITE, FirstRowReadBackIsTheTopOfTheScreen)
{
    // An odd width under a pack alignment of 8 would pad GL's rows.
    open(GLContext::COLOUR_RGBA8, false, 7, 5);
    clearTo(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    // The box covers GL rows 3 and 4 of 5, which are rows 1 and 0 when counted from the top.
    glScissor(0, 3, 2, 2); // GL counts rows from the bottom: the top-left 2 by 2
    clearTo(1, 0, 0, 1);
    glDisable(GL_SCISSOR_TEST);
    // A row is 7 * 4 = 28 bytes, which an alignment of 8 would stretch to 32. The read-back must
    // still be 140 bytes without gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    std::vector<uint8_t> const pixels = m_context->readPixels();
    ASSERT_EQ(pixels.size(), 7u * 5 * 4);
    Rgba const red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pixelAt(pixels, 7, x, y), x < 2 && y < 2 ? red : blue) << "at (" << x << ", " << y << ")";
    // The read-back may change the alignment for its own use but has to put the caller's value
    // back, and leave the screen bound.
    EXPECT_EQ(getInteger(GL_PACK_ALIGNMENT), 8);
    EXPECT_EQ(getInteger(FRAMEBUFFER_BINDING), static_cast<GLint>(m_context->framebuffer()));

#if !ORVANE_TEST_GLES1
    // Reading the screen while a render target is bound leaves that binding alone.
    GLuint target = 0, colour = 0;
    glGenFramebuffers(1, &target);
    glGenRenderbuffers(1, &colour);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    // The target differs from the screen in size and colour, 2 by 2 and green, so reading the
    // wrong framebuffer cannot give the red corner expected below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 2, 2);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    clearTo(0, 1, 0, 1);
    EXPECT_EQ(pixelAt(m_context->readPixels(), 7, 0, 0), red);
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target));
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);
#endif
}

TEST_F(GL_SUITE, ResizeRebuildsTheScreenAtTheNewSizeAndPublishesIt)
{
    struct Size
    {
        int width, height;
    };
    Size const sizes[] = {{64, 32}, {17, 9}, {1, 1}, {3, 200}};
    open(GLContext::COLOUR_RGBA8, true, 8, 8);
    int step = 0;
    for (Size const& s : sizes)
    {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        ASSERT_TRUE(m_context->resize(s.width, s.height));
        EXPECT_EQ(m_context->width(), s.width);
        EXPECT_EQ(m_context->height(), s.height);
        EXPECT_NE(m_context->framebuffer(), 0u);
        // A resize may give the framebuffer another name, so the published one is compared again
        // after each step.
        EXPECT_EQ(host::EAGLBackbufferFrameBuffer, m_context->framebuffer());
        EXPECT_EQ(getInteger(FRAMEBUFFER_BINDING), static_cast<GLint>(m_context->framebuffer()));
        EXPECT_EQ(getInteger(GL_DEPTH_BITS), 16);
        // Gives each step its own colour, so content left from an earlier size would show. Step 1
        // clears to 40/255 red and 215/255 blue and expects (40, 0, 215, 255). The value reaches
        // 160 at step 4; a seventh size would no longer fit a byte.
        uint8_t const level = static_cast<uint8_t>(40 * ++step);
        clearTo(level / 255.0f, 0, 1 - level / 255.0f, 1);
        expectAll(*m_context, {level, 0, 255 - level, 255});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GL_SUITE, DepthBufferOnlyWhenAsked)
{
    struct Case
    {
        GLContext::ColourFormat format;
        bool depth;
        int bits;
    };
    Case const cases[] = {
        {GLContext::COLOUR_RGBA8, false, 0},
        {GLContext::COLOUR_RGBA8, true, 16},
        {GLContext::COLOUR_RGB565, true, 16},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << ", depth " << c.depth);
        open(c.format, c.depth, 5, 5);
        EXPECT_EQ(m_context->hasDepth(), c.depth);
        EXPECT_EQ(getInteger(GL_DEPTH_BITS), c.bits);
        // Also run without a depth buffer: GL ignores a clear of a buffer that is absent, so no
        // error may appear in either case.
        glClear(GL_DEPTH_BUFFER_BIT);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GL_SUITE, PresentRunsTheHookWhileTheFrameCanBeRead)
{
    open(GLContext::COLOUR_RGBA8, false, 4, 4);
    clearTo(1, 1, 1, 1);
    m_context->present(); // without a hook

    std::vector<Rgba> seen;
    // The hook captures the local vector by reference while the context lives in the fixture, so
    // nothing may present after this test body ends.
    m_context->setPresentHook([&] { seen.push_back(pixelAt(m_context->readPixels(), 4, 3, 3)); });
    clearTo(1, 0, 0, 1);
    m_context->present();
    clearTo(0, 1, 0, 1);
    m_context->present();
    // One entry for each present made since the hook was set; the white frame before it is not
    // among them.
    std::vector<Rgba> const expected = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    EXPECT_EQ(seen, expected);
}

TEST_F(GL_SUITE, RefusedSizesAreReportedAndTheScreenRecovers)
{
    open(GLContext::COLOUR_RGBA8, true, 8, 8);
    // One more than the largest side GL allows for a renderbuffer, so the storage request is
    // refused on any driver.
    int const tooWide = getInteger(MAX_RENDERBUFFER_SIZE) + 1;
    struct Size
    {
        int width, height;
    };
    Size const refused[] = {{0, 0}, {tooWide, 1}};
    for (Size const& s : refused)
    {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        ::testing::internal::CaptureStdout();
        // The failure is reported twice, as the return value and as a line on stdout, so stdout is
        // captured around just this call.
        bool const complete = m_context->resize(s.width, s.height);
        std::string const log = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(complete);
        EXPECT_NE(log.find("failed to make complete framebuffer object!\n"), std::string::npos) << log;
        // GL keeps an error until somebody asks for it. One raised inside resize has to be fetched
        // there, or it would be blamed on unrelated code later.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a GL error was left for the next caller";
        EXPECT_NE(testsupport::thrownMessage<lang::Exception>([&] { m_context->readPixels(); })
                      .find("Cannot read an incomplete screen framebuffer"),
                  std::string::npos);
    }
    // The same context is used on purpose: a refused size must not stop a later valid one from
    // working.
    ASSERT_TRUE(m_context->resize(3, 2));
    clearTo(0, 0, 1, 1);
    expectAll(*m_context, {0, 0, 255, 255});
}

TEST_F(GL_SUITE, FallsBackToAPbufferOnTheDefaultDisplay)
{
    // Mesa's default display needs to be told there is no window system.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // Names the display kind outright instead of leaving the choice to GLContext::create. The
    // environment is set before this call so that EGL can see it, and the 0 passed to setenv keeps
    // a platform already chosen outside.
    m_context = HeadlessGLContext::create(API, GLContext::COLOUR_RGBA8, true, HeadlessGLContext::DISPLAY_DEFAULT_PBUFFER);
    ASSERT_TRUE(m_context);
    ASSERT_TRUE(m_context->resize(9, 4));
    EXPECT_EQ(getInteger(GL_DEPTH_BITS), 16);
    clearTo(0, 1, 1, 1);
    expectAll(*m_context, {0, 255, 255, 255});
}

TEST_F(GL_SUITE, AHeadlessWindowGetsAHeadlessContextWhoseScreenCanBeDestroyed)
{
    // The loop comes first, then the device that uses it, then the window that uses both. As
    // locals they are let go in the reverse order.
    lang::Ptr<host::RunLoop> loop = new host::RunLoop(new host::VirtualClock(0));
    host::Settings settings;
    settings.stateFolder = "/nonexistent";
    lang::Ptr<host::Device> device = new host::Device(settings, loop);
    lang::Ptr<host::Window> window = new host::Window(*loop, *device, 8, 4, 1, nullptr);
    m_context = GLContext::create(API, GLContext::COLOUR_RGBA8, false, *window);
    ASSERT_TRUE(m_context);
    EXPECT_FALSE(m_context->isWindowed());
    EXPECT_TRUE(m_context->makeCurrent());
    ASSERT_TRUE(m_context->resize(8, 4));
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, m_context->framebuffer());
    // Gives up the screen but not the context: name, published name and width go back to zero, and
    // the next resize builds a new screen.
    m_context->destroyFramebuffer();
    EXPECT_EQ(m_context->framebuffer(), 0u);
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, 0u);
    EXPECT_EQ(m_context->width(), 0);
    ASSERT_TRUE(m_context->resize(2, 2));
    EXPECT_EQ(m_context->width(), 2);
}

// gtest runs suites whose names end in DeathTest before the others, so this one has a separate
// suite and uses no fixture.
TEST(GL_DEATH_SUITE, ContextThatCannotBeCreatedIsNullAndLogged)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test binary afresh for the child, so the parent's GL state
    // and environment are not involved. EXPECT_EXIT matches only stderr, so the child captures the
    // log from stdout and passes it on there, after "null" or "created". Exit code 0 stands for
    // the expected null context.
    EXPECT_EXIT(
        {
            // A window-system display without a window system.
            setenv("EGL_PLATFORM", "x11", 1);
            unsetenv("DISPLAY");
            ::testing::internal::CaptureStdout();
            lang::Ptr<GLContext> context = HeadlessGLContext::create(API, GLContext::COLOUR_RGBA8, false,
                                                                     HeadlessGLContext::DISPLAY_DEFAULT_PBUFFER);
            std::string const log = ::testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "%s|%s", context ? "created" : "null", log.c_str());
            std::exit(context ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "null\\|.*Cannot create an OpenGL ES (1\\.1|2\\.0) context: eglInitialize failed");
}
} // namespace

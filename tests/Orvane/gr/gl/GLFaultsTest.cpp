// A GL call that frees or puts back state and fails is reported by that call, through the one
// GL failure text, instead of leaving its flag to be blamed on whatever is checked next.
#include "GLFaults.h"
#include "GLTestSupport.h"
#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <gr/gl/GL_Primitive.h>
#include <functional>

using namespace gltest;
using testsupport::thrownMessage;

namespace
{
#if ORVANE_GLES == 1
char const* const BIND_FRAMEBUFFER = "glBindFramebufferOES";
char const* const BIND_RENDERBUFFER = "glBindRenderbufferOES";
#else
char const* const BIND_FRAMEBUFFER = "glBindFramebuffer";
char const* const BIND_RENDERBUFFER = "glBindRenderbuffer";
#endif

class GL_TEST(Faults) : public GLTest
{
protected:
    void TearDown() override
    {
        failCall("", 0);
        GLTest::TearDown();
    }

    lang::Ptr<gr::Primitive> bufferedPrimitive()
    {
        gr::VertexFormat vf;
        vf.addPosition(gr::VertexFormat::DF_V3_32);
        lang::Ptr<gr::Primitive> primitive =
            m_context->createPrimitive(gr::Primitive::PRIM_TRIANGLES, vf, 3, 3, gr::Context::USAGE_STATIC);
        EXPECT_TRUE(GL_Primitive::s_hasVBOsupport) << "the buffer object extension is missing";
        return primitive;
    }
};

TEST_F(GL_TEST(Faults), FreeingAPrimitivesBuffersIsChecked)
{
    // Storage made again frees the old buffers first; a destructor cannot throw, so it logs.
    std::string const failure = "OpenGL ES glDeleteBuffers failed in deallocate: GL_INVALID_ENUM (0x500)";
    lang::Ptr<gr::Primitive> primitive = bufferedPrimitive();
    failCall("glDeleteBuffers");
    EXPECT_EQ(thrownMessage<gr::GraphicsException>([&] {
                  static_cast<GL_Primitive*>(primitive.ptr())->setFormat(primitive->vertexFormat(), 6, 6);
              }),
              failure);
    EXPECT_FALSE(faultPending());

    primitive = bufferedPrimitive();
    failCall("glDeleteBuffers");
    primitive = nullptr;
    EXPECT_FALSE(faultPending());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GL_TEST(Faults), PuttingBackTheBindingsAfterMakingARenderTargetIsChecked)
{
    struct Case
    {
        char const* function;
        std::string message;
    } const cases[] = {
        {BIND_FRAMEBUFFER, "OpenGL ES glBindFramebuffer failed in allocate: GL_INVALID_ENUM (0x500)"},
        {BIND_RENDERBUFFER, "OpenGL ES glBindRenderbuffer failed in allocate: GL_INVALID_ENUM (0x500)"},
    };
    LiveObjects const before = liveObjects();
    GLint const screen = framebufferBinding();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.function);
        // The first call binds the new target's own object, the second puts the old one back.
        failCall(c.function, 2);
        EXPECT_EQ(thrownMessage<gr::GraphicsException>([&] {
                      lang::Ptr<gr::Texture> target = m_context->createTexture(
                          8, 8, 0, gr::SurfaceFormat::SURFACE_A8B8G8R8, gr::Context::USAGE_RENDERTARGET);
                  }),
                  c.message);
        EXPECT_FALSE(faultPending());
        EXPECT_EQ(liveObjects(), before);
        EXPECT_EQ(framebufferBinding(), screen);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
} // namespace

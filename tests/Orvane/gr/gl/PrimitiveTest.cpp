// Built twice per backend: as it is, where the extension string names no vertex buffer objects
// and every OpenGL ES 1.1 primitive draws from client memory, and with ORVANE_TEST_VBO under
// Mesa's extension override that adds GL_OES_vertex_buffer_object, where primitives not made for
// dynamic use draw from buffer objects. OpenGL ES 2.0 has buffer objects whatever the extension
// string says; its dynamic primitives draw from a streamed buffer.
#include "Drawing2DSupport.h"
#include <gr/ContextObject.h>
#include <gr/gl/GL_Primitive.h>
#include <cstdlib>

using namespace gltest;
using gr::Primitive;
using gr::Shader;
using gr::VertexFormat;

#ifndef ORVANE_TEST_VBO
#define ORVANE_TEST_VBO 0
#endif

#if ORVANE_GLES == 2
bool const BUFFER_OBJECTS = true;
#else
bool const BUFFER_OBJECTS = ORVANE_TEST_VBO == 1;
#endif

// Test names are registered per process, so the two builds need names of their own.
#if ORVANE_TEST_VBO
#define PRIMITIVE_TEST(name) GL_TEST(VboPrimitive##name)
#else
#define PRIMITIVE_TEST(name) GL_TEST(Primitive##name)
#endif

namespace
{
Rgba const RED = {255, 0, 0, 255};
Rgba const GREEN = {0, 255, 0, 255};
Rgba const BLUE = {0, 0, 255, 255};

class PRIMITIVE_TEST() : public Drawing2DTest
{
protected:
    // Two overlapping quads: B (green, nearer the eye at z = -10) on the right, then A (red,
    // farther) on the left, so that drawn in order A covers the middle. Each quad is
    // top-left, top-right, bottom-left, bottom-right.
    lang::Ptr<Primitive> quads(int usage, bool indexed)
    {
        VertexFormat vf;
        vf.addPosition(VertexFormat::DF_V3_32);
        vf.addDiffuse(VertexFormat::DF_V4_8);
        vf.addTextureCoordinate(VertexFormat::DF_V2_32);
        math::float4 const corners[8] = {{-0.5f, 1, -0.5f, 1}, {1, 1, -0.5f, 1}, {-0.5f, -1, -0.5f, 1},
                                         {1, -1, -0.5f, 1},    {-1, 1, 0.5f, 1},  {0.5f, 1, 0.5f, 1},
                                         {-1, -1, 0.5f, 1},    {0.5f, -1, 0.5f, 1}};
        int const order[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        int const vertices = indexed ? 8 : 12;
        std::vector<math::float4> positions;
        std::vector<math::float4> colours;
        for (int i = 0; i < vertices; ++i)
        {
            int const corner = indexed ? i : order[i];
            positions.push_back(corners[corner]);
            colours.push_back(corner < 4 ? math::float4(0, 255, 0, 255) : math::float4(255, 0, 0, 255));
        }
        lang::Ptr<Primitive> p = m_context->createPrimitive(Primitive::PRIM_TRIANGLES, vf, vertices,
                                                           indexed ? 12 : 0,
                                                           static_cast<gr::Context::UsageFlags>(usage));
        gr::ContextObject::Lock lock(p, gr::ContextObject::LOCK_WRITE);
        p->setVertexPositions(0, positions.data(), vertices);
        p->setVertexDiffuseColors(0, colours.data(), vertices);
        if (indexed)
            p->setIndices(0, order, 12);
        return p;
    }

    // The vertex-colour shader of the 2D drawing, a clone of its own.
    lang::Ptr<Shader> plainShader()
    {
        lang::Ptr<Shader> shader = m_context->getPlainShader()->clone();
        shader->setFloat("COLOR_SATURATION", 1.f);
        shader->setFloat("ALPHA_FACTOR", 1.f);
        return shader;
    }

    Pixels draw(Shader* shader, Primitive* p)
    {
        clearScreen();
        p->setShader(shader);
        {
            Shader::Begin begin(shader);
            shader->setMatrix(Shader::PARAM_WORLDTM, GL_State::IDENTITY);
#if ORVANE_GLES == 1
            shader->setMatrix(Shader::PARAM_VIEWTM, GL_State::IDENTITY);
#else
            shader->setMatrix(Shader::PARAM_PROJTM, GL_State::IDENTITY);
#endif
            for (int pass = 0; pass < begin.passes(); ++pass)
            {
                Shader::Pass scope(shader, pass);
                p->render();
            }
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return screen();
    }
};

class PRIMITIVE_TEST(DeathTest) : public Drawing2DTest
{
};
} // namespace

TEST_F(PRIMITIVE_TEST(), BufferObjectsAndClientMemoryDrawTheSamePixels)
{
    lang::Ptr<Shader> shader = plainShader();
    for (bool indexed : {true, false})
    {
        SCOPED_TRACE(indexed ? "indexed" : "not indexed");
        lang::Ptr<Primitive> buffered = quads(0, indexed);
        EXPECT_EQ(GL_Primitive::s_hasVBOsupport, BUFFER_OBJECTS);
        GL_Primitive* const glBuffered = static_cast<GL_Primitive*>(buffered.ptr());
        if (BUFFER_OBJECTS)
        {
            EXPECT_EQ(glBuffered->usage(), 0);
            EXPECT_TRUE(glIsBuffer(glBuffered->vertexBuffer(VertexFormat::DT_POSITION)));
            EXPECT_TRUE(glIsBuffer(glBuffered->vertexBuffer(VertexFormat::DT_DIFFUSE)));
            EXPECT_TRUE(glIsBuffer(glBuffered->vertexBuffer(VertexFormat::DT_TEX0)));
            EXPECT_EQ(glIsBuffer(glBuffered->indexBuffer()), indexed ? GL_TRUE : GL_FALSE);
        }
        else
        {
            // Kept in system memory and drawn from there.
            EXPECT_EQ(glBuffered->usage(), 4);
            EXPECT_EQ(glBuffered->vertexBuffer(VertexFormat::DT_POSITION), 0u);
            EXPECT_EQ(glBuffered->indexBuffer(), 0u);
        }

        Pixels const fromBuffers = draw(shader, buffered);
        EXPECT_EQ(statistics().drawCalls, 1);
        EXPECT_EQ(statistics().verticesDrawn, indexed ? 8 : 12);
        EXPECT_EQ(statistics().trianglesDrawn, 4);
        EXPECT_EQ(fromBuffers.at(4, 30), RED);
        EXPECT_EQ(fromBuffers.at(32, 30), RED) << "the quad drawn last covers the middle";
        EXPECT_EQ(fromBuffers.at(60, 30), GREEN);

        lang::Ptr<Primitive> client = quads(gr::Context::USAGE_DYNAMIC, indexed);
        EXPECT_EQ(static_cast<GL_Primitive*>(client.ptr())->vertexBuffer(VertexFormat::DT_POSITION), 0u);
        expectPixels(draw(shader, client), fromBuffers);

        // A second write reaches the buffers too.
        {
            gr::ContextObject::Lock lock(buffered, gr::ContextObject::LOCK_WRITE);
            std::vector<math::float4> const blue(static_cast<std::size_t>(buffered->vertices()),
                                                 math::float4(0, 0, 255, 255));
            buffered->setVertexDiffuseColors(0, blue.data(), buffered->vertices());
        }
        EXPECT_EQ(draw(shader, buffered).at(32, 30), BLUE);

        // GL may hand the names of deleted buffers out again, so the state cache must not
        // keep them as bound.
        EXPECT_EQ(GL_State::sm_current.m_arrayBuffer != 0, BUFFER_OBJECTS) << "one of its buffers is bound";
        buffered = nullptr;
        EXPECT_EQ(GL_State::sm_current.m_arrayBuffer, 0u);
        EXPECT_EQ(getInteger(GL_ARRAY_BUFFER_BINDING), 0);
    }
}

// Sorting reorders the index list, so buffered primitives upload it again; an unindexed list
// has nothing to reorder and is drawn as it is.
TEST_F(PRIMITIVE_TEST(), SortingShadersReorderIndexedTriangles)
{
    lang::Ptr<Shader> shader = plainShader();
    struct Case
    {
        char const* name;
        Shader::SortType sort;
        int usage;
        bool indexed;
        Rgba middle;
    };
    Case const cases[] = {
        {"unsorted", Shader::SORT_NONE, 0, true, RED},
        {"back to front", Shader::SORT_BACK_TO_FRONT, 0, true, GREEN},
        {"back to front, client memory", Shader::SORT_BACK_TO_FRONT, gr::Context::USAGE_DYNAMIC, true, GREEN},
        {"front to back", Shader::SORT_FRONT_TO_BACK, 0, true, RED},
        {"back to front, not indexed", Shader::SORT_BACK_TO_FRONT, 0, false, RED},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<Primitive> p = quads(c.usage, c.indexed);
        shader->setSort(c.sort);
        shader->setVector(Shader::PARAM_CAMERAP, math::float4(0, 0, -10, 1));
        EXPECT_EQ(draw(shader, p).at(32, 30), c.middle);
        // Drawn again, an order sorted once stays sorted.
        EXPECT_EQ(draw(shader, p).at(32, 30), c.middle);
    }
    // The sort of an OpenGL ES 1.1 template is shared with its clones.
    shader->setSort(Shader::SORT_NONE);
}

// A dynamic primitive is drawn from what was written last, over the range set last, even when
// the range grows after the write; in OpenGL ES 2.0 that is the streamed copy.
TEST_F(PRIMITIVE_TEST(), DynamicPrimitivesDrawTheirLatestWriteAndRange)
{
    lang::Ptr<Shader> shader = plainShader();
    lang::Ptr<Primitive> p = quads(gr::Context::USAGE_DYNAMIC, false);
    p->setVertexRangeEnd(6);
    Pixels const greenOnly = draw(shader, p);
    EXPECT_EQ(greenOnly.at(60, 30), GREEN);
    EXPECT_EQ(greenOnly.at(4, 30), (Rgba{0, 0, 0, 255})) << "the red quad is outside the range";

    p->setVertexRangeEnd(12);
    Pixels const both = draw(shader, p);
    EXPECT_EQ(both.at(4, 30), RED);
    EXPECT_EQ(both.at(60, 30), GREEN);

    {
        gr::ContextObject::Lock lock(p, gr::ContextObject::LOCK_WRITE);
        std::vector<math::float4> const blue(12, math::float4(0, 0, 255, 255));
        p->setVertexDiffuseColors(0, blue.data(), 12);
    }
    Pixels const rewritten = draw(shader, p);
    EXPECT_EQ(rewritten.at(4, 30), BLUE);
    EXPECT_EQ(rewritten.at(60, 30), BLUE);
    EXPECT_EQ(statistics().drawCalls, 1);
}

// Arrays stay enabled from one draw to the next; a draw must still not read an array that its
// own primitive lacks.
TEST_F(PRIMITIVE_TEST(), ADrawReadsNoArrayOfTheDrawBefore)
{
    lang::Ptr<Shader> shader = plainShader();
    for (int usage : {0, static_cast<int>(gr::Context::USAGE_DYNAMIC)})
    {
        SCOPED_TRACE(usage);
        lang::Ptr<Primitive> coloured = quads(usage, true);
        EXPECT_EQ(draw(shader, coloured).at(4, 30), RED);

        VertexFormat vf;
        vf.addPosition(VertexFormat::DF_V3_32);
        lang::Ptr<Primitive> plain = m_context->createPrimitive(Primitive::PRIM_TRIANGLE_STRIP, vf, 4, 0,
                                                               static_cast<gr::Context::UsageFlags>(usage));
        {
            gr::ContextObject::Lock lock(plain, gr::ContextObject::LOCK_WRITE);
            math::float4 const corners[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
            plain->setVertexPositions(0, corners, 4);
        }
        // Without colours of its own the quad is white, not the red of the last draw's array.
        expectPixels(draw(shader, plain), filled(SCREEN, SCREEN, Rgba{255, 255, 255, 255}));
        coloured = nullptr;
        SCOPED_TRACE("after the coloured primitive is gone");
        expectPixels(draw(shader, plain), filled(SCREEN, SCREEN, Rgba{255, 255, 255, 255}));
    }
}

TEST_F(PRIMITIVE_TEST(DeathTest), RenderingNeedsAShader)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    lang::Ptr<Primitive> p = m_context->createPrimitive(Primitive::PRIM_TRIANGLES, vf, 3, 0, gr::Context::USAGE_DEFAULT);
    EXPECT_DEATH(p->render(), "shader\\(\\)");
}

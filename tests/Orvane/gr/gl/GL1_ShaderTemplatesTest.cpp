/*
 * Checks the fixed-function shader templates of OpenGL ES 1.x against real GL state. Most tests
 * set parameters on a shader, run one pass and then query GL, which works because the state stays
 * in place after the pass ends; one test draws and compares pixels instead. Shaders made from the
 * same template share part of their state, so a change made through one can show up in another.
 * The helpers at the top turn GL values and engine matrices into plain float lists that can be
 * compared.
 */
#include "GLTestSupport.h"
#include <gr/gl/GL1_Shader_Default.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

using namespace gltest;
using gr::Shader;

namespace
{
typedef std::vector<float> Values;

// GL writes as many values as the queried name has, whatever count says. The buffer therefore
// holds 16, enough for a matrix, and count may not exceed that.
Values floats(GLenum name, int count)
{
    GLfloat v[16] = {};
    glGetFloatv(name, v);
    return Values(v, v + count);
}

// The -1 filler is no expected value in these tests, so a query that writes nothing cannot pass
// for a correct zero.
Values lightValues(GLenum name)
{
    GLfloat v[4] = {-1, -1, -1, -1};
    glGetLightfv(GL_LIGHT0, name, v);
    return Values(v, v + 4);
}

// Rows first, as the engine stores matrices; GL reads them back by columns.
Values values(math::float4x4 const& m)
{
    // A translation by (1, 2, 3) has its numbers at m[0][3], m[1][3] and m[2][3]. After the
    // transposition they are at positions 12, 13 and 14 of the list, where GL returns them.
    math::float4x4 const columns = m.transpose();
    return Values(&columns.m[0][0], &columns.m[0][0] + 16);
}

std::string show(Values const& v)
{
    std::ostringstream out;
    for (float f : v)
        out << f << " ";
    return out.str();
}

// The size assertion leaves only this function, not the calling test. The first element off by
// more than the absolute tolerance reports both lists in full and ends the comparison, so a wrong
// matrix gives one failure and not sixteen.
void expectNear(Values const& actual, Values const& expected, char const* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::fabs(actual[i] - expected[i]) > 1e-5f)
        {
            ADD_FAILURE() << what << " is " << show(actual) << ", expected " << show(expected);
            return;
        }
}

// The offsets go into the last column, so matrices act on column vectors: in view * world the
// world matrix is applied first.
math::float4x4 translation(float x, float y, float z)
{
    math::float4x4 m(1.f);
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

class GL_TEST(ShaderTemplates) : public GLTest
{
protected:
    // Two calls with the same name give two separate shaders that still share the common part of
    // their template.
    lang::Ptr<Shader> shader(std::string const& name)
    {
        return m_context->createShader("shaders/gles1/" + name + ".fx", 0);
    }

    // The cast is unchecked, so the shader must come from this backend.
    static gr::gles1::GL_Shader_Default* fixed(Shader* s) { return static_cast<gr::gles1::GL_Shader_Default*>(s); }

    static GLuint name(gr::Texture* t) { return static_cast<GL_Texture*>(t)->textureId(); }

    // Whether 2D texturing is on for a unit, and the texture bound there.
    static std::pair<bool, GLint> unitTexture(GLenum unit)
    {
        // The queries below read the active unit, so the unit has to be selected first. It stays
        // selected afterwards, and callers that check the active unit must do so before they call
        // this.
        GL_State::activeTexture(unit);
        return std::make_pair(static_cast<bool>(glIsEnabled(GL_TEXTURE_2D)), getInteger(GL_TEXTURE_BINDING_2D));
    }
    static std::pair<bool, GLint> bound(gr::Texture* t)
    {
        // No texture means both that texturing is off and that name 0 is bound; a disabled unit
        // that still holds a texture would not match.
        return t ? std::make_pair(true, static_cast<GLint>(name(t))) : std::make_pair(false, 0);
    }

    // Identity world and view, as the 2D batcher gives them.
    static void passWithIdentity(Shader* s)
    {
        // Matrices are accepted only between begin and end, and they must be there before
        // beginPass, which loads them into GL. If this assertion fails, only the helper returns
        // and the calling test goes on.
        ASSERT_EQ(s->begin(), 1);
        s->setMatrix(Shader::PARAM_WORLDTM, GL_State::IDENTITY);
        s->setMatrix(Shader::PARAM_VIEWTM, GL_State::IDENTITY);
        s->beginPass(0);
        s->endPass();
        s->end();
    }

    /**
     * Draws the texture 1:1 into the bottom-left corner of the screen through the shader, as a
     * primitive would, and reads that corner back, rows top first.
     */
    Pixels drawSprite(Shader* s, gr::Texture* t)
    {
        int const w = t->width();
        int const h = t->height();
        // The engine's rectangles count rows from the top, so the bottom-left corner starts at
        // SCREEN - h. With an 8 by 4 texture this is the rectangle from (0, SCREEN - 4) to (8,
        // SCREEN).
        m_context->setViewport(gr::Rect(0, SCREEN - h, w, SCREEN));
        m_context->setOrthographicProjection();
        s->setTexture("BASEMAP", t);
        GLfloat const corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // The strip runs bottom left, bottom right, top left, top right. The bottom vertices take
        // v = 1 and the top ones v = 0, so the first row of the texture ends up at the top.
        GLfloat const uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
        {
            // The inner block ends the pass and then the shader before the error check below, so
            // errors raised while they end are caught too.
            Shader::Begin begin(s);
            s->setMatrix(Shader::PARAM_WORLDTM, GL_State::IDENTITY);
            s->setMatrix(Shader::PARAM_VIEWTM, GL_State::IDENTITY);
            for (int pass = 0; pass < begin.passes(); ++pass)
            {
                Shader::Pass p(s, pass);
                GL_State::clientActiveTexture(GL_TEXTURE0);
                // With a buffer bound, GL would take the two pointers below as offsets into that
                // buffer and not as addresses of the local arrays.
                GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
                GL_State::arrayPointer(GL_VERTEX_ARRAY, 2, GL_FLOAT, 0, corners);
                GL_State::arrayPointer(GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 0, uv);
                GL_State::enableClientArrays(1u | (1u << 4));
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                // The arrays point at locals of this function, so they are switched off before
                // those go out of scope.
                GL_State::enableClientArrays(0);
            }
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "drawing the sprite";
        return screenCorner(w, h);
    }
};

class GL_TEST(ShaderTemplatesDeathTest) : public GL_TEST(ShaderTemplates)
{
};
} // namespace

// Each template's pass sets its whole state whatever the pass before left: the table runs
// forward and then backward in one context.
TEST_F(GL_TEST(ShaderTemplates), PassesSetTheStateOfTheirFlags)
{
    struct Case
    {
        char const* name;
        bool blend;
        // Compared only where blend is true; the zeros in the other rows are fillers.
        GLenum src, dst;
        // The depth column stands for the depth test and for depth writes, which go on and off
        // together.
        bool depth, cull, colorMaterial, lighting, textured;
        Values color; // with the diffuse colour (0.2, 0.4, 0.6, 0.8) and the alpha factor 0.5
    };
    GLenum const ONE = GL_ONE, SA = GL_SRC_ALPHA, OMSA = GL_ONE_MINUS_SRC_ALPHA;
    // Only alpha takes the alpha factor: 0.8 * 0.5 = 0.4, while the colour stays as given.
    Values const diffuse = {0.2f, 0.4f, 0.6f, 0.4f};
    // Here the colour is scaled as well: 0.2 * 0.5 = 0.1, 0.4 * 0.5 = 0.2 and 0.6 * 0.5 = 0.3,
    // with alpha 0.4 as before.
    Values const diffuseBlended = {0.1f, 0.2f, 0.3f, 0.4f};
    Values const white = {1, 1, 1, 0.5f};
    // White with all four components scaled by the factor, which suits a blend whose source factor
    // is GL_ONE: the source colour must already carry its alpha.
    Values const grey = {0.5f, 0.5f, 0.5f, 0.5f};
    // The rows follow what the pass does and not what the name suggests: diff-tex-alpha is
    // expected to leave both texture units off.
    std::vector<Case> cases = {
        {"unlit-plain", false, 0, 0, true, true, true, false, false, diffuse},
        {"unlit-tex", false, 0, 0, true, true, false, false, true, white},
        {"unlit-tex-alpha", true, SA, OMSA, false, true, false, false, true, white},
        {"diff-plain", false, 0, 0, true, true, true, true, false, diffuse},
        {"diff-tex", false, 0, 0, true, true, false, true, true, white},
        {"diff-tex-alpha", true, SA, OMSA, false, true, true, true, false, diffuseBlended},
        {"sprite", false, 0, 0, false, false, false, false, true, white},
        {"sprite-alpha", true, ONE, OMSA, false, false, false, false, true, grey},
        {"sprite-straightalpha", true, SA, OMSA, false, false, false, false, true, white},
        {"sprite-plain", false, 0, 0, false, false, true, false, false, diffuse},
        {"sprite-alphaplain", true, SA, OMSA, false, false, true, false, false, diffuseBlended},
        {"sprite-alpha-reversed", true, OMSA, SA, false, false, false, false, true, white},
        {"lines-debug", false, 0, 0, false, true, true, false, false, diffuse},
    };
    // Nothing is drawn with these textures. They only need different names, so that a swap of the
    // two units would show.
    lang::Ptr<gr::Texture> base = texture(1, 1, Bytes{1, 2, 3, 4});
    lang::Ptr<gr::Texture> mask = texture(1, 1, Bytes{5, 6, 7, 8});
    std::vector<Case> both = cases;
    // The joined table has 26 runs, and each pair of neighbours occurs in both orders. State that
    // one template forgets to reset is thus seen by the template on either side of it.
    both.insert(both.end(), cases.rbegin(), cases.rend());
    for (Case const& c : both)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<Shader> s = shader(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name(), c.name);
        // Every template gets every parameter, also those it does not use. An untextured one must
        // leave its units off even though both textures are set.
        s->setFloat("ALPHA_FACTOR", 0.5f);
        s->setFloat("LINE_WIDTH", 3.f);
        s->setVector("DIFFUSEC", math::float4(0.2f, 0.4f, 0.6f, 0.8f));
        s->setTexture("BASEMAP", base);
        s->setTexture("BASEMAP1", mask);
        passWithIdentity(s);

        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend);
        // The blend pair has no effect while blending is off, so a pass may leave the old one in
        // place.
        if (c.blend)
        {
            EXPECT_EQ(getInteger(GL_BLEND_SRC), static_cast<GLint>(c.src));
            EXPECT_EQ(getInteger(GL_BLEND_DST), static_cast<GLint>(c.dst));
        }
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth);
        EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), c.depth ? 1 : 0);
        if (c.depth)
        {
            EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LESS);
        }
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull);
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), c.colorMaterial);
        expectNear(floats(GL_CURRENT_COLOR, 4), c.color, "the current colour");
        EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
        EXPECT_EQ(floats(GL_LINE_WIDTH, 1)[0], 3.f);
        expectNear(floats(GL_MODELVIEW_MATRIX, 16), values(GL_State::IDENTITY), "the model-view matrix");

        // This has to come before the unitTexture calls, which change the active unit themselves.
        EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1) << "unit 1 stays active";
        EXPECT_EQ(unitTexture(GL_TEXTURE0), bound(c.textured ? base.ptr() : nullptr));
        EXPECT_EQ(unitTexture(GL_TEXTURE1), bound(c.textured ? mask.ptr() : nullptr));
        if (c.textured)
        {
            GLint env[4] = {};
            // The environment belongs to the active unit. That is unit 1 here, because the last
            // unitTexture call selected it.
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env[0]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &env[1]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_SRC0_RGB, &env[2]);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_OPERAND0_RGB, &env[3]);
            EXPECT_EQ(env[0], GL_COMBINE);
            // Replacing with the previous colour passes the result of unit 0 through, so the
            // second texture adds nothing to the colour.
            EXPECT_EQ(env[1], GL_REPLACE);
            EXPECT_EQ(env[2], GL_PREVIOUS);
            EXPECT_EQ(env[3], GL_SRC_COLOR);
        }

        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting);
        if (c.lighting)
        {
            // Nothing set them: the starting values.
            EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
            expectNear(lightValues(GL_POSITION), Values{0, 0, 1, 0}, "the light position");
            expectNear(lightValues(GL_AMBIENT), Values{0, 0, 0, 1}, "the light's ambient colour");
            expectNear(lightValues(GL_DIFFUSE), Values{1, 1, 1, 1}, "the light's diffuse colour");
            // GL itself starts light 0 with a white specular colour, so the zeros show that the
            // engine has set its own value.
            expectNear(lightValues(GL_SPECULAR), Values{0, 0, 0, 0}, "the light's specular colour");
            for (GLenum face : {GL_FRONT, GL_BACK})
            {
                GLfloat specular[4] = {-1, -1, -1, -1};
                glGetMaterialfv(face, GL_SPECULAR, specular);
                expectNear(Values(specular, specular + 4), Values{0, 0, 0, 1}, "the material specular");
            }
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(m_context->getSpriteAlphaShader()->name(), "sprite-alpha");
    EXPECT_EQ(m_context->getPlainShader()->name(), "sprite-plain");
}

// What reaches the screen: each sprite template over a known background, against the blend
// equation worked out here. The opaque sprite at full alpha gives the texels exactly.
TEST_F(GL_TEST(ShaderTemplates), SpritesDrawTexturesOneToOne)
{
    struct Case
    {
        char const* name;
        float alphaFactor;
        Values color; // the current colour the template makes of the alpha factor
        GLenum src, dst;
        // In steps of 0 to 255. A sprite at full alpha must match exactly, one multiplication may
        // round by 1, and blending, with more rounding, by 2.
        int tolerance;
    };
    Case const cases[] = {
        {"sprite", 1.f, {1, 1, 1, 1}, GL_ONE, GL_ZERO, 0},
        {"sprite", 0.5f, {1, 1, 1, 0.5f}, GL_ONE, GL_ZERO, 1},
        {"sprite-alpha", 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 2},
        {"sprite-straightalpha", 0.5f, {1, 1, 1, 0.5f}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 2},
        {"sprite-alpha-reversed", 1.f, {1, 1, 1, 1}, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, 2},
    };
    int const w = 8, h = 4;
    Bytes const texels = randomBytes(w * h * 4, 11);
    lang::Ptr<gr::Texture> sprite = texture(w, h, texels);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " with the alpha factor " + std::to_string(c.alphaFactor));
        // The previous round left the viewport on the sprite's corner, so it goes back to the
        // whole screen first.
        m_context->setViewport(gr::Rect(0, 0, SCREEN, SCREEN));
        m_context->clear(0xFF336699u, true, true, false);
        // The background is read back and not worked out from the clear colour, so whatever the
        // screen format does to that colour is already in the expected values.
        Pixels const background = screenCorner(w, h);

        lang::Ptr<Shader> s = shader(c.name);
        s->setFloat("ALPHA_FACTOR", c.alphaFactor);
        Pixels const drawn = drawSprite(s, sprite);

        Pixels expected;
        expected.width = w;
        expected.height = h;
        for (int i = 0; i < w * h; ++i)
        {
            float src[4];
            // The texel is multiplied by the current colour, and the result, alpha included, is
            // what the blend factors below work with.
            for (int k = 0; k < 4; ++k)
                src[k] = texels[i * 4 + k] / 255.f * c.color[k];
            auto factor = [&](GLenum f) {
                switch (f)
                {
                case GL_ONE:
                    return 1.f;
                case GL_SRC_ALPHA:
                    return src[3];
                case GL_ONE_MINUS_SRC_ALPHA:
                    return 1.f - src[3];
                // GL_ZERO ends up here; the table has no other factor without a case of its own.
                default:
                    return 0.f;
                }
            };
            Rgba const d = background.rgba[i];
            int const dst[4] = {d.r, d.g, d.b, d.a};
            int out[4];
            // Example for sprite-alpha at 0.5: a texel component of 200 with alpha 100 becomes 100
            // with alpha 50. Over a background of 102 that gives 100 + 102 * (1 - 50 / 255) = 182.
            // The sum is capped at 255 before rounding, as GL clamps it.
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<int>(std::lround(
                    std::min(255.f, src[k] * 255.f * factor(c.src) + dst[k] * factor(c.dst))));
            expected.rgba.push_back(Rgba{out[0], out[1], out[2], out[3]});
        }
        expectPixels(drawn, expected, c.tolerance);
    }
}

// A template and its clones share flags, blend pair, sort and the begin state; each keeps its
// own parameters, and a clone copies them.
TEST_F(GL_TEST(ShaderTemplates), ClonesShareTheTemplatesCommonPart)
{
    lang::Ptr<Shader> a = shader("sprite");
    lang::Ptr<Shader> b = shader("sprite");
    ASSERT_NE(a.ptr(), b.ptr());

    // Set through one clone and read through the other, through a clone made later and through
    // another template, which must not change.
    a->setSort(Shader::SORT_BACK_TO_FRONT);
    EXPECT_EQ(b->sort(), Shader::SORT_BACK_TO_FRONT);
    EXPECT_EQ(shader("sprite")->sort(), Shader::SORT_BACK_TO_FRONT) << "the template itself";
    EXPECT_EQ(shader("sprite-alpha")->sort(), Shader::SORT_NONE) << "another template";
    EXPECT_EQ(b->priority(), 0);

    // Again a change through one clone only; the flags and the GL state are then checked through
    // the other.
    fixed(a)->setBlend(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(fixed(b)->flags(), 0x1C000);
    passWithIdentity(b);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE);

    lang::Ptr<gr::Texture> t = texture(1, 1, Bytes{1, 2, 3, 4});
    a->setFloat("ALPHA_FACTOR", 0.25f);
    a->setTexture("BASEMAP", t);
    // The copy is taken after the parameters are set. The other clone runs first and must still
    // have full alpha and no texture.
    lang::Ptr<Shader> copy = a->clone();
    passWithIdentity(b);
    expectNear(floats(GL_CURRENT_COLOR, 4), Values{1, 1, 1, 1}, "the colour of the other clone");
    EXPECT_EQ(unitTexture(GL_TEXTURE0), bound(nullptr));
    passWithIdentity(copy);
    expectNear(floats(GL_CURRENT_COLOR, 4), Values{1, 1, 1, 0.25f}, "the colour of the clone's clone");
    EXPECT_EQ(unitTexture(GL_TEXTURE0), bound(t));
    EXPECT_EQ(copy->name(), "sprite");

    // Between begin and end of one, another may take matrices.
    a->begin();
    // The begin state is shared, so the begin of one shader allows this call on the other. The
    // matrix itself stays with the shader that received it, and its next pass uses it; its view
    // matrix is still the identity from the passes above.
    b->setMatrix(Shader::PARAM_WORLDTM, translation(1, 2, 3));
    a->end();
    b->begin();
    b->beginPass(0);
    b->end();
    expectNear(floats(GL_MODELVIEW_MATRIX, 16), values(translation(1, 2, 3)), "the model-view matrix");
}

// Light 0 takes every light parameter (the last wins), in world space through the view
// matrix; the model-view is view × world with the scale-bias.
TEST_F(GL_TEST(ShaderTemplates), LightsMatricesAndSortInputs)
{
    lang::Ptr<Shader> s = shader("diff-plain");
    s->setVector(Shader::PARAM_LIGHTP3, math::float4(9, 9, 9, 1));
    // The later call wins whatever its index: LIGHTP0 replaces LIGHTP3 here, and LIGHTC1 replaces
    // LIGHTC6 below.
    s->setVector(Shader::PARAM_LIGHTP0, math::float4(1, 2, 3, 1));
    s->setVector(Shader::PARAM_LIGHTC6, math::float4(0.9f, 0.9f, 0.9f, 1));
    s->setVector(Shader::PARAM_LIGHTC1, math::float4(0.5f, 0.25f, 0.125f, 1));
    s->setVector("AMBIENTC", math::float4(0.1f, 0.2f, 0.3f, 1));
    s->setVector("SPECULARC", math::float4(0.4f, 0.5f, 0.6f, 1));
    s->setVector("SCALEBIAS", math::float4(2, 1, 0, 0));
    math::float4x4 const view = translation(10, 20, 30);
    math::float4x4 const world = translation(-1, 0, 0);
    math::float4x4 projection(1.f);
    // An entry off the diagonal makes the matrix differ from its transpose, so mixed-up rows and
    // columns would be noticed.
    projection.m[3][2] = -1.f;

    ASSERT_EQ(s->begin(), 1);
    s->setMatrix(Shader::PARAM_VIEWTM, view);
    s->setMatrix(Shader::PARAM_WORLDTM, world);
    s->setMatrix(Shader::PARAM_PROJTM, projection);
    // The total matrix must have no effect: the expected model-view below is built without these
    // fives.
    s->setMatrix(Shader::PARAM_TOTALTM, translation(5, 5, 5));
    s->beginPass(0);
    s->end();

    // The view offset is added to the light: 1 + 10, 2 + 20, 3 + 30. If the world matrix took part
    // as well, x would be 10.
    expectNear(lightValues(GL_POSITION), Values{11, 22, 33, 1}, "the light position");
    expectNear(lightValues(GL_DIFFUSE), Values{0.5f, 0.25f, 0.125f, 1}, "the light's diffuse colour");
    expectNear(lightValues(GL_AMBIENT), Values{0.1f, 0.2f, 0.3f, 1}, "the light's ambient colour");
    expectNear(lightValues(GL_SPECULAR), Values{0, 0, 0, 0}, "the light's specular colour");
    GLfloat specular[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    expectNear(Values(specular, specular + 4), Values{0.4f, 0.5f, 0.6f, 1}, "the material specular");
    math::float4x4 scale(2.f);
    // The scale is for x, y and z only, so w goes back to 1. With the scale 2 and the bias 1, x =
    // 3 becomes 7, the world matrix makes it 6 and the view matrix 16.
    scale.m[3][3] = 1.f;
    expectNear(floats(GL_MODELVIEW_MATRIX, 16), values(view * world * translation(1, 0, 0) * scale),
               "the model-view matrix");
    EXPECT_TRUE(m_context->projectionTransform() == projection);
    expectNear(floats(GL_PROJECTION_MATRIX, 16), values(projection), "the projection matrix");

    // The sort inputs are kept only for a shader that sorts.
    math::float4 const eye(4, 5, 6, 1);
    lang::Ptr<Shader> sorted = shader("unlit-plain");
    for (Shader::SortType sort : {Shader::SORT_NONE, Shader::SORT_FRONT_TO_BACK})
    {
        SCOPED_TRACE(sort);
        // Both inputs are reset in each round to values that differ from those set below, so
        // nothing left from another round can look as if it had been kept.
        m_context->setSortCameraPosition(math::float4());
        m_context->setSortWorldMatrix(GL_State::IDENTITY);
        sorted->setSort(sort);
        sorted->setVector(Shader::PARAM_CAMERAP, eye);
        sorted->begin();
        sorted->setMatrix(Shader::PARAM_WORLDTM, world);
        sorted->end();
        bool const kept = sort != Shader::SORT_NONE;
        EXPECT_EQ(m_context->sortCameraPosition() == eye, kept);
        EXPECT_EQ(m_context->sortWorldMatrix() == world, kept);
    }
}

// Names and parameters this backend has no use for leave the pass as it was; nothing reads back.
TEST_F(GL_TEST(ShaderTemplates), IgnoresParametersItHasNoUseFor)
{
    lang::Ptr<gr::Texture> t = texture(1, 1, Bytes{1, 2, 3, 4});
    lang::Ptr<Shader> s = shader("sprite-alpha");
    s->setFloat("ALPHA_FACTOR", 0.5f);
    s->setTexture("BASEMAP", t);
    // Each snapshot runs a new pass, so a parameter that was wrongly accepted would reach GL and
    // show. The list holds 24 floats: the colour, then both texture names, the line width and the
    // blend switch, then the model-view matrix.
    auto snapshot = [&] {
        passWithIdentity(s);
        Values v = floats(GL_CURRENT_COLOR, 4);
        Values const more = {static_cast<float>(unitTexture(GL_TEXTURE0).second),
                             static_cast<float>(unitTexture(GL_TEXTURE1).second), floats(GL_LINE_WIDTH, 1)[0],
                             glIsEnabled(GL_BLEND) ? 1.f : 0.f};
        v.insert(v.end(), more.begin(), more.end());
        Values const modelView = floats(GL_MODELVIEW_MATRIX, 16);
        v.insert(v.end(), modelView.begin(), modelView.end());
        return v;
    };
    Values const before = snapshot();
    expectNear(Values(before.begin(), before.begin() + 4), Values{0.5f, 0.5f, 0.5f, 0.5f}, "the colour");

    s->setFloat("COLOR_SATURATION", 0.f);
    s->setFloat(Shader::PARAM_TIME, 7.f);
    s->setVector("UNKNOWN", math::float4(9, 9, 9, 9));
    s->setVector(Shader::PARAM_TIME, math::float4(9, 9, 9, 9));
    s->setVector(Shader::PARAM_CAMERAP, math::float4(9, 9, 9, 9));
    s->setTexture("BASEMAP2", nullptr);
    s->setTexture(Shader::PARAM_WORLDTM, nullptr);
    // Outside begin, the same call with PARAM_WORLDTM would stop at an assertion; by name it is
    // ignored.
    s->setMatrix("WORLDTM", translation(9, 9, 9));
    EXPECT_TRUE(s->setTechnique("anything"));
    expectNear(snapshot(), before, "the pass");
    // This shader does not sort, so the camera position given above must not have reached the
    // context.
    EXPECT_EQ(m_context->sortCameraPosition(), math::float4());

    EXPECT_TRUE(s->hasTechnique("anything"));
    EXPECT_TRUE(s->enabled());
    EXPECT_EQ(s->getTexture("BASEMAP"), nullptr);
    // The factor was set to 0.5 above, yet the getter gives zero: values go in only.
    EXPECT_EQ(s->getFloat("ALPHA_FACTOR"), 0.f);
    EXPECT_EQ(s->getVector("DIFFUSEC"), math::float4());
    EXPECT_TRUE(s->getMatrix("WORLDTM") == math::float4x4());
}

TEST_F(GL_TEST(ShaderTemplatesDeathTest), MatricesOutsideBeginAndLightingWithoutFiniteValues)
{
    // The GL context's threads do not survive a fork: each death runs in a new process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lang::Ptr<Shader> s = shader("sprite");
    // The child process runs this test again from its start up to this statement, so it has its
    // own context and shader.
    EXPECT_DEATH(s->setMatrix(Shader::PARAM_WORLDTM, GL_State::IDENTITY), "m_shared->inBegin");

    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Only the second component is bad, so a check of the first one alone would not be enough.
    math::float4 const bad(0, nan, 0, 1);
    struct Case
    {
        char const* what;
        void (*set)(Shader*, math::float4 const&);
        // A regular expression matched against the error output, hence the escaped dots, brackets
        // and bars.
        char const* assertion;
    };
    Case const cases[] = {
        {"the ambient colour", [](Shader* s, math::float4 const& v) { s->setVector("AMBIENTC", v); },
         "m_ambient\\.finite\\(\\) \\|\\| 0 == \\(m_shared->flags & SHADER_LIGHTING\\)"},
        {"the specular colour", [](Shader* s, math::float4 const& v) { s->setVector("SPECULARC", v); },
         "m_specular\\.finite\\(\\) \\|\\| 0 == \\(m_shared->flags & SHADER_LIGHTING\\)"},
        {"the light position", [](Shader* s, math::float4 const& v) { s->setVector(Shader::PARAM_LIGHTP2, v); },
         "m_lightPos0\\.finite\\(\\)"},
        {"the light colour", [](Shader* s, math::float4 const& v) { s->setVector(Shader::PARAM_LIGHTC0, v); },
         "m_lightDiffuse0\\.finite\\(\\)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new shader for each case, so that a bad value from the case before cannot trigger the
        // wrong assertion.
        lang::Ptr<Shader> lit = shader("diff-tex");
        c.set(lit, bad);
        // Setting the bad value is accepted without complaint; beginPass is where it is checked.
        // It runs in the child only, so the test goes on with the next template.
        EXPECT_DEATH(lit->beginPass(0), c.assertion);
        // Unlit templates do not read these values.
        lang::Ptr<Shader> unlit = shader("unlit-tex");
        c.set(unlit, bad);
        unlit->beginPass(0);
    }
}

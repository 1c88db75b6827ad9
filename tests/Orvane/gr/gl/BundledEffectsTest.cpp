/*
 * Loads the bundled OpenGL ES 2.0 effects into a real context and checks both what they declare
 * and what they paint. The fixture makes the data folder the bundle root, turns effect names into
 * shaders and draws one full-screen quad through a shader's single pass. Each drawing test sets
 * the shader's parameters, clears to a known blue, draws the quad and compares pixels read back
 * from the screen with values worked out by hand. The quad is issued straight through GL but by
 * way of the shared GL_State cache, so the order of binding, enabling and disabling in the draw
 * helper matters to whatever draws next.
 */
#include "EffectTestSupport.h"
#include <gr/SurfaceFormat.h>
#include <io/PathName.h>
#include <io/detail/Roots.h>
#include <cstdint>
#include <filesystem>
#include <functional>

using namespace gltest;
using gr::VertexFormat;

namespace
{
// Relative on purpose: it is resolved against the bundle root when a shader is created, and joined
// to ORVANE_DATA_DIR when sources are copied.
std::string const SHADERS = "shaders/gles2";

// A full-screen quad, corners top-left, top-right, bottom-left, bottom-right.
struct Quad
{
    // Per-corner values, the component count below times four in all. Left empty, the attribute is
    // not fed from an array.
    std::vector<float> tex1;
    int tex1Components = 2;
    // Empty means a constant white, which draw supplies when the program reads a colour. With 3
    // components GL fills in an alpha of 1.
    std::vector<float> diffuse;
    int diffuseComponents = 4;
};

// The effects of the data folder, read from it as the bundle root.
class Gles2BundledEffects : public GLTest
{
protected:
    // The bundle root is set after the base set-up, so the data folder is the root in force when
    // the test body starts.
    void SetUp() override
    {
        GLTest::SetUp();
        io::detail::setBundlePath(ORVANE_DATA_DIR);
    }

    // The downcast is unchecked: it relies on the fixture's context creating GL shaders. Callers
    // need the GL type to reach techniques, passes and programs.
    lang::Ptr<GL_Shader> effect(std::string const& name)
    {
        return static_cast<GL_Shader*>(m_context->createShader(io::PathName(SHADERS, name).toString(), 0));
    }

    // Textures repeat, so the samples below keep away from the edges: each of the four texels
    // fills a quarter of a 4 by 4 texture, and the quad's quarters are sampled at their middles.
    lang::Ptr<gr::Texture> quarters(Bytes const& four)
    {
        Bytes rgba;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Integer division maps each 2 by 2 block to one source texel: x = 3, y = 1 gives
                // (0 * 2 + 1) * 4 = 4, the byte where the second texel starts. The argument must
                // therefore hold 16 bytes, in the order top left, top right, bottom left, bottom
                // right.
                std::size_t const texel = static_cast<std::size_t>((y / 2) * 2 + x / 2) * 4;
                rgba.insert(rgba.end(), four.begin() + static_cast<std::ptrdiff_t>(texel),
                            four.begin() + static_cast<std::ptrdiff_t>(texel + 4));
            }
        return texture(4, 4, rgba);
    }

    // Draws the quad with the shader's one pass, straight through GL.
    static void draw(gr::Shader* shader, Quad const& quad, std::vector<float> const& tex0)
    {
        // Already in clip space, as PROJTM is set to the identity below. The corner order must
        // match Quad and FULL_UV.
        static float const positions[] = {-1, 1, 0.001f, 1, 1, 0.001f, -1, -1, 0.001f, 1, -1, 0.001f};
        // Both triangles run clockwise on screen, which GL by default treats as back faces, so an
        // effect drawn here has to leave culling off.
        static GLushort const indices[] = {0, 1, 2, 2, 1, 3};
        shader->setMatrix(gr::Shader::PARAM_PROJTM, math::float4x4(1.f));
        // Begin and Pass are scope objects: they stay alive over the draw call and are destroyed
        // in reverse order, the pass first. Parameters have to be set before this point, as the
        // callers do.
        gr::Shader::Begin begin(shader);
        // A failed ASSERT only returns from draw; the calling test carries on and goes on to
        // compare pixels.
        ASSERT_EQ(begin.passes(), 1);
        gr::Shader::Pass pass(shader, 0);
        GL_Shader_Platform* program = GL_Shader_Platform::sm_currentPlatformShader;
        ASSERT_TRUE(program);
        // With no buffer bound, GL takes the attribute and index pointers as addresses in client
        // memory. With one bound it would read them as offsets into that buffer.
        GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
        GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Through the state cache, which the engine's own draws trust.
        std::uint32_t enabled = 0;
        // Feeds one attribute and records its bit in the mask. An attribute the program doesn't
        // have (location -1) or the quad doesn't supply is skipped, so one helper serves effects
        // with different inputs.
        auto attribute = [&](VertexFormat::DataType type, int components, float const* data) {
            GLint const location = program->getAttributeLocation(type);
            if (location < 0 || !data)
                return;
            GL_State::vertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, data);
            enabled |= 1u << location;
        };
        attribute(VertexFormat::DT_POSITION, 3, positions);
        attribute(VertexFormat::DT_TEX0, 2, tex0.data());
        attribute(VertexFormat::DT_TEX1, quad.tex1Components, quad.tex1.empty() ? nullptr : quad.tex1.data());
        attribute(VertexFormat::DT_DIFFUSE, quad.diffuseComponents,
                  quad.diffuse.empty() ? nullptr : quad.diffuse.data());
        // Without colours the engine's primitives leave vertices white, and so does this quad.
        GLint const colour = program->getAttributeLocation(VertexFormat::DT_DIFFUSE);
        // A disabled array makes GL use the attribute's current constant value, which persists
        // between draws, so it is set here each time instead of relying on what was left behind.
        if (colour >= 0 && quad.diffuse.empty())
            GL_State::vertexAttrib4f(static_cast<GLuint>(colour), 1, 1, 1, 1);
        GL_State::enableVertexAttribArrays(enabled);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
        // The pointers refer to vectors owned by the caller. Leaving the arrays enabled would let
        // a later draw read them after they are gone.
        GL_State::enableVertexAttribArrays(0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// Two floats a corner, in the quad's corner order, with v = 0 at the top, so the first row of
// texels appears at the top of the screen.
std::vector<float> const FULL_UV = {0, 0, 1, 0, 0, 1, 1, 1};

// Red, dark green, a premultiplied translucent grey, transparent.
Bytes const SPRITE = {200, 0, 0, 255, 0, 100, 0, 255, 100, 100, 100, 100, 0, 0, 0, 0};
// Packed as alpha, red, green, blue from the high byte down: 0xC8 is 200, the same colour as BLUE
// below.
unsigned const BACKGROUND = 0xFF0000C8u;
Rgba const BLUE = {0, 0, 200, 255};

// Repeats one value for the four corners, so {0.5} becomes 4 floats and an RGBA colour 16. The
// value's length must equal the component count set in the Quad.
std::vector<float> perCorner(std::vector<float> const& value)
{
    std::vector<float> all;
    for (int corner = 0; corner < 4; ++corner)
        all.insert(all.end(), value.begin(), value.end());
    return all;
}

TEST_F(Gles2BundledEffects, EveryEffectLoadsWithItsInputs)
{
    typedef VertexFormat V;
    struct Case
    {
        char const* name;
        std::vector<V::DataType> attributes;
        std::vector<char const*> uniforms;
        bool blend;
        GLenum src;
        GLenum dst;
    };
    // The blend factors of a row count only where its blend flag is true; the GL_ONE, GL_ZERO
    // pairs on the unblended rows are never compared.
    Case const cases[] = {
        {"2d-sprite", {V::DT_POSITION, V::DT_TEX0, V::DT_DIFFUSE}, {"PROJTM", "BASEMAP"}, false, GL_ONE, GL_ZERO},
        {"2d-sprite-alpha", {V::DT_POSITION, V::DT_TEX0, V::DT_DIFFUSE}, {"PROJTM", "BASEMAP", "ALPHA_FACTOR"}, true,
         GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-alpha-masked",
         {V::DT_POSITION, V::DT_TEX0, V::DT_TEX1},
         {"PROJTM", "BASEMAP", "BASEMAP1", "ALPHA_FACTOR"},
         true,
         GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-alpha-reversed", {V::DT_POSITION, V::DT_TEX0}, {"PROJTM", "BASEMAP", "ALPHA_FACTOR"}, true,
         GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
        {"2d-vertexcolor", {V::DT_POSITION, V::DT_DIFFUSE}, {"PROJTM", "COLOR_SATURATION"}, false, GL_ONE, GL_ZERO},
        {"2d-vertexcolor-alpha", {V::DT_POSITION, V::DT_DIFFUSE}, {"PROJTM", "COLOR_SATURATION", "ALPHA_FACTOR"},
         true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-vertexAlpha", {V::DT_POSITION, V::DT_TEX0, V::DT_TEX1}, {"PROJTM", "BASEMAP"}, true, GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-vertexAlpha-blur", {V::DT_POSITION, V::DT_TEX0, V::DT_TEX1}, {"PROJTM", "BASEMAP"}, true, GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-glow", {V::DT_POSITION, V::DT_TEX0}, {"PROJTM", "BASEMAP", "params", "bounds"}, true, GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA},
        {"2d-sprite-tint", {V::DT_POSITION, V::DT_TEX0, V::DT_DIFFUSE}, {"PROJTM", "BASEMAP"}, true, GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<GL_Shader> shader = effect(c.name);
        EXPECT_EQ(shader->name(), c.name);
        EXPECT_TRUE(shader->enabled());
        EXPECT_TRUE(shader->hasTechnique("Default"));
        // Fatal, as are the passes below, because the next lines index technique 0 and pass 0.
        ASSERT_EQ(shader->techniques(), 1);
        ASSERT_EQ(shader->getTechnique(0)->passes(), 1);
        GL_Pass* pass = shader->getTechnique(0)->getPass(0);
        GL_State const& state = pass->getState();
        EXPECT_FALSE(state.m_cullEnabled);
        EXPECT_FALSE(state.m_depthTest);
        EXPECT_FALSE(state.m_depthMask);
        EXPECT_EQ(state.m_blend, c.blend);
        if (c.blend)
        {
            EXPECT_EQ(state.m_blendSrc, c.src);
            EXPECT_EQ(state.m_blendDst, c.dst);
        }
        GL_Shader_Platform* program = pass->getProgram();
        for (int type = 0; type < V::DT_SIZE; ++type)
        {
            V::DataType const dt = static_cast<V::DataType>(type);
            bool const wanted = std::find(c.attributes.begin(), c.attributes.end(), dt) != c.attributes.end();
            // Checked in both directions: a missing input fails, and so does an extra one that the
            // row doesn't list. The uniforms below are only checked for being present.
            EXPECT_EQ(program->getAttributeLocation(dt) >= 0, wanted) << V::toString(dt);
        }
        for (char const* uniform : c.uniforms)
            EXPECT_NE(program->getUniformLocation(uniform), -1) << uniform;
    }

    // The context's own 2D shaders come from the shader path.
    m_context->setShaderPath(SHADERS);
    EXPECT_EQ(m_context->getSpriteShader()->name(), "2d-sprite");
    EXPECT_EQ(m_context->getSpriteAlphaShader()->name(), "2d-sprite-alpha");
    EXPECT_EQ(m_context->getPlainShader()->name(), "2d-vertexcolor");
    EXPECT_EQ(m_context->getPlainAlphaShader()->name(), "2d-vertexcolor-alpha");
    EXPECT_TRUE(m_context->getPlainShader()->enabled());
}

// What each simple effect puts on a blue screen, at the corners of a full-screen quad.
TEST_F(Gles2BundledEffects, SimpleEffectsDrawTheirColours)
{
    // Premultiplied colours, so under GL_ONE, GL_ONE_MINUS_SRC_ALPHA the texel is added as it is
    // and only the background is scaled.
    lang::Ptr<gr::Texture> sprite = quarters(SPRITE);
    // Opaque except the top right.
    lang::Ptr<gr::Texture> mask = quarters({0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255});
    struct Case
    {
        char const* name;
        std::function<void(gr::Shader*)> set;
        Quad quad;
        Rgba corners[4];
    };
    auto basemap = [&](gr::Shader* s) { s->setTexture("BASEMAP", sprite); };
    auto half = [&](gr::Shader* s) {
        s->setTexture("BASEMAP", sprite);
        s->setFloat("ALPHA_FACTOR", 0.5f);
    };
    Quad const plain{};
    Quad halfAlpha;
    halfAlpha.tex1 = perCorner({0.5f});
    halfAlpha.tex1Components = 1;
    Quad tint;
    tint.diffuse = perCorner({0.5f, 1, 0});
    tint.diffuseComponents = 3;
    Quad masked;
    masked.tex1 = FULL_UV;
    Quad orange;
    orange.diffuse = perCorner({1, 0.5f, 0, 1});
    Quad translucentOrange;
    translucentOrange.diffuse = perCorner({1, 0.5f, 0, 0.5f});
    // Grey at half alpha factor: the texel becomes 50, 50, 50, 50, the blue keeps 1 - 50/255 of
    // 200, about 161, and 161 + 50 gives 211. Reversed, the same grey is scaled by 1 - 100/255 to
    // 61, and its blue is 61 + 200 * 100/255 = 139. The plain alpha colour isn't premultiplied:
    // alpha 0.5 * 0.5 = 0.25 gives red 64, blue 150 and alpha 16 + 191 = 207.
    Case const cases[] = {
        {"2d-sprite", basemap, plain, {{200, 0, 0, 255}, {0, 100, 0, 255}, {100, 100, 100, 100}, {0, 0, 0, 0}}},
        {"2d-sprite-alpha", half, plain, {{100, 0, 100, 255}, {0, 50, 100, 255}, {50, 50, 211, 255}, BLUE}},
        {"2d-sprite", basemap, orange, {{200, 0, 0, 255}, {0, 50, 0, 255}, {100, 50, 0, 100}, {0, 0, 0, 0}}},
        {"2d-sprite-alpha", half, orange, {{100, 0, 100, 255}, {0, 25, 100, 255}, {50, 25, 161, 255}, BLUE}},
        {"2d-sprite-vertexAlpha", basemap, halfAlpha,
         {{100, 0, 100, 255}, {0, 50, 100, 255}, {50, 50, 211, 255}, BLUE}},
        {"2d-sprite-vertexAlpha-blur", basemap, halfAlpha,
         {{100, 0, 100, 255}, {0, 50, 100, 255}, {50, 50, 211, 255}, BLUE}},
        {"2d-sprite-alpha-reversed",
         [&](gr::Shader* s) {
             s->setTexture("BASEMAP", sprite);
             s->setFloat("ALPHA_FACTOR", 1.f);
         },
         plain,
         {BLUE, BLUE, {61, 61, 139, 161}, {0, 0, 0, 0}}},
        {"2d-sprite-tint", basemap, tint, {{100, 0, 0, 255}, {0, 100, 0, 255}, {50, 100, 122, 255}, BLUE}},
        {"2d-sprite-alpha-masked",
         [&](gr::Shader* s) {
             s->setTexture("BASEMAP", sprite);
             s->setTexture("BASEMAP1", mask);
             s->setFloat("ALPHA_FACTOR", 1.f);
         },
         masked,
         {{200, 0, 0, 255}, BLUE, {100, 100, 222, 255}, BLUE}},
        {"2d-vertexcolor", [](gr::Shader* s) { s->setFloat("COLOR_SATURATION", 1.f); }, orange,
         {{255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}}},
        {"2d-vertexcolor", [](gr::Shader* s) { s->setFloat("COLOR_SATURATION", 0.f); }, orange,
         {{151, 151, 151, 255}, {151, 151, 151, 255}, {151, 151, 151, 255}, {151, 151, 151, 255}}},
        {"2d-vertexcolor-alpha",
         [](gr::Shader* s) {
             s->setFloat("COLOR_SATURATION", 1.f);
             s->setFloat("ALPHA_FACTOR", 0.5f);
         },
         translucentOrange,
         {{64, 32, 150, 207}, {64, 32, 150, 207}, {64, 32, 150, 207}, {64, 32, 150, 207}}},
    };
    // Mirrored sample points inside each quarter: a SCREEN of 64 would give 16 and 47. The order
    // of xs and ys follows the quad's corners.
    int const near = SCREEN / 4;
    int const far = SCREEN - 1 - near;
    int const xs[] = {near, far, near, far};
    int const ys[] = {near, near, far, far};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<gr::Shader> shader = effect(c.name);
        c.set(shader);
        // Cleared for each case, since a blended effect's expected colours include the blue
        // underneath and would otherwise pick up the previous case's picture.
        m_context->clear(BACKGROUND, true, false, false);
        draw(shader, c.quad, FULL_UV);
        Pixels const screenNow = screen();
        for (int corner = 0; corner < 4; ++corner)
        {
            Rgba const actual = screenNow.at(xs[corner], ys[corner]);
            EXPECT_TRUE(actual.near(c.corners[corner], 2))
                << "corner " << corner << ": " << actual << ", expected " << c.corners[corner];
        }
    }
}

// The glow quad is the sprite widened by the margin; the margin next to the sprite takes the
// glow colour, fading further out.
TEST_F(Gles2BundledEffects, GlowSurroundsTheSprite)
{
    // 8 by 8 texels: an opaque red 4 by 4 sprite in the middle, with red neighbours in the
    // sheet that lie outside its bounds.
    Bytes texels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            bool const sprite = x >= 2 && x < 6 && y >= 2 && y < 6;
            // The top row of the sheet is opaque red too, so an effect that sampled beyond the
            // bounds would show up in the margin.
            bool const neighbour = y == 0;
            Bytes const texel = sprite || neighbour ? Bytes{255, 0, 0, 255} : Bytes{0, 0, 0, 0};
            texels.insert(texels.end(), texel.begin(), texel.end());
        }
    lang::Ptr<gr::Texture> sheet = texture(8, 8, texels);
    lang::Ptr<gr::Shader> shader = effect("2d-sprite-glow");
    shader->setTexture("BASEMAP", sheet);
    // The first three values are the glow colour, pure green; the last is the margin in texture
    // coordinates, two of the eight texels.
    shader->setVector("params", math::float4(0, 1, 0, 2.f / 8));
    // Left, top, right and bottom of the sprite in texture coordinates, matching texels 2 up to
    // but not including 6 in the loop above.
    shader->setVector("bounds", math::float4(2.f / 8, 2.f / 8, 6.f / 8, 6.f / 8));
    m_context->clear(BACKGROUND, true, false, false);
    draw(shader, Quad(), FULL_UV);

    struct Sample
    {
        int x;
        int y;
        Rgba expected;
    };
    // From the centre outwards: the sprite itself, full glow close to its edge, half glow further
    // out (green 128 over blue 200 * 0.5 = 100), and a corner where nothing is drawn over the
    // background.
    Sample const samples[] = {
        {32, 32, {255, 0, 0, 255}},
        {12, 32, {0, 255, 0, 255}},
        {4, 32, {0, 128, 100, 255}},
        {4, 4, BLUE},
    };
    Pixels const pixels = screen();
    for (Sample const& s : samples)
        EXPECT_TRUE(pixels.at(s.x, s.y).near(s.expected, 2))
            << "(" << s.x << ", " << s.y << "): " << pixels.at(s.x, s.y) << ", expected " << s.expected;
}

// With ENABLE_MOVEUV defined by an effect, the sprite shader shifts its texture by TEX0_OFFSET.
TEST_F(Gles2BundledEffects, MoveUvShiftsTheTexture)
{
    std::filesystem::path const source = std::filesystem::path(ORVANE_DATA_DIR) / SHADERS;
    // The effect written below names its shader sources without a folder, so the copies sit beside
    // it. copy_file throws if a target already exists.
    for (char const* file : {"2d-sprite.vsh", "2d-sprite.psh", "2d-precision.glsl"})
        std::filesystem::copy_file(source / file, std::filesystem::path(m_bundle.path()) / file);
    m_bundle.write("moving.fx", std::string("#define ENABLE_MOVEUV\ntechnique Default {\npass P {\n"
                                            "VertexShader = 2d-sprite.vsh;\nPixelShader = 2d-sprite.psh;\n"
                                            "EnableDepthTest = FALSE;\nEnableCulling = FALSE;\n}\n}\n"));
    // Has to come before createShader, as the name "moving" is looked up under the current bundle
    // root, which until here is the data folder.
    io::detail::setBundlePath(m_bundle.path());
    lang::Ptr<gr::Shader> shader = m_context->createShader("moving", 0);
    // Until it is set, the offset reads as zero, which leaves the texture in place.
    EXPECT_TRUE(shader->getVector("TEX0_OFFSET") == math::float4(0, 0, 0, 0));
    lang::Ptr<gr::Texture> sprite = quarters(SPRITE);
    shader->setTexture("BASEMAP", sprite);
    // Half the texture's width: the top left sample at u = 0.25 now reads u = 0.75, the dark green
    // quarter.
    shader->setVector("TEX0_OFFSET", math::float4(0.5f, 0, 0, 0));
    m_context->clear(BACKGROUND, true, false, false);
    draw(shader, Quad(), FULL_UV);
    // The top right quarter of the texture now shows in the top left.
    EXPECT_TRUE(screen().at(SCREEN / 4, SCREEN / 4).near({0, 100, 0, 255}, 2)) << screen().at(SCREEN / 4, SCREEN / 4);
}
} // namespace

/*
 * Loads small effect files into a GL_Shader and checks, by reading back from OpenGL ES 2.0, what a
 * pass really does with techniques, parameters, textures, blend state and programs. The fixture
 * writes one effect whose program uses a fixed set of uniforms, and the tests set values on the
 * shader, run a pass and query the program object or the bound units. Setters mostly just store
 * values under a name; it is the pass that resolves names to locations and uploads. Several tests
 * change GL directly between two passes, so that a skipped upload and a repeated one leave
 * different values. Others count live GL objects to pin down who owns a program or texture.
 */
#include "EffectTestSupport.h"
#include <gr/SurfaceFormat.h>
#include <Throws.h>
#include <algorithm>

using namespace gltest;

namespace
{
// At 43 characters the name overflows a 32-byte buffer, so a lookup that cut names short would
// miss this uniform.
char const* const LONG_NAME = "A_UNIFORM_NAME_WELL_BEYOND_THIRTY_TWO_BYTES";

class Gles2Shader : public EffectTest
{
protected:
    // The base class goes first because the files are written and the effect is loaded with what
    // it sets up.
    void SetUp() override
    {
        EffectTest::SetUp();
        // Each uniform takes part in the output, since a linker may drop unused ones and the tests
        // would then find no location. For the same reason the fragment shader samples T0, T1 and
        // T2.
        writeText("u.vsh", std::string("attribute vec4 DT_POSITION;\n"
                                       "attribute vec2 DT_TEX0;\n"
                                       "uniform mat4 M;\n"
                                       "uniform mat4 BONES[2];\n"
                                       "uniform vec4 V;\n"
                                       "uniform float ALPHA_FACTOR;\n"
                                       "uniform float ") +
                               LONG_NAME +
                               ";\n"
                               "varying vec2 v_tex0;\n"
                               "void main() {\n"
                               "  v_tex0 = DT_TEX0 * ALPHA_FACTOR * " +
                               LONG_NAME +
                               ";\n"
                               "  gl_Position = M * BONES[0] * BONES[1] * DT_POSITION + V;\n"
                               "}\n");
        writeText("u.psh", "precision mediump float;\n"
                           "uniform sampler2D T0;\n"
                           "uniform sampler2D T1;\n"
                           "uniform sampler2D T2;\n"
                           "varying vec2 v_tex0;\n"
                           "void main() {\n"
                           "  gl_FragColor = texture2D(T0, v_tex0) + texture2D(T1, v_tex0) + texture2D(T2, v_tex0);\n"
                           "}\n");
        // The technique is called "Default", which is what setTechnique falls back to for a null
        // or empty name. Blending is switched on here so that a test can tell an applied pass
        // state from an ignored one.
        writeText("u.fx", "technique Default {\npass P {\nVertexShader = u.vsh;\nPixelShader = u.psh;\n"
                          "EnableBlending = TRUE;\nBlendFuncSrc = SRC_ALPHA;\n}\n}\n");
        m_shader = load("u.fx");
    }

    void TearDown() override
    {
        // Released before the base class tears down, in the reverse order of SetUp, so the shader
        // does not outlive what it was built on.
        m_shader = nullptr;
        EffectTest::TearDown();
    }

    GLuint program() const { return firstPass(m_shader)->getProgram()->getProgramObject(); }

    GLint location(char const* name) const { return glGetUniformLocation(program(), name); }

    float uniformFloat(char const* name) const
    {
        // A query for a missing uniform leaves the variable alone, so -1 marks a failed read. No
        // test here uploads -1 as an expected value.
        GLfloat value = -1;
        glGetUniformfv(program(), location(name), &value);
        return value;
    }

    std::vector<float> uniformMatrix(char const* name) const
    {
        // The 16 floats come back in GL's order, column after column: the element at row r and
        // column c is at index c * 4 + r.
        std::vector<float> values(16, -1.f);
        glGetUniformfv(program(), location(name), values.data());
        return values;
    }

    GLint uniformInt(char const* name) const
    {
        GLint value = -1;
        glGetUniformiv(program(), location(name), &value);
        return value;
    }

    // One pass of the shader, or of another one.
    static void runPass(gr::Shader* shader)
    {
        // The two guards are destroyed in reverse order, so the pass closes before the shader's
        // begin does. A failing ASSERT leaves only this helper, and the calling test goes on.
        gr::Shader::Begin begin(shader);
        ASSERT_EQ(begin.passes(), 1);
        gr::Shader::Pass pass(shader, 0);
    }

    lang::Ptr<gr::Texture> solid(std::uint8_t r) { return texture(1, 1, Bytes{r, 0, 0, 255}); }

    static GLint boundOnUnit(int unit)
    {
        // The unit is switched through the cache and not with glActiveTexture, so that cache and
        // GL still agree afterwards. The unit stays active on return.
        GL_State::activeTexture(GL_TEXTURE0 + unit);
        return getInteger(GL_TEXTURE_BINDING_2D);
    }

    static math::float4x4 counting(float first)
    {
        // Each element gets its own value, so a transposed matrix cannot pass for the right one.
        // For counting(1), m[0][1] is 2 and m[1][0] is 5.
        math::float4x4 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.m[r][c] = first + static_cast<float>(r * 4 + c);
        return m;
    }

    lang::Ptr<GL_Shader> m_shader;
};

TEST_F(Gles2Shader, TechniquesAreSelectedByName)
{
    // The text ends with the brace that closes the pass; the technique's own brace is added below.
    // First thus has one pass and Second has two, which lets the result of begin() tell which
    // technique is current.
    std::string const pass = "VertexShader = a.vsh;\nPixelShader = b.psh;\n}\n";
    lang::Ptr<GL_Shader> shader =
        loadEffect("technique First {\npass P {\n" + pass + "}\ntechnique Second {\npass P {\n" + pass + "pass Q {\n" +
                   pass + "}\n");
    // The first technique is current after reading.
    EXPECT_TRUE(shader->enabled());
    EXPECT_EQ(shader->begin(), 1);
    EXPECT_TRUE(shader->hasTechnique("Second"));
    EXPECT_FALSE(shader->hasTechnique("second"));
    EXPECT_FALSE(shader->hasTechnique(""));
    EXPECT_FALSE(shader->hasTechnique(nullptr));

    // A failed lookup does not keep the earlier technique: it clears the current one and disables
    // the shader, so begin() reports 0 passes until a valid name is set.
    EXPECT_FALSE(shader->setTechnique("Third"));
    EXPECT_FALSE(shader->enabled());
    EXPECT_EQ(shader->begin(), 0);
    EXPECT_EQ(shader->currentTechnique(), nullptr);
    EXPECT_TRUE(shader->setTechnique("Second"));
    EXPECT_TRUE(shader->enabled());
    EXPECT_EQ(shader->begin(), 2);
    // Without a technique named "Default", no name disables the shader.
    EXPECT_FALSE(shader->setTechnique(""));
    EXPECT_FALSE(shader->enabled());

    // Each unknown name disables the shader first, so the null and the empty name that follow have
    // to bring it back by selecting "Default".
    EXPECT_FALSE(m_shader->setTechnique("Other"));
    EXPECT_TRUE(m_shader->setTechnique(nullptr));
    EXPECT_TRUE(m_shader->enabled());
    EXPECT_EQ(m_shader->currentTechnique()->name(), "Default");
    EXPECT_FALSE(m_shader->setTechnique("Other"));
    EXPECT_TRUE(m_shader->setTechnique(""));
    EXPECT_TRUE(m_shader->enabled());
}

TEST_F(Gles2Shader, ParametersAreKeptByName)
{
    // A value set through a PARAM_ constant is stored under the plain name, so the named getter
    // finds it: PARAM_PROJTM is read back as "PROJTM".
    math::float4x4 const projection = counting(1);
    m_shader->setMatrix(gr::Shader::PARAM_PROJTM, projection);
    EXPECT_TRUE(m_shader->getMatrix("PROJTM") == projection);
    m_shader->setFloat(gr::Shader::PARAM_TIME, 2.5f);
    EXPECT_EQ(m_shader->getFloat("TIME"), 2.5f);
    m_shader->setVector(gr::Shader::PARAM_LIGHTC3, math::float4(1, 2, 3, 4));
    EXPECT_TRUE(m_shader->getVector("LIGHTC3") == math::float4(1, 2, 3, 4));
    lang::Ptr<gr::Texture> texture = solid(1);
    m_shader->setTexture(gr::Shader::PARAM_LIGHTP0, texture);
    EXPECT_EQ(m_shader->getTexture("LIGHTP0"), texture.ptr());

    // A second value replaces the first; names never set read as zero.
    m_shader->setFloat("TIME", 3.f);
    EXPECT_EQ(m_shader->getFloat("TIME"), 3.f);
    EXPECT_EQ(m_shader->getFloat("NONE_SET"), 0.f);
    EXPECT_TRUE(m_shader->getVector("NONE_SET") == math::float4());
    EXPECT_TRUE(m_shader->getMatrix("NONE_SET") == math::float4x4());
    EXPECT_EQ(m_shader->getTexture("NONE_SET"), nullptr);
    // Names that the program lacks are no error when a pass begins.
    runPass(m_shader);
}

// The eye point, world matrix and bones of triangle sorting reach the context only from
// a shader that sorts (bones not for inside-out sorting).
TEST_F(Gles2Shader, SortInputsReachTheContextOnlyWhenSorting)
{
    struct Case
    {
        // The two flags say which inputs the context should have received under this sort type;
        // bones are listed apart because SORT_INSIDE_OUT forwards the other two only.
        gr::Shader::SortType sort;
        bool eyeAndWorld;
        bool bones;
    };
    Case const cases[] = {
        {gr::Shader::SORT_NONE, false, false},
        {gr::Shader::SORT_BACK_TO_FRONT, true, true},
        {gr::Shader::SORT_INSIDE_OUT, true, false},
        {gr::Shader::SORT_OUTSIDE_IN, true, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.sort);
        // Clears what the previous case left in the context. Otherwise the eye point of one case
        // would still be there in the next and hide a setter that forwarded nothing.
        m_context->setSortCameraPosition(math::float4());
        m_context->setSortWorldMatrix(math::float4x4());
        m_context->setSortBoneMatrices(nullptr, 0);
        // The sort type has to be set before the parameters: the setters themselves pass the
        // values on, as no pass runs between them and the checks.
        m_shader->setSort(c.sort);

        math::float4 const eye(1, 2, 3, 1);
        math::float4x4 const world = counting(5);
        math::float4x4 bone0 = counting(10);
        math::float4x4 bone1 = counting(20);
        math::float4x4* bones[] = {&bone0, &bone1};
        m_shader->setVector(gr::Shader::PARAM_CAMERAP, eye);
        m_shader->setMatrix(gr::Shader::PARAM_WORLDTM, world);
        m_shader->setMatrixArray(gr::Shader::PARAM_BONEWORLDTM, bones, 2);
        // Named setters are parameters only.
        m_shader->setVector("CAMERAP", math::float4(9, 9, 9, 9));

        // Comparing the equality with the flag covers both outcomes: for SORT_NONE the context
        // still holds the zero vector, so the left side must be false. It also fails if the named
        // setter's 9s got through.
        EXPECT_EQ(m_context->sortCameraPosition() == eye, c.eyeAndWorld);
        EXPECT_EQ(m_context->sortWorldMatrix() == world, c.eyeAndWorld);
        ASSERT_EQ(m_context->sortBoneMatrices().size(), c.bones ? 2u : 0u);
        if (c.bones)
        {
            EXPECT_TRUE(m_context->sortBoneMatrices()[1] == bone1);
        }
        // The shader keeps its own copy whatever the sort type is, so a program can still use the
        // matrix as a uniform.
        EXPECT_TRUE(m_shader->getMatrix("WORLDTM") == world);
    }
}

// A value the program already holds is not uploaded again; clones share the program and its
// cache but keep their own values.
TEST_F(Gles2Shader, UnchangedUniformsAreNotUploadedAgain)
{
    m_shader->setFloat("ALPHA_FACTOR", 0.5f);
    math::float4x4 const m = counting(1);
    m_shader->setMatrix("M", m);
    runPass(m_shader);
    EXPECT_EQ(uniformFloat("ALPHA_FACTOR"), 0.5f);

    // Behind the cache's back: a second pass with the same values leaves them.
    math::float4x4 const identity(1.f);
    // glUniform writes to the current program, so it is made current first, through the cache. GL
    // then holds 0.25 while the uniform cache still remembers 0.5, and the next pass sees no
    // change to upload.
    GL_State::useProgram(program());
    glUniform1f(location("ALPHA_FACTOR"), 0.25f);
    glUniformMatrix4fv(location("M"), 1, GL_FALSE, &identity.m[0][0]);
    runPass(m_shader);
    EXPECT_EQ(uniformFloat("ALPHA_FACTOR"), 0.25f);
    // Element 1 is 0 in the identity but would be 5 if counting(1) had been uploaded again in
    // transposed form.
    EXPECT_EQ(uniformMatrix("M")[1], 0.f);

    lang::Ptr<gr::Shader> clone = m_shader->clone();
    EXPECT_EQ(clone->getFloat("ALPHA_FACTOR"), 0.5f);
    // The clone's 0.75 differs from the cached 0.5 and is uploaded. The original's unchanged 0.5
    // then differs from the cached 0.75 and goes up again; with a cache per shader it would be
    // skipped and 0.75 would stay.
    clone->setFloat("ALPHA_FACTOR", 0.75f);
    EXPECT_EQ(m_shader->getFloat("ALPHA_FACTOR"), 0.5f);
    runPass(clone);
    EXPECT_EQ(uniformFloat("ALPHA_FACTOR"), 0.75f);
    runPass(m_shader);
    EXPECT_EQ(uniformFloat("ALPHA_FACTOR"), 0.5f);

    m_shader->setMatrix("M", counting(2));
    runPass(m_shader);
    EXPECT_EQ(uniformMatrix("M")[0], 2.f);
}

// A parameter's uniform has a location of its own in each program; every pass of a shader uploads
// to its own program's location, also after the other pass has resolved the name.
TEST_F(Gles2Shader, EachPassUploadsToItsOwnProgramsLocation)
{
    // AAA exists in the first program only, to push ALPHA_FACTOR to a different location there
    // than in the second.
    writeText("two.vsh", "attribute vec4 DT_POSITION;\n"
                         "uniform float AAA;\n"
                         "uniform float ALPHA_FACTOR;\n"
                         "void main() { gl_Position = DT_POSITION * AAA * ALPHA_FACTOR; }\n");
    writeText("one.vsh", "attribute vec4 DT_POSITION;\n"
                         "uniform float ALPHA_FACTOR;\n"
                         "void main() { gl_Position = DT_POSITION * ALPHA_FACTOR; }\n");
    writeText("w.psh", "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    writeText("passes.fx", "technique Default {\n"
                           "pass P0 {\nVertexShader = two.vsh;\nPixelShader = w.psh;\n}\n"
                           "pass P1 {\nVertexShader = one.vsh;\nPixelShader = w.psh;\n}\n}\n");
    lang::Ptr<GL_Shader> shader = load("passes.fx");
    GLuint const programs[2] = {shader->currentTechnique()->getPass(0)->getProgram()->getProgramObject(),
                                shader->currentTechnique()->getPass(1)->getProgram()->getProgramObject()};
    // Locations are the driver's choice. If they happened to match, the test could not notice an
    // upload to the other program's location, so it stops here.
    ASSERT_NE(glGetUniformLocation(programs[0], "ALPHA_FACTOR"), glGetUniformLocation(programs[1], "ALPHA_FACTOR"));
    // The first round makes both programs resolve the name. The second repeats the upload with a
    // new value after both have done so, when a location remembered from the wrong program would
    // show.
    for (float alpha : {0.5f, 0.25f})
    {
        shader->setFloat("ALPHA_FACTOR", alpha);
        shader->setFloat("AAA", 2.f);
        {
            gr::Shader::Begin begin(shader);
            ASSERT_EQ(begin.passes(), 2);
            for (int pass = 0; pass < 2; ++pass)
                gr::Shader::Pass scope(shader, pass);
        }
        // Uniform values stay in the program object, so both can be read after the passes are
        // over, whichever program is current.
        for (GLuint program : programs)
        {
            GLfloat value = -1;
            glGetUniformfv(program, glGetUniformLocation(program, "ALPHA_FACTOR"), &value);
            EXPECT_EQ(value, alpha) << "program " << program;
        }
    }
}

// The engine's matrices are rows: a single matrix is transposed for GL, an array is not.
TEST_F(Gles2Shader, SingleMatricesAreTransposedArraysAreNot)
{
    math::float4x4 const single = counting(1);
    math::float4x4 bone0 = counting(100);
    math::float4x4 bone1 = counting(200);
    math::float4x4* bones[] = {&bone0, &bone1};
    m_shader->setMatrix("M", single);
    m_shader->setMatrixArray("BONES", bones, 2);
    // The shader keeps copies.
    bone1 = counting(300);
    runPass(m_shader);

    std::vector<float> const columns = uniformMatrix("M");
    std::vector<float> const first = uniformMatrix("BONES[0]");
    std::vector<float> const second = uniformMatrix("BONES[1]");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            // Transposing moves single.m[0][1], which is 2, to index 4 of the read-back values. An
            // untransposed bone keeps its order, so bone0.m[0][1], which is 101, stays at index 1.
            EXPECT_EQ(columns[c * 4 + r], single.m[r][c]);
            EXPECT_EQ(first[r * 4 + c], bone0.m[r][c]);
            EXPECT_EQ(second[r * 4 + c], 200.f + static_cast<float>(r * 4 + c));
        }

    // Arrays are uploaded at every pass.
    math::float4x4 const identity(1.f);
    glUniformMatrix4fv(location("BONES[0]"), 1, GL_FALSE, &identity.m[0][0]);
    runPass(m_shader);
    // The identity would leave 1 here. Reading 100 shows that the unchanged array went up again,
    // unlike a single value, which the cache would have skipped.
    EXPECT_EQ(uniformMatrix("BONES[0]")[0], 100.f);
}

TEST_F(Gles2Shader, TexturesTakeUnitsInTheOrderFirstSet)
{
    lang::Ptr<gr::Texture> textures[] = {solid(10), solid(20), solid(30)};
    // A name takes its unit when it is first set, even if the program has no such sampler: T2 gets
    // 0, UNUSED 1, T0 2 and T1 3.
    m_shader->setTexture("T2", textures[0]);
    m_shader->setTexture("UNUSED", textures[1]);
    m_shader->setTexture("T0", textures[1]);
    m_shader->setTexture("T1", textures[2]);
    // Replacing a texture keeps its place.
    m_shader->setTexture("T2", textures[2]);
    runPass(m_shader);

    struct Expected
    {
        char const* sampler;
        int unit;
        gr::Texture* texture;
    };
    Expected const expected[] = {{"T2", 0, textures[2]}, {"T0", 2, textures[1]}, {"T1", 3, textures[2]}};
    for (Expected const& e : expected)
    {
        SCOPED_TRACE(e.sampler);
        EXPECT_EQ(uniformInt(e.sampler), e.unit);
        // Both ends are checked: the sampler uniform must hold the unit, and that unit must have
        // the texture's GL name bound. T2 and T1 share a texture, so only their units tell them
        // apart.
        EXPECT_EQ(boundOnUnit(e.unit), static_cast<GLint>(static_cast<GL_Texture*>(e.texture)->textureId()));
    }
    // The unused name's unit is left alone.
    EXPECT_EQ(boundOnUnit(1), 0);

    // A texture set to null unbinds its unit.
    m_shader->setTexture("T0", nullptr);
    runPass(m_shader);
    EXPECT_EQ(boundOnUnit(2), 0);
    // A null texture still occupies its place, so the sampler goes on pointing at unit 2 and the
    // later names do not move up.
    EXPECT_EQ(uniformInt("T0"), 2);
}

// The owner of a texture may let it go while a shader, or a clone made from it later, still
// holds it: the shader keeps it alive, so the next pass binds a texture that still exists.
TEST_F(Gles2Shader, TexturesSetOnAShaderOutliveTheirOwner)
{
    lang::Ptr<gr::Shader> clone;
    GLuint name = 0;
    {
        // This pointer is the owner; when the block ends, only the shader's two parameters still
        // refer to the texture. The GL name is kept outside to ask GL about it later.
        lang::Ptr<gr::Texture> texture = solid(10);
        name = static_cast<GL_Texture*>(texture.ptr())->textureId();
        m_shader->setTexture("T0", texture);
        m_shader->setTexture("UNUSED", texture);
    }
    // Cloning after the owner has gone shows that the copy takes references of its own from the
    // shader.
    clone = m_shader->clone();
    for (gr::Shader* shader : {static_cast<gr::Shader*>(m_shader), clone.ptr()})
    {
        runPass(shader);
        EXPECT_TRUE(glIsTexture(name));
        // The unit is read from the sampler uniform, so the check holds whichever unit T0 was
        // given.
        EXPECT_EQ(boundOnUnit(uniformInt("T0")), static_cast<GLint>(name));
    }

    // Replacing the texture on both lets it go.
    m_shader->setTexture("T0", nullptr);
    // Four references remain, T0 and UNUSED on each of the two shaders, and each has to be
    // cleared. The texture goes with the last of them, without waiting for another pass.
    m_shader->setTexture("UNUSED", nullptr);
    clone->setTexture("T0", nullptr);
    clone->setTexture("UNUSED", nullptr);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(Gles2Shader, ANinthTextureIsAnErrorOnlyWhenTheProgramUsesIt)
{
    // In this style the child process runs the test again from its start up to the dying
    // statement, and does not go on from a plain fork, which is risky once a driver has started
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lang::Ptr<gr::Texture> texture = solid(10);
    // These names take units 0 to 8. Unit 8 is beyond the eight the cache tracks, yet the pass
    // succeeds because a name the program lacks is never bound.
    char const* const unused[] = {"U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8"};
    for (char const* name : unused)
        m_shader->setTexture(name, texture);
    runPass(m_shader);
    // T0 is the tenth name and so gets unit 9. The program does sample it, so the pass has to
    // activate that unit and runs into the range check.
    m_shader->setTexture("T0", texture);
    gr::Shader::Begin begin(m_shader);
    EXPECT_DEATH(m_shader->beginPass(0), "texture - GL_TEXTURE0 < sizeof");
}

TEST_F(Gles2Shader, DisabledShadersHaveNoPasses)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No technique has this name, so the call disables the shader. begin() then just reports 0,
    // while entering or leaving a pass is a programming error caught by an assertion.
    m_shader->setTechnique("None");
    EXPECT_EQ(m_shader->begin(), 0);
    EXPECT_DEATH(m_shader->beginPass(0), "m_enabled");
    EXPECT_DEATH(m_shader->endPass(), "m_enabled");
}

TEST_F(Gles2Shader, TheProgramListsItsUniformsAndAttributes)
{
    GL_Shader_Platform* platform = firstPass(m_shader)->getProgram();
    std::vector<std::string> names;
    for (std::pair<int, std::string> const& uniform : platform->uniforms())
    {
        SCOPED_TRACE(uniform.second);
        names.push_back(uniform.second);
        EXPECT_EQ(uniform.first, location(uniform.second.c_str()));
        EXPECT_NE(uniform.first, -1);
    }
    // GL lists active uniforms in an order of its own, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {LONG_NAME, "ALPHA_FACTOR", "BONES", "M", "T0", "T1", "T2", "V"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // GL reports an array as "BONES[0]", but the platform shader keeps it as "BONES". A lookup
    // with the index therefore finds nothing here, although glGetUniformLocation accepts that
    // form.
    EXPECT_EQ(platform->getUniformLocation("BONES[0]"), -1);

    // A long name is uploaded like any other.
    m_shader->setFloat(LONG_NAME, 4.f);
    runPass(m_shader);
    EXPECT_EQ(uniformFloat(LONG_NAME), 4.f);

    // The index is the DataType value, so the order must follow that enumeration and there must be
    // an entry for each value below DT_SIZE.
    char const* const inputs[] = {"DT_POSITION", "DT_POSITIONT", "DT_BONEWEIGHTS", "DT_BONEINDICES",
                                  "DT_NORMAL",   "DT_DIFFUSE",   "DT_SPECULAR",    "DT_TEX0",
                                  "DT_TEX1",     "DT_TEX2",      "DT_TEX3",        "DT_TANGENT"};
    for (int type = 0; type < gr::VertexFormat::DT_SIZE; ++type)
    {
        gr::VertexFormat::DataType const dt = static_cast<gr::VertexFormat::DataType>(type);
        SCOPED_TRACE(inputs[type]);
        GLint const expectedLocation = glGetAttribLocation(program(), inputs[type]);
        EXPECT_EQ(platform->getAttributeLocation(dt), expectedLocation);
        // The vertex shader declares just these two inputs; for the rest GL and the platform
        // shader must both answer -1.
        EXPECT_EQ(expectedLocation >= 0, dt == gr::VertexFormat::DT_POSITION || dt == gr::VertexFormat::DT_TEX0);
    }
}

TEST_F(Gles2Shader, APassAppliesItsStateAndProgram)
{
    lang::Ptr<GL_Shader> clone = static_cast<GL_Shader*>(m_shader->clone());
    GL_Pass* original = firstPass(m_shader);
    GL_Pass* copy = firstPass(clone);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getProgram(), original->getProgram());
    // A clone gets passes of its own with a copy of the state, while the program behind them is
    // shared. Changing the copy must leave the original's blending on.
    copy->getState().m_blend = false;
    EXPECT_TRUE(original->getState().m_blend);

    {
        gr::Shader::Begin begin(m_shader);
        gr::Shader::Pass pass(m_shader, 0);
        EXPECT_EQ(GL_Shader_Platform::sm_currentPlatformShader, original->getProgram());
        EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program()));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), static_cast<GLint>(GL_SRC_ALPHA));
        // The effect file does not mention depth testing, so this comes from the defaults of the
        // pass state.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
    EXPECT_EQ(GL_Shader_Platform::sm_currentPlatformShader, nullptr);
    runPass(clone);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Gles2Shader, ProgramsLiveAsLongAsTheirLastPass)
{
    // The baseline counts are taken while the fixture's shader is loaded, so they include its
    // vertex shader, fragment shader and program.
    int const shaders = liveShaders();
    int const programs = livePrograms();
    lang::Ptr<gr::Shader> clone = m_shader->clone();
    runPass(m_shader);
    // The clone's pass still refers to the program, so dropping the original must not delete
    // anything, and the clone can still run.
    m_shader = nullptr;
    EXPECT_EQ(liveShaders(), shaders);
    EXPECT_EQ(livePrograms(), programs);
    runPass(clone);
    clone = nullptr;
    EXPECT_EQ(liveShaders(), shaders - 2);
    EXPECT_EQ(livePrograms(), programs - 1);
    // The cache does not keep the name of the deleted program.
    EXPECT_EQ(GL_State::sm_current.m_program, 0u);
}

// Failed compiles and links report the log and leave no GL objects behind.
TEST_F(Gles2Shader, CompileAndLinkFailuresReportTheLog)
{
    // Each source fails at its own stage: an undeclared name in the vertex shader, an int assigned
    // to a vec4 in the fragment shader, and a vertex shader that compiles but has no main and so
    // fails to link.
    writeText("bad.vsh", "void main() { gl_Position = undefinedThing; }\n");
    writeText("bad.psh", "void main() { gl_FragColor = 1; }\n");
    writeText("nomain.vsh", "attribute vec4 DT_POSITION;\nvec4 f() { return DT_POSITION; }\n");
    struct Case
    {
        char const* vertex;
        char const* pixel;
        std::string prefix;
    };
    Case const cases[] = {
        {"bad.vsh", "b.psh", "Failed to compile vertex shader: bad.vsh\n\n"},
        {"a.vsh", "bad.psh", "Failed to compile fragment shader: bad.psh\n\n"},
        {"nomain.vsh", "b.psh", "Failed to link shader!\n\n"},
    };
    int const shaders = liveShaders();
    int const programs = livePrograms();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.vertex + std::string(" ") + c.pixel);
        std::string const message = effectError(std::string("technique T {\npass P {\nVertexShader = ") + c.vertex +
                                                ";\nPixelShader = " + c.pixel + ";\n}\n}\n");
        std::string const prefix = "Error in effect: e.fx\n\n" + c.prefix;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the prefix.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        // The wording of the log differs between drivers, so the test only asks that something
        // follows the prefix.
        EXPECT_GT(message.size(), prefix.size()) << "no log";
        EXPECT_EQ(liveShaders(), shaders);
        EXPECT_EQ(livePrograms(), programs);
    }
}
} // namespace

/*
 * Checks the GL_State cache against the real OpenGL ES state, for both the 1.x and the 2.0 build.
 * The cache keeps a record, sm_current, and calls GL only when a requested value differs from it,
 * so the tests change GL directly to see whether a call got through. They also cover where the
 * record and GL may disagree: at the start, after a reset, and after a failed call. The small
 * readers at the top turn GL queries into float lists, so that one table of cases can handle
 * flags, enums, rectangles and matrices alike.
 */
#include "GLTestSupport.h"
#include <functional>
#include <iterator>
#include <vector>

using namespace gltest;

namespace
{
typedef std::vector<float> Values;

// Reads at most four values, the size of the buffer. Unwritten entries stay -1, which none of the
// cases expects. The enums are small enough for a float to hold exactly.
Values integers(GLenum name, int count = 1)
{
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv(name, v);
    return Values(v, v + count);
}

Values floats(GLenum name, int count)
{
    // There is room for a whole matrix because glGetFloatv writes as many values as the state has,
    // whatever count says: reading one element of GL_TEXTURE_MATRIX still writes 16.
    GLfloat v[16] = {};
    glGetFloatv(name, v);
    return Values(v, v + count);
}

Values enabled(GLenum cap)
{
    return Values{glIsEnabled(cap) ? 1.f : 0.f};
}

// Comparing the lists as text makes a failure show the values. std::to_string keeps six decimals,
// which is enough for the numbers used here.
std::string show(Values const& v)
{
    std::string s;
    for (float f : v)
        s += std::to_string(f) + " ";
    return s;
}

class GL_TEST(StateCache) : public GLTest
{
};
} // namespace

// The cache calls GL only for a change: after GL was changed behind its back, the same call
// again leaves GL as it is.
TEST_F(GL_TEST(StateCache), ARepeatedCallDoesNotReachGL)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
#if ORVANE_GLES == 2
    // glUseProgram accepts only a program that has linked, so the useProgram case needs a complete
    // one, however trivial.
    GLuint const program = glCreateProgram();
    GLuint const vs = glCreateShader(GL_VERTEX_SHADER);
    GLuint const fs = glCreateShader(GL_FRAGMENT_SHADER);
    char const* vsText = "void main() { gl_Position = vec4(0.0); }";
    char const* fsText = "void main() { gl_FragColor = vec4(1.0); }";
    glShaderSource(vs, 1, &vsText, nullptr);
    glShaderSource(fs, 1, &fsText, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // OpenGL ES 2.0 has separate blend factors for colour and alpha and so has other query names.
    // The constants let one blendFunc case serve both builds.
    GLenum const BLEND_SRC = GL_BLEND_SRC_RGB;
    GLenum const BLEND_DST = GL_BLEND_DST_RGB;
#else
    GLenum const BLEND_SRC = GL_BLEND_SRC;
    GLenum const BLEND_DST = GL_BLEND_DST;
#endif
    math::float4x4 translation(1.f);
    translation.m[0][3] = 5.f;
    translation.m[1][3] = 6.f;

    struct Case
    {
        // A case is run as cached, read, behind, cached, read. The first read must give
        // afterCached, and the second must give afterBehind, the value that stays in GL when the
        // repeated call is skipped.
        char const* name;
        std::function<void()> cached;
        std::function<void()> behind;
        std::function<Values()> read;
        Values afterCached;
        Values afterBehind;
    };
    // A cached call must ask for something other than the record's current value, or even the
    // first one would be skipped. For depthFunc, GL_GREATER reaches GL, GL_ALWAYS is then set
    // directly, and the second GL_GREATER leaves GL_ALWAYS in place.
    std::vector<Case> const cases = {
        {"enable", [] { GL_State::enable(GL_BLEND); }, [] { glDisable(GL_BLEND); }, [] { return enabled(GL_BLEND); },
         {1}, {0}},
        {"disable", [] { GL_State::disable(GL_DEPTH_TEST); }, [] { glEnable(GL_DEPTH_TEST); },
         [] { return enabled(GL_DEPTH_TEST); }, {0}, {1}},
        {"blendFunc", [] { GL_State::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
         [] { glBlendFunc(GL_ONE, GL_ONE); },
         [&] {
             Values v = integers(BLEND_SRC);
             v.push_back(integers(BLEND_DST)[0]);
             return v;
         },
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE}},
        {"depthFunc", [] { GL_State::depthFunc(GL_GREATER); }, [] { glDepthFunc(GL_ALWAYS); },
         [] { return integers(GL_DEPTH_FUNC); }, {GL_GREATER}, {GL_ALWAYS}},
        {"depthMask", [] { GL_State::depthMask(false); }, [] { glDepthMask(GL_TRUE); },
         [] { return integers(GL_DEPTH_WRITEMASK); }, {0}, {1}},
        {"cullFace", [] { GL_State::cullFace(GL_FRONT); }, [] { glCullFace(GL_BACK); },
         [] { return integers(GL_CULL_FACE_MODE); }, {GL_FRONT}, {GL_BACK}},
        // The context made it GL_CW.
        {"frontFace", [] { GL_State::frontFace(GL_CCW); }, [] { glFrontFace(GL_CW); },
         [] { return integers(GL_FRONT_FACE); }, {GL_CCW}, {GL_CW}},
        {"clearColor", [] { GL_State::clearColor(0.25f, 0.5f, 0.75f, 1.f); }, [] { glClearColor(0, 0, 0, 0); },
         [] { return floats(GL_COLOR_CLEAR_VALUE, 4); }, {0.25f, 0.5f, 0.75f, 1.f}, {0, 0, 0, 0}},
        {"lineWidth", [] { GL_State::lineWidth(2.f); }, [] { glLineWidth(1.f); },
         [] { return floats(GL_LINE_WIDTH, 1); }, {2}, {1}},
        {"viewport", [] { GL_State::viewport(1, 2, 30, 40); }, [] { glViewport(0, 0, 5, 5); },
         [] { return integers(GL_VIEWPORT, 4); }, {1, 2, 30, 40}, {0, 0, 5, 5}},
        {"scissor", [] { GL_State::scissor(3, 4, 10, 20); }, [] { glScissor(0, 0, 1, 1); },
         [] { return integers(GL_SCISSOR_BOX, 4); }, {3, 4, 10, 20}, {0, 0, 1, 1}},
        {"bindTexture", [&] { GL_State::bindTexture(GL_TEXTURE_2D, texture); },
         [] { glBindTexture(GL_TEXTURE_2D, 0); }, [] { return integers(GL_TEXTURE_BINDING_2D); },
         {static_cast<float>(texture)}, {0}},
        {"bindBuffer array", [&] { GL_State::bindBuffer(GL_ARRAY_BUFFER, buffers[0]); },
         [] { glBindBuffer(GL_ARRAY_BUFFER, 0); }, [] { return integers(GL_ARRAY_BUFFER_BINDING); },
         {static_cast<float>(buffers[0])}, {0}},
        {"bindBuffer elements", [&] { GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]); },
         [] { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0); }, [] { return integers(GL_ELEMENT_ARRAY_BUFFER_BINDING); },
         {static_cast<float>(buffers[1])}, {0}},
#if ORVANE_GLES == 2
        {"useProgram", [&] { GL_State::useProgram(program); }, [] { glUseProgram(0); },
         [] { return integers(GL_CURRENT_PROGRAM); }, {static_cast<float>(program)}, {0}},
        {"blendEquation", [] { GL_State::blendEquation(GL_FUNC_SUBTRACT); }, [] { glBlendEquation(GL_FUNC_ADD); },
         [] { return integers(GL_BLEND_EQUATION_RGB); }, {GL_FUNC_SUBTRACT}, {GL_FUNC_ADD}},
#else
        {"enableClientState", [] { GL_State::enableClientState(GL_COLOR_ARRAY); },
         [] { glDisableClientState(GL_COLOR_ARRAY); }, [] { return enabled(GL_COLOR_ARRAY); }, {1}, {0}},
        // Rows first in the engine, columns first in GL.
        {"loadMatrixf",
         [&] {
             // The mode is only noted in the record; loadMatrixf passes it to GL together with the
             // matrix.
             GL_State::sm_current.m_pendingMatrixMode = GL_PROJECTION;
             GL_State::loadMatrixf(translation);
         },
         [] {
             // Acts on the projection matrix, because the cached load before it left GL in that
             // mode.
             glLoadIdentity();
         },
         [] {
             Values v = floats(GL_PROJECTION_MATRIX, 16);
             // In GL's order the translation is at 12 and 13, giving 5 and 6. Without the
             // transposition the two numbers would turn up at 3 and 7, which must be 0.
             return Values{v[12], v[13], v[3], v[7]};
         },
         {5, 6, 0, 0}, {0, 0, 0, 0}},
        {"clientActiveTexture", [] { GL_State::clientActiveTexture(GL_TEXTURE1); },
         [] { glClientActiveTexture(GL_TEXTURE0); }, [] { return integers(GL_CLIENT_ACTIVE_TEXTURE); },
         {GL_TEXTURE1}, {GL_TEXTURE0}},
#endif
        // Last: the cases above work on unit 0.
        {"activeTexture", [] { GL_State::activeTexture(GL_TEXTURE2); }, [] { glActiveTexture(GL_TEXTURE0); },
         [] { return integers(GL_ACTIVE_TEXTURE); }, {GL_TEXTURE2}, {GL_TEXTURE0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.cached();
        EXPECT_EQ(show(c.read()), show(c.afterCached)) << "the first call reaches GL";
        c.behind();
        // The arguments are the same as before and the record has not changed, so this call must
        // stop at the cache.
        c.cached();
        EXPECT_EQ(show(c.read()), show(c.afterBehind)) << "the repeated call reached GL";
        // Checked in each case, so that an error is reported under the name of the case that
        // raised it and does not surface in a later one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glDeleteTextures(1, &texture);
    glDeleteBuffers(2, buffers);
#if ORVANE_GLES == 2
    // The shaders are still attached, so GL only marks them and frees them with the program. The
    // program is no longer current in GL after the direct glUseProgram(0), so it goes at once.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
#endif
}

// The cache starts from its own defaults, not the driver's: GL starts dithering, the cache
// believes it does not.
TEST_F(GL_TEST(StateCache), StartsFromItsDefaultsNotFromTheDriver)
{
    // The test needs GL and the record to disagree at the start; if GL did not dither, the skipped
    // call below would prove nothing.
    ASSERT_TRUE(glIsEnabled(GL_DITHER));
    GL_State::disable(GL_DITHER);
    EXPECT_TRUE(glIsEnabled(GL_DITHER));
    // Enabling changes the record, so the disable after it is a real change and reaches GL this
    // time.
    GL_State::enable(GL_DITHER);
    GL_State::disable(GL_DITHER);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
}

// Each known capability starts from its default and keeps a state of its own: enabling one
// changes the remembered state of no other.
TEST_F(GL_TEST(StateCache), EveryKnownCapabilityIsRememberedOnItsOwn)
{
    std::vector<GLenum> keys = {GL_CULL_FACE, GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
                                GL_SAMPLE_COVERAGE, 0x80AB, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_DEPTH_TEST,
                                GL_BLEND, GL_DITHER};
    // 2D texturing is kept under one key per unit, GL_TEXTURE_2D plus the unit number, which gives
    // 0x0DE1 to 0x0DE8. Those values serve as keys in the record and are not GL capabilities of
    // their own.
    for (GLenum unit = 0; unit < 8; ++unit)
        keys.push_back(GL_TEXTURE_2D + unit);
#if ORVANE_GLES == 1
    GLenum const fixedFunction[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY,
                                    GL_NORMALIZE, GL_RESCALE_NORMAL, 0x3000, 0x3001, 0x3002, 0x3003, 0x3004, 0x3005,
                                    GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0, GL_POINT_SMOOTH,
                                    GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_SAMPLE_ALPHA_TO_ONE, GL_ALPHA_TEST,
                                    GL_COLOR_LOGIC_OP, GL_POINT_SIZE_ARRAY_OES, GL_POINT_SPRITE_OES};
    keys.insert(keys.end(), std::begin(fixedFunction), std::end(fixedFunction));
    // The sum is 10 common keys, 8 texture units and 24 fixed-function keys. A key added to the
    // lists above has to be counted here too.
    EXPECT_EQ(keys.size(), 42u);
#else
    EXPECT_EQ(keys.size(), 18u);
#endif
    GL_Caps caps;
    for (GLenum key : keys)
    {
        ASSERT_EQ(caps.count(key), 1u) << "0x" << std::hex << key;
#if ORVANE_GLES == 1
        // Multisampling is the one capability that starts enabled, as it does in GL itself.
        EXPECT_EQ(caps[key], key == GL_MULTISAMPLE) << "0x" << std::hex << key;
#else
        EXPECT_FALSE(caps[key]) << "0x" << std::hex << key;
#endif
    }
    for (GLenum key : keys)
    {
        // A fresh copy for each key keeps earlier changes out of the comparison. If two keys
        // shared a place, flipping one would show up under the other.
        GL_Caps changed = caps;
        changed[key] = !caps[key];
        for (GLenum other : keys)
            EXPECT_EQ(changed[other], other == key ? !caps[other] : caps[other])
                << "0x" << std::hex << key << " changed 0x" << other;
    }
    // The key just past the eighth unit must be unknown, as must 0, so that the assertion on
    // unknown capabilities can catch them.
    EXPECT_EQ(caps.count(GL_TEXTURE_2D + 8), 0u);
    EXPECT_EQ(caps.count(0), 0u);
}

TEST_F(GL_TEST(StateCache), BeginForcesModesButNeverEnables)
{
    GL_State pass;
    pass.m_depthFunc = GL_LEQUAL;
    pass.m_blend = true;
    pass.m_blendSrc = GL_SRC_ALPHA;
    pass.m_blendDst = GL_ONE;
    // The pass's values differ from the record, so this unforced begin reaches GL and brings
    // record and GL into line before the test separates them.
    pass.begin(false);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GL_State::sm_current.m_blendDst, static_cast<GLenum>(GL_ONE));

    // From here on GL differs from the record, which still says GL_LEQUAL with blending on.
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    pass.begin(false);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_ALWAYS) << "cached, not forced";
    // Forcing rewrites the depth function although the record already matches. Blending stays off
    // in GL because its enable is still compared with the record, which says it is on.
    pass.begin(true);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LEQUAL) << "forced";
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "enables go through the cache even when forced";
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // It touches nothing else of the record.
    pass.m_lineWidth = 4.f;
    pass.begin(true);
    // The line width set on the pass is not applied even by a forced begin, so the record keeps 1.
    EXPECT_EQ(GL_State::sm_current.m_lineWidth, 1.f);
}

TEST_F(GL_TEST(StateCache), ResetRewritesTheCacheWithoutGL)
{
    GL_State::enable(GL_BLEND);
    GL_State::blendFunc(GL_SRC_ALPHA, GL_ONE);
    GL_State::reset();
    // The record is back at its defaults while GL keeps blending on and its front face at GL_CW.
    // Until a value is changed through the cache again, a call asking for the default would be
    // skipped.
    EXPECT_FALSE(GL_State::sm_current.m_caps[GL_BLEND]);
    EXPECT_EQ(GL_State::sm_current.m_blendSrc, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(GL_State::sm_current.m_frontFace, static_cast<GLenum>(GL_CCW));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
}

TEST_F(GL_TEST(StateCache), ReportsAFailedCallWithItsOperationAndLeavesTheCache)
{
    // 0x1234 is no comparison function, so GL refuses it. The message gives the GL function first
    // and then the cache operation that called it.
    std::string const message =
        testsupport::thrownMessage<gr::GraphicsException>([] { GL_State::depthFunc(0x1234); });
    EXPECT_EQ(message, "OpenGL ES glDepthFunc failed in depthFunc: GL_INVALID_ENUM (0x500)");
    // The record must keep the value GL still has. If it took the refused one, later calls would
    // be compared with a state that GL never entered.
    EXPECT_EQ(GL_State::sm_current.m_depthFunc, static_cast<GLenum>(GL_LESS));
    // Building the report has consumed the error flag, so it cannot be blamed on a later call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

#if ORVANE_GLES == 1
// Each texture unit has its own key for 2D texturing, and each client unit its own
// texture-coordinate array.
TEST_F(GL_TEST(StateCache), TexturingAndCoordinateArraysArePerUnit)
{
    GL_State::activeTexture(GL_TEXTURE3);
    GL_State::enable(GL_TEXTURE_2D);
    // Unit 3 maps to 0x0DE1 + 3 = 0x0DE4, and this must be the only one of the eight keys that is
    // set.
    for (GLenum key = 0x0DE1; key <= 0x0DE8; ++key)
        EXPECT_EQ(GL_State::sm_current.m_caps[key], key == 0x0DE4) << "key 0x" << std::hex << key;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GL_State::activeTexture(GL_TEXTURE0);
    // glIsEnabled answers for the active unit, so going back to unit 0 shows that enabling on unit
    // 3 did not spread.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GL_State::enable(GL_TEXTURE_2D);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "unit 0 has its own key";

    // The client unit is selected apart from the active unit. GL's answer for the coordinate array
    // follows the client unit, and the record keeps a flag for each.
    GL_State::clientActiveTexture(GL_TEXTURE1);
    GL_State::enableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_TRUE(GL_State::sm_current.m_texCoordArray[1]);
    EXPECT_FALSE(GL_State::sm_current.m_texCoordArray[0]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GL_State::clientActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GL_State::enableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

// Matrices are compared byte for byte; the texture matrix is the active unit's; the mode
// reaches GL only with a load.
TEST_F(GL_TEST(StateCache), LoadsEachMatrixOnlyWhenItChanges)
{
    math::float4x4 scale(2.f);
    // The corner element goes back to 1, which leaves a plain scale by 2 that differs from the
    // identity in its first element.
    scale.m[3][3] = 1.f;
    GL_State::sm_current.m_pendingMatrixMode = GL_TEXTURE;
    // Setting the pending mode alone has not touched GL; only the load further down switches it.
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    GL_State::activeTexture(GL_TEXTURE1);
    GL_State::loadMatrixf(scale);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_TEXTURE);
    EXPECT_EQ(floats(GL_TEXTURE_MATRIX, 1)[0], 2.f);
    // The texture matrix of a unit is kept at index 2 plus the unit, so unit 1 writes slot 3 and
    // leaves unit 0's slot 2 at the identity.
    EXPECT_EQ(GL_State::sm_current.m_matrix[3], scale);
    EXPECT_EQ(GL_State::sm_current.m_matrix[2], GL_State::IDENTITY);

    GL_State::activeTexture(GL_TEXTURE0);
    EXPECT_EQ(floats(GL_TEXTURE_MATRIX, 1)[0], 1.f);
    GL_State::loadMatrixf(GL_State::IDENTITY);
    EXPECT_EQ(floats(GL_TEXTURE_MATRIX, 1)[0], 1.f);
    // The same scale was just loaded on unit 1. It must still reach GL here, because it is
    // compared with unit 0's slot and not with the last matrix loaded.
    GL_State::loadMatrixf(scale);
    EXPECT_EQ(floats(GL_TEXTURE_MATRIX, 1)[0], 2.f) << "unit 0 has its own slot";
}
#endif

TEST(GL_TEST(StateCacheDeathTest), UnknownCapabilitiesAndUnitsAreProgrammingErrors)
{
#if ORVANE_GLES == 2
    // GL_LIGHTING, which the OpenGL ES 2.0 cache does not know.
    EXPECT_DEATH(GL_State::enable(0x0B50), "sm_current\\.m_caps\\.count\\( capModified \\)");
#endif
    // Units 0 to 7 are valid, so 8 is the first one out of range. The expected text is a regular
    // expression, hence the escaped dots, brackets and parentheses.
    EXPECT_DEATH(GL_State::activeTexture(GL_TEXTURE0 + 8),
                 "texture - GL_TEXTURE0 < sizeof\\(sm_current\\.m_bindedTexture\\) / "
                 "sizeof\\(sm_current\\.m_bindedTexture\\[0\\]\\)");
}

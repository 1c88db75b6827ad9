/*
 * Feeds small effect texts to the effect reader and checks either the shader that results or the
 * message of the exception thrown. A text is written to a file, has its includes spliced in, and
 * is then parsed into techniques and passes, whose shader files are compiled and linked on the
 * way. A load that succeeds therefore also shows that the GLSL compiled, which the directive tests
 * rely on. Errors differ by stage: a missing effect file or a bad include is reported as thrown,
 * while a failure during parsing gets the effect's path put in front.
 */
#include "EffectTestSupport.h"
#include <io/IOException.h>
#include <Throws.h>
#include <functional>

using namespace gltest;

namespace
{
// The tests name a.vsh and b.psh as shader files and mostly leave writing them to the base
// fixture; only tests that need special GLSL or another folder write their own.
class Gles2EffectParser : public EffectTest
{
protected:
    // What reading the file with its includes resolved gives, without the closing zero.
    static std::string preprocessed(std::string const& path, std::vector<std::string> const& lines = {})
    {
        std::vector<char> buffer;
        GL_EffectParser::loadAndPreProcess(path, lines, buffer);
        EXPECT_FALSE(buffer.empty());
        EXPECT_EQ(buffer.back(), '\0');
        // The length is passed explicitly, so a zero in the middle of the text would stay in the
        // string and make a comparison fail instead of cutting the text short.
        return std::string(buffer.data(), buffer.size() - 1);
    }
};

std::string const PASS_HEAD = "technique T {\npass P {\nVertexShader = a.vsh;\nPixelShader = b.psh;\n";

TEST_F(Gles2EffectParser, APassTakesItsStateOverTheDefaults)
{
    // Blending is the one state the text sets, so the other values checked below are the defaults
    // a pass starts from.
    lang::Ptr<GL_Shader> shader = loadEffect(PASS_HEAD + "EnableBlending = TRUE;\n}\n}\n");
    // Counts are asserted, not just expected, before an index is used: a wrong count ends the test
    // here instead of reaching for a technique that is not there.
    ASSERT_EQ(shader->techniques(), 1);
    EXPECT_EQ(shader->getTechnique(0)->name(), "T");
    ASSERT_EQ(shader->getTechnique(0)->passes(), 1);
    GL_Pass* pass = firstPass(shader);
    EXPECT_EQ(pass->name(), "P");
    GL_State const& state = pass->getState();
    EXPECT_TRUE(state.m_blend);
    EXPECT_TRUE(state.m_cullEnabled);
    EXPECT_EQ(state.m_cullFace, static_cast<GLenum>(GL_BACK));
    EXPECT_TRUE(state.m_depthTest);
    EXPECT_TRUE(state.m_depthMask);
    EXPECT_EQ(state.m_depthFunc, static_cast<GLenum>(GL_LESS));
    EXPECT_EQ(state.m_blendEquation, static_cast<GLenum>(GL_FUNC_ADD));
    EXPECT_EQ(state.m_blendSrc, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(state.m_blendDst, static_cast<GLenum>(GL_ZERO));
    // The linked program is the one the state uses.
    EXPECT_NE(state.m_program, 0u);
    EXPECT_EQ(state.m_program, pass->getProgram()->getProgramObject());
    // glIsProgram needs a current context and is true only for a program that still exists, so
    // this also shows that the pass keeps its program alive after loading.
    EXPECT_TRUE(glIsProgram(state.m_program));

    EXPECT_EQ(shader->name(), "e");
    EXPECT_EQ(shader->filePath(), "e.fx");
    EXPECT_TRUE(shader->enabled());
}

TEST_F(Gles2EffectParser, TokensNeedNoSpaces)
{
    // With no blanks around them, the braces, '=' and ';' have to end a word by themselves:
    // "VertexShader=a.vsh;" must still give four tokens.
    lang::Ptr<GL_Shader> shader = loadEffect("technique T{pass P{VertexShader=a.vsh;PixelShader=b.psh;}}");
    ASSERT_EQ(shader->techniques(), 1);
    EXPECT_EQ(shader->getTechnique(0)->passes(), 1);

    // Mixes a leading tab, a CR LF before the opening brace, and a pass and a technique that each
    // start right after a '}'. Carriage returns must count as blanks, or the first name would be
    // read as "A\r".
    shader = loadEffect("\ttechnique A\r\n{pass P1{VertexShader=a.vsh;PixelShader=b.psh;}pass P2{VertexShader=a.vsh;"
                        "PixelShader=b.psh;}}technique B{}");
    ASSERT_EQ(shader->techniques(), 2);
    EXPECT_EQ(shader->getTechnique(0)->passes(), 2);
    EXPECT_EQ(shader->getTechnique(0)->getPass(1)->name(), "P2");
    EXPECT_EQ(shader->getTechnique(1)->name(), "B");
    // An empty technique is accepted. The demand for a vertex and a pixel shader is made when a
    // pass closes, and B has none.
    EXPECT_EQ(shader->getTechnique(1)->passes(), 0);
}

TEST_F(Gles2EffectParser, RenderStateKeysSetTheirEnumerants)
{
    struct Case
    {
        char const* key;
        char const* value;
        // Each lambda has a type of its own and they read fields of different types; std::function
        // brings them to one signature so that a single table can hold them.
        std::function<unsigned(GL_State const&)> field;
        unsigned expected;
    };
    // Flags are turned into 0 or 1 so that they share the expected column with the GL enumerants.
    auto cull = [](GL_State const& s) { return s.m_cullEnabled ? 1u : 0u; };
    auto cullFace = [](GL_State const& s) { return s.m_cullFace; };
    auto depthTest = [](GL_State const& s) { return s.m_depthTest ? 1u : 0u; };
    auto depthMask = [](GL_State const& s) { return s.m_depthMask ? 1u : 0u; };
    auto depthFunc = [](GL_State const& s) { return s.m_depthFunc; };
    auto blend = [](GL_State const& s) { return s.m_blend ? 1u : 0u; };
    auto equation = [](GL_State const& s) { return s.m_blendEquation; };
    auto src = [](GL_State const& s) { return s.m_blendSrc; };
    auto dst = [](GL_State const& s) { return s.m_blendDst; };
    // The source and destination factor lists differ: DST_COLOR and SRC_ALPHA_SATURATE are listed
    // for the source, SRC_COLOR for the destination. Rows that equal a pass's default, such as
    // DepthFunc LESS, mainly show that the name is accepted, since an unknown one throws.
    Case const cases[] = {
        {"EnableCulling", "FALSE", cull, 0},
        {"EnableDepthTest", "FALSE", depthTest, 0},
        {"EnableDepthMask", "FALSE", depthMask, 0},
        {"EnableBlending", "TRUE", blend, 1},
        {"EnableBlending", "FALSE", blend, 0},
        {"CullFace", "FRONT", cullFace, GL_FRONT},
        {"CullFace", "BACK", cullFace, GL_BACK},
        {"CullFace", "FRONT_AND_BACK", cullFace, GL_FRONT_AND_BACK},
        {"DepthFunc", "NEVER", depthFunc, GL_NEVER},
        {"DepthFunc", "ALWAYS", depthFunc, GL_ALWAYS},
        {"DepthFunc", "LESS", depthFunc, GL_LESS},
        {"DepthFunc", "LEQUAL", depthFunc, GL_LEQUAL},
        {"DepthFunc", "EQUAL", depthFunc, GL_EQUAL},
        {"DepthFunc", "GREATER", depthFunc, GL_GREATER},
        {"DepthFunc", "GEQUAL", depthFunc, GL_GEQUAL},
        {"DepthFunc", "NOTEQUAL", depthFunc, GL_NOTEQUAL},
        {"BlendEquation", "FUNC_ADD", equation, GL_FUNC_ADD},
        {"BlendEquation", "FUNC_SUBTRACT", equation, GL_FUNC_SUBTRACT},
        {"BlendEquation", "FUNC_REVERSE_SUBTRACT", equation, GL_FUNC_REVERSE_SUBTRACT},
        {"BlendFuncSrc", "ZERO", src, GL_ZERO},
        {"BlendFuncSrc", "ONE", src, GL_ONE},
        {"BlendFuncSrc", "DST_COLOR", src, GL_DST_COLOR},
        {"BlendFuncSrc", "ONE_MINUS_DST_COLOR", src, GL_ONE_MINUS_DST_COLOR},
        {"BlendFuncSrc", "SRC_ALPHA_SATURATE", src, GL_SRC_ALPHA_SATURATE},
        {"BlendFuncSrc", "SRC_ALPHA", src, GL_SRC_ALPHA},
        {"BlendFuncSrc", "ONE_MINUS_SRC_ALPHA", src, GL_ONE_MINUS_SRC_ALPHA},
        {"BlendFuncSrc", "DST_ALPHA", src, GL_DST_ALPHA},
        {"BlendFuncSrc", "ONE_MINUS_DST_ALPHA", src, GL_ONE_MINUS_DST_ALPHA},
        {"BlendFuncDst", "ZERO", dst, GL_ZERO},
        {"BlendFuncDst", "ONE", dst, GL_ONE},
        {"BlendFuncDst", "SRC_COLOR", dst, GL_SRC_COLOR},
        {"BlendFuncDst", "ONE_MINUS_SRC_COLOR", dst, GL_ONE_MINUS_SRC_COLOR},
        {"BlendFuncDst", "SRC_ALPHA", dst, GL_SRC_ALPHA},
        {"BlendFuncDst", "ONE_MINUS_SRC_ALPHA", dst, GL_ONE_MINUS_SRC_ALPHA},
        {"BlendFuncDst", "DST_ALPHA", dst, GL_DST_ALPHA},
        {"BlendFuncDst", "ONE_MINUS_DST_ALPHA", dst, GL_ONE_MINUS_DST_ALPHA},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // A new state for each row keeps a value set by one row from satisfying the next, as with
        // the two EnableBlending rows.
        GL_State state;
        state.parse(c.key, c.value);
        EXPECT_EQ(c.field(state), c.expected);
    }

    // Keys and values are compared exactly; a name of one list is not a value of another.
    struct Bad
    {
        char const* key;
        char const* value;
        char const* message;
    };
    Bad const bad[] = {
        {"EnableBlending", "true", "Unsupported value \"true\""},
        {"EnableCulling", "1", "Unsupported value \"1\""},
        {"CullFace", "back", "Unsupported value \"back\""},
        {"BlendFuncSrc", "SRC_COLOR", "Unsupported value \"SRC_COLOR\""},
        {"BlendFuncDst", "DST_COLOR", "Unsupported value \"DST_COLOR\""},
        {"DepthFunc", "LESS_EQUAL", "Unsupported value \"LESS_EQUAL\""},
        {"enableblending", "TRUE", "Unsupported key \"enableblending\""},
        {"AlphaTest", "TRUE", "Unsupported key \"AlphaTest\""},
    };
    for (Bad const& c : bad)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        GL_State state;
        // parse is called directly here, so the message is bare. The same bad value inside an
        // effect file comes out with the effect's path in front, as the error table below expects.
        EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { state.parse(c.key, c.value); }), c.message);
    }
}

TEST_F(Gles2EffectParser, ShaderPropertiesSetSortAndPriority)
{
    lang::Ptr<GL_Shader> shader = loadEffect("sort = BackToFront;\npriority = -3;\n");
    EXPECT_EQ(shader->sort(), gr::Shader::SORT_BACK_TO_FRONT);
    EXPECT_EQ(shader->priority(), -3);
    // Properties alone make a readable effect. Without a technique there is nothing to draw with,
    // so the load succeeds but the shader is disabled and begin() gives 0.
    EXPECT_EQ(shader->techniques(), 0);
    EXPECT_FALSE(shader->enabled());
    EXPECT_EQ(shader->begin(), 0);

    struct Case
    {
        char const* text;
        gr::Shader::SortType sort;
        int priority;
    };
    // Property names and sort modes are matched without regard to case, unlike the render state
    // keys and values of a pass. A property that is left out gives SORT_NONE or priority 0. The
    // highest priority that survives unchanged is 127; 130 wraps to 130 - 256 = -126.
    Case const cases[] = {
        {"SORT = none;", gr::Shader::SORT_NONE, 0},
        {"Sort = FRONTTOBACK;", gr::Shader::SORT_FRONT_TO_BACK, 0},
        {"sort = insideout;", gr::Shader::SORT_INSIDE_OUT, 0},
        {"sort = OutsideIn;", gr::Shader::SORT_OUTSIDE_IN, 0},
        {"PRIORITY = 127;", gr::Shader::SORT_NONE, 127},
        // Kept as a signed 8-bit value.
        {"priority = 130;", gr::Shader::SORT_NONE, -126},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        shader = loadEffect(c.text);
        EXPECT_EQ(shader->sort(), c.sort);
        EXPECT_EQ(shader->priority(), c.priority);
    }
}

// Each message of the reader with the line of the element it concerns.
TEST_F(Gles2EffectParser, ErrorsNameTheLineOfTheirElement)
{
    struct Case
    {
        // An owning string, because the rows built from PASS_HEAD are temporaries that a plain
        // pointer would outlive.
        std::string text;
        char const* message;
    };
    Case const cases[] = {
        {"technique T", "Line 1: Unexpected EOF while parsing 'technique'"},
        {"technique T {", "Unexpected EOF while parsing file"},
        {"technique T {\npass P {\n", "Unexpected EOF while parsing file"},
        {"technique T {\n pass P {\n  VertexShader = a.vsh;\n }\n}\n", "Line 4: Pass missing pixel shader!"},
        {"technique T {\n pass P {\n  PixelShader = b.psh;\n }\n}\n", "Line 4: Pass missing vertex shader!"},
        {"technique T {\npass P {\nVertexShader a.vsh;\n}\n}\n",
         "Line 3: Malformed property! Expecting '=' instead of a.vsh"},
        {"\n\nsort = none\n}", "Line 3: Malformed property! Expecting ';' instead of }"},
        {"technique T {\npass P {\n#define A 1\nEnableBlending = TRUE;\n}\n}\n",
         "Line 3: Malformed property! Expecting '=' instead of EnableBlending"},
        {"}", "Line 1: Unexpected '}' encountered"},
        {"technique T {\nfoo", "Line 2: Unexpected token 'foo', expecting 'pass'"},
        {"technique { pass", "Line 1: Malformed or missing name '{' for 'technique'"},
        {"technique T pass", "Line 1: Expected '{' instead of: pass"},
        {"technique T {\npass P", "Line 2: Unexpected EOF while parsing 'pass'"},
        {"technique T {\npass ; {", "Line 2: Malformed or missing name ';' for 'pass'"},
        {"technique T {\npass P ;", "Line 2: Expected '{' instead of: ;"},
        {"sort = none", "Line 1: Unexpected EOF while parsing property"},
        {"technique T {\npass P {\nEnableBlending = TRUE", "Line 3: Unexpected EOF while parsing pass property"},
        {"= = x ;", "Line 1: Malformed name '=' for property!"},
        {"sort = { ;", "Line 1: Malformed value '{' for property!"},
        {"\n#", "Line 2: Unexpected EOF while parsing pre-prosessor directive"},
        {"# undef X", "Line 1: Unsupported pre-prosessor directive undef"},
        {"#define", "Line 1: Unexpected EOF while parsing pre-prosessor directive"},
        {"#ifdef ;", "Line 1: Unexpected EOF while parsing pre-prosessor directive"},
        {"color = red;", "Unknown property for shader: color"},
        {"sort = sideways;", "Unknown sort mode sideways"},
        {PASS_HEAD + "EnableBlending = true;\n}\n}\n", "Unsupported value \"true\""},
        {PASS_HEAD + "Blending = TRUE;\n}\n}\n", "Unsupported key \"Blending\""},
        {PASS_HEAD + "VertexShader = a.vsh;\n}\n}\n", "Line 5: Pass already has a vertex shader!"},
        {PASS_HEAD + "PixelShader = b.psh;\n}\n}\n", "Line 5: Pass already has a pixel shader!"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The whole message is compared, so a change to the prefix, the blank line after it or the
        // wording of a message has to be made here too.
        EXPECT_EQ(effectError(c.text), std::string("Error in effect: e.fx\n\n") + c.message);
    }
}

// A failure while parsing leaves the shader without techniques and disabled.
TEST_F(Gles2EffectParser, AFailedReadResetsTheShader)
{
    lang::Ptr<GL_Shader> shader = loadEffect(PASS_HEAD + "}\n}\n");
    // Must hold first, or finding the shader disabled after the failed read would prove nothing.
    ASSERT_TRUE(shader->enabled());
    int const programs = livePrograms();
    // The first technique is complete, so its program is already linked when the lone "technique"
    // at the end fails. The count goes up by one for it, then down by two when it and the shader's
    // earlier program are released: one less than before.
    writeText("broken.fx", PASS_HEAD + "}\n}\ntechnique");
    EXPECT_NE(testsupport::thrownMessage<gr::GraphicsException>(
                  [&] { GL_EffectParser::readEffect(m_context, "broken", "broken.fx", shader); }),
              "");
    EXPECT_EQ(shader->techniques(), 0);
    EXPECT_FALSE(shader->enabled());
    EXPECT_EQ(shader->begin(), 0);
    // The programs of the dropped techniques are gone, the half-read ones included.
    EXPECT_EQ(livePrograms(), programs - 1);
    // The failed read was given the name "broken", but the shader keeps the one from its last
    // successful read.
    EXPECT_EQ(shader->name(), "e");
}

TEST_F(Gles2EffectParser, MissingFilesFailAsTheStreamDoes)
{
    // The effect itself: not wrapped.
    EXPECT_NE(testsupport::thrownMessage<io::IOException>([&] { load("missing.fx"); }), "");

    // A GLSL file: wrapped with the effect's path.
    std::string const message =
        effectError("technique T {\npass P {\nVertexShader = none.vsh;\nPixelShader = b.psh;\n}\n}\n");
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message comes from the failed file access, so just the file's name is looked for in it.
    EXPECT_EQ(message.rfind("Error in effect: e.fx\n\n", 0), 0u) << message;
    EXPECT_NE(message.find("none.vsh"), std::string::npos) << message;
}

TEST_F(Gles2EffectParser, IncludesAreSplicedInNestedAndFromTheFilesFolder)
{
    // The includes are written without "fx/", although the files lie there, so they must be looked
    // up beside the file that names them.
    writeText("fx/e.fx", "#include \"sort.inc\"\ntechnique T {\npass P {\nVertexShader = a.vsh;\n"
                         "PixelShader = b.psh;\n}\n}\n");
    // The include follows a property on the same line, so a directive need not start its line.
    // Priority 7 can arrive only through both levels: e.fx, then sort.inc, then priority.inc.
    writeText("fx/sort.inc", "sort = FrontToBack; #include \"priority.inc\"");
    writeText("fx/priority.inc", "priority = 7;");
    // Shader sources go through the same splicing. Both attributes and the varying are declared in
    // head.glsl alone, so this file does not compile unless the include is resolved.
    writeText("fx/a.vsh", "#include \"head.glsl\"\nvoid main() { v_tex0 = DT_TEX0; gl_Position = DT_POSITION; }\n");
    writeText("fx/head.glsl", "attribute vec4 DT_POSITION;\nattribute vec2 DT_TEX0;\nvarying vec2 v_tex0;");
    writeText("fx/b.psh", PLAIN_PIXEL_SHADER);
    lang::Ptr<GL_Shader> shader = load("fx/e.fx");
    EXPECT_EQ(shader->sort(), gr::Shader::SORT_FRONT_TO_BACK);
    EXPECT_EQ(shader->priority(), 7);
    ASSERT_EQ(shader->techniques(), 1);
    EXPECT_GE(firstPass(shader)->getProgram()->getAttributeLocation(gr::VertexFormat::DT_TEX0), 0);

    // The directive is replaced from its '#' to its line end; the given lines come first.
    writeText("x.txt", "one #include \"y.txt\" rest\r\nthree");
    writeText("y.txt", "two");
    // "one " stays, the directive and " rest" become "two", and the CR LF is kept because the
    // replacement stops before the line end. Each given line gets a '\n' of its own.
    EXPECT_EQ(preprocessed("x.txt", {"#define A", "#version 100"}), "#define A\n#version 100\none two\r\nthree");
    writeText("z.txt", "#include \"y.txt\"");
    // With no line end after it, the directive is replaced up to the end of the file.
    EXPECT_EQ(preprocessed("z.txt"), "two");
}

TEST_F(Gles2EffectParser, BadIncludesAreRefused)
{
    struct Case
    {
        char const* text;
        char const* message;
    };
    // Both quotes must be on the directive's own line. A file may be spliced in once per load, so
    // including y.txt twice in a row is refused as a cycle although nothing loops. For e.fx,
    // loop.txt, back.txt, loop.txt the message names the file being loaded and the repeated one,
    // not back.txt where the repeat was found.
    Case const cases[] = {
        {"#include y.txt\"\n", "File e.fx: Malformed #include!"},
        {"#include \"y.txt\n\"", "File e.fx: Malformed #include!"},
        {"#include\n\"y.txt\"", "File e.fx: Malformed #include!"},
        {"#include \"e.fx\"", "File e.fx contains cyclic dependencies (e.fx) which are not supported!"},
        {"#include \"y.txt\"\n#include \"y.txt\"",
         "File e.fx contains cyclic dependencies (y.txt) which are not supported!"},
        {"#include \"loop.txt\"", "File e.fx contains cyclic dependencies (loop.txt) which are not supported!"},
        {"#include \"\"", "File e.fx: Malformed #include!"},
        {"#include \"sub\"", "File e.fx: #include \"sub\" names a folder"},
        {"#include \"sub/\"", "File e.fx: #include \"sub/\" names a folder"},
        {"#include \".\"", "File e.fx: #include \".\" names a folder"},
    };
    writeText("y.txt", "");
    // Present only so that "sub" exists as a folder for the rows that name it.
    writeText("sub/z.txt", "");
    writeText("loop.txt", "#include \"back.txt\"");
    writeText("back.txt", "#include \"loop.txt\"");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        writeText("e.fx", c.text);
        // Include errors come before parsing and are not wrapped.
        EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { load("e.fx"); }), c.message);
    }
    writeText("e.fx", "#include \"gone.txt\"");
    // An include that does not exist fails with the stream's exception type, not with the
    // GraphicsException of a malformed or cyclic one.
    EXPECT_NE(testsupport::thrownMessage<io::IOException>([&] { load("e.fx"); }), "");
}

TEST_F(Gles2EffectParser, IfdefKeepsOneBranch)
{
    struct Case
    {
        char const* text;
        gr::Shader::SortType sort;
        int priority;
    };
    Case const cases[] = {
        {"#define USE_X\n#ifdef USE_X\nsort = BackToFront;\n#else\nsort = FrontToBack;\n#endif\npriority = 1;",
         gr::Shader::SORT_BACK_TO_FRONT, 1},
        {"#ifdef USE_X\nsort = BackToFront;\n#else\nsort = FrontToBack;\n#endif\npriority = 1;",
         gr::Shader::SORT_FRONT_TO_BACK, 1},
        {"#pragma USE_X\n#ifdef USE_X\nsort = BackToFront;\n#endif\npriority = 1;", gr::Shader::SORT_BACK_TO_FRONT,
         1},
        {"#ifdef USE_X\nsort = BackToFront;\n#endif\npriority = 1;", gr::Shader::SORT_NONE, 1},
        // A skipped branch counts its own ifdef and endif.
        {"#ifdef NO\n#ifdef ALSO\nsort = insideout;\n#else\nsort = none;\n#endif\nsort = outsidein;\n#else\n"
         "priority = 2;\n#endif\nsort = BackToFront;",
         gr::Shader::SORT_BACK_TO_FRONT, 2},
        // An unterminated skip ends the file.
        {"priority = 3;\n#ifdef NO\nsort = insideout;", gr::Shader::SORT_NONE, 3},
        // A name is defined by the lines of open lists only.
        {"technique T {\n#define IN_T\n}\n#ifdef IN_T\npriority = 4;\n#endif", gr::Shader::SORT_NONE, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        lang::Ptr<GL_Shader> shader = loadEffect(c.text);
        EXPECT_EQ(shader->sort(), c.sort);
        EXPECT_EQ(shader->priority(), c.priority);
    }
}

// The define, pragma and version lines open at a shader's property go in front of its source,
// file level first; a pass's lines end with the pass.
TEST_F(Gles2EffectParser, DirectiveLinesReachTheGlslOfTheirScope)
{
    // The checks sit in the GLSL itself: a define that does not arrive runs into an #error, and
    // the load fails. GLSL wants #version ahead of other code, so this also depends on the file's
    // lines being put in front in the order they were written.
    writeText("all.vsh", "#ifndef FILE_DEF\n#error no file define\n#endif\n"
                         "#ifndef TECH_DEF\n#error no technique define\n#endif\n"
                         "#ifndef PASS_DEF\n#error no pass define\n#endif\n"
                         "#if __VERSION__ != 100\n#error wrong version\n#endif\n" +
                             std::string(PLAIN_VERTEX_SHADER));
    // The opposite check, used by the second pass: it fails to compile if the first pass's define
    // is still open.
    writeText("nopass.vsh", "#ifdef PASS_DEF\n#error pass define leaked\n#endif\n" + std::string(PLAIN_VERTEX_SHADER));
    std::string const effect = "#version 100\n#define FILE_DEF\ntechnique T {\n#define TECH_DEF\n"
                               "pass P {\n#define PASS_DEF\nVertexShader = all.vsh;\nPixelShader = b.psh;\n}\n"
                               "pass Q {\nVertexShader = nopass.vsh;\nPixelShader = b.psh;\n}\n}\n";
    lang::Ptr<GL_Shader> shader = loadEffect(effect);
    ASSERT_EQ(shader->techniques(), 1);
    // Reaching this line with two passes is the actual result, since any #error met in the shaders
    // would have made loadEffect fail.
    EXPECT_EQ(shader->getTechnique(0)->passes(), 2);

    // Without the technique's define the first shader does not compile.
    std::string const message = effectError("#version 100\n#define FILE_DEF\ntechnique T {\npass P {\n"
                                            "#define PASS_DEF\nVertexShader = all.vsh;\nPixelShader = b.psh;\n}\n}\n");
    // A compile error names the stage and the shader file instead of a line of the effect. What
    // follows is the driver's log, whose layout varies, so only the start is compared and the
    // #error text is searched for.
    EXPECT_EQ(message.rfind("Error in effect: e.fx\n\nFailed to compile vertex shader: all.vsh\n\n", 0), 0u)
        << message;
    EXPECT_NE(message.find("no technique define"), std::string::npos) << message;
}
} // namespace
